// The administrator's way to give the service tool a password of its own:
// "tz418ST --set-password startup" (or "mac") reads the new password and its
// confirmation, one line each, and stores only its hash in the user's
// settings. Removing the record brings the shipped default back. Console
// text, so it stays in English.
#pragma once

#include <QString>

#include <iosfwd>

inline const QString setPasswordSwitch = QStringLiteral("--set-password");

// The program's exit code: 0 when stored, 1 when nothing was stored, 2 when
// the password was not named. hideTyping turns the terminal's echo off while
// the password is typed (when the input is a terminal).
int setPasswordCommand(const QString& which, std::istream& in, std::ostream& out, bool hideTyping = false);
