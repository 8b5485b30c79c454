// The version and protocol tables of the scale software's data generations.
//
// A version index (0 to 32) names one data generation. Indexes 0 to 14 are
// block-file generations, 15 to 23 database generations, 24 to 32 XML
// generations. Each scale family covers a band of indexes. The texts are the
// project's own; every text maps back to its own index.
//
// Texts of a generation (VersionTable.cpp holds them all):
//   version string  "v75.01"         (kind 2; what the scale reports as its version)
//   long name       "P7501 v75.01"   (block-file header version name)
//   protocol text   "P7501"          (kind 1; 'P' and four digits)
// Protocol numbers rise with the index: the block-file generations have
// P0010 to P0400, the host-protocol generations P4000 to P7700.
//
// The scale's reply to the version query (":WHICHVERSION:") starts with one
// NUL-terminated text:
//   reply-text   = product-name SP version-string [SP details]
//   product-name = a product name of GetAProduct ("Veldra LK")
//   details      = any further text (build, date), ignored
// e.g. "Veldra LK v77.00 build 12". A binary information record may follow the
// text's NUL.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <string>

// Kind of version text asked for.
enum VERTYPE { VERTYPE_PROTOCOL = 1, VERTYPE_VERSION = 2 };

// Family bands (inclusive).
inline constexpr int kFirstQseriesVersionIndex = 2;
inline constexpr int kLastQseriesVersionIndex = 32;
inline constexpr int kFirstHNseriesVersionIndex = 8;
inline constexpr int kLastHNseriesVersionIndex = 23;
inline constexpr int kFirstLKseriesVersionIndex = 26;
inline constexpr int kLastLKseriesVersionIndex = 32;
inline constexpr int kFirstPWseriesVersionIndex = 29;
inline constexpr int kLastPWseriesVersionIndex = 32;
inline constexpr int kMaxVersionIndex = 32;

// PLU and system-data weights change form between P4100 and P5000 (index 17);
// a conversion that crosses this index asks for the weight unit.
inline constexpr int kFirstScaledWeightVersionIndex = 17;
// Protocol numbers the newest generation accepts above its own (P7700 to P7799).
inline constexpr int kNewestProtocolSpan = 100;
// Result of CheckHeaderLib for a rejected header.
inline constexpr int kHeaderRejected = -1000;

TZ418L1_EXPORT int GetMaxVersionIndex();

TZ418L1_EXPORT int GetFirstQseriesVersionIndex();
TZ418L1_EXPORT int GetLastQseriesVersionIndex();
TZ418L1_EXPORT int GetFirstHNseriesVersionIndex();
TZ418L1_EXPORT int GetLastHNseriesVersionIndex();
TZ418L1_EXPORT int GetFirstLKseriesVersionIndex();
TZ418L1_EXPORT int GetLastLKseriesVersionIndex();
TZ418L1_EXPORT int GetFirstPWseriesVersionIndex();
TZ418L1_EXPORT int GetLastPWseriesVersionIndex();

// First and last index of a scale family (0 Q, 1 HN, 2 LK); -1 for any other type.
TZ418L1_EXPORT int GetFirstVersionIndex(int scaleType);
TZ418L1_EXPORT int GetLastVersionIndex(int scaleType);

// Long name of a generation (block-file header version name, at most 15
// characters, wait dialog); null outside 0..32.
TZ418L1_EXPORT const char* GetAVersionLong(int index);
// Protocol string (kind 1) or version string (kind 2); null outside 0..32.
TZ418L1_EXPORT const char* GetAVersionShort(int index, VERTYPE kind);
// Index of a version string (or long name) / protocol string; negative when
// none matches. Blanks around the text are ignored; case matters.
TZ418L1_EXPORT int GetVersionStringIndex(const char* text);
TZ418L1_EXPORT int GetProtocolStringIndex(const char* text);
// Index of the generation that serves a scale's protocol text: the newest
// generation whose protocol number is not above the text's; negative when none.
TZ418L1_EXPORT int GetNearestProtocolIndex(const char* protocolText);
// The number in a protocol text ("P7600" gives 7600, "P7650 beta" 7650; the 'P'
// may be left out); negative when it has none.
TZ418L1_EXPORT int GetProtocolNumber(const char* protocolText);
// Whether firmware speaking protocol number can carry the data of generation
// index: the generation must speak the host command protocol (index 15 to 32)
// and the number lie in its own span, from its protocol number up to, not
// including, the next generation's (the newest: up to the end of its hundred,
// P7700 to P7799). Older numbers need an older generation; newer ones are
// firmware these tables do not know.
TZ418L1_EXPORT bool CanProtocolBeSupported(int index, int protocolNumber);
// The version text inside a scale's reply to the version query (grammar
// above): the longest known version string the text contains; when it
// contains none, the text up to its first NUL with surrounding blanks removed.
TZ418L1_EXPORT std::string GetDCUVersionDetailsFromString(const std::string& replyText);

// Storage of a generation: false for block files; true for database and XML.
TZ418L1_EXPORT bool DCUHostCommsSupport(int index);
TZ418L1_EXPORT bool xmlFileSupport(int index);
// PLU and system-data weights differ between the two generations: true when
// one index lies below kFirstScaledWeightVersionIndex and the other not (in
// either direction); false for an index outside 0..32.
TZ418L1_EXPORT bool WeightNeedsConverting(int fileIndex, int targetIndex);

// Scale types: 0 Q series, 1 HN series, 2 LK series, 3 JR5573, 4 JR8845.
// Product names: "Veldra Q", "Veldra HN", "Veldra LK", "Veldra JR5573",
// "Veldra JR8845"; display names: "Q series", "HN series", "LK series",
// "JR5573", "JR8845". GetScaleTypeFromString takes either (negative when
// unknown); GetScaleTypeStr gives the display name (empty when unknown).
TZ418L1_EXPORT int GetScaleTypeFromString(const char* familyName);
TZ418L1_EXPORT std::string GetScaleTypeStr(int scaleType);
// Scale type of a product name (block-file header, scale information record); negative when unknown.
TZ418L1_EXPORT int CheckForValidProductName(const char* productName);
// Product name of a block-file header (at most 20 characters); the same for
// every index. Null for a scale type outside 0..4 or an index outside 0..32.
TZ418L1_EXPORT const char* GetAProduct(int index, int scaleType);
// Checks a block-file header (the 55 bytes after SOH): 0x60 at 0, a data-kind
// letter of "ABCDEFGLPS" at 1, a known product name NUL-terminated within its
// 21 bytes at 2, "0000" at 23, twelve date and time digits at 27, a version
// name NUL-terminated within its 16 bytes at 39 (whether it is known is left to
// GetVersionStringIndex). Gives its scale type and fills the data-kind letter
// and the version text (up to 15 characters and a NUL; versionText must hold
// 16); kHeaderRejected when it is rejected, the outputs then untouched. Either
// output may be null.
TZ418L1_EXPORT int CheckHeaderLib(const BYTE* header, char* dataKind, char* versionText);

// Decimal text of value zero-padded to width, NUL-terminated; a negative value
// has its minus sign first. buffer must hold width + 1 characters (more when the
// number is wider than width).
TZ418L1_EXPORT char* S64toa(LONGLONG value, char* buffer, BYTE width);
TZ418L1_EXPORT char* U64toa(ULONGLONG value, char* buffer, BYTE width);
