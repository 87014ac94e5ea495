/*
 * Starts the device simulator as a child process and reads its standard output only up to the
 * first line, which names the port. The simulator writes each request it reads as one JSON line to
 * a log in the object's own temporary directory, and Requests parses that log. The destructor ends
 * the child with SIGTERM and reaps it. The remaining helpers get a loopback port from the kernel
 * and then free it, and read or write whole files in binary mode.
 */
#include "tests/device/DeviceTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devicetest {

DeviceSimulator::DeviceSimulator(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {testsupport::BinPath("mfp-sim"), "--log",
                                      dir_.File("requests.jsonl"), "--lifetime", "120"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // argv points into the strings of command, so command must stay alive until execv; execv also
  // needs the trailing null.
  std::vector<char*> argv;
  for (std::string& part : command)
    argv.push_back(part.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its write end so that read sees end of file if the child exits without
  // writing a line.
  close(out[1]);
  // The first line names the port.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n')
    line += c;
  close(out[0]);
  size_t colon = line.rfind(':');
  if (line.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("mfp-sim did not start: '" + line + "'");
  }
  port_ = std::stoi(line.substr(colon + 1));
}

DeviceSimulator::~DeviceSimulator() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::vector<nlohmann::json> DeviceSimulator::Requests() const {
  std::vector<nlohmann::json> requests;
  std::ifstream in(dir_.File("requests.jsonl"));
  std::string line;
  while (std::getline(in, line))
    requests.push_back(nlohmann::json::parse(line));
  return requests;
}

int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address has port 0, so the kernel picks a free port; once fd is closed, nothing
  // listens on it.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace devicetest

void PrintTo(const FolderRecord& record, std::ostream* out) {
  *out << "{" << record.name.value_or("<no name>") << (record.password ? ",password" : "")
       << (record.dir ? ",dir" : "") << (record.add ? ",add" : "") << "}";
}
