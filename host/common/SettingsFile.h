// The print settings as a JSON object of strings, kept in a file between
// runs of a host.
#pragma once

#include <string>

#include "platform/printing/PrintSettings.h"

namespace host {

// Reads `path` into `settings`. A missing file gives no settings and
// succeeds; anything but a JSON object of strings fails with a message.
bool ReadSettingsFile(const std::string& path, platform::PrintSettings* settings,
                      std::string* error);
// Replaces `path` whole with the settings.
bool WriteSettingsFile(const std::string& path, const platform::PrintSettings& settings,
                       std::string* error);
// The settings as one JSON object, keys in order.
std::string SettingsToJson(const platform::PrintSettings& settings);

}  // namespace host
