// The PLU family's layouts and generation steps, as data. One table says, for
// every field of PLU_VALUES, the generations whose record holds it (and with
// how many bits) and its place in the record block '8'; the text and
// nutrition blocks '0' have tables of their own, and what changes between
// generations beyond fields coming and going is the step table beside them
// (PluSteps.cpp).
//
// Block files of the family (type letter 'P'):
//   '8'  one record (fields by generation, PluLayouts.cpp)
//   '0'  00001: the PLU number and a piece of text 0 (at most 500 characters)
//        00002 on: the PLU number, an index, and by index: 0 the nutrition
//        block (fixed form to 00350, the flexible panel from 00400), 1 to the
//        text count a piece of that text, 255 the end of the record's texts
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluValues.h"

#include <span>

class CPLUItem;

namespace plu {

inline constexpr BYTE kRecordBlock = '8';
inline constexpr BYTE kTextBlock = '0';
inline constexpr BYTE kFileTypeLetter = 'P';
inline constexpr BYTE kNutritionIndex = 0;
inline constexpr BYTE kEndOfRecordIndex = 255;
// Characters of text in one '0' block.
inline constexpr std::size_t kTextPiece = 500;
// The generation of the product editor's records.
inline constexpr int kEditorGeneration = gen::kP7600;
// The highest product number (bits 0 to 55 of a PLU number).
inline constexpr ULONGLONG kMaxProductNumber = 9999999999999ULL;

// The nutrients that the fixed block (to 00350) and the panel (from 00400)
// share: panel nutrient number, index of the fixed block's value.
inline constexpr BYTE kSharedNutrients[10][2] = {{2, 1}, {3, 15}, {4, 12}, {5, 2}, {6, 4},
                                                 {7, 0}, {8, 6},  {9, 8},  {10, 10}, {11, 14}};

// The head of a '0' block.
struct PLU_TEXT_HEAD {
  ULONGLONG PLUNumber;
  BYTE Index; // from 00002 on
};

// The record '8' and what each generation's record holds.
TZ418CNV_EXPORT const reclayout::Layout& PluRecordLayout();
TZ418CNV_EXPORT const reclayout::Layout& TextHeadLayout();
// Characters of the record block of a generation.
TZ418CNV_EXPORT std::size_t RecordBlockSize(int generation);
// The nutrition payload of an index-0 block: fixed (00002 to 00350) and
// flexible (00400).
TZ418CNV_EXPORT const reclayout::Layout& NutriLayout();
TZ418CNV_EXPORT const reclayout::Layout& FlexNutriLayout();

// How a generation keeps its texts and nutrition.
enum class NutritionForm : BYTE { None, Fixed, Flexible };
struct TextForm {
  int first;
  int last;
  BYTE texts;        // texts of a record
  bool indexed;      // '0' blocks carry an index and end with index 255
  NutritionForm nutrition;
};
TZ418CNV_EXPORT const TextForm& TextFormOf(int generation);

// The values of a new record of generation (with the panel's defaults).
TZ418CNV_EXPORT void SetRecordInitialValues(PLU_VALUES& values, int generation);
TZ418CNV_EXPORT void SetPanelInitialValues(FLEX_NUTRI_DETAILS& panel);

// The steps between the block generations (reading up, writing down, the HN
// output) and those of the moves to and from the editor generation. Steps
// that touch texts or nutrition find the record in the context's subject
// (a CPLUItem).
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<PLU_VALUES>> PluSteps();
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<PLU_VALUES>> PluEditorSteps();
// The record behind a step's context.
TZ418CNV_EXPORT CPLUItem& SubjectOf(const gensteps::StepContext& context);

// Status from the editor's product type, and back.
TZ418CNV_EXPORT int ProductTypeToStatus(int productType);
TZ418CNV_EXPORT int StatusToProductType(int status);
// The price negated when bit 0x40 of an older model's flags is set and 0x80 clear.
TZ418CNV_EXPORT long AdjustForNegPrice(long price, WORD flags);

// The department an HN-series scale takes for department: the user's
// "Department Templates" "Department <nnn>" when it holds one within the
// limit, else the department when it is below the limit, else 0.
TZ418CNV_EXPORT BYTE GetAlternativeDept(BYTE department, int departmentLimit);

// Weighed items' promotion triggers (and a weight-free promotion's free
// weight) from whole units into tenths of the decimal pound, and back
// (remainders dropped): P5000 keeps them in tenths. Priced items stay.
TZ418CNV_EXPORT void WeightFieldsToTenths(PLU_VALUES& values);
TZ418CNV_EXPORT void WeightFieldsFromTenths(PLU_VALUES& values);

// Whether a 00002 record fits a 00001 file (a product number of at most six
// digits).
TZ418CNV_EXPORT bool FitsGeneration00001(const PLU_VALUES& values);

} // namespace plu
