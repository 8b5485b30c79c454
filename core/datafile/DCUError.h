// The results of identifying, loading and converting a data file: 0 or more
// is good, every negative value has a translated message.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

using DCUERROR = int;

enum : DCUERROR {
  DCUERR_USER_CANCELLED = -1,
  DCUERR_NOT_VALID_FILE = -2,
  DCUERR_NO_CONVERT_BACK = -3,      // the file is newer than the target
  DCUERR_ONLY_CONVERT_1_LEVEL = -4,
  DCUERR_ZERO_LENGTH = -5,
  DCUERR_UNSUPPORTED_VERSION = -6,
  DCUERR_UNSUPPORTED_FILETYPE = -7,
  DCUERR_FILE_UP_TO_DATE = -8,
  DCUERR_DEVELOPMENT_VERSION = -9,
  DCUERR_FILE_NEEDS_CONVERTING = -10,
  DCUERR_FILE_NOT_OPENED = -11,
  DCUERR_CORRUPT_LIB = -12,
  DCUERR_FILE_TO_OTHER = -13,
  // Codes that name a fault more closely than the code a caller keeps
  // (CFileConvert::GetErrorToShow): the new file could not be written, the
  // generation written cannot hold the data kind.
  DCUERR_TARGET_NOT_WRITTEN = -20,
  DCUERR_KIND_NOT_IN_TARGET = -21,
  // The generation written keeps a kind in block files, which hold at least
  // one record: it cannot hold an empty file of the kind.
  DCUERR_EMPTY_NOT_IN_TARGET = -22,
  DCUERR_NOT_RECOGNISED = -1000,    // not a valid data file
  DCUERR_FILE_NOT_FOUND = -1001,    // file details of a file that is not there
};

// Translation category of the messages.
inline constexpr int kDCUErrorCategory = 3;

// Key and default text id of the message of a negative value. A value no
// road returns gets a message that names its number ("%1").
struct DCUErrorText {
  const char* key;
  UINT defaultId;
};
TZ418L1_EXPORT DCUErrorText GetDCUErrorText(DCUERROR error);
// True when the value has a message of its own.
TZ418L1_EXPORT bool IsKnownDCUError(DCUERROR error);

// The translated message of a negative value; empty for 0 or more. For an
// unknown version, the version text the file names (when it names one) is
// added, so the user knows what was found.
TZ418L1_EXPORT std::string GetDCUErrorMessage(DCUERROR error, const std::string& versionFound = {});

// Nothing for 0 or more. Else the translated message goes into out when one
// is given, otherwise to the user with the exclamation icon.
TZ418L1_EXPORT void DisplayDCUFileError(DCUERROR error, std::string* out = nullptr,
                                        const std::string& versionFound = {});
