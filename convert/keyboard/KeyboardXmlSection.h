// The keyboard section of an XML data file:
//
//   KeyboardFile   the comment "This file contains a list of Keyboards", then
//     Keyboards
//       Keyboard   ID Description Type ButtonText SortOrder ButtonSize NumberOfButtons
//         Buttons  (when the keyboard has more than one position)
//           Button Position Status Type Val (empty: no value), and for Type 29
//                  LotNumber GTIN; one per position that is written
//         KeyboardDesignFile  the design file in CDATA (KeyboardDesignFile.h)
//
// Attribute names, defaults and bounds are the rows of the layout tables
// (KeyboardLayouts.h); the number of buttons defaults to and is bounded by
// the keys of the keyboard's Type and ID in the generation read.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/keyboard/KeyboardRecords.h"

#include <functional>
#include <string>

class CXmlReader;
class CXmlWriter;

namespace keyboard {

inline constexpr const char* kSectionComment = "This file contains a list of Keyboards";

struct SectionWrite {
  int dataGeneration = 0;    // of the keyboards held
  int writtenGeneration = 0; // of the file written (buttons it cannot take are left out)
  bool fixedOnly = false;    // only fixed keyboards (a file for the LK series)
};

// Writes the section of the keyboards of bucket, in bucket order; nothing at
// all for an empty bucket. afterPosition runs after each button position.
// The bucket is not changed.
TZ418CNV_EXPORT void WriteKeyboardSection(CXmlWriter& writer, const KEYBucket& bucket, const SectionWrite& how,
                                          const std::function<void()>& afterPosition);

// The reader stands on KeyboardFile's start element: reads each Keyboard of
// its Keyboards elements into into (a keyboard replacing one held under its
// key) and leaves the reader on the section's end node. step moves the
// reader on (throwing when the document ends). False, with why, for a
// section that cannot be taken as written (a design file marked Base64 that
// is none); what was read before stays in into for the caller to drop.
TZ418CNV_EXPORT bool ReadKeyboardSection(CXmlReader& reader, int generation, KEYBucket& into,
                                         const std::function<void()>& step, std::string& why);

// What WriteKeyboardSection(bucket, how) and then ReadKeyboardSection
// (generation) make of the keyboards, worked out without the text: into
// into as the reader puts them. False, into unchanged, for an empty bucket
// (no section is written) and for a keyboard with a design file, whose
// CDATA only the text tells.
TZ418CNV_EXPORT bool ProjectKeyboardSection(const KEYBucket& bucket, const SectionWrite& how, int generation,
                                            KEYBucket& into);

} // namespace keyboard
