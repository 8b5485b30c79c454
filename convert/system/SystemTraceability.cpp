// Traceability records and their binary forms (SystemTraceability.h).
#include "convert/system/SystemTraceability.h"

#include "convert/framework/GenerationIndexes.h"

namespace sysdata {

namespace {

using namespace reclayout;

// Marks a number as stored most significant byte first whatever the row's byte-order code says.
// The record panel below needs it, because it describes P4100 rows.
constexpr BinarySpec kBig = BinaryBytes().Order(ByteOrder::Big);

constexpr FieldDef kDateFields[] = {
  Field("day", TZ_LAYOUT_VALUE(VELDRA_DATE, day)).Binary(BinaryBytes()),
  Field("month", TZ_LAYOUT_VALUE(VELDRA_DATE, month)).Binary(BinaryBytes()),
  Field("year", TZ_LAYOUT_VALUE(VELDRA_DATE, year)).Binary(BinaryBytes()),
};
constexpr Layout kDate = MakeLayout<VELDRA_DATE>("date", kDateFields);

// A second date layout is needed because byte order is set on each member. The panel nests this
// one, and its own slaughter date entry carries no order.
constexpr FieldDef kBigDateFields[] = {
  Field("day", TZ_LAYOUT_VALUE(VELDRA_DATE, day)).Binary(kBig),
  Field("month", TZ_LAYOUT_VALUE(VELDRA_DATE, month)).Binary(kBig),
  Field("year", TZ_LAYOUT_VALUE(VELDRA_DATE, year)).Binary(kBig),
};
constexpr Layout kBigDate = MakeLayout<VELDRA_DATE>("date", kBigDateFields);

using TS = TRAC_SCHEME_STRUCT;
// The entries without a Since belong to both record versions. The seven from "GTIN operation" on
// exist from P5200, and the Initial values (255, 1 and 1) stand for options a P5000 record has no
// bytes for.
constexpr FieldDef kSchemeFields[] = {
  Field("name", TZ_LAYOUT_VALUE(TS, name)).Binary(BinaryBytes()),
  Field("emulation", TZ_LAYOUT_VALUE(TS, emulation)).Binary(BinaryBytes()),
  Field("receipt", TZ_LAYOUT_VALUE(TS, receipt)).Binary(BinaryBytes()),
  Field("counter", TZ_LAYOUT_VALUE(TS, counter)).Binary(BinaryBytes()),
  Field("retained lot number", TZ_LAYOUT_VALUE(TS, retainedLot)).Binary(BinaryBytes()),
  Field("preset mode", TZ_LAYOUT_VALUE(TS, presetMode)).Binary(BinaryBytes()),
  Field("format", TZ_LAYOUT_VALUE(TS, format)).Binary(BinaryBytes()),
  Field("barcode", TZ_LAYOUT_VALUE(TS, barcode)).Binary(BinaryBytes()),
  Field("custom barcode", TZ_LAYOUT_VALUE(TS, customBarcode)).Binary(BinaryBytes()),
  Field("life", TZ_LAYOUT_VALUE(TS, life)).Binary(BinaryBytes()),
  Field("logo type", TZ_LAYOUT_VALUE(TS, logoType)).Binary(BinaryBytes()),
  Field("logo number", TZ_LAYOUT_VALUE(TS, logoNumber)).Binary(BinaryBytes()),
  Field("GTIN operation", TZ_LAYOUT_VALUE(TS, gtinOperation)).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("forced lot entry", TZ_LAYOUT_VALUE(TS, forcedLotEntry)).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("prompt for passport", TZ_LAYOUT_VALUE(TS, promptPassport)).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("passport label format", TZ_LAYOUT_VALUE(TS, passportLabelFormat))
    .Since(gen::kP5200)
    .Initial(255)
    .Binary(BinaryBytes()),
  Field("weight limit operation", TZ_LAYOUT_VALUE(TS, weightLimitOperation))
    .Since(gen::kP5200)
    .Initial(1)
    .Binary(BinaryBytes()),
  Field("wastage", TZ_LAYOUT_VALUE(TS, wastage)).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("expiry date operation", TZ_LAYOUT_VALUE(TS, expiryDateOperation))
    .Since(gen::kP5200)
    .Initial(1)
    .Binary(BinaryBytes()),
};
// Each entry gives the first generation, the record size and the version number. A generation
// without an entry uses the one before it, so P5300 and P6000 keep the P5200 form. SchemeSize must
// follow the same steps.
constexpr RecordVersion kSchemeVersions[] = {
  {gen::kP5000, kSchemeP5000Size, 5000},
  {gen::kP5200, kSchemeP5200Size, 5200},
};
constexpr Layout kScheme = MakeLayout<TS>("traceability scheme", kSchemeFields, kSchemeVersions);

using TR = TRACE_RECORD;
// Wastage and expiry date come before the text, so from P5200 the text starts 8 bytes later. The
// text member has two entries: a fixed kTraceTextChars + 1 bytes up to P5300, and the member's
// full width from P6000. Their generation ranges must not overlap.
constexpr FieldDef kRecordFields[] = {
  Field("lot number", TZ_LAYOUT_VALUE(TR, lot)).Binary(BinaryBytes()),
  Field("GTIN", TZ_LAYOUT_VALUE(TR, gtin)).Binary(BinaryBytes()),
  Field("weight", TZ_LAYOUT_VALUE(TR, weight)).Binary(BinaryBytes()),
  Field("slaughter date", TZ_LAYOUT_VALUE(TR, slaughter)).Nested(kDate).Binary(BinaryBytes()),
  Field("scheme number", TZ_LAYOUT_VALUE(TR, scheme)).Binary(BinaryBytes()),
  Field("wastage", TZ_LAYOUT_VALUE(TR, wastage)).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("expiry date", TZ_LAYOUT_VALUE(TR, expiry)).Nested(kDate).Since(gen::kP5200).Binary(BinaryBytes()),
  Field("text", TZ_LAYOUT_VALUE(TR, text))
    .In(reclayout::kFirstGeneration, gen::kP5300)
    .Binary(BinaryBytes(kTraceTextChars + 1)),
  Field("text", TZ_LAYOUT_VALUE(TR, text)).Since(gen::kP6000).Binary(BinaryBytes()),
};
constexpr RecordVersion kRecordVersions[] = {
  {gen::kP5000, kTraceRecordP5000Size, 5000},
  {gen::kP5200, kTraceRecordP5200Size, 5200},
  {gen::kP6000, kTraceRecordP6000Size, 6000},
};
constexpr Layout kRecord = MakeLayout<TR>("traceability record", kRecordFields, kRecordVersions);

// This layout has no scheme number, wastage or expiry date, so whoever reads a panel row has to
// supply the scheme itself.
constexpr FieldDef kPanelFields[] = {
  Field("lot number", TZ_LAYOUT_VALUE(TR, lot)).Binary(BinaryBytes()),
  Field("GTIN", TZ_LAYOUT_VALUE(TR, gtin)).Binary(kBig),
  Field("weight", TZ_LAYOUT_VALUE(TR, weight)).Binary(kBig),
  Field("slaughter date", TZ_LAYOUT_VALUE(TR, slaughter)).Nested(kBigDate).Binary(BinaryBytes()),
  Field("text", TZ_LAYOUT_VALUE(TR, text)).Binary(BinaryBytes(kTraceTextChars + 1)),
};
constexpr Layout kPanel = MakeLayout<TR>("record panel", kPanelFields);

// A second character of 0 marks a one-character reference. Two-character entries fill both places
// and have no terminator, so they must not be handled as C strings.
constexpr char kRefs[kDataNameRefs][2] = {
  {'0', 0},   {'1', 0},   {'2', 0},   {'2', '2'}, {'2', '3'}, {'2', '4'}, {'2', '5'}, {'3', 0},   {'4', 0},
  {'5', 0},   {'6', 0},   {'7', 0},   {'8', 0},   {'9', 0},   {'A', 0},   {'A', '2'}, {'A', '3'}, {'A', '4'},
  {'A', '5'}, {'A', '6'}, {'A', '7'}, {'A', '8'}, {'A', '9'}, {'B', 0},   {'E', 0},   {'E', '2'}, {'E', '3'},
  {'E', '4'}, {'E', '5'}, {'E', '6'}, {'E', '7'}, {'E', '8'}, {'E', '9'}, {'I', 0},   {'J', 0},   {'L', 0},
  {'Q', 0},   {'T', 0},   {'U', 0},   {'V', 0},   {'W', 0},   {'Y', 0},
};
// Counts the one-character references in kRefs. They are spread through the table (the fourth
// entry is already "22"), so this is not the length of a leading part of it.
constexpr std::size_t kOlderDataNames = 22;

bool IsLeapYear(WORD year)
{
  // The scale's dates know no century rule; kept so that stored expiry
  // dates come out as the scale computes them (the calendar has no
  // 29 February 2100).
  return year % 4 == 0;
}

// The month must be 1 to 12, since it indexes the table directly. AddDaysToDate checks this before
// its loop and keeps it so when it rolls over.
WORD DaysInMonth(WORD month, WORD year)
{
  constexpr WORD kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year))
    return 29;
  return kDays[month - 1];
}

} // namespace

const reclayout::Layout& TraceSchemeLayout() { return kScheme; }
const reclayout::Layout& TraceRecordLayout() { return kRecord; }
const reclayout::Layout& RecordPanelLayout() { return kPanel; }

std::size_t SchemeSize(int generation)
{
  return generation >= gen::kP5200 ? kSchemeP5200Size : kSchemeP5000Size;
}

std::size_t TraceRecordSize(int generation)
{
  // The newest generation is tested first, because P6000 would also pass the P5200 test.
  if (generation >= gen::kP6000)
    return kTraceRecordP6000Size;
  return generation >= gen::kP5200 ? kTraceRecordP5200Size : kTraceRecordP5000Size;
}

// The count leaves out the terminator, for which the record layout up to P5300 adds one byte.
std::size_t TraceTextChars(int generation)
{
  return generation >= gen::kP6000 ? kTraceLongTextChars : kTraceTextChars;
}

std::span<const char[2]> DataNameRefs() { return kRefs; }

// A P6000 object saving down gets the older count, because the older rows have no room for a
// second character.
std::size_t NumberOfDataNames(int generation, bool downgrading)
{
  return generation >= gen::kP6000 && !downgrading ? kDataNameRefs : kOlderDataNames;
}

// Moves month by month to the first of the next month until the remaining days fit. For 30 January
// 2024 plus 35 days, 2 days lead to 1 February, 29 more to 1 March, and the last 4 to 5 March.
VELDRA_DATE AddDaysToDate(VELDRA_DATE date, WORD days)
{
  // A month the table has no length for cannot be counted on from.
  if (date.month < 1 || date.month > 12)
    return date;
  // With zero days the loop never runs, and the date comes back as given, even if its day does not
  // exist in that month.
  unsigned remaining = days;
  while (remaining > 0) {
    const WORD length = DaysInMonth(date.month, date.year);
    // The days up to the first of the next month, as the scale takes them: a byte.
    const auto toNext = static_cast<BYTE>(length - date.day + 1);
    // The comparison is strict so that an exact fit takes the other branch and rolls over: 31
    // January plus 1 has toNext 1, reaches day 32 and becomes 1 February.
    if (toNext > remaining) {
      date.day = static_cast<WORD>(date.day + remaining);
      remaining = 0;
    } else {
      date.day = static_cast<WORD>(date.day + toNext);
      remaining -= toNext;
    }
    // Month and year change here before the next pass, which then takes the length of the new
    // month, with February judged by the new year.
    if (date.day > length) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  return date;
}

} // namespace sysdata
