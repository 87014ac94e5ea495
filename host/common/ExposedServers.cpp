/*
 * Keeps, per user, the print servers that a check found showing a job's secret keys to other
 * users, one server per line in a text file. Read loads the file on every call, so Exposes and
 * Note always see what is on disk now. Note rewrites the whole file, and only when the server's
 * membership changes. CurrentPrintServer gives the name under which each server is stored.
 */
#include "host/common/ExposedServers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace host {
namespace {

// The user's state directory, as the XDG base directories name it; a
// relative $XDG_STATE_HOME counts as unset.
std::string StateHome() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Only an absolute path is taken; a relative or unset $XDG_STATE_HOME falls back to $HOME.
  if (state && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state";
}

}  // namespace

std::string CurrentPrintServer() {
  std::string server = cupsServer();
  // A local socket path, which starts with '/', is kept as it is; otherwise the port is appended,
  // so "printhost" on port 631 becomes "printhost:631".
  if (!server.empty() && server[0] == '/') return server;
  return server + ":" + std::to_string(ippPort());
}

std::string ExposedServersFile() {
  return StateHome() + "/orvane-kv900/servers-showing-codes";
}

std::vector<std::string> ExposedServers::Read() const {
  std::vector<std::string> servers;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) {
    // Blank lines are skipped, so a trailing newline adds no empty server; a missing file gives an
    // empty list.
    if (!line.empty()) servers.push_back(line);
  }
  return servers;
}

bool ExposedServers::Exposes(const std::string& server) const {
  std::vector<std::string> servers = Read();
  return std::find(servers.begin(), servers.end(), server) != servers.end();
}

bool ExposedServers::Note(const std::string& server,
                          const std::optional<std::vector<std::string>>& readable,
                          std::string* error) {
  // No answer from the check leaves the file untouched and still counts as success.
  if (!readable) return true;
  bool exposes = !readable->empty();
  std::vector<std::string> servers = Read();
  auto found = std::find(servers.begin(), servers.end(), server);
  // The file already agrees when the server is listed and exposes, or is absent and private;
  // nothing is written then.
  if (exposes == (found != servers.end())) return true;
  if (exposes) {
    servers.push_back(server);
  } else {
    servers.erase(found);
  }
  // Written whole beside the file and moved over it, so that a reader
  // never sees half a list.
  std::filesystem::path path(path_);
  std::error_code failed;
  // An error here stays in `failed`, so the rename below is skipped and the new file is removed.
  std::filesystem::create_directories(path.parent_path(), failed);
  std::string next = path_ + ".new";
  std::ofstream out(next, std::ios::trunc);
  for (const std::string& kept : servers)
    out << kept << "\n";
  out.close();
  if (!out) failed = std::make_error_code(std::errc::io_error);
  if (!failed) std::filesystem::rename(next, path, failed);
  if (!failed) return true;
  if (error) *error = "cannot keep " + path_ + ": " + failed.message();
  std::filesystem::remove(next, failed);
  return false;
}

}  // namespace host
