// The '0' blocks of PLU files: the texts and the nutrition of a record, read
// into it and written from it in the form of a generation (PluLayouts.h).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluItem.h"

#include <cstddef>
#include <string>

class CDCUFile;
struct EDIT_LIMITS;

namespace plu {

// One '0' block as read: its PLU number and what it carries.
struct TextBlock {
  enum class Kind { Text, FixedNutrition, PanelNutrition, EndOfRecord, Other };
  ULONGLONG pluNumber = 0;
  Kind kind = Kind::Other;
  int text = 0; // Text: the text's index (0 for the only text of 00001)
  std::string piece;
  NUTRI_DETAILS nutri{};
  FLEX_NUTRI_DETAILS panel{};
};

// Reads a '0' block of generation: false for a block that does not hold
// what it says (cut short, a text without its end, a piece longer than a
// block carries).
TZ418CNV_EXPORT bool ReadTextBlock(const BYTE* data, std::size_t length, int generation, TextBlock& block);
// Adds a block of generation to the record it belongs to: a piece to its
// text, the nutrition, or at the record's end each text cut to its length.
TZ418CNV_EXPORT void TakeTextBlock(const TextBlock& block, int generation, const EDIT_LIMITS* limits,
                                   CPLUItem& record);
// The '0' blocks of a record in the form of generation.
TZ418CNV_EXPORT void WriteTextBlocks(CDCUFile& out, const CPLUItem& record, int generation);

// Characters a record of generation keeps of text index after its end block.
TZ418CNV_EXPORT std::size_t TextLimit(std::size_t index, int generation, const EDIT_LIMITS* limits);
// The panel's serving size from the text of a fixed nutrition block: a
// number standing alone is itself; otherwise the digits after a leading
// word ("Per 100g" is 100), and 0 when the text starts with a digit or
// holds none.
TZ418CNV_EXPORT WORD ServingSizeFromText(const char* text, std::size_t size);
// A fixed nutrition block as read into a flexible panel (generation 00400
// reading 00350): the values both know; the other nutrients keep theirs.
TZ418CNV_EXPORT void PanelFromFixedNutrition(const NUTRI_DETAILS& fixed, FLEX_NUTRI_DETAILS& panel);

} // namespace plu
