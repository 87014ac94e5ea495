/*
 * Provides the shared test helpers. Scoped objects change the language variables, the state-home
 * variable and the installed platform services, and their destructors put the earlier values back.
 * It also makes scratch directories, builds a dialog callback and panel over the sample PPD, and
 * offers process, socket and file helpers for running host programs and daemons. ScopedServices
 * keeps its preferences, temporary and state directories inside its own TempDir, so they vanish
 * with it. LoadFolderList writes a panel's preference domain, has the panel read it, then restores
 * the domain.
 */
#include "tests/support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/prefs/UserDefaults.h"
#include "print/PpdFile.h"

namespace testsupport {

namespace {

// Empty counts as unset where the language is chosen.
constexpr const char* kOverridingLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES"};

}  // namespace

// Every language variable is recorded before any is changed, whether set or not, so the destructor
// can restore each to its exact earlier state.
ScopedLanguage::ScopedLanguage(const std::string& lang) {
  for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const char* name : kOverridingLanguageVariables)
    unsetenv(name);
  setenv("LANG", lang.c_str(), 1);
}

// A variable that was unset at construction is unset again, even if the test set it in the
// meantime.
ScopedLanguage::~ScopedLanguage() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

// Words are runs of ASCII letters; digits, punctuation and other bytes end a word, and words in
// kTechnical are dropped. Example: "OK: 3 Files" gives {"Files"}.
std::vector<std::string> EnglishWordsIn(const std::string& text) {
  static const std::set<std::string> kTechnical = {"OK",   "ID",     "CUPS",   "cupsd",
                                                   "conf", "Policy", "README", "HTTP"};
  std::vector<std::string> words;
  std::string word;
  // The loop runs one step past the end with a space as sentinel, so a word that ends the text is
  // still collected.
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
      continue;
    }
    if (!word.empty() && !kTechnical.count(word)) words.push_back(word);
    word.clear();
  }
  return words;
}

// Assigns the overriding variables empty instead of unsetting them, which counts as unset.
// Example: "de" gives "LANG='de' LANGUAGE= LC_ALL= LC_MESSAGES= ", and the trailing space lets a
// command follow directly.
std::string LanguageEnvironment(const std::string& lang) {
  std::string environment = "LANG=" + ShellQuote(lang);
  for (const char* name : kOverridingLanguageVariables)
    environment += std::string(" ") + name + "=";
  return environment + " ";
}

// The parent is `base` if non-empty, else a non-empty TMPDIR, else /tmp. mkdtemp rewrites the six
// X's inside `pattern`, so path_ takes the changed text.
TempDir::TempDir(const std::string& base) {
  const char* environment = std::getenv("TMPDIR");
  std::string parent = !base.empty() ? base : (environment && *environment ? environment : "/tmp");
  std::string pattern = parent + "/orvane-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

// Removal errors are swallowed so the destructor never throws.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// prefsDir_ and tempDir_ are built from scratch_, which works only because scratch_ is declared
// before them. tempDir_ ends in a slash, so callers append names directly, as in TempDirPath() +
// "trace.txt".
ScopedServices::ScopedServices()
    : prefsDir_(scratch_.File("prefs")), tempDir_(scratch_.File("tmp") + "/") {
  std::filesystem::create_directories(tempDir_);
  // 2026-12-12T09:05:03+09:00
  services_.SetFixedTime(1797033903.0, 9 * 3600);
  services_.SetFullUserName(std::string("Test User"));
  services_.SetSystemEncoding(platform::kCFStringEncodingMacRoman);
  services_.SetPreferencesDirectory(prefsDir_);
  services_.SetTemporaryDirectory(tempDir_);
  services_.SetSystemVersionPath(scratch_.File("no-such-version.plist"));
  services_.SetIconDirectory(std::string(ORVANE_TEST_SOURCE_DIR) + "/platform/icons");
  // Only the message is kept; the other three strings are ignored.
  services_.SetAlertHandler([this](const std::string&, const std::string& message,
                                   const std::string&,
                                   const std::string&) { alerts_.push_back(message); });
  // SetServices answers the services it replaces, kept so the destructor can reinstall them.
  previous_ = platform::SetServices(&services_);
  // What the hosts remember of print servers stays with the test too.
  const char* state = std::getenv(kStateHome);
  // When the variable is unset, previousStateHome_ stays empty and the destructor unsets it again.
  if (state) previousStateHome_ = state;
  setenv(kStateHome, scratch_.File("state").c_str(), 1);
}

// Undoes the constructor; scratch_ is destroyed after this body, taking the prefs, tmp and state
// directories with it.
ScopedServices::~ScopedServices() {
  if (previousStateHome_) {
    setenv(kStateHome, previousStateHome_->c_str(), 1);
  } else {
    unsetenv(kStateHome);
  }
  platform::SetServices(previous_);
}

// A failed open becomes an exception carrying OpenPPD's error text.
ppd_file_t* OpenSamplePPD(bool hardDisk) {
  std::string error;
  std::string path =
      std::string(ORVANE_TEST_PPD_DIR) + (hardDisk ? "/kv900.ppd" : "/kv900-nohdd.ppd");
  ppd_file_t* ppd = print::OpenPPD(path, &error);
  if (!ppd) throw std::runtime_error(error);
  return ppd;
}

std::shared_ptr<host::HostCallback> MakeCallback(bool hardDisk) {
  auto callback = std::make_shared<host::HostCallback>();
  callback->SetPPD(OpenSamplePPD(hardDisk));
  callback->GetPrinter().SetDeviceURI(std::string("ipp://127.0.0.1:8631/ipp/print"));
  callback->GetPrinter().SetID(std::string("Orvane_KV900"));
  return callback;
}

platform::BundleRef TestBundle() {
  return platform::Bundle::BundleWithPath(ORVANE_TEST_BUNDLE_DIR);
}

std::shared_ptr<OrvanePrintPdeKv900JC> MakePanel(std::shared_ptr<host::HostCallback> callback,
                                                 const std::string& layout,
                                                 platform::BundleRef bundle) {
  // A null bundle falls back to TestBundle(). The layout is loaded with the panel as owner before
  // panelView(), so its outlets are connected when the controls are built.
  auto panel =
      OrvanePrintPdeKv900JC::initWithCallback(std::move(callback), bundle ? bundle : TestBundle());
  if (!panel) throw std::runtime_error("no controller");
  if (!layout.empty()) {
    std::string error;
    if (!panel->host().pdeBundle->loadNibNamed(layout, panel.get(), &error)) {
      throw std::runtime_error(error);
    }
  }
  panel->panelView();
  return panel;
}

// The domain's file is restored before the final check, so a mismatch throws without leaving the
// test's list behind: earlier text is rewritten, or the file is removed if there was none.
void LoadFolderList(OrvanePrintPdeKv900JC& panel, const std::optional<FolderList>& folders) {
  const std::optional<std::string>& domain = panel.device().preferenceName;
  if (!domain) throw std::runtime_error("the panel has no preference domain");
  platform::UserDefaults store(platform::CurrentServices().PreferencesDirectory());
  std::optional<std::string> path = store.PathForDomain(*domain);
  if (!path) throw std::runtime_error("no file for the domain " + *domain);
  std::optional<std::string> before;
  if (std::filesystem::exists(*path)) before = ReadTextFile(*path);

  platform::PlistDictionary stored;
  // With no list, `stored` stays empty and the domain is written without "Job Handling"; an empty
  // list writes an empty "files" array.
  if (folders) {
    platform::PlistArray files;
    for (const FolderRecord& record : *folders) {
      platform::PlistDictionary entry = {
          {"password", record.password}, {"dir", record.dir}, {"add", record.add}};
      // A record without a name gets no "name" entry at all.
      if (record.name) entry["name"] = *record.name;
      files.emplace_back(std::move(entry));
    }
    stored["Job Handling"] = platform::PlistDictionary{{"files", std::move(files)}};
  }
  store.setPersistentDomain(std::move(stored), *domain);
  if (!store.synchronize()) throw std::runtime_error("cannot write the domain " + *domain);
  panel.GetFolderPreference();

  if (before) {
    std::ofstream(*path, std::ios::binary | std::ios::trunc) << *before;
  } else {
    std::filesystem::remove(*path);
  }
  if (panel.device().folderList != folders)
    throw std::runtime_error("the folder list was not read");
}

// Output is read to end of file before pclose, so a chatty command cannot block on a full pipe.
// `status` may be null; it gets -1 when the command did not exit normally, such as on a signal.
std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  int raw = pclose(pipe);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// Binding port 0 lets the kernel choose; the socket is closed before returning, so another process
// may take the port first.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// The socket stays open and listening, so the port stays taken. On any failure it is closed, -1 is
// answered and `port` is left alone.
int ListenOnLoopback(int backlog, int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

// A completed connect means something listens; the connection is closed at once.
bool LoopbackPortAnswers(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

pid_t StartProcess(const std::vector<std::string>& argv, const std::string& output,
                   const std::vector<std::string>& environment) {
  // Everything the child needs is made before it exists.
  std::vector<char*> args;
  // Arguments and environment strings are built before fork; the child only uses them. Example:
  // with PATH unset the child gets "/usr/bin:/bin:/usr/sbin:/sbin".
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> settings = environment;
  const char* path = std::getenv("PATH");
  settings.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin");
  pid_t pid = fork();
  // The parent answers the child's pid, or -1 when fork fails.
  if (pid != 0) return pid;
  // The process must not outlive a test that dies without cleaning up.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the log cannot be opened, the child keeps the test's own outputs.
  if (FILE* log = std::fopen(output.c_str(), "w")) {
    dup2(fileno(log), STDOUT_FILENO);
    dup2(fileno(log), STDERR_FILENO);
  }
  for (std::string& setting : settings)
    putenv(setting.data());
  // The daemons live in sbin, which a user's PATH may lack.
  execvp(args[0], args.data());
  // Reached only when exec fails; 127 is the status shells use for a command not found.
  std::perror(args[0]);
  _exit(127);
}

// Polls every 20 ms for up to 15 seconds, reaping the child without blocking; afterwards SIGKILL
// and a blocking wait ensure it is reaped.
void StopProcess(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  using Clock = std::chrono::steady_clock;
  for (auto end = Clock::now() + std::chrono::seconds(15); Clock::now() < end;) {
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(*pid, SIGKILL);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

// The inner scope closes the stream before chmod; a failed write answers false and leaves the mode
// unchanged.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  return chmod(path.c_str(), mode) == 0;
}

std::string BinPath(const std::string& program) {
  return std::string(ORVANE_TEST_BIN_DIR) + "/" + program;
}

// Each embedded quote becomes '\'' (close, escaped quote, reopen). Example: it's gives 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  // The extra parentheses keep this from parsing as a function declaration; an unreadable file
  // gives an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string RunHost(const std::string& program, const std::string& arguments, const TempDir& dir,
                    int* status) {
  // `program` and `arguments` go in unquoted so they can hold several words; only the paths are
  // quoted, and standard error goes to dir's "stderr", so only standard output is answered.
  std::string command = std::string(kStateHome) + "=" + ShellQuote(dir.File("state")) + " " +
                        program + " --prefs-dir " + ShellQuote(dir.File("prefs")) + " " +
                        arguments + " 2>" + ShellQuote(dir.File("stderr"));
  return RunCommand(command, status);
}

}  // namespace testsupport
