/*
 * Keeps the tests' services, the sample printer's dialog and the bundle as function-local statics,
 * made on first use and shared by every input. FreshDialog resets that dialog's encoding,
 * settings, job name, device URI and domain file before an input, and ReleaseDialog empties its
 * settings and the domain cache after it.
 */
#include "fuzz/support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/prefs/DomainCache.h"
#include "platform/prefs/UserDefaults.h"
#include "platform/text/TextEncoding.h"

namespace fuzzsupport {

testsupport::ScopedServices& Services() {
  static testsupport::ScopedServices services;
  return services;
}

namespace {

const std::shared_ptr<host::HostCallback>& SharedDialog() {
  static const std::shared_ptr<host::HostCallback> callback = testsupport::MakeCallback();
  return callback;
}

}  // namespace

std::shared_ptr<host::HostCallback> FreshDialog() {
  const auto& callback = SharedDialog();
  Services().Get().SetSystemEncoding(platform::kCFStringEncodingMacRoman);
  callback->GetSettings() = platform::PrintSettings();
  callback->GetSettings().SetJobName(std::string("Job"));
  callback->GetPrinter().SetDeviceURI(std::nullopt);
  // Deleting the domain file gives the panel no stored preferences; a file that is already absent
  // is not an error.
  std::remove(DomainPath().c_str());
  // Recreates the preference folder when it is missing, so that later writes to DomainPath have
  // somewhere to go.
  std::filesystem::create_directories(Services().PrefsDir());
  return callback;
}

void ReleaseDialog() {
  SharedDialog()->GetSettings() = platform::PrintSettings();
  if (platform::DomainCache* cache = Services().Get().Domains()) cache->Clear();
}

const platform::BundleRef& Bundle() {
  static const platform::BundleRef bundle = testsupport::TestBundle();
  return bundle;
}

std::string DomainPath() {
  return Services().PrefsDir() + "/" +
         platform::DomainFileName("orvane.mfp.Orvane_KV900").value_or("");
}

void WriteFileOrDie(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  // The check comes after close, so a failure to open, write or flush all abort.
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

void RunJob(OrvanePrintPdeKv900JC& panel) {
  std::string error;
  panel.willShow();
  panel.restoreValuesAndReturnError(&error);
  panel.summaryInfo();
  panel.saveValuesAndReturnError(&error);
  panel.shouldPrint();
}

std::vector<std::pair<std::string, std::string>> NamedLines(const uint8_t* data, size_t size) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the whole rest is taken, so a last line without a line end is still
    // read.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Splits at the first "=": "a=b=c" gives name "a" and value "b=c", and "=x" gives an empty
    // name.
    lines.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  return lines;
}

}  // namespace fuzzsupport
