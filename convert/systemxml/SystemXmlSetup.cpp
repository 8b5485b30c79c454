// The system set-up of the XML generations (see SystemXmlSetup.h).
#include "convert/systemxml/SystemXmlSetup.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/XmlCodec.h"
#include "convert/systemxml/SystemXmlNames.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace sysxml {

namespace {

using namespace reclayout;
using namespace sysxml::names;
using S = sysdata::XML_SYSTEM_SETUP;

// The promotion label format of a set-up that names none.
constexpr BYTE kNoPromoLabelFormat = 255;

// Rows in the order of the host record; the XML order is the children's.
constexpr FieldDef kSetupFields[] = {
  Field("account entry", TZ_LAYOUT_VALUE(S, accountEntry)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlAccountEntryStr, xmlTypeStr, 1).Bounds(0, 0, 1)),
  Field("two periods", TZ_LAYOUT_VALUE(S, twoPeriods)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlTwoPeriodsStr, 2).Bounds(1, 0, 1)),
  Field("cashing up", TZ_LAYOUT_VALUE(S, cashingUp)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlCashingUpStr, 3).Bounds(0, 0, 2)),
  Field("detail cash", TZ_LAYOUT_VALUE(S, detailCash)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlDetailCashStr, 4).Bounds(0, 0, 1)),
  Field("product totals", TZ_LAYOUT_VALUE(S, productTotals)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlProductTotalsStr, 5).Bounds(1, 0, 1)),
  Field("pack-run totals", TZ_LAYOUT_VALUE(S, packRunTotals)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlPackRunTotalsStr, 6).Bounds(0, 0, 1)),
  Field("hide values", TZ_LAYOUT_VALUE(S, hideValues)).Since(gen::kP7400).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReportConfigStr, xmlHideValuesStr, 7).Bounds(0, 0, 1)),
  Field("receipt total weight printing", TZ_LAYOUT_VALUE(S, receiptTotalWeightPrinting)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlReceiptTotalWeightPrintingStr, xmlValStr, 8).Bounds(0, 0, 1)),
  Field("last subtotal display", TZ_LAYOUT_VALUE(S, lastSubtotalDisplay)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLastSubtotalDisplayStr, xmlValStr, 9).Bounds(0, 0, 1)),
  Field("product locked in prepack", TZ_LAYOUT_VALUE(S, productLockedInPrepack)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlProductLockedInPrepackStr, xmlValStr, 10).Bounds(1, 0, 1)),
  Field("security log level", TZ_LAYOUT_VALUE(S, securityLogLevel)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSecurityLogLevelStr, xmlValStr, 11).Bounds(9, 0, 9)),
  Field("subtotal receipts", TZ_LAYOUT_VALUE(S, subtotalReceipts)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSubtotalReceiptsStr, xmlTypeStr, 12).Bounds(1, 0, 2)),
  Field("customer numbers", TZ_LAYOUT_VALUE(S, customerNumbers)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlCustomerNumbersStr, xmlTypeStr, 13).Bounds(0, 0, 1)),
  Field("auto log-off time-out", TZ_LAYOUT_VALUE(S, autoLogOffTimeout)).Since(gen::kP7200).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlAutoLogOffTimeoutStr, xmlValStr, 14).Bounds(0, 0, 60)),
  // The wire has the label format first; the file the barcode format.
  Field("promotion label format", TZ_LAYOUT_VALUE(S, promoLabelFormat)).Since(gen::kP7300)
    .Initial(kNoPromoLabelFormat).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPromoLabelFormatStr, xmlValStr, 16)
           .Bounds(kNoPromoLabelFormat, BYTE{0}, BYTE{255})
           .MaxLimit(kLabelFormatLimit)),
  Field("promotion barcode format", TZ_LAYOUT_VALUE(S, promoBarcodeFormat)).Since(gen::kP7300).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPromoBarcodeFormatStr, xmlValStr, 15).Bounds(0, 0, 255).MaxLimit(kBarcodeFormatLimit)),
  Field("PLU transaction interlock", TZ_LAYOUT_VALUE(S, pluTransInterlock)).Since(gen::kP7300).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPluTransInterlockStr, xmlValStr, 17).Bounds(0, 0, 1)),
  Field("largest manual tare", TZ_LAYOUT_VALUE(S, maxManualTare)).Since(gen::kP7700).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlMaxManualTareStr, xmlValStr, 18).Bounds(0, 0, 99950)),
};

// P7000 and P7100 answer the version of P6400's record.
constexpr RecordVersion kSetupRecords[] = {
  {gen::kP7000, 12, 6400}, {gen::kP7200, 13, 7200}, {gen::kP7300, 16, 7300},
  {gen::kP7400, 17, 7400}, {gen::kP7700, 21, 7700},
};

// One table serves both the XML section and the host record, so a change to a field row affects
// both. The record lengths must follow the rows: 12 bytes at P7000, 13 once the log-off time-out
// joins, 16 with the three P7300 fields, 17 with hide values.
constexpr Layout kSetupLayout =
  MakeLayout<S>("system set-up", kSetupFields, kSetupRecords, XmlSection{xmlSystemSetupStr, nullptr});

// The P6400 block: the account entry, seven carcass bytes, then the eleven
// settings that follow the account entry in the record (hide values is P7400's).
constexpr std::size_t kOtherSettingsAt = 8;
// The order here is the byte order of the block, so entry i belongs at byte 8 + i:
// securityLogLevel is entry 8 and sits at byte 16, customerNumbers is entry 10 and sits at byte
// 18. Moving an entry would exchange settings in database files without any error.
constexpr BYTE S::*kOtherSettings[] = {
  &S::twoPeriods,          &S::cashingUp,
  &S::detailCash,          &S::productTotals,
  &S::packRunTotals,       &S::receiptTotalWeightPrinting,
  &S::lastSubtotalDisplay, &S::productLockedInPrepack,
  &S::securityLogLevel,    &S::subtotalReceipts,
  &S::customerNumbers,
};
// With eleven settings from byte 8 the block needs at least 19 bytes; the two copying loops below
// rely on this and check nothing themselves.
static_assert(kOtherSettingsAt + std::size(kOtherSettings) <= sizeof(sysdata::DATABASE_FORMS::systemParameterBlock));

} // namespace

const Layout& XmlSystemSetupLayout()
{
  return kSetupLayout;
}

// The form decides which fields are written, so an object saved in an older form leaves out the
// later ones. The whole set-up counts as one progress step.
void WriteSystemSetup(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  WriteXmlSection(context.Writer(), kSetupLayout, data.xml.setup, context.Form());
  context.Written();
}

void LoadSystemSetup(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  // Read into a copy: a document abandoned half-way changes nothing.
  S setup = data.xml.setup;
  const int object = context.ObjectGeneration();
  // This must come before the read. A P7200 document has no promotion label format, so a P7300
  // object starts from 255, no format, instead of keeping what an earlier load left in the copy.
  if (context.Form() < object)
    SetAddedFieldsInitial(kSetupLayout, setup, context.Form(), object);
  // 255 stands for no promotion label format: bounded by the highest label
  // format like a number, it would become that format on the first reading.
  const Limits& named = context.Named();
  // Only the label format limit is replaced, by 255; other names still go to the context's limits.
  // The lambda holds a reference to those limits, so it must not outlive this call.
  const Limits limits = [&named](std::string_view name) -> std::optional<ULONGLONG> {
    if (name == kLabelFormatLimit)
      return kNoPromoLabelFormat;
    return named(name);
  };
  ReadXmlSection(context.Reader(), kSetupLayout, &setup, sizeof setup, context.Form(), limits, context.Step());
  // The real bound is applied here, after the read, with 255 let through. If the highest label
  // format were 40, a value of 60 would become 40 while 255 would stay 255.
  if (setup.promoLabelFormat != kNoPromoLabelFormat)
    setup.promoLabelFormat = std::min(setup.promoLabelFormat, context.HighestLabelFormat());
  // Goes by the object's generation, not the form, and still works on the copy, so data changes
  // only in the assignment that follows.
  KeepHeldValues(kSetupLayout, setup, object);
  data.xml.setup = setup;
}

// The generation sets both the fields and their places: hide values stands seventh in the record
// from P7400, which moves every later field one byte on. Both ends must therefore agree on the
// generation as well as the byte order.
std::vector<BYTE> SystemSetupHostRecord(const S& setup, int generation, char byteOrder)
{
  return PackRecord(kSetupLayout, setup, generation, byteOrder);
}

// Unpacks into a copy that starts from the caller's set-up. A record that is refused returns false
// and leaves setup as it was.
bool ReadSystemSetupHostRecord(S& setup, int generation, char byteOrder, std::span<const BYTE> record)
{
  S read = setup;
  if (!UnpackRecord(kSetupLayout, record, read, generation, byteOrder))
    return false;
  setup = read;
  return true;
}

// Bytes are taken as they are, without the bounds the XML read applies. Settings that the block
// has no byte for, such as the log-off time-out and the promotion formats, keep their present
// values.
void SetupFromDatabase(sysdata::SYSTEM_DATA& data)
{
  const BYTE* block = data.rows.systemParameterBlock;
  S& setup = data.xml.setup;
  setup.accountEntry = block[0];
  for (std::size_t i = 0; i < std::size(kOtherSettings); ++i)
    setup.*kOtherSettings[i] = block[kOtherSettingsAt + i];
}

// The reverse of SetupFromDatabase, through the same table. Bytes 1 to 7 and those after byte 18
// are not written, so the carcass bytes already in the block survive a save.
void SetupToDatabase(sysdata::SYSTEM_DATA& data)
{
  BYTE* block = data.rows.systemParameterBlock;
  const S& setup = data.xml.setup;
  block[0] = setup.accountEntry;
  for (std::size_t i = 0; i < std::size(kOtherSettings); ++i)
    block[kOtherSettingsAt + i] = setup.*kOtherSettings[i];
}

} // namespace sysxml
