// A URL's parts, as the platform's URL class answers them.
#pragma once

#include <optional>
#include <string>

namespace platform {

class URL {
 public:
  // None when the text is not a well-formed absolute URL.
  static std::optional<URL> FromString(const std::string& text);

  const std::string& GetString() const { return text_; }
  const std::string& GetScheme() const { return scheme_; }
  const std::string& GetHost() const { return host_; }
  int GetPort() const { return port_; }  // 0 when the URL names none
  const std::string& GetPath() const { return path_; }

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  std::string path_;
};

}  // namespace platform
