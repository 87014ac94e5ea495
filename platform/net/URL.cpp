#include "platform/net/URL.h"

#include <cups/http.h>

#include <string_view>

namespace platform {
namespace {

// Whether every byte of `text` may stand in a URL as written: printable
// ASCII other than space and the characters that URLs never carry unescaped.
// A space, a line break or a non-ASCII byte makes the text no URL at all,
// rather than a URL that different parsers read differently.
bool HasOnlyURLCharacters(std::string_view text) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::optional<URL> URL::FromString(const std::string& text) {
  if (!HasOnlyURLCharacters(text)) return std::nullopt;
  char scheme[64], user[256], host[1024], resource[4096];
  int port = 0;
  http_uri_status_t status =
      httpSeparateURI(HTTP_URI_CODING_NONE, text.c_str(), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource);
  if (status < HTTP_URI_STATUS_OK) return std::nullopt;
  URL url;
  url.text_ = text;
  // Schemes are compared as written, so take them from the text itself.
  url.scheme_ = text.substr(0, text.find(':'));
  (void)scheme;
  url.host_ = host;
  // httpSeparateURI fills in the scheme's default port; a URL without one
  // names none.
  std::string authority =
      text.substr(text.find("//") == std::string::npos ? 0 : text.find("//") + 2);
  authority = authority.substr(0, authority.find('/'));
  url.port_ = authority.rfind(':') != std::string::npos && authority.back() != ']' ? port : 0;
  url.path_ = resource;
  return url;
}

}  // namespace platform
