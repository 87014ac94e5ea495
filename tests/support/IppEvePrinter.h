// Driverless printers for end-to-end tests: CUPS's IPP Everywhere printer
// simulator (ippeveprinter) on loopback, on a D-Bus system bus of the
// test's own, recording the requests it answers and the jobs it prints.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/TestSupport.h"

namespace testsupport {

// A D-Bus system bus in a scratch directory: ippeveprinter needs one even
// with DNS-SD off.
class PrivateSystemBus {
 public:
  PrivateSystemBus() = default;
  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;
  ~PrivateSystemBus();

  // Starts dbus-daemon and waits, bounded, until it takes clients.
  bool Start(std::string* error);
  // The bus as DBUS_SYSTEM_BUS_ADDRESS takes it.
  const std::string& Address() const { return address_; }

 private:
  TempDir dir_;
  std::string address_;
  pid_t pid_ = -1;
};

// What the printer logs of a `job-password` hashed with SHA-256: the
// octets, those that are not printable ASCII as octal escapes.
std::string LoggedSha256(const std::string& code);

class IppEvePrinter {
 public:
  // What the printer keeps of a job's handling (PWG 5100.11): pass codes of
  // up to 4 digits, and both accounts; or none of it.
  enum class Keeps { kJobHandling, kNothing };

  IppEvePrinter() = default;
  IppEvePrinter(const IppEvePrinter&) = delete;
  IppEvePrinter& operator=(const IppEvePrinter&) = delete;
  // Stops the printer by its process id.
  ~IppEvePrinter();

  // Starts the printer on a free loopback port and waits, bounded, until it
  // answers. A printer that keeps job handling takes its attributes from
  // `model`, a printer that keeps nothing and is already started; the
  // attributes it adds are the ones CUPS makes a queue's PPD lines of.
  bool Start(const PrivateSystemBus& bus, Keeps keeps, std::string* error,
             const IppEvePrinter* model = nullptr);

  // The printer's URI, for a queue's device URI.
  const std::string& URI() const { return uri_; }

  // The attributes of the job-creation request (Create-Job or Print-Job)
  // whose job-name is `title`, each as "(syntax) value" the way the
  // printer logs it; none when no such request came.
  std::optional<std::map<std::string, std::string>> JobRequest(const std::string& title) const;
  // The IPP_* environment the printer gave the print command of the job
  // named `title`, waiting for it a bounded time; none when it did not
  // print.
  std::optional<std::map<std::string, std::string>> WaitForPrinted(const std::string& title) const;
  // The number of jobs printed so far.
  int PrintedJobs() const;

  std::string Log() const;

 private:
  void Stop();

  TempDir dir_;
  std::string uri_;
  pid_t pid_ = -1;
};

}  // namespace testsupport
