#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/common/PluginHost.h"
#include "platform/prefs/UserDefaults.h"

namespace testsupport {

namespace {

// Empty counts as unset where the language is chosen.
constexpr const char* kOverridingLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES"};

}  // namespace

ScopedLanguage::ScopedLanguage(const std::string& lang) {
  for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const char* name : kOverridingLanguageVariables)
    unsetenv(name);
  setenv("LANG", lang.c_str(), 1);
}

ScopedLanguage::~ScopedLanguage() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

std::string LanguageEnvironment(const std::string& lang) {
  std::string environment = "LANG=" + ShellQuote(lang);
  for (const char* name : kOverridingLanguageVariables)
    environment += std::string(" ") + name + "=";
  return environment + " ";
}

TempDir::TempDir(const std::string& base) {
  const char* environment = std::getenv("TMPDIR");
  std::string parent = !base.empty() ? base : (environment && *environment ? environment : "/tmp");
  std::string pattern = parent + "/orvane-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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
  services_.SetAlertHandler([this](const std::string&, const std::string& message,
                                   const std::string&) { alerts_.push_back(message); });
  previous_ = platform::SetServices(&services_);
}

ScopedServices::~ScopedServices() {
  platform::SetServices(previous_);
}

ppd_file_t* OpenSamplePPD(bool hardDisk) {
  std::string error;
  std::string path =
      std::string(ORVANE_TEST_PPD_DIR) + (hardDisk ? "/kv900.ppd" : "/kv900-nohdd.ppd");
  ppd_file_t* ppd = host::PluginHost::OpenPPD(path, &error);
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

void LoadFolderList(OrvanePrintPdeKv900JC& panel, const std::optional<FolderList>& folders) {
  const std::optional<std::string>& domain = panel.device().preferenceName;
  if (!domain) throw std::runtime_error("the panel has no preference domain");
  platform::UserDefaults store(platform::CurrentServices().PreferencesDirectory());
  std::optional<std::string> path = store.PathForDomain(*domain);
  if (!path) throw std::runtime_error("no file for the domain " + *domain);
  std::optional<std::string> before;
  if (std::filesystem::exists(*path)) before = ReadTextFile(*path);

  platform::PlistDictionary stored;
  if (folders) {
    platform::PlistArray files;
    for (const FolderRecord& record : *folders) {
      platform::PlistDictionary entry = {
          {"password", record.password}, {"dir", record.dir}, {"add", record.add}};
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

std::string BinPath(const std::string& program) {
  return std::string(ORVANE_TEST_BIN_DIR) + "/" + program;
}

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
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string RunHost(const std::string& program, const std::string& arguments, const TempDir& dir,
                    int* status) {
  std::string command = program + " --prefs-dir " + ShellQuote(dir.File("prefs")) + " " +
                        arguments + " 2>" + ShellQuote(dir.File("stderr"));
  return RunCommand(command, status);
}

}  // namespace testsupport
