// The version and protocol tables of the scale software's data generations.
//
// A version index (0 to 32) names one data generation. Indexes 0 to 14 are
// block-file generations, 15 to 23 database generations, 24 to 32 XML
// generations. Each scale family covers a band of indexes. The texts are the
// project's own; every text maps back to its own index.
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
// Index of a version string (or long name) / protocol string; negative when none matches.
TZ418L1_EXPORT int GetVersionStringIndex(const char* text);
TZ418L1_EXPORT int GetProtocolStringIndex(const char* text);
// Index of the generation that serves a scale's protocol text: the newest
// generation whose protocol number is not above the text's; negative when none.
TZ418L1_EXPORT int GetNearestProtocolIndex(const char* protocolText);
// The number in a protocol text ("P7600" gives 7600); negative when it has none.
TZ418L1_EXPORT int GetProtocolNumber(const char* protocolText);
// Whether firmware speaking protocol number can carry the data of generation index.
TZ418L1_EXPORT bool CanProtocolBeSupported(int index, int protocolNumber);
// The version text inside a scale's reply to the version query.
TZ418L1_EXPORT std::string GetDCUVersionDetailsFromString(const std::string& replyText);

// Storage of a generation: false for block files; true for database and XML.
TZ418L1_EXPORT bool DCUHostCommsSupport(int index);
TZ418L1_EXPORT bool xmlFileSupport(int index);
// PLU and system-data weights differ between the two generations.
TZ418L1_EXPORT bool WeightNeedsConverting(int fileIndex, int targetIndex);

// Scale types: 0 Q series, 1 HN series, 2 LK series, 3 JR5573, 4 JR8845.
TZ418L1_EXPORT int GetScaleTypeFromString(const char* familyName);
TZ418L1_EXPORT std::string GetScaleTypeStr(int scaleType);
// Scale type of a product name (block-file header, scale information record); negative when unknown.
TZ418L1_EXPORT int CheckForValidProductName(const char* productName);
// Product name of a block-file header (at most 20 characters).
TZ418L1_EXPORT const char* GetAProduct(int index, int scaleType);
// Checks a block-file header (the 55 bytes after SOH): gives its scale type and
// fills the data-kind letter and the version text (up to 15 characters); -1000
// when it is rejected.
TZ418L1_EXPORT int CheckHeaderLib(const BYTE* header, char* dataKind, char* versionText);

// Decimal text of value zero-padded to width, NUL-terminated; a negative value
// has its minus sign first. buffer must hold width + 1 characters (more when the
// number is wider than width).
TZ418L1_EXPORT char* S64toa(LONGLONG value, char* buffer, BYTE width);
TZ418L1_EXPORT char* U64toa(ULONGLONG value, char* buffer, BYTE width);
