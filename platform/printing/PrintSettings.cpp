/*
 * Implements the printing calls over PrintSettings, PrintSession and Printer: each call first
 * rejects a null object or out pointer with kPMInvalidParameter, then copies the stored string
 * into the caller's out parameter, or reports kPMKeyNotFound when the value, job name or device
 * URI is absent.
 */
#include "platform/printing/PrintSettings.h"

namespace platform {

const std::string* PrintSettings::GetValue(const std::string& key) const {
  auto found = values_.find(key);
  // The pointer refers into the map, so it stays valid only until that key is set again or
  // removed.
  return found == values_.end() ? nullptr : &found->second;
}

OSStatus PMPrintSettingsGetValue(const PrintSettings* settings, const std::string& key,
                                 std::string* value) {
  if (!settings || !value) return kPMInvalidParameter;
  const std::string* found = settings->GetValue(key);
  if (!found) return kPMKeyNotFound;
  *value = *found;
  return noErr;
}

OSStatus PMPrintSettingsSetValue(PrintSettings* settings, const std::string& key,
                                 const std::string* value, bool locked) {
  // An empty key or a locked setting is refused before anything changes.
  if (!settings || key.empty() || locked) return kPMInvalidParameter;
  if (value) {
    settings->SetValue(key, *value);
  } else {
    settings->RemoveValue(key);
  }
  return noErr;
}

OSStatus PMPrintSettingsGetJobName(const PrintSettings* settings, std::string* name) {
  if (!settings || !name) return kPMInvalidParameter;
  if (!settings->GetJobName()) return kPMKeyNotFound;
  *name = *settings->GetJobName();
  return noErr;
}

OSStatus PMSessionGetCurrentPrinter(const PrintSession* session, Printer** printer) {
  if (!session || !printer) return kPMInvalidParameter;
  *printer = session->GetCurrentPrinter();
  // With no current printer, *printer is left null and the call fails.
  return *printer ? noErr : kPMInvalidParameter;
}

OSStatus PMPrinterCopyDeviceURI(const Printer* printer, std::string* uri) {
  if (!printer || !uri) return kPMInvalidParameter;
  if (!printer->GetDeviceURI()) return kPMKeyNotFound;
  *uri = *printer->GetDeviceURI();
  return noErr;
}

const std::string* PMPrinterGetID(const Printer* printer) {
  if (!printer || !printer->GetID()) return nullptr;
  // Points into the printer's own optional, so it lasts only while the printer lives and its
  // identifier is unchanged.
  return &*printer->GetID();
}

}  // namespace platform
