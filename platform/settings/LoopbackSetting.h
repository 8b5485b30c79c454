// The switch that lets the programs work with simulated scales on 127.x
// addresses: "Communications" "Allow Loopback", off by default and shown in no
// window. While it is on, 127.x addresses are taken as scale addresses and
// discovery sends on the loopback network only.
#pragma once

#include "platform/settings/Profile.h"

inline constexpr const char* kLoopbackSection = "Communications";
inline constexpr const char* kLoopbackEntry = "Allow Loopback";

inline bool LoopbackScalesAllowed()
{
  return GetProfileInt(kLoopbackSection, kLoopbackEntry, 0) != 0;
}
