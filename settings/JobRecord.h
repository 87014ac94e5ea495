// One job's job-handling settings as plain values, between the panel's
// controls and the print-settings keys, and the two ways between the record
// and the keys. Both ways depend only on the record or the keys, the job's
// context and the fixed key: no control, bundle or service is involved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/printing/PrintSettings.h"
#include "platform/system/Services.h"
#include "platform/text/TextEncoding.h"

struct JobRecord {
  bool retention = false;
  // The retention mode M: the hold row plus one, 0 with retention off. None
  // where the panel has no hold controls; a reading gives 0 for no key.
  std::optional<int> holdMode;
  // The filing choice F. None where the panel has no folder controls. A
  // reading gives 3 for a custom folder whose path it could read, 1 for quick
  // file, and 2 (the main folder) for anything else.
  std::optional<int> filing;
  // The custom folder's name with filing choice 3; none when the choice
  // names no folder, which files into the standard folder. An empty name
  // writes no folder path.
  std::optional<std::string> folderName;
  std::string passCode;
  // Whether the login name and password authenticate the job (or else the
  // user number). None where the panel has no such choice, or the settings
  // hold none.
  std::optional<bool> loginAuthentication;
  std::string loginName;
  std::string password;
  std::string userNumber;
  std::string accountNumber;
  std::string userName;
  std::string jobName;
  std::string folderPassCode;
  uint32_t holdButtons = 0;  // the hold-button mask

  bool operator==(const JobRecord&) const = default;
};

// What the keys of a job depend on besides its record, each read once per
// job.
struct JobContext {
  platform::CFStringEncoding systemEncoding = platform::kCFStringEncodingMacRoman;
  platform::AbsoluteTime now = 0;  // the clock reading of the spool-time stamp
  long secondsFromGMT = 0;         // the system time zone's offset at `now`
};

// The context of a job starting now, from the process's services.
JobContext CurrentJobContext();

// Writes every job-handling key of `record` into `settings`, or removes it
// where the record gives it no value.
void WriteJobKeys(const JobRecord& record, const JobContext& context,
                  platform::PrintSettings* settings);

// What a reading found beyond the record's values.
struct JobKeysFound {
  // The hold-button mask, when the settings hold one.
  std::optional<uint32_t> holdButtons;
  // The hold-button bits of the coded fields (pass code, password, user and
  // account number, folder pass code) whose key the settings hold, whether
  // or not its value decodes.
  uint32_t codes = 0;
};

// The record that the job-handling keys of `settings` hold, for a system in
// `encoding`. A value that was not written by the panel reads as no value.
JobRecord ReadJobKeys(const platform::PrintSettings& settings, platform::CFStringEncoding encoding,
                      JobKeysFound* found = nullptr);

// The text of a code or password kept as fixed-key hex of `hexDigits`
// digits (also the form the preferences keep them in); none for a text that
// is shorter or not upper-case hexadecimal, or not text in `encoding`.
std::optional<std::string> DecodeFixedKeyHex(const std::string& stored, size_t hexDigits,
                                             platform::CFStringEncoding encoding);
// The text of a login name kept as fixed-key Base64; "" for none.
std::string DecodeLoginName(const std::string& stored, platform::CFStringEncoding encoding);

// The hexadecimal digits of each coded field's fixed-key form.
inline constexpr size_t kCodeHexDigits = 32;
inline constexpr size_t kPasswordHexDigits = 64;
