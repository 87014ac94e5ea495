// What a CUPS queue keeps of a job's handling choices: all of them, through
// the kv900's driver, which reads the job-handling keys; or else what the
// standard job attributes that CUPS forwards to a printer carry.
#pragma once

#include <optional>
#include <string>

#include "print/CupsQueue.h"

namespace print {

// The make and model of the queues whose driver is the kv900's, as their
// PPD names the printer.
inline constexpr char kKv900MakeAndModel[] = "Orvane kv900";

struct QueueKeeps {
  // The kv900's driver reads the job-handling keys: the queue keeps every
  // choice, and the standard attributes below do not apply.
  bool driverReadsKeys = false;
  // The longest pass code `job-password` carries; 0 when the queue keeps
  // no pass code.
  size_t longestPassCode = 0;
  // The characters a pass code may hold, one pattern character for each
  // place, as the queue's PPD gives them (*cupsJobPassword, as CUPS's PPD
  // extensions define it): "1" an ASCII digit, "A" an ASCII letter, "C" an
  // ASCII letter, digit or punctuation character (any printable one but the
  // space), "." any printable ASCII character, "N" and "U" their Unicode
  // kin, "*" anything. Empty when the PPD gives none: then any character.
  std::string passCodePattern;
  bool accountId = false;         // job-account-id
  bool accountingUserId = false;  // job-accounting-user-id

  bool operator==(const QueueKeeps&) const = default;
};

// Whether the make and model a queue's PPD gives is the kv900's: the model's
// name alone, or followed by the driver's version; never another model whose
// name merely begins with it.
bool IsKv900MakeAndModel(const char* makeAndModel);

// Asks the scheduler what `queue` keeps. None, with the reason in `error`,
// when the queue cannot be asked.
std::optional<QueueKeeps> AskQueueKeeps(const std::string& queue, CupsError* error);

// Why the queue cannot keep `code` as the pass code of a held job; empty
// when it can.
std::string WhyPassCodeNotKept(const QueueKeeps& keeps, const std::string& code);

}  // namespace print
