// The printing system's side of a job: its print settings, the print session
// and the current printer, as the Print dialog exposes them to panels.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

using OSStatus = int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus kPMInvalidParameter = -50;
constexpr OSStatus kPMKeyNotFound = -9589;

// A job's print settings: string values under string keys, and the job's name.
class PrintSettings {
 public:
  const std::map<std::string, std::string>& GetValues() const { return values_; }
  const std::string* GetValue(const std::string& key) const;
  void SetValue(const std::string& key, std::string value) { values_[key] = std::move(value); }
  void RemoveValue(const std::string& key) { values_.erase(key); }

  const std::optional<std::string>& GetJobName() const { return jobName_; }
  void SetJobName(std::optional<std::string> name) { jobName_ = std::move(name); }

 private:
  std::map<std::string, std::string> values_;
  std::optional<std::string> jobName_;
};

class Printer {
 public:
  const std::optional<std::string>& GetDeviceURI() const { return deviceURI_; }
  void SetDeviceURI(std::optional<std::string> uri) { deviceURI_ = std::move(uri); }
  const std::optional<std::string>& GetID() const { return id_; }
  void SetID(std::optional<std::string> id) { id_ = std::move(id); }

 private:
  std::optional<std::string> deviceURI_;
  std::optional<std::string> id_;
};

class PrintSession {
 public:
  Printer* GetCurrentPrinter() const { return printer_; }
  void SetCurrentPrinter(Printer* printer) { printer_ = printer; }

 private:
  Printer* printer_ = nullptr;
};

// Status 0 and the value when the key is present.
OSStatus PMPrintSettingsGetValue(const PrintSettings* settings, const std::string& key,
                                 std::string* value);
// A null value removes the key. Locked settings are not supported; `locked`
// must be false.
OSStatus PMPrintSettingsSetValue(PrintSettings* settings, const std::string& key,
                                 const std::string* value, bool locked);
OSStatus PMPrintSettingsGetJobName(const PrintSettings* settings, std::string* name);
OSStatus PMSessionGetCurrentPrinter(const PrintSession* session, Printer** printer);
// Status 0 and the URI when the printer has one.
OSStatus PMPrinterCopyDeviceURI(const Printer* printer, std::string* uri);
// The printer's identifier, or null.
const std::string* PMPrinterGetID(const Printer* printer);

}  // namespace platform
