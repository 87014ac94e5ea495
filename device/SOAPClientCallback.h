// What a folder-list request tells the one who sent it.
#pragma once

// Told when a folder-list request failed or timed out.
class SOAPClientCallback {
 public:
  virtual ~SOAPClientCallback() = default;
  virtual void recieveEndCallback() = 0;
};
