// Text command frames for the scale's command port: the verb, a NUL, then each
// argument followed by a NUL. No length field, no checksum; single-byte text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

namespace TextCommandFrame
{
// Verb and arguments, every field closed by one NUL.
QByteArray Build(QByteArrayView verb, std::initializer_list<QByteArrayView> arguments = {});

// As Build, but the last argument goes out without its NUL (":KEYPRESS:").
QByteArray BuildOpenEnded(QByteArrayView verb, std::initializer_list<QByteArrayView> arguments);

// One argument with its NUL: the second send of ":NEWIP:", ":NEWMAC:" and the
// file name after ":PUTAPP:" or ":PUTBOOT:".
QByteArray Argument(QByteArrayView argument);
} // namespace TextCommandFrame

// The verbs the connection itself sends, and the discovery datagram sent on connect.
namespace ScaleVerb
{
inline constexpr char kConnect[] = ":CONNECT:";
inline constexpr char kWhichExe[] = ":WHICHEXE:";
inline constexpr char kCpuType[] = ":CPUTYPE:";
inline constexpr char kClose[] = ":CLOSE:";
// Goes over UDP as the bare 7 characters, without a NUL.
inline constexpr char kDummy[] = ":DUMMY:";
} // namespace ScaleVerb

inline constexpr quint16 kScaleCommandPort = 28671;
inline constexpr quint16 kDiscoveryPort = 23452;
