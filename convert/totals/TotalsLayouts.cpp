// The totals records and the parts of their requests and replies, one table
// each; offsets follow from the rows (see RecordLayout.h).
#include "convert/totals/TotalsLayouts.h"

#include "convert/framework/GenerationIndexes.h"

namespace totals {

namespace {

using namespace reclayout;

// The spec of every plain number here. It gives no byte count, unlike the texts and gaps, which
// state theirs, so the width comes from the member named in the row. Changing a member's type
// therefore changes the record on the wire and moves every row behind it.
constexpr BinarySpec kNumber = BinaryBytes();

// Day, month, year is the order on the wire. The table is nested in other records, so a change
// here moves the fields behind each date in them as well.
constexpr FieldDef kDateFields[] = {
  Field("day", TZ_LAYOUT_VALUE(VELDRA_DATE, day)).Binary(kNumber),
  Field("month", TZ_LAYOUT_VALUE(VELDRA_DATE, month)).Binary(kNumber),
  Field("year", TZ_LAYOUT_VALUE(VELDRA_DATE, year)).Binary(kNumber),
};
// Has to stand before the tables that nest it, since a constexpr layout can only refer to one
// already declared. It gets no accessor below, because it is used only as a part of other records.
constexpr Layout kDate = MakeLayout<VELDRA_DATE>("date", kDateFields);

using DT = VELDRA_DATE_AND_TIME;
// The date goes in as a nested record, so its three numbers are converted one by one and not as a
// single block. The time follows directly behind it.
constexpr FieldDef kDateAndTimeFields[] = {
  Field("date", TZ_LAYOUT_VALUE(DT, date)).Binary(kNumber).Nested(kDate),
  Field("hour", TZ_LAYOUT_VALUE(DT, hour)).Binary(kNumber),
  Field("minute", TZ_LAYOUT_VALUE(DT, minute)).Binary(kNumber),
  Field("second", TZ_LAYOUT_VALUE(DT, second)).Binary(kNumber),
};
constexpr Layout kDateAndTime = MakeLayout<DT>("date and time", kDateAndTimeFields);

// Six numbers; the seconds are converted with the others, so a record in
// network order keeps them.
constexpr FieldDef kDateTimeFields[] = {
  Field("day", TZ_LAYOUT_VALUE(VELDRADATETIME, day)).Binary(kNumber),
  Field("month", TZ_LAYOUT_VALUE(VELDRADATETIME, month)).Binary(kNumber),
  Field("year", TZ_LAYOUT_VALUE(VELDRADATETIME, year)).Binary(kNumber),
  Field("hour", TZ_LAYOUT_VALUE(VELDRADATETIME, hour)).Binary(kNumber),
  Field("minute", TZ_LAYOUT_VALUE(VELDRADATETIME, minute)).Binary(kNumber),
  Field("second", TZ_LAYOUT_VALUE(VELDRADATETIME, second)).Binary(kNumber),
};
// Holds the same six numbers in the same order as kDateAndTime, but flat and from another struct.
// The widths come from the members of each struct, so the two layouts can't stand in for each
// other: the traceability record uses this one for its last update and kDateAndTime for its first
// use.
constexpr Layout kDateTime = MakeLayout<VELDRADATETIME>("date-time", kDateTimeFields);

using G = GRAND_TOT_FIELDS;
// Overrides come before voids here, while the usage and operator records have voids first.
// Swapping such rows leaves the record's size the same, so a size check would not notice, but the
// figures would land under the wrong headings.
constexpr FieldDef kGrandFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(G, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(G, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(G, prepackValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(G, transactions)).Binary(kNumber),
  Field("customers", TZ_LAYOUT_VALUE(G, customers)).Binary(kNumber),
  Field("override value", TZ_LAYOUT_VALUE(G, overrideValue)).Binary(kNumber),
  Field("overrides", TZ_LAYOUT_VALUE(G, overrides)).Binary(kNumber),
  Field("void value", TZ_LAYOUT_VALUE(G, voidValue)).Binary(kNumber),
  Field("voids", TZ_LAYOUT_VALUE(G, voids)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(G, returnValue)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(G, returns)).Binary(kNumber),
  Field("refund value", TZ_LAYOUT_VALUE(G, refundValue)).Binary(kNumber),
  Field("refunds", TZ_LAYOUT_VALUE(G, refunds)).Binary(kNumber),
  Field("discount value", TZ_LAYOUT_VALUE(G, discountValue)).Binary(kNumber),
  Field("discounts", TZ_LAYOUT_VALUE(G, discounts)).Binary(kNumber),
  Field("no-sales", TZ_LAYOUT_VALUE(G, noSales)).Binary(kNumber),
  Field("tax values", TZ_LAYOUT_VALUE(G, taxValues)).Binary(kNumber),
};
// Unlike the machine and system cash records, this one can't nest the usage fields: apart from the
// order of voids and overrides, it ends in tax values where usage goes on with pickups, float and
// paid-outs.
constexpr Layout kGrand = MakeLayout<G>("grand totals", kGrandFields);

using U = USAGE_TOT_FIELDS;
// The common start of the machine and system cash records. A row added, removed or moved here
// shifts local cash and the payment keys in both, so it is right only if both records on the scale
// changed in the same way.
constexpr FieldDef kUsageFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(U, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(U, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(U, prepackValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(U, transactions)).Binary(kNumber),
  Field("customers", TZ_LAYOUT_VALUE(U, customers)).Binary(kNumber),
  Field("void value", TZ_LAYOUT_VALUE(U, voidValue)).Binary(kNumber),
  Field("voids", TZ_LAYOUT_VALUE(U, voids)).Binary(kNumber),
  Field("override value", TZ_LAYOUT_VALUE(U, overrideValue)).Binary(kNumber),
  Field("overrides", TZ_LAYOUT_VALUE(U, overrides)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(U, returnValue)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(U, returns)).Binary(kNumber),
  Field("refund value", TZ_LAYOUT_VALUE(U, refundValue)).Binary(kNumber),
  Field("refunds", TZ_LAYOUT_VALUE(U, refunds)).Binary(kNumber),
  Field("discount value", TZ_LAYOUT_VALUE(U, discountValue)).Binary(kNumber),
  Field("discounts", TZ_LAYOUT_VALUE(U, discounts)).Binary(kNumber),
  Field("no-sales", TZ_LAYOUT_VALUE(U, noSales)).Binary(kNumber),
  Field("pickups", TZ_LAYOUT_VALUE(U, pickups)).Binary(kNumber),
  Field("float value", TZ_LAYOUT_VALUE(U, floatValue)).Binary(kNumber),
  Field("pickup value", TZ_LAYOUT_VALUE(U, pickupValue)).Binary(kNumber),
  Field("paid-outs", TZ_LAYOUT_VALUE(U, paidOuts)).Binary(kNumber),
  Field("paid-out value", TZ_LAYOUT_VALUE(U, paidOutValue)).Binary(kNumber),
  Field("received on account", TZ_LAYOUT_VALUE(U, receivedOnAccount)).Binary(kNumber),
};
// Used in two ways: nested in kMachine and kCash, and on its own through UsageTotalsLayout.
constexpr Layout kUsage = MakeLayout<U>("usage totals", kUsageFields);

using O = OPER_TOT_FIELDS;
// These are the usage fields in the same order with two more between them: the training value
// after the prepack value, and the receipt items after the transactions. Because the additions
// fall in the middle, the record can't nest kUsage and has to list each row itself. A change to
// the usage rows does not reach this table.
constexpr FieldDef kOperatorFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(O, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(O, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(O, prepackValue)).Binary(kNumber),
  Field("training value", TZ_LAYOUT_VALUE(O, trainingValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(O, transactions)).Binary(kNumber),
  Field("receipt items", TZ_LAYOUT_VALUE(O, receiptItems)).Binary(kNumber),
  Field("customers", TZ_LAYOUT_VALUE(O, customers)).Binary(kNumber),
  Field("void value", TZ_LAYOUT_VALUE(O, voidValue)).Binary(kNumber),
  Field("voids", TZ_LAYOUT_VALUE(O, voids)).Binary(kNumber),
  Field("override value", TZ_LAYOUT_VALUE(O, overrideValue)).Binary(kNumber),
  Field("overrides", TZ_LAYOUT_VALUE(O, overrides)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(O, returnValue)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(O, returns)).Binary(kNumber),
  Field("refund value", TZ_LAYOUT_VALUE(O, refundValue)).Binary(kNumber),
  Field("refunds", TZ_LAYOUT_VALUE(O, refunds)).Binary(kNumber),
  Field("discount value", TZ_LAYOUT_VALUE(O, discountValue)).Binary(kNumber),
  Field("discounts", TZ_LAYOUT_VALUE(O, discounts)).Binary(kNumber),
  Field("no-sales", TZ_LAYOUT_VALUE(O, noSales)).Binary(kNumber),
  Field("pickups", TZ_LAYOUT_VALUE(O, pickups)).Binary(kNumber),
  Field("float value", TZ_LAYOUT_VALUE(O, floatValue)).Binary(kNumber),
  Field("pickup value", TZ_LAYOUT_VALUE(O, pickupValue)).Binary(kNumber),
  Field("paid-outs", TZ_LAYOUT_VALUE(O, paidOuts)).Binary(kNumber),
  Field("paid-out value", TZ_LAYOUT_VALUE(O, paidOutValue)).Binary(kNumber),
  Field("received on account", TZ_LAYOUT_VALUE(O, receivedOnAccount)).Binary(kNumber),
  Field("local cash", TZ_LAYOUT_VALUE(O, localCash)).Binary(kNumber),
  Field("payment-key values", TZ_LAYOUT_VALUE(O, paymentValues)).Binary(kNumber),
  Field("payment-key counts", TZ_LAYOUT_VALUE(O, paymentCounts)).Binary(kNumber),
};
// The record ends like the machine one: local cash, then all payment-key values, then all
// payment-key counts. Values and counts are two separate runs, so the value and the count of one
// key do not lie side by side.
constexpr Layout kOperator = MakeLayout<O>("operator totals", kOperatorFields);

using M = MACH_TOT_FIELDS;
// The nested usage block comes first, so local cash starts exactly where the usage layout ends.
constexpr FieldDef kMachineFields[] = {
  Field("usage", TZ_LAYOUT_VALUE(M, usage)).Binary(kNumber).Nested(kUsage),
  Field("local cash", TZ_LAYOUT_VALUE(M, localCash)).Binary(kNumber),
  Field("payment-key values", TZ_LAYOUT_VALUE(M, paymentValues)).Binary(kNumber),
  Field("payment-key counts", TZ_LAYOUT_VALUE(M, paymentCounts)).Binary(kNumber),
};
constexpr Layout kMachine = MakeLayout<M>("machine totals", kMachineFields);

using C = CASH_TOT_FIELDS;
// The machine record's four rows followed by the declared amounts. As the addition is at the end,
// the rows before it keep the offsets they have in a machine record, provided the members have the
// same types.
constexpr FieldDef kCashFields[] = {
  Field("usage", TZ_LAYOUT_VALUE(C, usage)).Binary(kNumber).Nested(kUsage),
  Field("local cash", TZ_LAYOUT_VALUE(C, localCash)).Binary(kNumber),
  Field("payment-key values", TZ_LAYOUT_VALUE(C, paymentValues)).Binary(kNumber),
  Field("payment-key counts", TZ_LAYOUT_VALUE(C, paymentCounts)).Binary(kNumber),
  Field("declared amounts", TZ_LAYOUT_VALUE(C, declared)).Binary(kNumber),
};
constexpr Layout kCash = MakeLayout<C>("system cash totals", kCashFields);

using H = HOURLY_TOT_FIELDS;
// The same five figures, in the same order, that open the grand, usage and department records. The
// half hour itself is not among them, so it has to come from outside this record.
constexpr FieldDef kHourlyFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(H, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(H, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(H, prepackValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(H, transactions)).Binary(kNumber),
  Field("customers", TZ_LAYOUT_VALUE(H, customers)).Binary(kNumber),
};
constexpr Layout kHourly = MakeLayout<H>("half-hourly totals", kHourlyFields);

using GR = GROUP_TOT_FIELDS;
// There is no customer count here: the return value follows the transactions directly. Values come
// first and weights and items later, so the figures of one kind, such as counter value and counter
// weight, are not neighbours.
constexpr FieldDef kGroupFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(GR, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(GR, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(GR, prepackValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(GR, transactions)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(GR, returnValue)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(GR, returns)).Binary(kNumber),
  Field("sales weight", TZ_LAYOUT_VALUE(GR, salesWeight)).Binary(kNumber),
  Field("sales", TZ_LAYOUT_VALUE(GR, sales)).Binary(kNumber),
  Field("counter weight", TZ_LAYOUT_VALUE(GR, counterWeight)).Binary(kNumber),
  Field("counter items", TZ_LAYOUT_VALUE(GR, counterItems)).Binary(kNumber),
  Field("prepack weight", TZ_LAYOUT_VALUE(GR, prepackWeight)).Binary(kNumber),
  Field("prepack items", TZ_LAYOUT_VALUE(GR, prepackItems)).Binary(kNumber),
  Field("return weight", TZ_LAYOUT_VALUE(GR, returnWeight)).Binary(kNumber),
  Field("return items", TZ_LAYOUT_VALUE(GR, returnItems)).Binary(kNumber),
};
constexpr Layout kGroup = MakeLayout<GR>("group totals", kGroupFields);

using D = DEPT_TOT_FIELDS;
// The group rows with a customer count added after the transactions. That one row moves everything
// from the return value on, so a department record read with the group layout would go wrong from
// its fifth field.
constexpr FieldDef kDepartmentFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(D, salesValue)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(D, counterValue)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(D, prepackValue)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(D, transactions)).Binary(kNumber),
  Field("customers", TZ_LAYOUT_VALUE(D, customers)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(D, returnValue)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(D, returns)).Binary(kNumber),
  Field("sales weight", TZ_LAYOUT_VALUE(D, salesWeight)).Binary(kNumber),
  Field("sales", TZ_LAYOUT_VALUE(D, sales)).Binary(kNumber),
  Field("counter weight", TZ_LAYOUT_VALUE(D, counterWeight)).Binary(kNumber),
  Field("counter items", TZ_LAYOUT_VALUE(D, counterItems)).Binary(kNumber),
  Field("prepack weight", TZ_LAYOUT_VALUE(D, prepackWeight)).Binary(kNumber),
  Field("prepack items", TZ_LAYOUT_VALUE(D, prepackItems)).Binary(kNumber),
  Field("return weight", TZ_LAYOUT_VALUE(D, returnWeight)).Binary(kNumber),
  Field("return items", TZ_LAYOUT_VALUE(D, returnItems)).Binary(kNumber),
};
constexpr Layout kDepartment = MakeLayout<D>("department totals", kDepartmentFields);

// The count comes before the value, the reverse of the discount pair in the grand, usage and
// operator records.
constexpr FieldDef kDiscountFields[] = {
  Field("discounts", TZ_LAYOUT_VALUE(DISC_TOT_FIELDS, discounts)).Binary(kNumber),
  Field("discount value", TZ_LAYOUT_VALUE(DISC_TOT_FIELDS, discountValue)).Binary(kNumber),
};
constexpr Layout kDiscount = MakeLayout<DISC_TOT_FIELDS>("discount totals", kDiscountFields);

using HA = HAND_TOT_FIELDS;
// Ordered by kind, each with its value, weight and items together: sales, counter, prepack,
// return. The counts of transactions and returns close the record. It has as many rows as the
// group record, fourteen, but in another order, so the two must not be exchanged.
constexpr FieldDef kHandFields[] = {
  Field("sales value", TZ_LAYOUT_VALUE(HA, salesValue)).Binary(kNumber),
  Field("sales weight", TZ_LAYOUT_VALUE(HA, salesWeight)).Binary(kNumber),
  Field("sales items", TZ_LAYOUT_VALUE(HA, salesItems)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(HA, counterValue)).Binary(kNumber),
  Field("counter weight", TZ_LAYOUT_VALUE(HA, counterWeight)).Binary(kNumber),
  Field("counter items", TZ_LAYOUT_VALUE(HA, counterItems)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(HA, prepackValue)).Binary(kNumber),
  Field("prepack weight", TZ_LAYOUT_VALUE(HA, prepackWeight)).Binary(kNumber),
  Field("prepack items", TZ_LAYOUT_VALUE(HA, prepackItems)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(HA, returnValue)).Binary(kNumber),
  Field("return weight", TZ_LAYOUT_VALUE(HA, returnWeight)).Binary(kNumber),
  Field("return items", TZ_LAYOUT_VALUE(HA, returnItems)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(HA, transactions)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(HA, returns)).Binary(kNumber),
};
constexpr Layout kHand = MakeLayout<HA>("transaction-type totals", kHandFields);

// The key converts as one unsigned 64-bit number: on the wire in network
// order the department is its first byte.
constexpr FieldDef kPLUFields[] = {
  Field("PLU key", TZ_LAYOUT_VALUE(PLUTOTS, key)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(PLUTOTS, transactions)).Binary(kNumber),
  Field("counter value", TZ_LAYOUT_VALUE(PLUTOTS, counterValue)).Binary(kNumber),
  Field("counter weight", TZ_LAYOUT_VALUE(PLUTOTS, counterWeight)).Binary(kNumber),
  Field("counter items", TZ_LAYOUT_VALUE(PLUTOTS, counterItems)).Binary(kNumber),
  Field("sales value", TZ_LAYOUT_VALUE(PLUTOTS, salesValue)).Binary(kNumber),
  Field("sales weight", TZ_LAYOUT_VALUE(PLUTOTS, salesWeight)).Binary(kNumber),
  Field("sales", TZ_LAYOUT_VALUE(PLUTOTS, sales)).Binary(kNumber),
  Field("prepack value", TZ_LAYOUT_VALUE(PLUTOTS, prepackValue)).Binary(kNumber),
  Field("prepack weight", TZ_LAYOUT_VALUE(PLUTOTS, prepackWeight)).Binary(kNumber),
  Field("prepack items", TZ_LAYOUT_VALUE(PLUTOTS, prepackItems)).Binary(kNumber),
  Field("return value", TZ_LAYOUT_VALUE(PLUTOTS, returnValue)).Binary(kNumber),
  Field("return weight", TZ_LAYOUT_VALUE(PLUTOTS, returnWeight)).Binary(kNumber),
  Field("return items", TZ_LAYOUT_VALUE(PLUTOTS, returnItems)).Binary(kNumber),
  Field("returns", TZ_LAYOUT_VALUE(PLUTOTS, returns)).Binary(kNumber),
  Field("promotion value", TZ_LAYOUT_VALUE(PLUTOTS, promoValue)).Binary(kNumber),
  Field("promotion cost", TZ_LAYOUT_VALUE(PLUTOTS, promoCost)).Binary(kNumber),
  Field("promotion weight", TZ_LAYOUT_VALUE(PLUTOTS, promoWeight)).Binary(kNumber),
  Field("promotion items", TZ_LAYOUT_VALUE(PLUTOTS, promoItems)).Binary(kNumber),
  Field("promotion count", TZ_LAYOUT_VALUE(PLUTOTS, promoCount)).Since(gen::kP7200).Binary(kNumber),
  Field("override value", TZ_LAYOUT_VALUE(PLUTOTS, overrideValue)).Binary(kNumber),
  Field("override weight", TZ_LAYOUT_VALUE(PLUTOTS, overrideWeight)).Binary(kNumber),
  Field("override items", TZ_LAYOUT_VALUE(PLUTOTS, overrideItems)).Binary(kNumber),
  Field("overrides", TZ_LAYOUT_VALUE(PLUTOTS, overrides)).Binary(kNumber),
};
// Each entry gives the first generation it holds for, the size in bytes and the version number.
// The step from 108 to 112 is the promotion count, the one row marked as starting with kP7200,
// which makes it 4 bytes wide. A new row needs its own generation mark and a matching size here,
// or rows and sizes disagree.
constexpr RecordVersion kPLURecords[] = {{gen::kP5000, 108, 11}, {gen::kP7200, 112, 7200}};
// One layout serves the converters of all generations. The rows behind the promotion count, from
// the override value on, lie 4 bytes further back from kP7200, so offsets have to be taken for a
// generation and can't be kept as fixed numbers.
constexpr Layout kPLU = MakeLayout<PLUTOTS>("PLU totals", kPLUFields, kPLURecords);

using S = SECURITY_STRUC;
// The four runs of sequence numbers come first and the dates last. Only Z and Z2 have clear dates;
// X and X2 have just their sequence numbers.
constexpr FieldDef kSecurityFields[] = {
  Field("X sequence numbers", TZ_LAYOUT_VALUE(S, xSequence)).Binary(kNumber),
  Field("Z sequence numbers", TZ_LAYOUT_VALUE(S, zSequence)).Binary(kNumber),
  Field("X2 sequence numbers", TZ_LAYOUT_VALUE(S, x2Sequence)).Binary(kNumber),
  Field("Z2 sequence numbers", TZ_LAYOUT_VALUE(S, z2Sequence)).Binary(kNumber),
  Field("Z clear dates", TZ_LAYOUT_VALUE(S, zClear)).Binary(kNumber).Nested(kDateAndTime),
  Field("Z2 clear dates", TZ_LAYOUT_VALUE(S, z2Clear)).Binary(kNumber).Nested(kDateAndTime),
};
// Each date converts through the nested date-and-time layout, so a change to that layout also
// changes this record's size.
constexpr Layout kSecurity = MakeLayout<S>("security report", kSecurityFields);

// P5200 keeps the slaughter date where P5000 kept the expiry date, which
// moves behind the fields P5200 adds.
using T = TRACE_TOTALS;
// The expiry date has two rows for one member: one for kP5000 alone, in the middle, and one from
// kP5200 on, at the end. Their ranges don't overlap, so a generation fills the member once. The
// slaughter date starts with the generation in which the first row stops and takes its place, so
// the counter weight behind them keeps its offset.
constexpr FieldDef kTraceFields[] = {
  Field("lot number", TZ_LAYOUT_VALUE(T, lotNumber)).Binary(BinaryBytes(31)),
  Field("GTIN", TZ_LAYOUT_VALUE(T, gtin)).Binary(kNumber),
  Field("sales value", TZ_LAYOUT_VALUE(T, salesValue)).Binary(kNumber),
  Field("weight", TZ_LAYOUT_VALUE(T, weight)).Binary(kNumber),
  Field("pre-weighed weight", TZ_LAYOUT_VALUE(T, preWeighed)).Binary(kNumber),
  Field("items", TZ_LAYOUT_VALUE(T, items)).Binary(kNumber),
  Field("transactions", TZ_LAYOUT_VALUE(T, transactions)).Binary(kNumber),
  Field("last update", TZ_LAYOUT_VALUE(T, lastUpdate)).Binary(kNumber).Nested(kDateTime),
  Field("weight limit", TZ_LAYOUT_VALUE(T, weightLimit)).Binary(kNumber),
  Field("expiry date", TZ_LAYOUT_VALUE(T, expiry)).In(gen::kP5000, gen::kP5000).Binary(kNumber).Nested(kDate),
  Field("slaughter date", TZ_LAYOUT_VALUE(T, slaughter)).Since(gen::kP5200).Binary(kNumber).Nested(kDate),
  Field("counter weight", TZ_LAYOUT_VALUE(T, counterWeight)).Binary(kNumber),
  Field("prepack weight", TZ_LAYOUT_VALUE(T, prepackWeight)).Binary(kNumber),
  Field("weight used", TZ_LAYOUT_VALUE(T, weightUsed)).Binary(kNumber),
  Field("traceability scheme", TZ_LAYOUT_VALUE(T, scheme)).Binary(kNumber),
  Field("pre-weighed return", TZ_LAYOUT_VALUE(T, preWeighedReturn)).Since(gen::kP5200).Binary(kNumber),
  Field("wastage", TZ_LAYOUT_VALUE(T, wastage)).Since(gen::kP5200).Binary(kNumber),
  Field("first used", TZ_LAYOUT_VALUE(T, firstUsed)).Since(gen::kP5200).Binary(kNumber).Nested(kDateAndTime),
  Field("expiry date", TZ_LAYOUT_VALUE(T, expiry)).Since(gen::kP5200).Binary(kNumber).Nested(kDate),
};
// The record grows by 24 bytes, from 98 to 122. The slaughter date adds nothing to that, since it
// replaces a date of the same layout; the growth is the pre-weighed return, the wastage, the
// first-used time and the expiry date at its new place.
constexpr RecordVersion kTraceRecords[] = {{gen::kP5000, 98, 5000}, {gen::kP5200, 122, 5200}};
// A receiver has to pick size and version for the same generation as the rows: 98 bytes read with
// the kP5200 rows would end before the wastage, first-used or expiry fields were complete.
constexpr Layout kTrace = MakeLayout<T>("traceability totals", kTraceFields, kTraceRecords);

using P = PACK_RUN_TOT_STRUC;
// The two texts have fixed widths, 31 and 9 bytes, so the reference number starts at offset 40
// however short the texts are.
constexpr FieldDef kPackRunFields[] = {
  Field("order number", TZ_LAYOUT_VALUE(P, orderNumber)).Binary(BinaryBytes(31)),
  Field("customer reference", TZ_LAYOUT_VALUE(P, customerRef)).Binary(BinaryBytes(9)),
  Field("reference", TZ_LAYOUT_VALUE(P, reference)).Binary(kNumber),
  Field("tare", TZ_LAYOUT_VALUE(P, tare)).Binary(kNumber),
  Field("net weight", TZ_LAYOUT_VALUE(P, netWeight)).Binary(kNumber),
  Field("items", TZ_LAYOUT_VALUE(P, items)).Binary(kNumber),
  Field("level counts", TZ_LAYOUT_VALUE(P, levelCounts)).Binary(kNumber),
  Field("level 3 weight", TZ_LAYOUT_VALUE(P, level3Weight)).Binary(kNumber),
  Field("level 3 value", TZ_LAYOUT_VALUE(P, level3Value)).Binary(kNumber),
};
// The level counts share one row, while the weight and the value of level 3 have a row each at the
// end of the record.
constexpr Layout kPackRun = MakeLayout<P>("completed pack run", kPackRunFields);

// This head and the two after it fill the same REPLY_HEAD struct, each to a different extent. Here
// only the period is read, so index and lastIndex say nothing about the reply.
constexpr FieldDef kPeriodHeadFields[] = {
  Field("period", TZ_LAYOUT_VALUE(REPLY_HEAD, period)).Binary(kNumber),
};
constexpr Layout kPeriodHead = MakeLayout<REPLY_HEAD>("period head", kPeriodHeadFields);

// The form for replies that belong to a series: it carries both the index of this record and the
// last one, so a reader can tell how far the series goes.
constexpr FieldDef kIndexedHeadFields[] = {
  Field("period", TZ_LAYOUT_VALUE(REPLY_HEAD, period)).Binary(kNumber),
  Field("index", TZ_LAYOUT_VALUE(REPLY_HEAD, index)).Binary(kNumber),
  Field("last index", TZ_LAYOUT_VALUE(REPLY_HEAD, lastIndex)).Binary(kNumber),
};
constexpr Layout kIndexedHead = MakeLayout<REPLY_HEAD>("indexed head", kIndexedHeadFields);

// The transaction type is stored in the member called index. The last index has no row here, so it
// must not be used to end a loop after reading this head.
constexpr FieldDef kTypedHeadFields[] = {
  Field("period", TZ_LAYOUT_VALUE(REPLY_HEAD, period)).Binary(kNumber),
  Field("transaction type", TZ_LAYOUT_VALUE(REPLY_HEAD, index)).Binary(kNumber),
};
// It differs from the indexed head in length, so the totals behind it start earlier; reading a
// reply with the wrong head would shift every figure.
constexpr Layout kTypedHead = MakeLayout<REPLY_HEAD>("typed head", kTypedHeadFields);

// A request starts with a key made of a lot number and two numbers. The gaps have no member but
// still take their bytes, which keeps the rows behind them in place. With 31 bytes for the lot
// number, the two key numbers need 8 together for the key to fill 39 bytes, the length of the gap
// that follows it and of the "key asked" gap in the reply.
constexpr FieldDef kTraceRequestFields[] = {
  Field("lot number", TZ_LAYOUT_VALUE(TRACE_REQUEST, lotNumber)).Binary(BinaryBytes(31)),
  Field("first key number", TZ_LAYOUT_VALUE(TRACE_REQUEST, first)).Binary(kNumber),
  Field("second key number", TZ_LAYOUT_VALUE(TRACE_REQUEST, second)).Binary(kNumber),
  Gap("unused").Binary(BinaryBytes(39)),
  Field("since", TZ_LAYOUT_VALUE(TRACE_REQUEST, since)).Binary(kNumber).Nested(kDateTime),
  Field("first request", TZ_LAYOUT_VALUE(TRACE_REQUEST, firstRequest)).Binary(kNumber),
  Gap("end flag place").Binary(BinaryBytes(1)),
};
constexpr Layout kTraceRequest = MakeLayout<TRACE_REQUEST>("traceability request", kTraceRequestFields);

// The next key has the same three parts in the same order as the key of the request, so it can be
// carried over field by field. It starts at offset 39, behind the key asked, and its lot number
// ends at 70. If the two key numbers take 8 bytes, the end flag lies at 39 + 39 + 13 = 91.
constexpr FieldDef kTraceReplyHeadFields[] = {
  Gap("key asked").Binary(BinaryBytes(39)),
  Field("next lot number", TZ_LAYOUT_VALUE(TRACE_REPLY_HEAD, lotNumber)).Binary(BinaryBytes(31)),
  Field("next first key number", TZ_LAYOUT_VALUE(TRACE_REPLY_HEAD, first)).Binary(kNumber),
  Field("next second key number", TZ_LAYOUT_VALUE(TRACE_REPLY_HEAD, second)).Binary(kNumber),
  Gap("unused").Binary(BinaryBytes(13)),
  Field("end flag", TZ_LAYOUT_VALUE(TRACE_REPLY_HEAD, endFlag)).Binary(kNumber),
};
// The head is skipped as a whole to reach the traceability record, so its gaps count towards its
// size just as the fields do.
constexpr Layout kTraceReplyHead = MakeLayout<TRACE_REPLY_HEAD>("traceability reply head", kTraceReplyHeadFields);

// The gap sizes have to fit the offsets in the row names. For the first fill to start at 13, the
// two run numbers must take 4 bytes, as 4 + 9 = 13. For the second to start at 53, the first fill
// must take 8, as 13 + 8 + 32 = 53. Changing the type of one of these members means changing the
// gap behind it too.
constexpr FieldDef kPackRunRequestFields[] = {
  Field("first run", TZ_LAYOUT_VALUE(PACK_RUN_REQUEST, firstRun)).Binary(kNumber),
  Field("last run", TZ_LAYOUT_VALUE(PACK_RUN_REQUEST, lastRun)).Binary(kNumber),
  Gap("unused before 13").Binary(BinaryBytes(9)),
  Field("fill at 13", TZ_LAYOUT_VALUE(PACK_RUN_REQUEST, fill13)).Binary(kNumber),
  Gap("unused before 53").Binary(BinaryBytes(32)),
  Field("fill at 53", TZ_LAYOUT_VALUE(PACK_RUN_REQUEST, fill53)).Binary(kNumber),
  Gap("unused before the index").Binary(BinaryBytes(1)),
  Field("run index", TZ_LAYOUT_VALUE(PACK_RUN_REQUEST, runIndex)).Binary(kNumber),
};
constexpr Layout kPackRunRequest = MakeLayout<PACK_RUN_REQUEST>("pack-run request", kPackRunRequestFields);

// Only the value is kept; the gap puts it at offset 2. The group and item in the reply are not
// read, so this layout can't tell which setting was answered.
constexpr FieldDef kConfigReplyFields[] = {
  Gap("group and item").Binary(BinaryBytes(2)),
  Field("value", TZ_LAYOUT_VALUE(CONFIG_REPLY, value)).Binary(kNumber),
};
constexpr Layout kConfigReply = MakeLayout<CONFIG_REPLY>("configuration reply", kConfigReplyFields);

// The capacity takes the first 3 bytes and is passed over, which puts the weight decimals at
// offset 3.
constexpr FieldDef kCapacityReplyFields[] = {
  Gap("capacity").Binary(BinaryBytes(3)),
  Field("weight decimals", TZ_LAYOUT_VALUE(CAPACITY_REPLY, weightDecimals)).Binary(kNumber),
};
constexpr Layout kCapacityReply = MakeLayout<CAPACITY_REPLY>("capacity reply", kCapacityReplyFields);

} // namespace

// The layouts are constexpr objects of this file with static lifetime, so the references returned
// here stay valid for the whole run and can be kept. They also need no start-up code, so other
// static objects may use them while they are being set up.
const reclayout::Layout& DateAndTimeLayout() { return kDateAndTime; }
const reclayout::Layout& DateTimeLayout() { return kDateTime; }
const reclayout::Layout& GrandTotalsLayout() { return kGrand; }
const reclayout::Layout& UsageTotalsLayout() { return kUsage; }
const reclayout::Layout& OperatorTotalsLayout() { return kOperator; }
const reclayout::Layout& MachineTotalsLayout() { return kMachine; }
const reclayout::Layout& CashTotalsLayout() { return kCash; }
const reclayout::Layout& HourlyTotalsLayout() { return kHourly; }
const reclayout::Layout& GroupTotalsLayout() { return kGroup; }
const reclayout::Layout& DepartmentTotalsLayout() { return kDepartment; }
const reclayout::Layout& DiscountTotalsLayout() { return kDiscount; }
const reclayout::Layout& HandTotalsLayout() { return kHand; }
// The same object is returned for every generation; the caller's generation decides whether the
// promotion count takes part and whether 108 or 112 bytes apply.
const reclayout::Layout& PLUTotalsLayout() { return kPLU; }
const reclayout::Layout& SecurityLayout() { return kSecurity; }
// As with the PLU layout, the generation has to come from the caller: it decides which of the two
// expiry rows is used.
const reclayout::Layout& TraceTotalsLayout() { return kTrace; }
const reclayout::Layout& PackRunTotalsLayout() { return kPackRun; }
// The next three give different views of one struct, so the choice must follow the kind of reply
// being read.
const reclayout::Layout& PeriodHeadLayout() { return kPeriodHead; }
const reclayout::Layout& IndexedHeadLayout() { return kIndexedHead; }
const reclayout::Layout& TypedHeadLayout() { return kTypedHead; }
const reclayout::Layout& TraceRequestLayout() { return kTraceRequest; }
const reclayout::Layout& TraceReplyHeadLayout() { return kTraceReplyHead; }
// A layout for building a request, where the one for pack-run totals above reads the record that
// comes back.
const reclayout::Layout& PackRunRequestLayout() { return kPackRunRequest; }
const reclayout::Layout& ConfigReplyLayout() { return kConfigReply; }
const reclayout::Layout& CapacityReplyLayout() { return kCapacityReply; }

} // namespace totals
