// What any file the tools handle is, for the file dialogs and the file
// manager: its kind, family, version and, for firmware, processor.
#pragma once
#include "core/datafile/FileFormat.h"
#include "tz418L1_export.h"

#include <string>
#include <vector>

// The entries of the details.
enum FileDetailsEntry : int {
  kDetailsKind = 0,      // kind of file or data (translated)
  kDetailsFamily = 1,    // scale family or product family
  kDetailsVersion = 2,   // version text
  kDetailsProcessor = 3, // processor type (firmware only)
  kFileDetailsCount = 4,
};

// GetFileDetails's results besides those of each kind.
inline constexpr int kFileDetailsMissing = -1001;
inline constexpr int kFileDetailsNotRecognised = -1000;
inline constexpr int kFileDetailsUnreadable = -11;
// Results of each kind.
inline constexpr int kDetailsBootProgram = 5;     // also: a firmware package
inline constexpr int kDetailsApplication = 6;
inline constexpr int kDetailsBitmap = 7;

// Fills details with kFileDetailsCount entries for the file at path and
// returns, by the kind of file:
//   block data file   its scale type (format 1; an unfinished file, without
//                     its closing ETX, is not recognised)
//   firmware image    kDetailsApplication or kDetailsBootProgram, or the
//                     image's kind code when it is neither (format 0)
//   XML file          the scale type of its family (format 4 or 5)
//   bitmap            kDetailsBitmap (format 255)
//   database file     0 (format 2); one without a version record is not recognised
//   workbook          0 (format 3)
//   firmware package  kDetailsBootProgram (format 6); details only when whole
//   anything else     0 (format 255)
// or kFileDetailsMissing, kFileDetailsNotRecognised (also: shorter than 29
// bytes), kFileDetailsUnreadable. dataKind gets the data-kind letter of a
// data file (0 otherwise) and format the kind of file; either may be null.
TZ418L1_EXPORT int GetFileDetails(const std::string& path, std::vector<std::string>& details, char* dataKind,
                                  fileFormat* format);
