// The e-mail alerts a system-data object holds from P5000: the details of
// one mail server and account, and 20 alert slots (alert number, status,
// trigger limit). Kept free of the row code so that SYSTEM_DATA can hold them.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace sysdata {

inline constexpr WORD kEmailDetailsTable = 115;
inline constexpr WORD kAlertSetupTable = 116;
// Both records keep the version of their first generation in every later one.
inline constexpr WORD kEmailAlertsCvn = 5000;

inline constexpr std::size_t kAlertSlots = 20;
inline constexpr std::size_t kEmailDetailsLength = 367;
inline constexpr std::size_t kAlertSetupLength = 5;
inline constexpr std::size_t kCombinedDetailsLength = kEmailDetailsLength + kAlertSlots * kAlertSetupLength; // 467

// Texts are NUL-ended scale text in fixed fields.
struct EMAIL_DETAILS_STRUC {
  BYTE serverType; // 1: the server is reached by telephone
  char serverName[65];
  BYTE serverAddress[4]; // IPv4, network order
  WORD port;
  char telephone[33];
  BYTE authenticationType;
  char userName[33];
  char password[33]; // scrambled, except in the editor's copy
  char sendTo[65];
  char copyTo[65];
  char replyTo[65];
};

// Alert number 0 marks an empty slot.
struct ALERT_SETUP_STRUC {
  WORD alertNumber;
  BYTE status;
  WORD triggerLimit;
};

// The editor's record: the details with the password in the clear, and the slots.
struct COMBINED_DETAILS {
  EMAIL_DETAILS_STRUC details;
  ALERT_SETUP_STRUC alerts[kAlertSlots];
};

// What a system-data object holds (all zero until filled): the same block,
// its password scrambled.
struct EMAIL_ALERTS {
  EMAIL_DETAILS_STRUC details{};
  ALERT_SETUP_STRUC alerts[kAlertSlots]{};
};

} // namespace sysdata
