// Which data generation a data file belongs to: a block data file by its
// header, an XML data file by its root, a database data file by its version
// record.
#pragma once
#include "core/datafile/DCUError.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>
#include <vector>

// GetFileVersionIndex's answer for files of the older models (scale types 3, 4).
inline constexpr int kOlderModelVersionIndex = 99999999;
// The scale type given out when nothing was recognised.
inline constexpr int kUnrecognisedScaleType = -1000;

// The version index of the data file at path, kOlderModelVersionIndex, or a
// negative DCUERROR: -11 unreadable, -5 empty, -2 too short, a rejected
// header or an unknown product, -7 not recognised or its data-kind letter not
// among allowedKinds (null: any letter), -6 an unknown version. dataKind gets
// the data-kind letter of a recognised file; scaleType its scale type, or
// kUnrecognisedScaleType. Either may be null.
TZ418L1_EXPORT int GetFileVersionIndex(const std::string& path, const char* allowedKinds, char* dataKind,
                                       int* scaleType);

// GetFileVersionIndex of a block data file's bytes kept in memory; bytes of
// another kind are not recognised (-7).
TZ418L1_EXPORT int GetBlockBytesVersionIndex(const std::vector<BYTE>& bytes, const char* allowedKinds,
                                             char* dataKind, int* scaleType);

// The version text the data file at path names (the block header's version,
// the XML file's or the database's protocol), whether the program knows it
// or not; empty when the file names none.
TZ418L1_EXPORT std::string GetFileVersionText(const std::string& path);

// -8 when the indexes are equal, -3 when the target is older than the file, 0 otherwise.
TZ418L1_EXPORT DCUERROR VerifyVersions(int targetIndex, int fileIndex);
