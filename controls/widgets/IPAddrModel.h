// The four octets of an IPv4 address field and the checks the field makes,
// apart from any window so they can be driven directly.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <array>
#include <string>

// The address record exchanged with the control: the bytes first octet first,
// error 0 or the octet (1..4) at fault.
struct IPADDRRECORD {
  BYTE bytes[4] = {0, 0, 0, 0};
  int error = 0;
};

class TZ418L1_EXPORT CIPAddrModel {
public:
  static constexpr const char* kDefaultRangeText = "Error! Valid Range is %1 - %2";
  static constexpr const char* kDefaultAddressText = "Error! The IP number entered is invalid";
  static constexpr const char* kDisabledText = "XXX";

  // Octets are numbered 0..3 here; the control's ids are 1..4.
  const std::string& Octet(int n) const { return m_octets.at(n); }
  void SetOctet(int n, const std::string& text);
  // Shown as "XXX" while disabled; the text is kept and comes back.
  void EnableOctet(int n, bool enable);
  bool IsOctetEnabled(int n) const { return m_enabled.at(n); }

  void EnableValidate(bool enable) { m_validate = enable; }
  bool Validating() const { return m_validate; }
  void EnableWantNoIP(bool enable) { m_wantNoIP = enable; }

  // The octet check: with validation on, an empty octet or one above 255 fails.
  bool CheckOctet(int n) const;
  // The address check; fills the record and returns true when valid.
  bool CheckAddress(IPADDRRECORD& record) const;
  // Loads the four bytes (only the enabled octets).
  void SetBytes(const BYTE bytes[4]);

  void SetErrorMessage(const char* rangeText, const char* addressText);
  // The range text with 0 and 255 filled in.
  std::string RangeText() const;
  const std::string& AddressText() const { return m_addressText; }

private:
  std::array<std::string, 4> m_octets{"", "", "", ""};
  std::array<std::string, 4> m_saved{"0", "0", "0", "0"};
  std::array<bool, 4> m_enabled{true, true, true, true};
  bool m_validate = true;
  bool m_wantNoIP = true;
  std::string m_rangeText = kDefaultRangeText;
  std::string m_addressText = kDefaultAddressText;
};

// Reads the dotted text the data exchange way: up to three numbers ended by
// '.', then the last number; each read with atoi and cut to a byte; missing
// parts are 0 ("10.1" gives 10.0.0.1).
TZ418L1_EXPORT void ParseIPAddrText(const std::string& text, BYTE bytes[4]);
