// The translated text of a file exception's cause.
#pragma once
#include "tz418L1_export.h"

#include <string>

class CFileException;

// The text of the cause (category 3); shown with the exclamation icon when
// show is non-zero.
TZ418L1_EXPORT std::string FileErrorMsg(const CFileException& error, int show);
