// The question asked before a file goes to a scale of another version.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

// The text of the question: the scale's address, version and type when an
// address is given, the file's name, version and type when a path is given.
TZ418L1_EXPORT std::string ScaleAndFileText(const char* scaleAddress, int scaleVersionIndex, int scaleType,
                                            const char* filePath, int fileVersionIndex, int fileScaleType);
// Asks it with Yes and No; the answer (TZ_IDYES or TZ_IDNO).
TZ418L1_EXPORT UINT ReportScaleAndFile(const char* scaleAddress, int scaleVersionIndex, int scaleType,
                                       const char* filePath, int fileVersionIndex, int fileScaleType);
