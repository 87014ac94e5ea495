/*
 * Reads and writes the print settings as a flat JSON object whose values are all strings. Reading
 * sets each key of the file in the given settings, and writing replaces the file whole with mode
 * 0600.
 */
#include "host/common/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/bundle/Bundle.h"
#include "platform/system/AtomicFile.h"

namespace host {

bool ReadSettingsFile(const std::string& path, platform::PrintSettings* settings,
                      std::string* error) {
  struct stat info {};
  // Only a file that does not exist counts as empty; a stat failure for any other reason falls
  // through to the read, which then reports it.
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
  auto text = platform::ReadWholeFile(path);
  if (!text) {
    *error = "cannot read " + path;
    return false;
  }
  // Parsing without exceptions: malformed text gives a discarded value, which is then reported,
  // instead of throwing.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    *error = path + " is not a JSON object";
    return false;
  }
  // Every value is checked before any is set, so a file with one bad value leaves `settings`
  // unchanged.
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      *error = path + ": the value of \"" + key + "\" is not a string";
      return false;
    }
  }
  for (const auto& [key, value] : json.items())
    settings->SetValue(key, value.get<std::string>());
  return true;
}

std::string SettingsToJson(const platform::PrintSettings& settings) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : settings.GetValues())
    json[key] = value;
  // Values are stored bytes, not always UTF-8: keep them readable.
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteSettingsFile(const std::string& path, const platform::PrintSettings& settings,
                       std::string* error) {
  // Mode 0600 lets only the owner read and write the file.
  return platform::WriteFileAtomically(path, SettingsToJson(settings) + "\n", 0600, error);
}

}  // namespace host
