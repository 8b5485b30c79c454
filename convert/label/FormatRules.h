// What the generations of label formats change, as data: the fields a
// format holds, the logo numbers a generation's files give the two
// nutrition panels, how a block writer treats the bucket (which numbers it
// writes, how many fields, the HN-series numbering, the built-in nutrition
// formats), and the steps a field takes between generations.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/label/FormatLayouts.h"

#include <span>

namespace labelfmt {

// Fields of one format in a generation: 26 up to 00320, 50 from 00330.
TZ418CNV_EXPORT int FieldsPerFormat(int generation);

// The logo numbers a generation's files give the large and the small
// nutrition panel where the bucket the editors see says 253 and 252.
struct PanelLogos {
  int first;
  int last;
  BYTE large;
  BYTE small;
};
// Null for a generation whose files keep 253 and 252 themselves.
TZ418CNV_EXPORT const PanelLogos* PanelLogosOf(int generation);
// A label's logo fields from the file's numbers to the editors' (fetch),
// and back (fill).
TZ418CNV_EXPORT void PanelLogosToEditor(CLabel& label, int generation);
TZ418CNV_EXPORT void PanelLogosFromEditor(CLabel& label, int generation);

// How the scale series numbers a format written across them.
enum class Numbering : BYTE {
  AsHeld,
  ForHN, // FilterForHN
};

// Which built-in nutrition formats follow the bucket (NutritionFormats.h).
enum class NutritionFormatsForm : BYTE { None, Current, Older };

// How a block writer of a generation writes the bucket, with and without
// the downgrade flag.
struct BlockWriterForm {
  int first;             // the family's generations (the converter's)
  int last;
  int numbersBelow;      // labels numbered at or above are not written
  Numbering numbering;
  int mostFields;        // fields written at most; 0: every field
  int fieldCount;        // blank fields fill a format up to this
  int stepFields;        // the first fields the write steps change; 0: every one
  NutritionFormatsForm nutritionFormats; // the built-in formats 100 to 103
};
// The form of the family's generation and flag. A database or XML
// generation that writes a block file writes 00400's own form.
TZ418CNV_EXPORT const BlockWriterForm& BlockWriterFormOf(int generation, bool downgrade);

// Renumbering for the other scale series (actions 2: HN to Q, 4: Q to HN):
// true skips the format (Q formats 16 to 103 have no HN number); else the
// number may have changed.
TZ418CNV_EXPORT bool FilterForHN(BYTE& number, int action);

// The steps a field takes: reading a block of the generation before, and
// writing (from the family's generation to the one written, the editor
// limits and the action in the context).
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<FORMAT_FIELD>> FieldSteps();

} // namespace labelfmt
