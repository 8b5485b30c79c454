// The editor limits of a data generation: one plain record that the
// converter fills from data tables (EditLimits.cpp) and that the editors and
// the support tool read whole.
//
// The fields are listed once, in order, with their widths; the record, the
// field numbers and the name table are made from that one list.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/DocumentLanguage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// X(type, name): the 118 fields in their order. s32 = std::int32_t,
// u8 = std::uint8_t, u16 = std::uint16_t.
#define TZ_EDIT_LIMIT_FIELDS(X)                                                                        \
  X(s32, versionIndex)                                                                                 \
  X(s32, scaleType)                                                                                    \
  X(u8, limit03)                                                                                       \
  X(u8, limit04)                                                                                       \
  X(u8, maxBarcodeFormats)                                                                             \
  X(u8, limit06)                                                                                       \
  X(u8, barcodeTypeCount)                                                                              \
  X(u8, limit08)                                                                                       \
  X(u8, limit09)                                                                                       \
  X(u8, limit10)                                                                                       \
  X(u8, logos)                                                                                         \
  X(u8, maxLogos)                                                                                      \
  X(u8, logoLimit1)                                                                                    \
  X(u8, logoLimit2)                                                                                    \
  X(u8, limit15)                                                                                       \
  X(u8, limit16)                                                                                       \
  X(u8, limit17)                                                                                       \
  X(u8, limit18)                                                                                       \
  X(u8, limit19)                                                                                       \
  X(u8, limit20)                                                                                       \
  X(u8, limit21)                                                                                       \
  X(u8, limit22)                                                                                       \
  X(u8, limit23)                                                                                       \
  X(u8, limit24)                                                                                       \
  X(u8, limit25)                                                                                       \
  X(u8, pluTextFlag)                                                                                   \
  X(u8, pluTextCount)                                                                                  \
  X(u16, pluTextLength1)                                                                               \
  X(u16, pluTextLength2)                                                                               \
  X(u16, pluTextLength3)                                                                               \
  X(u16, pluTextLength4)                                                                               \
  X(u16, pluTextLength5)                                                                               \
  X(u16, pluTextLength6)                                                                               \
  X(u16, pluTextLength7)                                                                               \
  X(u16, pluTextLength8)                                                                               \
  X(u8, maxLabelFormats)                                                                               \
  X(u8, formatFlag1)                                                                                   \
  X(u8, limit38)                                                                                       \
  X(u8, maxDepartments)                                                                                \
  X(u8, maxSalesMessages)                                                                              \
  X(u8, maxAddLabels)                                                                                  \
  X(u8, limit42)                                                                                       \
  X(u8, maxScrollMessages)                                                                             \
  X(u8, maxTaxRates)                                                                                   \
  X(u8, pluLimit1)                                                                                     \
  X(u8, maxStoredTares)                                                                                \
  X(u8, pluLimit2)                                                                                     \
  X(u8, pluLimit3)                                                                                     \
  X(u8, maxGroups)                                                                                     \
  X(u8, limit50)                                                                                       \
  X(u8, limit51)                                                                                       \
  X(u8, limit52)                                                                                       \
  X(u8, limit53)                                                                                       \
  X(u8, limit54)                                                                                       \
  X(u8, limit55)                                                                                       \
  X(u8, limit56)                                                                                       \
  X(u8, limit57)                                                                                       \
  X(u8, limit58)                                                                                       \
  X(u8, limit59)                                                                                       \
  X(u8, infoLabels)                                                                                    \
  X(u8, limit61)                                                                                       \
  X(u8, maxOperators)                                                                                  \
  X(u8, packRunStore)                                                                                  \
  X(u8, packRunDataNames)                                                                              \
  X(u8, emailAlerts)                                                                                   \
  X(u8, limit66)                                                                                       \
  X(u8, limit67)                                                                                       \
  X(u8, limit68)                                                                                       \
  X(u8, limit69)                                                                                       \
  X(u8, limit70)                                                                                       \
  X(u16, limit71)                                                                                      \
  X(u16, limit72)                                                                                      \
  X(u16, maxCarcassRecords)                                                                            \
  X(u8, totals)                                                                                        \
  X(u8, maxPaymentKeys)                                                                                \
  X(u16, limit76)                                                                                      \
  X(u16, limit77)                                                                                      \
  X(u8, limit78)                                                                                       \
  X(u8, limit79)                                                                                       \
  X(u8, limit80)                                                                                       \
  X(u8, limit81)                                                                                       \
  X(u8, limit82)                                                                                       \
  X(u8, limit83)                                                                                       \
  X(u8, limit84)                                                                                       \
  X(u8, limit85)                                                                                       \
  X(u8, limit86)                                                                                       \
  X(u8, limit87)                                                                                       \
  X(u8, limit88)                                                                                       \
  X(u8, limit89)                                                                                       \
  X(u16, limit90)                                                                                      \
  X(u8, limit91)                                                                                       \
  X(u8, limit92)                                                                                       \
  X(u8, nutrientData)                                                                                  \
  X(u8, maxPluNutrients)                                                                               \
  X(s32, limit95)                                                                                      \
  X(u8, vouchers)                                                                                      \
  X(u8, maxAssignments)                                                                                \
  X(u8, maxDiscounts)                                                                                  \
  X(u8, promoBatches)                                                                                  \
  X(u8, maxTraceabilitySchemes)                                                                        \
  X(u16, maxTraceabilityRecords)                                                                       \
  X(u8, machineLimit1)                                                                                 \
  X(u8, machineLimit2)                                                                                 \
  X(u8, machineLimit3)                                                                                 \
  X(u8, hourlyTotals)                                                                                  \
  X(u8, keyboards)                                                                                     \
  X(u8, accountFiles)                                                                                  \
  X(u8, totalsBatch)                                                                                   \
  X(u16, labelWidth)                                                                                   \
  X(u16, limit110)                                                                                     \
  X(u8, limit111)                                                                                      \
  X(u8, packRunQuickChange)                                                                            \
  X(u8, limit113)                                                                                      \
  X(u8, pluDataPrintRecords)                                                                           \
  X(u8, limit115)                                                                                      \
  X(u8, limit116)                                                                                      \
  X(u8, mixAndMatch)                                                                                   \
  X(u8, limit118)

namespace edit_limits {
using s32 = std::int32_t;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
} // namespace edit_limits

// A plain record of integers, which SetDefaultEditLimits relies on when it clears it by bytes.
// With the usual alignment it takes 148 bytes, four of them padding, at offsets 33, 85, 125 and
// 135. Inserting, moving or widening an entry of the list can shift the fields after it, so
// everything that reads the record whole must be built with the same list.
struct EDIT_LIMITS {
// The list's type word picks the alias in edit_limits, so the width written in the list is the
// width of the member.
#define TZ_EDIT_LIMIT_MEMBER(type, name) edit_limits::type name;
  TZ_EDIT_LIMIT_FIELDS(TZ_EDIT_LIMIT_MEMBER)
#undef TZ_EDIT_LIMIT_MEMBER
};

// The number of a field, in record order (versionIndex is 0).
enum class EditLimitField : int {
// The enum is scoped, so its enumerators can carry the same names as the record's members. Numbers
// start at 0 while the digits in the limit names count from 1: limit03 is number 2 and limit118 is
// number 117.
#define TZ_EDIT_LIMIT_ENUM(type, name) name,
  TZ_EDIT_LIMIT_FIELDS(TZ_EDIT_LIMIT_ENUM)
#undef TZ_EDIT_LIMIT_ENUM
  count
};
// count stands after the last field, so its value is the number of fields. It follows the list by
// itself, but it is not a field and must not be passed to the functions below.
inline constexpr int kEditLimitFieldCount = static_cast<int>(EditLimitField::count);
// Makes a change in the number of fields a deliberate one. It does not notice two entries that
// were swapped or a width that was changed, since the count stays the same.
static_assert(kEditLimitFieldCount == 118, "the limits record has 118 fields");

// The names have to match the type words of the list, because the field table forms
// EditLimitWidth::type from them. A further width needs an alias in edit_limits, an enumerator
// here, and a case in both GetEditLimit and SetEditLimit; without the case those two would handle
// only one byte of it.
enum class EditLimitWidth : int { s32, u8, u16 };

// What is needed to reach a field without naming it in code, so that a tool can walk the whole
// record in a loop and print or compare each value by name.
struct EditLimitFieldInfo {
  // The field's name exactly as the list spells it, turned into a string literal, so it stays
  // valid for the whole run and nobody frees it.
  const char* name;
  // Bytes from the start of the record, padding included. It cannot be worked out from the field's
  // number: field 2 is at 8 and field 27 at 34.
  std::size_t offset;
  // How many bytes to read or write at the offset, and whether the value is signed; only s32 can
  // hold a negative one.
  EditLimitWidth width;
};

// The fields in record order; kEditLimitFieldCount rows.
TZ418CNV_EXPORT const EditLimitFieldInfo* GetEditLimitFields();
// The row belongs to a constant table, so the reference stays good for the whole run. The field
// must be below EditLimitField::count, as the number is not checked, and the same holds for the
// getter and setter below.
TZ418CNV_EXPORT const EditLimitFieldInfo& GetEditLimitField(EditLimitField field);
// Returns the value as long, which is at least 32 bits wide and so holds every field without loss.
// A one-byte field of 250 comes back as 250, not as a negative number.
TZ418CNV_EXPORT long GetEditLimit(const EDIT_LIMITS& limits, EditLimitField field);
// Stores value in the field's width (cut to it, as the record holds it).
TZ418CNV_EXPORT void SetEditLimit(EDIT_LIMITS& limits, EditLimitField field, long value);

// One change of a field: the value it takes from a converter chain position
// (0 = CConv_00001 ... 29 = CConv_P7700, see Generations.h).
struct EditLimitChange {
  // Within a table the positions may repeat but must never go down, which EditLimits.cpp checks at
  // compile time.
  int chainPosition;
  // In the generation table this may not be scaleType, versionIndex or labelWidth; the set-up
  // supplies those, and the build fails on a row that names one.
  EditLimitField field;
  // The new value itself, not a difference to add: limit52 goes from 183 to 199 with a row that
  // says 199. A row can therefore lower a limit or switch it off with 0, as limit20 shows at
  // kConv00004.
  long value;
};

// What the editors' set-up gives a converter's limits: the scale type and
// the editors' generation (from the settings); and, where a conversion
// shares it among its converters, the language their XML documents name.
struct EditSetup {
  // The zero defaults matter beyond tidiness: GenerationEditLimits builds its kept records from an
  // empty EditSetup and puts the caller's two numbers in afterwards.
  int scaleType = 0;
  // Depends on the scale type, because ReadEditSetup looks it up for the one it has just read.
  // Changing scaleType in a set-up that was already read leaves this index belonging to the old
  // one.
  int versionIndex = 0;
  // Null unless the conversion fills it in; ReadEditSetup does not, and no limit is derived from
  // it. Copies of a set-up share the one object, so the first document to ask for the language
  // settles it for every converter holding a copy, and the object lives until the last copy is
  // gone.
  std::shared_ptr<CDocumentLanguage> language;
};
// Goes to the settings on each call and keeps nothing. Code that makes several converters can read
// the set-up once and pass it to each, which also makes sure they all work with the same scale
// type and version index, even if the settings change in between.
TZ418CNV_EXPORT EditSetup ReadEditSetup();

// Zeros, then the default of every field (labelWidth from the print
// engine's resolution factors); versionIndex and scaleType from the registry,
// or from the set-up given.
TZ418CNV_EXPORT void SetDefaultEditLimits(EDIT_LIMITS& limits);
// Takes both numbers from setup and reads no settings for them, so it also serves for an empty
// set-up. The language is not looked at, as the record has no field for it.
TZ418CNV_EXPORT void SetDefaultEditLimits(EDIT_LIMITS& limits, const EditSetup& setup);
// The changes a generation's constructor makes (only its own position).
TZ418CNV_EXPORT void ApplyGenerationLimitChanges(EDIT_LIMITS& limits, int chainPosition);
// The defaults of setup with the changes of every generation up to
// chainPosition, base first: a converter's limits before its Initialise.
TZ418CNV_EXPORT EDIT_LIMITS GenerationEditLimits(int chainPosition, const EditSetup& setup);
// The overrides for HN-series output (actions 3, 4, 5, 8) or LK-series
// output (actions 6, 9, 10, 11) that the Initialise of every chain class up
// to chainPosition makes, base first; other actions change nothing.
TZ418CNV_EXPORT void ApplyOutputLimitOverrides(EDIT_LIMITS& limits, int chainPosition, int action);
// True for the HN target whatever scale type the file was read in: action 3 comes from an older
// model, 4 from Q, 5 from HN itself and 8 from LK. An unknown number such as kNoAction gives
// false.
TZ418CNV_EXPORT bool ActionWritesHNSeries(int action);
// The matching test for LK: 6 comes from an older model, 9 from Q, 10 from HN and 11 from LK
// itself. The remaining actions, 0, 1, 2 and 7, write Q and fail both tests, which is why their
// limits stay those of the generation. A new action that writes HN or LK has to be added to the
// right test, or its output would get no overrides.
TZ418CNV_EXPORT bool ActionWritesLKSeries(int action);

// The limits a converter of chainPosition holds after construction, and
// after Initialise with action (without versionIndex and scaleType).
TZ418CNV_EXPORT EDIT_LIMITS ComputeEditLimits(int chainPosition, int action);
