// What a folder-list request tells the one who sent it.
#pragma once

// Why an exchange with the device failed, in the exchange's own terms; the
// one told puts it into words.
struct SOAPExchangeFailure {
  enum class Kind {
    kNoAnswerInTime,  // the time limit passed before the answer was whole
    kUnreachable,     // no answer began: refused, closed at once, or nobody there
    kBrokenOff,       // the connection ended part way through the answer
    kErrorStatus,     // the device answered with a status other than 2xx
    kAnswerTooLong,   // the answer grew past the most that is taken
  };
  Kind kind;
  long httpStatus = 0;  // for kErrorStatus
};

// Told when a folder-list request failed or timed out: first why, then that
// it ended.
class SOAPClientCallback {
 public:
  virtual ~SOAPClientCallback() = default;
  virtual void recieveFailureReason(const SOAPExchangeFailure& failure) = 0;
  virtual void recieveEndCallback() = 0;
};
