/*
 * Starts and drives the processes an IPP printing test needs: a private dbus-daemon run as a
 * system bus on a socket in its own directory, and an ippeveprinter on a free loopback port that
 * is given that bus's address. Each Start launches its process with output going to a file, polls
 * until it is ready or the limit passes, and stops the process on failure. Destructors stop
 * whatever still runs. A job-handling printer needs a plain model printer already running, since
 * its attributes are fetched from the model's URI. Tests then read the printer's log for requests
 * and the spool directory for the environment files the print command leaves.
 */
#include "tests/support/IppEvePrinter.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds on waiting, which a loaded machine may slow; a test fails when one
// is exceeded.
constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kPrintLimit = std::chrono::seconds(30);
// Interval between checks in every wait loop; against a 30-second limit that is at most about 1500
// checks.
constexpr auto kPoll = std::chrono::milliseconds(20);

// The '@' in the listen address is replaced by the socket path when the bus starts. The policy
// lets any client own any name and send to any destination.
const char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>system</type>\n"
    "  <listen>unix:path=@</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// The print command: keeps the job's IPP_* environment beside its file,
// whole once it appears, and prints nothing.
const char kPrintCommand[] =
    "#!/bin/sh\n"
    "env | grep '^IPP_' > \"$1.part\" && mv \"$1.part\" \"$1.env\"\n";

// What a printer that keeps job handling adds to its attributes: pass codes
// of up to 4 digits, hashed or not, and both accounts.
const char kJobHandlingAttributes[] =
    "ATTR integer job-password-supported 4\n"
    "ATTR keyword job-password-encryption-supported none,md5,sha2-256\n"
    "ATTR keyword job-password-repertoire-supported iana_us-ascii_digits\n"
    "ATTR keyword job-password-repertoire-configured iana_us-ascii_digits\n"
    "ATTR boolean job-account-id-supported true\n"
    "ATTR boolean job-accounting-user-id-supported true\n";

// Whether the process has ended; reaps it when it has.
bool Ended(pid_t* pid) {
  // WNOHANG returns 0 while the child runs and -1 on error; both count as not ended.
  if (waitpid(*pid, nullptr, WNOHANG) != *pid) return false;
  *pid = -1;
  return true;
}

// `NAME=VALUE` lines as a map.
std::map<std::string, std::string> Environment(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t equals = line.find('=');
    // Splits at the first '=', so a value may itself hold '='. Lines without one are skipped, and
    // a repeated name keeps its last value.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

// Hashes the code with SHA-256 and renders the 32 bytes as an octetString value appears in a
// parsed request. A backslash is doubled, and bytes outside printable ASCII become a backslash and
// three octal digits, so byte 0x0A gives \012.
std::string LoggedSha256(const std::string& code) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(code.data(), code.size(), digest, &length, EVP_sha256(), nullptr);
  std::string logged = "(octetString) ";
  for (unsigned int i = 0; i < length; ++i) {
    unsigned char c = digest[i];
    if (c == '\\') {
      logged += "\\\\";
    } else if (c < ' ' || c > '~') {
      char escape[5];
      // Five chars fit a backslash, three octal digits and the terminator, since a byte is at most
      // 377 in octal.
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      logged += escape;
    } else {
      logged += static_cast<char>(c);
    }
  }
  return logged;
}

PrivateSystemBus::~PrivateSystemBus() {
  StopProcess(&pid_);
}

bool PrivateSystemBus::Start(std::string* error) {
  std::string config = dir_.File("bus.conf");
  std::string socket = dir_.File("bus.sock");
  // Both temporaries hold the same text, so the index of '@' found in one is valid in the other.
  if (!WriteFile(config,
                 std::string(kBusConfig).replace(std::string(kBusConfig).find('@'), 1, socket),
                 0644)) {
    *error = "cannot write " + config;
    return false;
  }
  std::string printed = dir_.File("address");
  pid_ = StartProcess(
      {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"},
      printed);
  // The socket appears before the bus takes clients; its address is printed
  // once it does.
  for (auto end = Clock::now() + kStartLimit; Clock::now() < end;
       std::this_thread::sleep_for(kPoll)) {
    // The address is printed newline-terminated once the bus takes clients. The returned address
    // is built from the socket path, not read from this file.
    if (ReadTextFile(printed).find('\n') != std::string::npos) {
      address_ = "unix:path=" + socket;
      return true;
    }
    // A negative pid or an ended process ends the wait early instead of polling to the limit.
    if (pid_ < 0 || Ended(&pid_)) break;
  }
  *error =
      "dbus-daemon (from Debian's dbus-daemon package) did not start: " + ReadTextFile(printed);
  StopProcess(&pid_);
  return false;
}

IppEvePrinter::~IppEvePrinter() {
  Stop();
}

void IppEvePrinter::Stop() {
  StopProcess(&pid_);
}

bool IppEvePrinter::Start(const PrivateSystemBus& bus, Keeps keeps, std::string* error,
                          const IppEvePrinter* model) {
  namespace fs = std::filesystem;
  std::error_code failed;
  // A failure here is reported through the error code and checked together with the script write.
  fs::create_directories(dir_.File("spool"), failed);
  std::string command = dir_.File("print-command");
  if (failed || !WriteFile(command, kPrintCommand, 0755)) {
    *error = "cannot lay out the printer's directory " + dir_.Path();
    return false;
  }
  int port = FreeLoopbackPort();
  if (port < 0) {
    *error = "no free loopback port";
    return false;
  }
  // "-n" is also the address to listen on: "localhost" listens on IPv4 and
  // IPv6, where 127.0.0.1 fails for want of an IPv6 listener.
  std::vector<std::string> argv = {"ippeveprinter",
                                   "-vv",
                                   "-r",
                                   "off",
                                   "-k",
                                   "-n",
                                   "localhost",
                                   "-p",
                                   std::to_string(port),
                                   "-d",
                                   dir_.File("spool"),
                                   "-c",
                                   command};
  if (keeps == Keeps::kJobHandling) {
    // A printer's attributes come whole from a file, or not at all: the
    // model's, with the job-handling ones added.
    if (!model) {
      *error = "a printer that keeps job handling needs a model printer";
      return false;
    }
    // ipptool in --ippserver mode writes the model's get-printer-attributes reply as an attributes
    // file, and the job-handling lines are then appended to it.
    std::string attributes = dir_.File("attributes");
    int status = 0;
    std::string said =
        RunCommand("ipptool --ippserver " + ShellQuote(attributes) + " " +
                       ShellQuote(model->URI()) + " get-printer-attributes.test 2>&1",
                   &status);
    if (status != 0) {
      *error = "ipptool (from Debian's cups-ipp-utils package): " + said;
      return false;
    }
    std::ofstream(attributes, std::ios::app) << kJobHandlingAttributes;
    argv.insert(argv.end(), {"-a", attributes});
  } else {
    // Raster only, as the cheapest driverless printers are: a document in
    // it reaches the printer with no filter, with or without cups-filters.
    argv.insert(argv.end(), {"-f", "image/urf"});
  }
  // The last argument is the printer's service name.
  argv.push_back(keeps == Keeps::kJobHandling ? "Keeps" : "Plain");
  std::string log = dir_.File("log");
  // Points the printer's system bus at the private one rather than the machine's.
  pid_ = StartProcess(argv, log, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address()});
  // Set before the wait, so a model printer's URI is known once Start succeeds.
  uri_ = "ipp://localhost:" + std::to_string(port) + "/ipp/print";
  for (auto end = Clock::now() + kStartLimit; Clock::now() < end;
       std::this_thread::sleep_for(kPoll)) {
    if (LoopbackPortAnswers(port)) return true;
    if (pid_ < 0 || Ended(&pid_)) break;
  }
  *error = "ippeveprinter (from Debian's cups-ipp-utils package) did not start: " + Log();
  Stop();
  return false;
}

// Scans the log in blocks that each begin at a "Request:" or "Response:" line. A block that names
// Create-Job or Print-Job and whose job-name equals the title is kept. A later match overwrites an
// earlier one, so the last matching request is returned.
std::optional<std::map<std::string, std::string>> IppEvePrinter::JobRequest(
    const std::string& title) const {
  std::optional<std::map<std::string, std::string>> found;
  std::map<std::string, std::string> request;
  bool creates = false;
  auto finish = [&] {
    auto name = request.find("job-name");
    if (creates && name != request.end() && name->second == "(nameWithoutLanguage) " + title) {
      found = request;
    }
    request.clear();
    creates = false;
  };
  std::istringstream in(Log());
  std::string line;
  while (std::getline(in, line)) {
    if (line == "Request:" || line == "Response:") {
      finish();
    } else if (line.find("operation-id=Create-Job") != std::string::npos ||
               line.find("operation-id=Print-Job") != std::string::npos) {
      creates = true;
    } else if (line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ') {
      std::string attribute = line.substr(4);
      size_t space = attribute.find(' ');
      if (space != std::string::npos)
        request[attribute.substr(0, space)] = attribute.substr(space + 1);
    }
  }
  // Closes the last block, which no header line follows.
  finish();
  return found;
}

std::optional<std::map<std::string, std::string>> IppEvePrinter::WaitForPrinted(
    const std::string& title) const {
  for (auto end = Clock::now() + kPrintLimit; Clock::now() < end;
       std::this_thread::sleep_for(kPoll)) {
    std::error_code failed;
    // With the error code, a missing spool directory yields no entries instead of throwing. Only
    // ".env" files are read, and the print command creates these by rename, so the content is
    // whole.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("spool"), failed)) {
      if (entry.path().extension() != ".env") continue;
      std::map<std::string, std::string> environment =
          Environment(ReadTextFile(entry.path().string()));
      // A file without IPP_JOB_NAME reads as an empty value through operator[].
      if (environment["IPP_JOB_NAME"] == title) return environment;
    }
  }
  return std::nullopt;
}

// Counts jobs whose print command has finished writing its environment file.
int IppEvePrinter::PrintedJobs() const {
  int count = 0;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("spool"), failed))
    if (entry.path().extension() == ".env") ++count;
  return count;
}

// Reread on each call, so it reflects everything the printer has logged so far.
std::string IppEvePrinter::Log() const {
  return ReadTextFile(dir_.File("log"));
}

}  // namespace testsupport
