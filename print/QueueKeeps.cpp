/*
 * Asks the CUPS scheduler which job-handling choices a queue can keep, and checks a pass code
 * against them. A queue with the driver's make and model returns at once with driverReadsKeys set.
 * Otherwise the destination info gives the longest job password and the two account attributes.
 * Only a queue that takes a password has its PPD opened for the pass-code pattern.
 */
#include "print/QueueKeeps.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <memory>

#include "platform/text/Unicode.h"
#include "print/CupsHandles.h"
#include "print/JobAttributes.h"

namespace print {
namespace {

// The `name-supported` value of the queue; null when it lists none.
ipp_attribute_t* Supported(cups_dest_t* dest, cups_dinfo_t* info, const char* name) {
  return cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, name);
}

bool SupportsTrue(cups_dest_t* dest, cups_dinfo_t* info, const char* name) {
  ipp_attribute_t* attr = Supported(dest, info, name);
  // A value that is missing, not boolean or false reads as not supported.
  return attr && ippGetValueTag(attr) == IPP_TAG_BOOLEAN && ippGetBoolean(attr, 0);
}

// The pass-code pattern of the queue's PPD; empty when it has none.
std::string PassCodePattern(const std::string& queue, CupsError* error) {
  PPDFile ppd(OpenCupsQueuePPD(queue, error));
  // A PPD that does not open gives an empty pattern, and AskQueueKeeps then goes by what `error`
  // holds.
  if (!ppd) return std::string();
  ppd_attr_t* attr = ppdFindAttr(ppd.get(), "cupsJobPassword", nullptr);
  return attr && attr->value ? attr->value : std::string();
}

// Whether the pattern character `kind` takes the character `c`. Unicode
// digits and letters are not told from other characters beyond ASCII.
bool PatternTakes(char kind, char32_t c) {
  bool digit = c >= U'0' && c <= U'9';
  bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  bool printable = c >= 0x20 && c < 0x7F;
  switch (kind) {
    case '1':
      return digit;
    case 'A':
      return letter;
    case 'C':
      return printable && c != U' ';
    case '.':
      return printable;
    case 'N':
      // Any code point above 0x7F passes N and U: U+00E9 passes N but not 1.
      return digit || c > 0x7F;
    case 'U':
      return letter || c > 0x7F;
    default:
      return true;
  }
}

}  // namespace

bool IsKv900MakeAndModel(const char* makeAndModel) {
  if (!makeAndModel) return false;
  std::string text = makeAndModel;
  std::string model = kKv900MakeAndModel;
  if (text.compare(0, model.size(), model) != 0) return false;
  // The model name may end the text or be followed by a comma or space; the name followed by a
  // digit is rejected.
  return text.size() == model.size() || text[model.size()] == ',' || text[model.size()] == ' ';
}

std::optional<QueueKeeps> AskQueueKeeps(const std::string& queue, CupsError* error) {
  CupsDest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
  if (!dest) {
    bool missing = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    Fail(error, missing ? CupsFailure::kNoSuchQueue : CupsFailure::kSchedulerError,
         "cannot ask the queue " + queue + " what it keeps: " + cupsLastErrorString());
    return std::nullopt;
  }
  QueueKeeps keeps;
  if (IsKv900MakeAndModel(
          cupsGetOption("printer-make-and-model", dest->num_options, dest->options))) {
    keeps.driverReadsKeys = true;
    return keeps;
  }
  CupsDestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
  if (!info) {
    Fail(error, CupsFailure::kSchedulerError,
         "cannot ask the queue " + queue + " what it keeps: " + cupsLastErrorString());
    return std::nullopt;
  }
  ipp_attribute_t* password = Supported(dest.get(), info.get(), kPassCodeAttribute);
  // Only a positive integer counts; otherwise the queue keeps no pass code and the PPD is not
  // read.
  if (password && ippGetValueTag(password) == IPP_TAG_INTEGER && ippGetInteger(password, 0) > 0) {
    keeps.longestPassCode = static_cast<size_t>(ippGetInteger(password, 0));
    keeps.passCodePattern = PassCodePattern(queue, error);
    // Expects `error` to start with no failure, since any failure set so far ends the query.
    if (error->failure != CupsFailure::kNone) return std::nullopt;
  }
  keeps.accountId = SupportsTrue(dest.get(), info.get(), kAccountAttribute);
  keeps.accountingUserId = SupportsTrue(dest.get(), info.get(), kAccountingUserAttribute);
  return keeps;
}

bool PassCodeIsDigits(const QueueKeeps& keeps) {
  const std::string& pattern = keeps.passCodePattern;
  // True only for a non-empty pattern of '1's: "1111" yes, "11A1" and "" no.
  return !pattern.empty() && pattern.find_first_not_of('1') == std::string::npos;
}

std::string WhyPassCodeNotKept(const QueueKeeps& keeps, const std::string& code) {
  if (keeps.longestPassCode == 0) return "the printer keeps no pass code";
  if (code.empty()) return "the pass code is empty";
  std::vector<char32_t> characters = platform::Utf8ToCodePoints(code);
  // The length counts code points, not bytes: with a limit of 4 and pattern "1111", "12345" gives
  // "...longer than the printer's 4 digits".
  if (characters.size() > keeps.longestPassCode) {
    return "the pass code is longer than the printer's " + std::to_string(keeps.longestPassCode) +
           (PassCodeIsDigits(keeps) ? " digits" : " characters");
  }
  for (size_t i = 0; i < characters.size(); ++i) {
    // Places past the pattern's end take anything: pattern "11" checks only the first two
    // characters of "12ab".
    char kind = i < keeps.passCodePattern.size() ? keeps.passCodePattern[i] : '*';
    if (!PatternTakes(kind, characters[i])) {
      return "the pass code has characters the printer does not take";
    }
  }
  return std::string();
}

}  // namespace print
