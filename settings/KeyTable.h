// The contract with the printer's driver: the print-settings keys of the
// job-handling settings, the codes they carry, and the hold-button mask.
//
// The key names, codes and bits are read by a driver outside this system;
// none of them may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---- Keys -------------------------------------------------------------------

inline constexpr char kPrintSettingsKeyPrefix[] = "orvane.print.PrintSettings.";

namespace printkey {
inline constexpr char kSpoolTime[] = "orvane.print.PrintSettings.spoolTime";
inline constexpr char kFiling[] = "orvane.print.PrintSettings.filing";
inline constexpr char kFolderPath[] = "orvane.print.PrintSettings.folderPath";
inline constexpr char kFolderPath2[] = "orvane.print.PrintSettings.folderPath2";
inline constexpr char kJobSuspend[] = "orvane.print.PrintSettings.jobSuspend";
inline constexpr char kJobSuspendKey[] = "orvane.print.PrintSettings.jobSuspendKey";
inline constexpr char kJobSuspend2Key[] = "orvane.print.PrintSettings.jobSuspend2Key";
inline constexpr char kAuthentication[] = "orvane.print.PrintSettings.Authentication";
// Bases of chunked values: chunk k is stored under the base followed by k.
inline constexpr char kLoginName1[] = "orvane.print.PrintSettings.loginName1";
inline constexpr char kLoginName0[] = "orvane.print.PrintSettings.loginName0";
inline constexpr char kPassword[] = "orvane.print.PrintSettings.password";
inline constexpr char kPassword2[] = "orvane.print.PrintSettings.password2";
inline constexpr char kUserNumber[] = "orvane.print.PrintSettings.userNumber";
inline constexpr char kUserNumber2[] = "orvane.print.PrintSettings.userNumber2";
inline constexpr char kAccountNumber[] = "orvane.print.PrintSettings.accountNumber";
inline constexpr char kAccountNumber2[] = "orvane.print.PrintSettings.accountNumber2";
inline constexpr char kUserName[] = "orvane.print.PrintSettings.userName";
inline constexpr char kUserName2[] = "orvane.print.PrintSettings.userName2";
inline constexpr char kJobName[] = "orvane.print.PrintSettings.jobName";
inline constexpr char kJobName2[] = "orvane.print.PrintSettings.jobName2";
inline constexpr char kFolderPassword[] = "orvane.print.PrintSettings.folderPassword";
inline constexpr char kFolderPassword2[] = "orvane.print.PrintSettings.folderPassword2";
inline constexpr char kHoldButton[] = "orvane.print.PrintSettings.holdButton";
}  // namespace printkey

// How a key's value is made from the settings.
enum class ValueForm {
  kSpoolTime,             // upper-case hex of the spool-time stamp
  kFilingCode,            // a code of kFilingCodes
  kJobSuspendCode,        // a code of kJobSuspendCodes
  kAuthenticationCode,    // a code of kAuthenticationCodes
  kSystemHex,             // upper-case hex of a text in the system encoding
  kLatinHex,              // upper-case hex of a text in Windows Latin 1 (system encoding on East
                          // Asian systems)
  kPassCodeDigest,        // MD5 hex of the padded pass code followed by the stamp
  kFolderPassDigest,      // MD5 hex of the stamp followed by the padded folder pass code
  kFixedKeyHex16,         // the first 16 cipher bytes under the fixed key, in hex
  kFixedKeyHex32,         // the first 32 cipher bytes under the fixed key, in hex
  kFixedKeyBase64Chunks,  // Base64 of the cipher under the fixed key, chunked
  kJobKeyBase64Chunks,    // Base64 of the cipher under the job key, chunked
  kJobKeyBase64,          // Base64 of the cipher under the job key
  kPaddedPlain,           // the code with five-digit padding
  kDecimal,               // the hold-button mask in decimal
};

// Whether a key's value may be seen by anyone who sees the job.
enum class Exposure {
  kPublic,
  // Carries a code, a password, a login name, a user or account number, the
  // user's name or the job name: in clear, under the fixed key, or as a
  // digest a four-digit code is quickly found from.
  kSecret,
};

struct PrintSettingsKey {
  const char* key;  // the whole key, or the base of a chunked value
  ValueForm form;
  Exposure exposure = Exposure::kPublic;
};

// Every key, in the order a save writes or removes them.
inline constexpr PrintSettingsKey kPrintSettingsKeys[] = {
    {printkey::kSpoolTime, ValueForm::kSpoolTime},
    {printkey::kFiling, ValueForm::kFilingCode},
    {printkey::kFolderPath, ValueForm::kSystemHex},
    {printkey::kFolderPath2, ValueForm::kLatinHex},
    {printkey::kJobSuspend, ValueForm::kJobSuspendCode},
    {printkey::kJobSuspendKey, ValueForm::kPassCodeDigest, Exposure::kSecret},
    {printkey::kJobSuspend2Key, ValueForm::kFixedKeyHex16, Exposure::kSecret},
    {printkey::kAuthentication, ValueForm::kAuthenticationCode},
    {printkey::kLoginName1, ValueForm::kFixedKeyBase64Chunks, Exposure::kSecret},
    {printkey::kLoginName0, ValueForm::kJobKeyBase64Chunks, Exposure::kSecret},
    {printkey::kPassword, ValueForm::kJobKeyBase64, Exposure::kSecret},
    {printkey::kPassword2, ValueForm::kFixedKeyHex32, Exposure::kSecret},
    {printkey::kUserNumber, ValueForm::kPaddedPlain, Exposure::kSecret},
    {printkey::kUserNumber2, ValueForm::kFixedKeyHex16, Exposure::kSecret},
    {printkey::kAccountNumber, ValueForm::kPaddedPlain, Exposure::kSecret},
    {printkey::kAccountNumber2, ValueForm::kFixedKeyHex16, Exposure::kSecret},
    {printkey::kUserName, ValueForm::kSystemHex, Exposure::kSecret},
    {printkey::kUserName2, ValueForm::kLatinHex, Exposure::kSecret},
    {printkey::kJobName, ValueForm::kSystemHex, Exposure::kSecret},
    {printkey::kJobName2, ValueForm::kLatinHex, Exposure::kSecret},
    {printkey::kFolderPassword, ValueForm::kFolderPassDigest, Exposure::kSecret},
    {printkey::kFolderPassword2, ValueForm::kFixedKeyHex16, Exposure::kSecret},
    {printkey::kHoldButton, ValueForm::kDecimal},
};

// A chunked value has at most this many chunks: the longest login name,
// 255 bytes, is 256 cipher bytes, 344 Base64 characters.
inline constexpr size_t kMostChunks = 2;

// Every key that a job can carry with a secret value, chunk keys spelled
// out, in the table's order.
std::vector<std::string> SecretKeys();

// The name of a key without the common prefix ("spoolTime").
const char* KeyName(const char* key);

// Chunked values are split into chunks of this many characters.
inline constexpr size_t kChunkLength = 254;

// ---- Codes ------------------------------------------------------------------

// One code of a key: the stored digit, the number the panel works with, and
// what it means to the driver.
struct SettingsCode {
  char code;
  int value;
  const char* meaning;
};

// `filing`: the value is the filing choice F.
inline constexpr SettingsCode kFilingCodes[] = {
    {'0', 0, "no filing"},
    {'1', 1, "quick file"},
    {'2', 2, "main folder"},
    {'3', 3, "custom folder"},
};
inline constexpr int kNoFiling = 0;
inline constexpr int kQuickFileFiling = 1;
inline constexpr int kMainFolderFiling = 2;
inline constexpr int kCustomFolderFiling = 3;
// `jobSuspend`: the value is the retention mode M, the hold row plus one (0
// with retention off). The codes are not the modes.
inline constexpr SettingsCode kJobSuspendCodes[] = {
    {'0', 0, "no hold"},
    {'2', 1, "hold only"},
    {'1', 2, "hold after print"},
    {'3', 3, "sample print"},
};
// `Authentication`: the value is the state of the login-name radio button.
inline constexpr SettingsCode kAuthenticationCodes[] = {
    {'0', 0, "user number"},
    {'1', 1, "login name and password"},
};

// The code of a value; a value without a code takes the first code.
char CodeForValue(std::span<const SettingsCode> codes, int value);
// The value of the code that a stored text begins with; a text without a
// code gives the first code's value.
int ValueForCode(std::span<const SettingsCode> codes, const char* text);
// The meaning of a stored code, or null when it is none of them.
const char* MeaningOfCode(std::span<const SettingsCode> codes, const char* text);

// ---- Hold-button mask -------------------------------------------------------

// The bits of the hold-button mask, which is the value of `holdButton` and
// the preference "hold button": one per lock button.
namespace holdbit {
inline constexpr uint32_t kPassCode = 1;
inline constexpr uint32_t kLoginName = 2;
inline constexpr uint32_t kPassword = 4;
inline constexpr uint32_t kUserName = 8;
inline constexpr uint32_t kJobName = 16;
inline constexpr uint32_t kFolderPassCode = 32;
inline constexpr uint32_t kUserNumber = 64;
inline constexpr uint32_t kAccountNumber = 128;
inline constexpr uint32_t kFolderName = 256;
}  // namespace holdbit

// A lockable field and its bit in the hold-button mask.
struct HoldField {
  uint32_t bit;
  const char* field;  // what its lock button locks
};

inline constexpr HoldField kHoldFields[] = {
    {holdbit::kPassCode, "pass code"},     {holdbit::kLoginName, "login name"},
    {holdbit::kPassword, "password"},      {holdbit::kUserName, "user name"},
    {holdbit::kJobName, "job name"},       {holdbit::kFolderPassCode, "folder pass code"},
    {holdbit::kUserNumber, "user number"}, {holdbit::kAccountNumber, "account number"},
    {holdbit::kFolderName, "folder name"},
};

// ---- Five-digit padding -----------------------------------------------------

// Writes a code of 1 to 4 characters with "0" characters in front up to 5;
// a longer (or empty) code as it is. Truncates to fit `out`.
void PadCode(const char* code, char* out, size_t outSize);
