// What the device tests share: the device simulator as a child process,
// files, and readable folder records in failure messages.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace devicetest {

// mfp-sim for the length of a test: started on a free port of 127.0.0.1,
// stopped with SIGTERM when the object goes.
class DeviceSimulator {
 public:
  // `arguments` are mfp-sim's options besides the port, the log and the
  // lifetime.
  explicit DeviceSimulator(const std::vector<std::string>& arguments);
  ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  // "127.0.0.1:PORT", as the user types it into the address field.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The requests the simulator has read so far, as it logged them.
  std::vector<nlohmann::json> Requests() const;

 private:
  testsupport::TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A port of 127.0.0.1 on which nothing listens.
int UnusedPort();

// The contents of a file; none when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

}  // namespace devicetest

// {name,password,dir} in test failures; gtest finds it beside the type.
void PrintTo(const FolderRecord& record, std::ostream* out);
