// Nutrient definitions of the database generations from P6000, held as the
// editor keeps them (EDITOR_NUTRIENT, by nutrient number; entry 0 is no
// nutrient), as table-98 rows.
//
// A P6000 row: the nutrient number at 21, the 36-byte fixed part at 22 and
// the three guide messages from 58, each ended by a NUL (61 bytes and the
// messages). A row of the generations before (P4000 to P5300): the number,
// units, decimal places, RDA and name, 49 bytes. RDA and thresholds follow
// the byte-order code.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/EditorNutrient.h"
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/SystemRows.h"

#include <cstddef>
#include <span>
#include <vector>

namespace sysdata {

inline constexpr WORD kNutrientMessageCvn = 6000;
inline constexpr std::size_t kJustNutriLength = 36;
inline constexpr std::size_t kNutrientMessageRowLength = 61; // with three empty messages

// The fixed part: 27 bytes (units, places, RDA, name) before P6000, 36 from
// it (the relative flag and the two thresholds added).
TZ418CNV_EXPORT const reclayout::Layout& JustNutriLayout();

// Writes rows of context.rowGeneration: P6000 rows (record version 6000)
// from P6000 on, the older rows (4000, relative flag, thresholds and
// messages left out) before. Every entry from 1 on goes out; entry 0, under
// 0, only when it holds anything; definitions beyond number 255 are noted as
// left out.
TZ418CNV_EXPORT void WriteNutrientMessageRows(const std::vector<EDITOR_NUTRIENT>& data, const RowContext& context,
                                              SystemRows& rows);
// Reads a row of context.rowGeneration into the entry of its number (the
// list grows as needed). An older row gives the relative flag and the
// thresholds 0 and no messages. All three messages are read, an empty one
// among them included; a row whose messages are not each ended inside it is
// refused.
TZ418CNV_EXPORT bool ReadNutrientMessageRow(std::vector<EDITOR_NUTRIENT>& data, const RowContext& context,
                                            const BYTE* row, std::size_t length);

// A definition of the generations before P6000 as the editor keeps it
// (relative flag, thresholds and messages empty), and back.
TZ418CNV_EXPORT EDITOR_NUTRIENT ToEditorNutrient(const NUTRIENT_STRUCT& nutrient);
TZ418CNV_EXPORT NUTRIENT_STRUCT FromEditorNutrient(const EDITOR_NUTRIENT& nutrient);

// The default definitions the editor offers from P6000: P4000's 26 and
// "Trans Fat" (relative flag and thresholds 0).
TZ418CNV_EXPORT std::span<const NUTRIENT_DEFAULT> P6000DefaultNutrients();

} // namespace sysdata
