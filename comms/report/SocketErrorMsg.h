// Socket errors shown to the user, by their Windows Sockets numbers, which the
// texts are keyed by. Qt's socket errors are turned into those numbers first.
#pragma once
#include "TzComms_export.h"

#include <QAbstractSocket>

#include <string>

inline constexpr int kWsaBaseError = 10000;     // "no error": nothing is shown
inline constexpr int kWsaConnectionReset = 10054;
inline constexpr int kWsaUnknownError = -1;     // Qt could not say

// The Windows Sockets number of a Qt socket error (kWsaUnknownError when
// there is none).
TZCOMMS_EXPORT int WsaErrorFromSocketError(QAbstractSocket::SocketError error);

// The translated text of the error (category 3); empty for kWsaBaseError.
TZCOMMS_EXPORT std::string SocketErrorText(int error);
// Shows that text with the exclamation icon; nothing for kWsaBaseError.
TZCOMMS_EXPORT void SocketErrorMsg(int error);
