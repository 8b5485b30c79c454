// What the transfer progress dialog asks of the window that owns it (the
// main frame): the scale's address and whether a TCP connection is open.
// The owner also receives the dialog's WM_DCU_MESSAGE requests.
#pragma once
#include <string>

class IProgressOwner {
public:
  virtual ~IProgressOwner() = default;
  // The current scale's IP address as dotted text.
  virtual std::string GetScaleAddressText() const = 0;
  // True while a TCP connection to the scale is open.
  virtual bool IsTcpConnectionOpen() const = 0;
};
