// The scale's text commands that subsystem 6 sends, and the reply words it
// looks for. Commands go to port 28671 unless said; replies are text in which
// the PC looks for the words anywhere in the received chunk.
#pragma once
#include "TzComms_export.h"
#include "platform/types/WinTypes.h"

#include <string>
#include <string_view>

namespace scalecmd {

inline constexpr char kConnect[] = ":CONNECT:";         // the sender waits kConnectPauseMs after it
inline constexpr char kWhichExe[] = ":WHICHEXE:";
inline constexpr char kWhichVersion[] = ":WHICHVERSION:"; // port 28672, sent bare
inline constexpr char kFileName[] = ":FILENAME:";       // with kPutBoot/kPutApp/kGet and a file name
inline constexpr char kPutBoot[] = ":PUTBOOT:";
inline constexpr char kPutApp[] = ":PUTAPP:";
inline constexpr char kGet[] = ":GET:";
inline constexpr char kRebootWide[] = ":REBOOTWIDE:";
inline constexpr char kRebootNarrow[] = ":REBOOTNARROW:";
inline constexpr char kRebootCold[] = ":REBOOTCOLD:";
inline constexpr char kRebootWarm[] = ":REBOOTWARM:";
inline constexpr char kWizardMode[] = ":WIZARDMODE:";   // port 28672

inline constexpr DWORD kConnectPauseMs = 1250;

// Reply words.
inline constexpr char kConnectedOk[] = "Message from Scale - Connected OK.";
inline constexpr char kNarrowExe[] = ":NARROWEXE:"; // the boot loader runs
inline constexpr char kWideExe[] = ":WIDEEXE:";     // the application runs
inline constexpr char kLkAppExe[] = ":LKAPPEXE:";   // the LK-family application runs
inline constexpr char kErrorExe[] = ":ERROREXE:";
inline constexpr char kTftpStatusOk[] = ":TFTP_STATUS_OK:";
inline constexpr char kTftpStatusError[] = ":TFTP_STATUS_ERROR:";
inline constexpr char kCompleted[] = "Completed Sucessfully"; // the scale's own spelling

// The frame of a command: the word, the first argument and the second, each
// closed by a NUL (empty arguments are single NULs).
TZCOMMS_EXPORT std::string MakeCommandFrame(std::string_view word, std::string_view first = {},
                                            std::string_view second = {});
// Whether the word occurs anywhere in the count bytes (NULs included).
TZCOMMS_EXPORT bool ReplyContains(const BYTE* data, int count, std::string_view word);

} // namespace scalecmd
