// The layout tables of the system data's blocks (see SystemLayouts.h).
#include "convert/system/SystemLayouts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/FixedFields.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sysdata {

namespace {

using namespace reclayout;

// A single member, BLOCK_NUMBER's number, is laid out twice in this file with different decimal
// widths: 3 here, room for values up to 999, and 5 in the next table, room for values up to 99999.
// The tables can't be swapped, because the width belongs to the stored form and a reader using the
// wrong one would take digits of the following field.
constexpr FieldDef kNumber3Fields[] = {
  Field("number", TZ_LAYOUT_VALUE(BLOCK_NUMBER, number)).Block(BlockDecimal(3)),
};
constexpr Layout kNumber3 = MakeLayout<BLOCK_NUMBER>("block number", kNumber3Fields);
constexpr FieldDef kNumber5Fields[] = {
  Field("number", TZ_LAYOUT_VALUE(BLOCK_NUMBER, number)).Block(BlockDecimal(5)),
};
constexpr Layout kNumber5 = MakeLayout<BLOCK_NUMBER>("account record index", kNumber5Fields);

// Width 11 leaves room for a minus sign and ten digits, as in -2147483648. The tax rate below is
// unsigned and gets by with 10, enough for 4294967295.
constexpr FieldDef kTareFields[] = {
  Field("tare", TZ_LAYOUT_VALUE(SIGNED_VALUE, value)).Block(BlockDecimal(11)),
};
constexpr Layout kTare = MakeLayout<SIGNED_VALUE>("stored tare", kTareFields);
constexpr FieldDef kTaxFields[] = {
  Field("rate", TZ_LAYOUT_VALUE(UNSIGNED_VALUE, value)).Block(BlockDecimal(10)),
};
constexpr Layout kTax = MakeLayout<UNSIGNED_VALUE>("tax rate", kTaxFields);

using BF = BARCODE_FORMAT;
// Entry order is the order in the block, so the text format sits between the two codes. Moving an
// entry changes the stored form even though each member is still found by name.
constexpr FieldDef kBarcodeFields[] = {
  Field("barcode type", TZ_LAYOUT_VALUE(BF, type)).Block(BlockDecimal(3)),
  Field("format", TZ_LAYOUT_VALUE(BF, format)).Block(BlockText()),
  Field("second code", TZ_LAYOUT_VALUE(BF, secondCode)).Block(BlockDecimal(3)),
};
constexpr Layout kBarcode = MakeLayout<BF>("barcode format", kBarcodeFields);

using EU = EURO_DATA;
// Block form only: no entry has a Binary part, so this layout describes no row record. The two
// values get 11 characters, which covers a sign.
constexpr FieldDef kEuroFields[] = {
  Field("value A", TZ_LAYOUT_VALUE(EU, valueA)).Block(BlockDecimal(11)),
  Field("value B", TZ_LAYOUT_VALUE(EU, valueB)).Block(BlockDecimal(11)),
  Field("flag", TZ_LAYOUT_VALUE(EU, flag)).Block(BlockDecimal(3)),
  Field("currency", TZ_LAYOUT_VALUE(EU, currency)).Block(BlockText()),
  Field("extra bytes", TZ_LAYOUT_VALUE(EU, extra)).Block(BlockByteDigits(12)),
};
constexpr Layout kEuro = MakeLayout<EU>("euro data", kEuroFields);

// The block form gives the type first, the row form the offset (big-endian).
constexpr FieldDef kDateFields[] = {
  Field("date offset", TZ_LAYOUT_VALUE(ADD_LABEL_DATE, offset)).Binary(BinaryBytes().Order(ByteOrder::Big)),
  Field("date type", TZ_LAYOUT_VALUE(ADD_LABEL_DATE, type)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("date offset", TZ_LAYOUT_VALUE(ADD_LABEL_DATE, offset)).Block(BlockDecimal(5)),
};
// Offset is listed twice because one entry has one place in the order: the first entry serves rows
// alone, the last serves blocks alone, and type between them serves both. With type 1 and a 16-bit
// offset of 300, a row holds the bytes 01 2C 01, while a block gives type before offset. This
// layout has to stand before the add label table, which nests it.
constexpr Layout kDate = MakeLayout<ADD_LABEL_DATE>("add label date", kDateFields);

using AL = ADD_LABEL;
// Rows hold the 211-byte record: enabled, dates, format, messages, the
// description's 200 bytes and a trailing 0.
constexpr FieldDef kAddLabelFields[] = {
  Field("barcode enabled", TZ_LAYOUT_VALUE(AL, barcodeEnabled)).Binary(BinaryBytes()),
  Field("dates", TZ_LAYOUT_VALUE(AL, dates)).Nested(kDate).Block(BlockNested()).Binary(BinaryBytes()),
  Field("barcode enabled", TZ_LAYOUT_VALUE(AL, barcodeEnabled)).Block(BlockDecimal(3)),
  Field("format number", TZ_LAYOUT_VALUE(AL, formatNumber)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("sales messages", TZ_LAYOUT_VALUE(AL, salesMessages)).Block(BlockByteDigits(6)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(AL, description)).Block(BlockText()).Binary(BinaryBytes()),
};
// The enabled flag is split into a row entry at the front and a block entry after the dates. Check
// the row size when changing a member: 211 less 200 for the description, 1 for the trailing 0 and
// one byte each for flag and format number leaves 8 for dates and messages, which fits two 3-byte
// dates and two message bytes.
constexpr Layout kAddLabel = MakeLayout<AL>("add label", kAddLabelFields);

using OP = OPERATOR_DETAILS;
// Both forms share one order here, so every member needs just one entry. The PIN is marked Secret;
// keep that mark if the entry is moved or rewritten. Log state starts at 1, the same value
// DefaultOperator sets, so change the two together.
constexpr FieldDef kOperatorFields[] = {
  Field("name", TZ_LAYOUT_VALUE(OP, name)).Block(BlockText()).Binary(BinaryBytes()),
  Field("PIN", TZ_LAYOUT_VALUE(OP, pin)).Block(BlockByteDigits(27)).Binary(BinaryBytes()).Secret(),
  Field("mode", TZ_LAYOUT_VALUE(OP, mode)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("log state", TZ_LAYOUT_VALUE(OP, logState)).Initial(1).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("security", TZ_LAYOUT_VALUE(OP, security)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
};
constexpr Layout kOperator = MakeLayout<OP>("operator", kOperatorFields);

using DT = DISCOUNT_TABLE;
// Blocks put the text last; rows keep the record's order, value big-endian.
constexpr FieldDef kDiscountFields[] = {
  Field("type", TZ_LAYOUT_VALUE(DT, type)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("text", TZ_LAYOUT_VALUE(DT, text)).Binary(BinaryBytes()),
  Field("value", TZ_LAYOUT_VALUE(DT, value)).Block(BlockDecimal(10)).Binary(BinaryBytes().Order(ByteOrder::Big)),
  Field("security", TZ_LAYOUT_VALUE(DT, security)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("text", TZ_LAYOUT_VALUE(DT, text)).Block(BlockText()),
};
// Text has a row entry in second place and a block entry at the end. Giving either entry both
// forms would store the text twice in one of them.
constexpr Layout kDiscount = MakeLayout<DT>("discount", kDiscountFields);

using PT = PAYMENT_TABLE;
// Blocks put the description last; the 47-byte row record keeps the
// record's order with its five 32-bit values big-endian.
constexpr BinarySpec kBig = BinaryBytes().Order(ByteOrder::Big);
// Description opens the row and closes the block, hence its two entries. The others serve both
// forms, with kBig on the members that are wider than a byte and must have their byte order fixed.
constexpr FieldDef kPaymentFields[] = {
  Field("description", TZ_LAYOUT_VALUE(PT, description)).Binary(BinaryBytes()),
  Field("type", TZ_LAYOUT_VALUE(PT, type)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("conversion rate", TZ_LAYOUT_VALUE(PT, conversionRate)).Block(BlockDecimal(11)).Binary(kBig),
  Field("factor", TZ_LAYOUT_VALUE(PT, factor)).Block(BlockDecimal(11)).Binary(kBig),
  Field("currency symbol", TZ_LAYOUT_VALUE(PT, currencySymbol)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("decimal places", TZ_LAYOUT_VALUE(PT, decimalPlaces)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("separator", TZ_LAYOUT_VALUE(PT, separator)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("preset", TZ_LAYOUT_VALUE(PT, preset)).Block(BlockDecimal(11)).Binary(kBig),
  Field("minimum", TZ_LAYOUT_VALUE(PT, minimum)).Block(BlockDecimal(11)).Binary(kBig),
  Field("maximum", TZ_LAYOUT_VALUE(PT, maximum)).Block(BlockDecimal(11)).Binary(kBig),
  Field("halo security", TZ_LAYOUT_VALUE(PT, haloSecurity)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("allow change", TZ_LAYOUT_VALUE(PT, allowChange)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("allow refund", TZ_LAYOUT_VALUE(PT, allowRefund)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("enforce", TZ_LAYOUT_VALUE(PT, enforce)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("open drawer", TZ_LAYOUT_VALUE(PT, openDrawer)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("security", TZ_LAYOUT_VALUE(PT, security)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(PT, description)).Block(BlockText()),
};
// The 47 bytes add up as five 32-bit values making 20, ten single-byte members making 10, and 17
// left for the description. A member added with a Binary part makes the row longer and breaks that
// size.
constexpr Layout kPayment = MakeLayout<PT>("payment key", kPaymentFields);

using SL = SECURITY_LOG;
// Decimal entries and byte-digit entries alternate, and the block relies on that order. Nothing
// here has a Binary part, so there is no row form.
constexpr FieldDef kSecurityLogFields[] = {
  Field("values", TZ_LAYOUT_VALUE(SL, values)).Block(BlockDecimal(5)),
  Field("flags", TZ_LAYOUT_VALUE(SL, flags)).Block(BlockByteDigits(6)),
  Field("value", TZ_LAYOUT_VALUE(SL, value)).Block(BlockDecimal(5)),
  Field("more", TZ_LAYOUT_VALUE(SL, more)).Block(BlockByteDigits(6)),
};
constexpr Layout kSecurityLog = MakeLayout<SL>("security log entry", kSecurityLogFields);

using AR = ACCOUNT_RECORD;
// Three text members in the same order for both forms. The record's index is not among them; it
// has the separate five-digit layout labelled "account record index".
constexpr FieldDef kAccountFields[] = {
  Field("reference", TZ_LAYOUT_VALUE(AR, reference)).Block(BlockText()).Binary(BinaryBytes()),
  Field("name", TZ_LAYOUT_VALUE(AR, name)).Block(BlockText()).Binary(BinaryBytes()),
  Field("status", TZ_LAYOUT_VALUE(AR, status)).Block(BlockText()).Binary(BinaryBytes()),
};
constexpr Layout kAccount = MakeLayout<AR>("account record", kAccountFields);

using PB = PROMO_BATCH;
constexpr FieldDef kPromoFields[] = {
  Field("values", TZ_LAYOUT_VALUE(PB, values)).Block(BlockDecimal(5)),
  Field("flag", TZ_LAYOUT_VALUE(PB, flag)).Block(BlockDecimal(3)),
  Field("name", TZ_LAYOUT_VALUE(PB, name)).Block(BlockText()),
};
constexpr Layout kPromo = MakeLayout<PB>("batch promotion", kPromoFields);

using NS = NUTRIENT_STRUCT;
// RDA has 10 characters, enough for the largest unsigned 32-bit value but without a place for a
// sign beside ten digits.
constexpr FieldDef kNutrientFields[] = {
  Field("name", TZ_LAYOUT_VALUE(NS, name)).Block(BlockText()),
  Field("RDA", TZ_LAYOUT_VALUE(NS, rda)).Block(BlockDecimal(10)),
  Field("units code", TZ_LAYOUT_VALUE(NS, unitsCode)).Block(BlockDecimal(3)),
  Field("decimal places", TZ_LAYOUT_VALUE(NS, decimalPlaces)).Block(BlockDecimal(3)),
};
constexpr Layout kNutrient = MakeLayout<NS>("nutrient definition", kNutrientFields);

using CR = CARCASS_REF_FIELDS;
// The table works on CARCASS_REF_FIELDS, whose name is a fixed array inside the struct, and not on
// CARCASS_REF. RefFieldsWriter::Of makes that form before writing and RefOfFields turns it back
// after reading.
constexpr FieldDef kRefFields[] = {
  Field("number", TZ_LAYOUT_VALUE(CR, number)).Block(BlockDecimal(5)),
  Field("name", TZ_LAYOUT_VALUE(CR, name)).Block(BlockText()),
};
constexpr Layout kRef = MakeLayout<CR>("carcass reference", kRefFields);

using OR = CARCASS_ONLINE_RECORD;
// State has a layout of its own over the same struct as the one below, which leaves state out.
// Code that needs the whole online record has to use both layouts.
constexpr FieldDef kOnlineStateFields[] = {
  Field("state", TZ_LAYOUT_VALUE(OR, state)).Block(BlockDecimal(3)),
};
constexpr Layout kOnlineState = MakeLayout<OR>("online carcass record state", kOnlineStateFields);
// Generation 00004 files carry the first text too (only 00005 writes them).
constexpr FieldDef kOnlineFields[] = {
  Field("first text", TZ_LAYOUT_VALUE(OR, first)).In(gen::k00001, gen::k00004).Block(BlockText()),
  Field("second text", TZ_LAYOUT_VALUE(OR, second)).Block(BlockText()),
  Field("number", TZ_LAYOUT_VALUE(OR, number)).Block(BlockDecimal(5)),
  Field("third text", TZ_LAYOUT_VALUE(OR, third)).Block(BlockText()),
};
// The upper bound of In counts as inside the range, so a 00004 block starts with the first text,
// while a 00005 block starts straight at the second.
constexpr Layout kOnline = MakeLayout<OR>("online carcass record", kOnlineFields);

using DN = CARC_DATANAMES;
// Before 00300 a block holds the name alone. Code then goes in front of it and flag behind it, so
// the name's position depends on the generation. Flag starts at 1, not 0, for files that don't
// carry it.
constexpr FieldDef kDataNameFields[] = {
  Field("code", TZ_LAYOUT_VALUE(DN, code)).Since(gen::k00300).Block(BlockText()),
  Field("name", TZ_LAYOUT_VALUE(DN, name)).Block(BlockText()),
  Field("flag", TZ_LAYOUT_VALUE(DN, flag)).Since(gen::k00300).Initial(1).Block(BlockDecimal(3)),
};
constexpr Layout kDataName = MakeLayout<DN>("carcass data name", kDataNameFields);

// As with the data names, the leading entry exists from 00300 on; an older block holds just the
// text.
constexpr FieldDef kAIFields[] = {
  Field("AI", TZ_LAYOUT_VALUE(CARC_AI, ai)).Since(gen::k00300).Block(BlockText()),
  Field("text", TZ_LAYOUT_VALUE(CARC_AI, text)).Block(BlockText()),
};
constexpr Layout kAI = MakeLayout<CARC_AI>("carcass AI", kAIFields);

using CL = CARCASS_LIMITS;
constexpr FieldDef kLimitFields[] = {
  Field("name", TZ_LAYOUT_VALUE(CL, name)).Block(BlockText()),
  Field("value", TZ_LAYOUT_VALUE(CL, value)).Block(BlockDecimal(11)),
  Field("values", TZ_LAYOUT_VALUE(CL, values)).Block(BlockDecimal(5)),
};
constexpr Layout kLimits = MakeLayout<CL>("carcass limit", kLimitFields);

using SS = SYSTEM_SETTINGS;
// The array is split because its last element came later: elements 0 to 2 are in every generation,
// element 3 from 00300 and otherwise 1. Labels count from 1 and indexes from 0, so report 4 is
// element 3.
constexpr FieldDef kTotalsFields[] = {
  Field("totals report 1-3", TZ_LAYOUT_ELEMENTS(SS, totalsReportConfig, 0, 3)).Block(BlockDecimal(3)),
  Field("totals report 4", TZ_LAYOUT_ELEMENT(SS, totalsReportConfig, 3)).Since(gen::k00300).Initial(1)
    .Block(BlockDecimal(3)),
};
// SYSTEM_SETTINGS is spread over four layouts, this one and the three that follow, each covering
// different members. None of them describes the whole struct.
constexpr Layout kTotals = MakeLayout<SS>("totals report configuration", kTotalsFields);

constexpr FieldDef kAccountEntryFields[] = {
  Field("account entry", TZ_LAYOUT_VALUE(SS, accountEntry)).Block(BlockDecimal(3)),
};
constexpr Layout kAccountEntry = MakeLayout<SS>("account entry", kAccountEntryFields);

// Later parameters were added at the end, so a longer block keeps the older positions. A 00300
// block holds parameters 1 and 2, leaving 3 at its initial 1 and 4 at its initial 9; a 00340 block
// adds 3, and a 00400 block holds all four.
constexpr FieldDef kParameterFields[] = {
  Field("system parameter 1", TZ_LAYOUT_ELEMENT(SS, systemParameters, 0)).Block(BlockDecimal(3)),
  Field("system parameter 2", TZ_LAYOUT_ELEMENT(SS, systemParameters, 1)).Since(gen::k00300).Block(BlockDecimal(3)),
  Field("system parameter 3", TZ_LAYOUT_ELEMENT(SS, systemParameters, 2)).Since(gen::k00340).Initial(1)
    .Block(BlockDecimal(3)),
  Field("system parameter 4", TZ_LAYOUT_ELEMENT(SS, systemParameters, 3)).Since(gen::k00400).Initial(9)
    .Block(BlockDecimal(3)),
};
constexpr Layout kParameters = MakeLayout<SS>("system parameters", kParameterFields);

// 'j' up to 00006, 'F' with its text and value from 00300.
constexpr FieldDef kSetupFields[] = {
  Field("set-up text", TZ_LAYOUT_VALUE(SS, carcassSetupText)).Since(gen::k00300).Block(BlockText()),
  Field("set-up bytes 1-2", TZ_LAYOUT_ELEMENTS(SS, carcassSetup, 0, 2)).Block(BlockDecimal(3)),
  Field("set-up byte 3", TZ_LAYOUT_ELEMENT(SS, carcassSetup, 2)).Since(gen::k00005).Block(BlockDecimal(3)),
  Field("set-up value", TZ_LAYOUT_VALUE(SS, carcassSetupValue)).Since(gen::k00300).Initial(30)
    .Block(BlockDecimal(5)),
  Field("set-up byte 5", TZ_LAYOUT_ELEMENT(SS, carcassSetupMore, 0)).Since(gen::k00310).Block(BlockDecimal(3)),
  Field("set-up byte 6", TZ_LAYOUT_ELEMENT(SS, carcassSetupMore, 1)).Since(gen::k00340).Block(BlockDecimal(3)),
};
// Traced by generation: 00004 has bytes 1-2; 00005 adds byte 3; 00300 puts the text in front and
// the value, initially 30, behind; 00310 adds byte 5 and 00340 byte 6. The labels are not indexes:
// bytes 5 and 6 are elements 0 and 1 of carcassSetupMore.
constexpr Layout kSetup = MakeLayout<SS>("carcass set-up", kSetupFields);

} // namespace

OPERATOR_DETAILS DefaultOperator()
{
  // The empty braces value-initialize the struct, so members without a default of their own, the
  // PIN and name among them, start out as zeros and not as stack contents.
  OPERATOR_DETAILS op{};
  op.logState = 1;
  return op;
}

// Fills the writer's own m_fields and returns a reference to it, so nothing is allocated per
// record. The result is valid while the writer lives and is overwritten by the next call: use or
// copy it before calling Of again.
const CARCASS_REF_FIELDS& RefFieldsWriter::Of(const CARCASS_REF& ref)
{
  const std::string_view name = ref.name;
  // Long names are cut so that the last byte of the array is never written and stays as the
  // terminator. In a 10-byte array a 12-character name would keep its first 9 characters.
  const std::size_t length = std::min(name.size(), sizeof m_fields.name - 1);
  std::memcpy(m_fields.name, name.data(), length);
  // Clears just what the previous name left behind. After a 7-character name, a 4-character one
  // overwrites bytes 0 to 3 and this zeroes bytes 4 to 6. It relies on everything past m_length
  // already being zero, so no other code may write to m_fields.name.
  if (m_length > length)
    std::memset(m_fields.name + length, 0, m_length - length);
  // Has to follow the clearing, which still needs the previous length. It stores the cut length,
  // not the full one, so the next clearing stays inside the array.
  m_length = length;
  m_fields.number = ref.number;
  return m_fields;
}

// Counterpart of RefFieldsWriter::Of, but it returns an independent object by value. A name that
// was cut on the way in comes back cut.
CARCASS_REF RefOfFields(const CARCASS_REF_FIELDS& fields)
{
  return CARCASS_REF{fields.number, FieldText(fields.name)};
}

// The tables above have internal linkage, so other source files reach them through these
// functions. Each returns a reference to a constexpr object with static storage: it stays valid
// for the whole run, and it can be used during the start-up of other static objects because no
// run-time initialization is involved.
const reclayout::Layout& Number3Layout() { return kNumber3; }
const reclayout::Layout& Number5Layout() { return kNumber5; }
const reclayout::Layout& StoredTareLayout() { return kTare; }
const reclayout::Layout& TaxRateLayout() { return kTax; }
const reclayout::Layout& BarcodeFormatLayout() { return kBarcode; }
const reclayout::Layout& EuroDataLayout() { return kEuro; }
// The date layout has no accessor of its own and is reached through this one, as the nested part
// of the dates entry.
const reclayout::Layout& AddLabelLayout() { return kAddLabel; }
const reclayout::Layout& OperatorLayout() { return kOperator; }
const reclayout::Layout& DiscountLayout() { return kDiscount; }
const reclayout::Layout& PaymentKeyLayout() { return kPayment; }
const reclayout::Layout& AccountRecordLayout() { return kAccount; }
const reclayout::Layout& SecurityLogLayout() { return kSecurityLog; }
const reclayout::Layout& BatchPromotionLayout() { return kPromo; }
const reclayout::Layout& NutrientLayout() { return kNutrient; }
const reclayout::Layout& CarcassRefLayout() { return kRef; }
const reclayout::Layout& OnlineRecordStateLayout() { return kOnlineState; }
const reclayout::Layout& OnlineRecordLayout() { return kOnline; }
const reclayout::Layout& CarcassDataNameLayout() { return kDataName; }
const reclayout::Layout& CarcassAILayout() { return kAI; }
const reclayout::Layout& CarcassLimitsLayout() { return kLimits; }
const reclayout::Layout& TotalsReportConfigLayout() { return kTotals; }
const reclayout::Layout& AccountEntryLayout() { return kAccountEntry; }
const reclayout::Layout& SystemParametersLayout() { return kParameters; }
// A new layout needs its table, its MakeLayout constant and an accessor here; the struct given to
// MakeLayout must be the one named in the table's TZ_LAYOUT macros.
const reclayout::Layout& CarcassSetupLayout() { return kSetup; }

} // namespace sysdata
