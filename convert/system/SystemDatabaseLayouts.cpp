// The row forms of the records the database generations hold from P4100.
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/framework/GenerationIndexes.h"

namespace sysdata {

namespace {

using namespace reclayout;

// Describes, as constant tables, how each record is laid out in a database row. A field table
// names the struct members in row order with their binary form, MakeLayout binds the table to its
// struct and a readable name, and the functions at the end hand the finished layouts out. Numbers
// under kBig are big-endian whatever the row's letter says, so a 16-bit 258 is stored as 01 02;
// under plain BinaryBytes() a number follows the record's letter.
constexpr BinarySpec kBig = BinaryBytes().Order(ByteOrder::Big);

// The number is big-endian in every row, so it must not be given the plain form used for the text
// before it.
constexpr FieldDef kAIFields[] = {
  Field("text", TZ_LAYOUT_VALUE(AI_TABLE_STRUCT, text)).Binary(BinaryBytes()),
  Field("number", TZ_LAYOUT_VALUE(AI_TABLE_STRUCT, number)).Binary(kBig),
};
constexpr Layout kAI = MakeLayout<AI_TABLE_STRUCT>("AI entry", kAIFields);

using CR = CARCASS_RECORD;
// The three numeric entries in the middle are fixed big-endian, while the lot and the description
// around them take the plain form. Changing one of these forms would make existing rows read
// differently.
constexpr FieldDef kCarcassFields[] = {
  Field("lot", TZ_LAYOUT_VALUE(CR, lot)).Binary(BinaryBytes()),
  Field("number", TZ_LAYOUT_VALUE(CR, number)).Binary(kBig),
  Field("value", TZ_LAYOUT_VALUE(CR, value)).Binary(kBig),
  Field("date", TZ_LAYOUT_VALUE(CR, date)).Binary(kBig),
  Field("description", TZ_LAYOUT_VALUE(CR, description)).Binary(BinaryBytes()),
};
constexpr Layout kCarcass = MakeLayout<CR>("carcass record", kCarcassFields);

// The four leading entries are one byte each, so byte order cannot affect them. The format is text
// and stands last, so its length moves no other field.
constexpr FieldDef kBcodesFields[] = {
  Field("format number", TZ_LAYOUT_VALUE(BCODES, formatNumber)).Binary(BinaryBytes()),
  Field("sub-table", TZ_LAYOUT_VALUE(BCODES, subTable)).Binary(BinaryBytes()),
  Field("barcode type", TZ_LAYOUT_VALUE(BCODES, type)).Binary(BinaryBytes()),
  Field("second code", TZ_LAYOUT_VALUE(BCODES, secondCode)).Binary(BinaryBytes()),
  Field("format", TZ_LAYOUT_VALUE(BCODES, format)).Binary(BinaryText()),
};
constexpr Layout kBcodes = MakeLayout<BCODES>("barcode format row", kBcodesFields);

// One entry covers all the dates and times, so the big-endian form applies to the whole member.
constexpr FieldDef kPromoFields[] = {
  Field("name", TZ_LAYOUT_VALUE(PROMO_RECORD, name)).Binary(BinaryBytes()),
  Field("dates and times", TZ_LAYOUT_VALUE(PROMO_RECORD, times)).Binary(kBig),
  Field("days", TZ_LAYOUT_VALUE(PROMO_RECORD, days)).Binary(BinaryBytes()),
};
constexpr Layout kPromo = MakeLayout<PROMO_RECORD>("promotion batch row", kPromoFields);

// Has no accessor of its own: it is the element form nested in the pack-run level, and has to be
// defined before that table can name it.
constexpr FieldDef kPackDateFields[] = {
  Field("offset", TZ_LAYOUT_VALUE(PACK_RUN_DATE, offset)).Binary(BinaryBytes()),
  Field("type", TZ_LAYOUT_VALUE(PACK_RUN_DATE, type)).Binary(BinaryBytes()),
};
constexpr Layout kPackDate = MakeLayout<PACK_RUN_DATE>("pack-run date", kPackDateFields);

using PL = PACK_RUN_LEVEL;
// The dates are laid out through kPackDate, so a change to that table changes the size of each
// level, and through the levels that of the whole pack-run store.
constexpr FieldDef kPackLevelFields[] = {
  Field("format number", TZ_LAYOUT_VALUE(PL, formatNumber)).Binary(BinaryBytes()),
  Field("print mode", TZ_LAYOUT_VALUE(PL, printMode)).Binary(BinaryBytes()),
  Field("duplicate labels", TZ_LAYOUT_VALUE(PL, duplicateLabels)).Binary(BinaryBytes()),
  Field("dates", TZ_LAYOUT_VALUE(PL, dates)).Nested(kPackDate).Binary(BinaryBytes()),
  Field("barcode format", TZ_LAYOUT_VALUE(PL, barcodeFormat)).Binary(BinaryBytes()),
  Field("tare", TZ_LAYOUT_VALUE(PL, tare)).Binary(BinaryBytes()),
  Field("target containers", TZ_LAYOUT_VALUE(PL, targetContainers)).Binary(BinaryBytes()),
  Field("target weight", TZ_LAYOUT_VALUE(PL, targetWeight)).Binary(BinaryBytes()),
  Field("target price", TZ_LAYOUT_VALUE(PL, targetPrice)).Binary(BinaryBytes()),
};
constexpr Layout kPackLevel = MakeLayout<PL>("pack-run level", kPackLevelFields);

using PS = PACK_RUN_STORE;
// One table serves the older and newer rows. The level count exists from P5200 on; in rows of
// P4100 and P5000 the levels follow the origin number directly. Without the Since mark, the levels
// of an older row would be read from the wrong position.
constexpr FieldDef kPackFields[] = {
  Field("number", TZ_LAYOUT_VALUE(PS, number)).Binary(BinaryBytes()),
  Field("number again", TZ_LAYOUT_VALUE(PS, numberAgain)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(PS, description)).Binary(BinaryBytes()),
  Field("type number", TZ_LAYOUT_VALUE(PS, typeNumber)).Binary(BinaryBytes()),
  Field("customer", TZ_LAYOUT_VALUE(PS, customer)).Binary(BinaryBytes()),
  Field("value", TZ_LAYOUT_VALUE(PS, value)).Binary(BinaryBytes()),
  Field("origin number", TZ_LAYOUT_VALUE(PS, originNumber)).Binary(BinaryBytes()),
  Field("level count", TZ_LAYOUT_VALUE(PS, levelCount)).Binary(BinaryBytes()).Since(gen::kP5200),
  Field("levels", TZ_LAYOUT_VALUE(PS, levels)).Nested(kPackLevel).Binary(BinaryBytes()),
};
constexpr Layout kPack = MakeLayout<PS>("pack-run store", kPackFields);

constexpr FieldDef kInfoFields[] = {
  Field("label number", TZ_LAYOUT_VALUE(INFOLABEL, labelNumber)).Binary(BinaryBytes()),
  Field("format number", TZ_LAYOUT_VALUE(INFOLABEL, formatNumber)).Binary(BinaryBytes()),
  Field("printer id", TZ_LAYOUT_VALUE(INFOLABEL, printerId)).Binary(BinaryBytes()),
  Field("text", TZ_LAYOUT_VALUE(INFOLABEL, text)).Binary(BinaryBytes()),
};
constexpr Layout kInfo = MakeLayout<INFOLABEL>("info label", kInfoFields);

// The form before P6100, whose rates carry two more fields and have a layout of their own,
// CratesP6100Layout().
constexpr FieldDef kCratesFields[] = {
  Field("rate number", TZ_LAYOUT_VALUE(CRATES, rateNumber)).Binary(BinaryBytes()),
  Field("rate", TZ_LAYOUT_VALUE(CRATES, rate)).Binary(BinaryBytes()),
  Field("decimal places", TZ_LAYOUT_VALUE(CRATES, decimalPlaces)).Binary(BinaryBytes()),
  Field("currency symbol", TZ_LAYOUT_VALUE(CRATES, currencySymbol)).Binary(BinaryBytes()),
};
constexpr Layout kCrates = MakeLayout<CRATES>("currency rate", kCratesFields);

} // namespace

// The accessors return references to constants that last as long as the program, so callers may
// keep them and need not free anything.
const reclayout::Layout& AIEntryLayout() { return kAI; }
const reclayout::Layout& CarcassRecordLayout() { return kCarcass; }
const reclayout::Layout& BcodesLayout() { return kBcodes; }
const reclayout::Layout& PromoRecordLayout() { return kPromo; }
const reclayout::Layout& PackRunStoreLayout() { return kPack; }
const reclayout::Layout& InfoLabelLayout() { return kInfo; }
const reclayout::Layout& CratesLayout() { return kCrates; }

} // namespace sysdata
