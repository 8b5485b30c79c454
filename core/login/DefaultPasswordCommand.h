// The administrator's way to set a level's default password machine-wide:
// "TZ418 --set-default-password manager" (or "service") reads the new
// password and its confirmation, one line each, and stores only its hash in
// the system settings. Console text, so it stays in English.
#pragma once
#include "tz418L1_export.h"

#include <iosfwd>
#include <string>

inline constexpr const char* kSetDefaultPasswordSwitch = "--set-default-password";

// The program's exit code: 0 when stored. hideTyping turns the terminal's echo
// off while the password is typed (when the input is a terminal).
TZ418L1_EXPORT int SetDefaultPasswordCommand(const std::string& levelName, std::istream& in, std::ostream& out,
                                             bool hideTyping = false);
