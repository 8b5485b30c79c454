// Fixed addresses of the service tool, chosen by us: the scale it talks to
// before any is chosen, the address offered for programming, and the OUI that
// leads every MAC address it programs. The OUI is a locally administered
// prefix, so it can never collide with a registered maker's.
#pragma once

#include <QString>

namespace FixedAddresses {
inline const QString defaultScaleAddress = QStringLiteral("192.168.1.100");
inline const QString defaultNewScaleAddress = QStringLiteral("192.168.1.101");
// ":" then the three OUI bytes, each as two upper-case hex digits and ":".
inline const QString ouiPrefix = QStringLiteral(":02:54:5A:");
inline const QString defaultMacText = ouiPrefix + QStringLiteral("12:34:56:");
// The TCP socket's remote host before the start-up points it at the loop-back.
inline const QString builtInRemoteHost = defaultScaleAddress;
} // namespace FixedAddresses
