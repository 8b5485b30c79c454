// The machine-data records as tables: the machine parameter record of every
// database and XML generation and the manager hot key; the steps a conversion up takes beyond the
// added fields' initial values; the table sizes by generation.
#include "convert/machine/MachineRecords.h"

#include "convert/machine/MachineXmlNames.h"

#include <iterator>

namespace machine {

namespace {

using namespace reclayout;
using namespace machine::xmlnames;
using M = MACHINE_PARAMS;

// Named limits of the XML bounds (MachineXmlLimits).
constexpr const char* kLabelFormatLimit = "maxLabelFormats";
// The names are plain text keys: a field carries one through MaxLimit, and MachineXmlLimits
// compares it by content. A new name needs a branch there as well, because without one the lookup
// yields no value.
constexpr const char* kBarcodeFormatLimit = "maxBarcodeFormats";
constexpr const char* kMessageLimit = "maxSalesMessages";
// The two layout names and the operator name stand for counts whose Refs start at 0, so
// MachineXmlLimits hands out the count less one for them. The label format, barcode format and
// message names give their number unchanged.
constexpr const char* kSalesKeyLayoutLimit = "salesKeyLayouts";
constexpr const char* kManagerKeyLayoutLimit = "managerKeyLayouts";
constexpr const char* kOperatorLimit = "operators";

// The Ref a LabelFormat or TouchScreen takes without a readable one; a Ref
// beyond the items lands on the nearer one, so its values are not lost.
constexpr LONGLONG kDefaultLabelFormat = 1;
// Both touch-screen fields use this one key. The screens are split over two table rows only
// because screens 0 to 2 start at 1 and screens 3 and 4 at 10, so a missing Ref has to be read the
// same way in both.
constexpr LONGLONG kDefaultTouchScreen = 0;

// A one-byte field of the record: element order, element, attribute, bounds.
constexpr FieldDef Byte(const char* name, ValueRef value, int order, const char* element, const char* attribute,
                        BYTE def, BYTE lowest, BYTE highest)
{
  // The result is an ordinary FieldDef, so callers can still chain Since and Initial to it.
  // MaxLimit and ClampKey belong to the XML attribute that is built in here, which is why fields
  // that need them are written out with Field instead.
  return Field(name, value).Binary(BinaryBytes()).Xml(XmlAttribute(element, attribute, order).Bounds(def, lowest, highest));
}

// Record order: the multi-byte numbers follow the transfer's byte order.
// Defaults and bounds are those the XML reader applies; a named limit
// replaces the maximum (its first generation's value stands in the table).
// Initial values are what a conversion up gives the fields a generation adds.
constexpr FieldDef kMachineParamsFields[] = {
  Field("trace code", TZ_LAYOUT_VALUE(M, m_nTraceCode)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlTraceCodeStr, xmlValStr, 10).Bounds(0u, 0u, 4294967295u)),
  Field("label format 0 type", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatType, 0)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLabelFormatsStr, xmlTypeStr, 20).Item(xmlLabelFormatStr, xmlRefStr, 0)
           .ClampKey(kDefaultLabelFormat).Bounds(1, 0, 1)),
  Field("label format 0 number", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatNumber, 0)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLabelFormatsStr, xmlNumberStr, 20).Item(xmlLabelFormatStr, xmlRefStr, 0)
           .ClampKey(kDefaultLabelFormat).Bounds(103, 0, 103).MaxLimit(kLabelFormatLimit)),
  Field("label format 1 type", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatType, 1)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLabelFormatsStr, xmlTypeStr, 20).Item(xmlLabelFormatStr, xmlRefStr, 1)
           .ClampKey(kDefaultLabelFormat).Bounds(1, 0, 1)),
  Field("label format 1 number", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatNumber, 1)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLabelFormatsStr, xmlNumberStr, 20).Item(xmlLabelFormatStr, xmlRefStr, 1)
           .ClampKey(kDefaultLabelFormat).Bounds(103, 0, 103).MaxLimit(kLabelFormatLimit)),
  Byte("label", TZ_LAYOUT_VALUE(M, m_nLabelType), 30, xmlLabelStr, xmlTypeStr, 1, 0, 1),
  Byte("print mode", TZ_LAYOUT_VALUE(M, m_nPrintMode), 31, xmlPrintModeStr, xmlTypeStr, 0, 0, 2),
  Byte("print symbols", TZ_LAYOUT_VALUE(M, m_nPrintSymbols), 32, xmlPrintSymbolsStr, xmlValStr, 1, 0, 1),
  Byte("single item", TZ_LAYOUT_VALUE(M, m_nSingleItem), 33, xmlSingleItemStr, xmlValStr, 0, 0, 1),
  Field("label barcode", TZ_LAYOUT_VALUE(M, m_nLabelBarcode)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlLabelBarcodeStr, xmlRefStr, 34).Bounds(9, 0, 9).MaxLimit(kBarcodeFormatLimit)),
  Byte("receipt barcode", TZ_LAYOUT_VALUE(M, m_nReceiptBarcode), 35, xmlReceiptBarcodeStr, xmlValStr, 0, 0, 1),
  Byte("talon barcode", TZ_LAYOUT_VALUE(M, m_nTalonBarcode), 36, xmlTalonBarcodeStr, xmlValStr, 0, 0, 1),
  Byte("talon", TZ_LAYOUT_VALUE(M, m_nTalon), 37, xmlTalonStr, xmlValStr, 0, 0, 1),
  Byte("euro receipt", TZ_LAYOUT_VALUE(M, m_nEuroReceipt), 38, xmlEuroReceiptStr, xmlValStr, 0, 0, 1),
  Byte("euro label", TZ_LAYOUT_VALUE(M, m_nEuroLabel), 39, xmlEuroLabelStr, xmlValStr, 0, 0, 2),
  Byte("euro warning", TZ_LAYOUT_VALUE(M, m_nEuroWarning), 40, xmlEuroWarningStr, xmlValStr, 1, 0, 1),
  Byte("label detect", TZ_LAYOUT_VALUE(M, m_nLabelDetect), 41, xmlLabelDetectStr, xmlValStr, 0, 0, 1),
  Byte("tare interlock", TZ_LAYOUT_VALUE(M, m_nTareInterlock), 42, xmlTareInterlockStr, xmlValStr, 0, 0, 2),
  Field("sales key layout", TZ_LAYOUT_VALUE(M, m_nSalesKeyLayout)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSalesKeyLayoutStr, xmlRefStr, 43).Bounds(0, 0, 7).MaxLimit(kSalesKeyLayoutLimit)),
  Field("manager key layout", TZ_LAYOUT_VALUE(M, m_nManagerKeyLayout)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlManagerKeyLayoutStr, xmlRefStr, 44).Bounds(0, 0, 10).MaxLimit(kManagerKeyLayoutLimit)),
  Byte("duplicate receipt", TZ_LAYOUT_VALUE(M, m_nDuplicateReceipt), 45, xmlDuplicateReceiptStr, xmlValStr, 0, 0, 1),
  Byte("checkout mode", TZ_LAYOUT_VALUE(M, m_nCheckoutMode), 46, xmlCheckoutModeStr, xmlValStr, 0, 0, 2),
  Byte("POS mode", TZ_LAYOUT_VALUE(M, m_nPOSMode), 47, xmlPOSModeStr, xmlValStr, 0, 0, 1),
  Byte("drawer alarm", TZ_LAYOUT_VALUE(M, m_nDrawerAlarm), 48, xmlDrawerAlarmStr, xmlValStr, 0, 0, 1),
  Byte("drawer open time", TZ_LAYOUT_VALUE(M, m_nDrawerOpenTime), 49, xmlDrawerOpenTimeStr, xmlValStr, 20, 0, 255),
  Byte("map alarm", TZ_LAYOUT_VALUE(M, m_nMapAlarm), 50, xmlMapAlarmStr, xmlValStr, 1, 0, 2),
  Field("message", TZ_LAYOUT_VALUE(M, m_nMessage)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlMessageStr, xmlRefStr, 51).Bounds(99, 0, 99).MaxLimit(kMessageLimit)),
  Field("default operator", TZ_LAYOUT_VALUE(M, m_nDefaultOperator)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlDefaultOperatorStr, xmlRefStr, 52).Bounds(99, 0, 99).MaxLimit(kOperatorLimit)),
  Field("passport label format", TZ_LAYOUT_VALUE(M, m_nPassportLabelFormat)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPassportLabelFormatStr, xmlRefStr, 53).Bounds(90, 0, 103).MaxLimit(kLabelFormatLimit)),
  Byte("self-service mode", TZ_LAYOUT_VALUE(M, m_nSelfServiceMode), 54, xmlSelfServiceModeStr, xmlValStr, 0, 0, 1),
  Byte("standard keys in self-service", TZ_LAYOUT_VALUE(M, m_nStandardKeysInSelfService), 55,
       xmlStandardKeysInSelfServiceStr, xmlValStr, 0, 0, 1),
  Byte("header logo", TZ_LAYOUT_VALUE(M, m_nHeaderLogo), 56, xmlHeaderLogoStr, xmlRefStr, 255, 0, 255),
  Byte("footer logo", TZ_LAYOUT_VALUE(M, m_nFooterLogo), 57, xmlFooterLogoStr, xmlRefStr, 255, 0, 255),
  Byte("bag label", TZ_LAYOUT_VALUE(M, m_nBagLabel), 58, xmlBagLabelStr, xmlValStr, 0, 0, 1),
  Byte("printer 2 mode", TZ_LAYOUT_VALUE(M, m_nPrinter2Mode), 59, xmlPrinter2ModeStr, xmlTypeStr, 1, 0, 3),
  Byte("left margin", TZ_LAYOUT_VALUE(M, m_nLeftMargin), 60, xmlLeftMarginStr, xmlValStr, 0, 0, 99),
  Byte("duplicate label", TZ_LAYOUT_VALUE(M, m_nDuplicateLabel), 61, xmlDuplicateLabelStr, xmlValStr, 0, 0, 1),
  Byte("one-shot label", TZ_LAYOUT_VALUE(M, m_nOneShotLabel), 62, xmlOneShotLabelStr, xmlValStr, 0, 0, 1),
  // One element; the attributes in XML order, the record in its own.
  Byte("re-price label format", TZ_LAYOUT_VALUE(M, m_nRePriceLabelFormat), 71, xmlRePriceStr, xmlLabelFormatStr, 0,
       0, 255),
  Byte("re-price barcode format", TZ_LAYOUT_VALUE(M, m_nRePriceBarcodeFormat), 70, xmlRePriceStr,
       xmlBarcodeFormatStr, 0, 0, 255),
  Byte("re-price weigh pack", TZ_LAYOUT_VALUE(M, m_nRePriceWeighPack), 73, xmlRePriceStr, xmlWeighPackStr, 0, 0, 1),
  Byte("re-price totals print", TZ_LAYOUT_VALUE(M, m_nRePriceTotalsPrint), 72, xmlRePriceStr, xmlTotalsPrintStr, 0,
       0, 1),
  // Not in the block files: a conversion to P4000 starts them at 0.
  Byte("passport barcode", TZ_LAYOUT_VALUE(M, m_nPassportBarcode), 80, xmlPassportBarcodeStr, xmlTypeStr, 0, 0, 2)
    .Since(gen::kP4000),
  Byte("printkey setup", TZ_LAYOUT_VALUE(M, m_nPrintkeySetup), 81, xmlPrintkeySetupStr, xmlValStr, 0, 0, 1)
    .Since(gen::kP4000),
  Field("label print speed", TZ_LAYOUT_VALUE(M, m_nLabelPrintSpeed)).Since(gen::kP5000).Initial(100)
    .Binary(BinaryBytes()).Xml(XmlAttribute(xmlLabelPrintSpeedStr, xmlValStr, 82).Bounds(50, 50, 65535)),
  Field("receipt print speed", TZ_LAYOUT_VALUE(M, m_nReceiptPrintSpeed)).Since(gen::kP5000).Initial(100)
    .Binary(BinaryBytes()).Xml(XmlAttribute(xmlReceiptPrintSpeedStr, xmlValStr, 83).Bounds(50, 50, 65535)),
  Field("printer 2 print speed", TZ_LAYOUT_VALUE(M, m_nPrinter2PrintSpeed)).Since(gen::kP5000).Initial(100)
    .Binary(BinaryBytes()).Xml(XmlAttribute(xmlPrinter2PrintSpeedStr, xmlValStr, 84).Bounds(50, 50, 65535)),
  Byte("display logo", TZ_LAYOUT_VALUE(M, m_nDisplayLogo), 85, xmlDisplayLogoStr, xmlTypeStr, 0, 0, 2)
    .Since(gen::kP5000),
  Byte("display logo id", TZ_LAYOUT_VALUE(M, m_nDisplayLogoID), 86, xmlDisplayLogoIDStr, xmlIDStr, 0, 0, 255)
    .Since(gen::kP5000),
  // The last two screens' default lies above the range's maximum, as the
  // scales give it.
  Field("touch screens 0 to 2", TZ_LAYOUT_ELEMENTS(M, m_nTouchScreenID, 0, 3)).Since(gen::kP5200).Initial(1)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlTouchScreensStr, xmlIDStr, 90).Item(xmlTouchScreenStr, xmlRefStr, 0)
           .ClampKey(kDefaultTouchScreen).Bounds(1u, 0u, 4u)),
  Field("touch screens 3 and 4", TZ_LAYOUT_ELEMENTS(M, m_nTouchScreenID, 3, 2)).Since(gen::kP5200).Initial(10)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlTouchScreensStr, xmlIDStr, 90).Item(xmlTouchScreenStr, xmlRefStr, 3)
           .ClampKey(kDefaultTouchScreen).Bounds(10u, 0u, 4u)),
  Field("receipt barcode height", TZ_LAYOUT_VALUE(M, m_nReceiptBarcodeHeight)).Since(gen::kP6000).Initial(20)
    .Binary(BinaryBytes()).Xml(XmlAttribute(xmlReceiptBarcodeHeightStr, xmlValStr, 100).Bounds(20, 5, 20)),
  Byte("label promo mode", TZ_LAYOUT_VALUE(M, m_nLabelPromoMode), 110, xmlLabelPromoModeStr, xmlTypeStr, 0, 0, 1)
    .Since(gen::kP7100),
  Byte("label taken message", TZ_LAYOUT_VALUE(M, m_nLabelTakenMessage), 111, xmlLabelTakenMessageStr, xmlRefStr, 1,
       0, 1)
    .Since(gen::kP7100).Initial(1),
  Byte("tear bar fitted", TZ_LAYOUT_VALUE(M, m_nTearBarFitted), 120, xmlTearBarFittedStr, xmlValStr, 1, 0, 1)
    .Since(gen::kP7200).Initial(1),
};

// Sizes and CVNs of the record (host table 24, the database rows).
constexpr RecordVersion kMachineParamsRecords[] = {
  {gen::kP4000, 47, 4000}, {gen::kP5000, 55, 5000}, {gen::kP5200, 75, 5200},
  {gen::kP6000, 76, 6000}, {gen::kP7100, 78, 6300}, {gen::kP7200, 79, 7200},
};

// The field table and the record sizes have to agree. The 47 bytes of P4000 are the 4 of the trace
// code and 43 single bytes; P5000 adds three 2-byte speeds and two bytes (55), P5200 five 4-byte
// screen ids (75), P6000 one byte (76), P7100 two (78) and P7200 one (79). A field added or
// widened without its size changes the record under every later generation.
constexpr Layout kMachineParamsLayout =
  MakeLayout<M>("machine parameters", kMachineParamsFields, kMachineParamsRecords, {xmlMachineParametersStr, nullptr});

// 6 bytes; State follows the transfer's byte order in host payloads.
constexpr FieldDef kHotKeyFields[] = {
  Field("state", TZ_LAYOUT_VALUE(HOT_KEY, m_nState)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStateStr, 1).Bounds(0, 0, 65535)),
  Field("sub-sequence", TZ_LAYOUT_VALUE(HOT_KEY, m_nSubSequence)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlSubSequenceStr, 2).Bounds(0, 0, 255)),
  Field("sequence state", TZ_LAYOUT_VALUE(HOT_KEY, m_nSequenceState)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlSequenceStateStr, 3).Bounds(0, 0, 255)),
  Field("state index", TZ_LAYOUT_VALUE(HOT_KEY, m_nStateIdx)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStateIdxStr, 4).Bounds(0, 0, 255)),
  Field("state byte", TZ_LAYOUT_VALUE(HOT_KEY, m_nStateByt)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStateBytStr, 5).Bounds(0, 0, 255)),
};
// No record versions are given, since none of the fields has a Since: a hot key is 2 bytes of
// state and four single bytes in every generation. What grows is the number of keys in the table,
// which kHotKeySizes holds.
constexpr Layout kHotKeyLayout =
  MakeLayout<HOT_KEY>("manager hot key", kHotKeyFields, {}, {xmlManagerHotkeyStr, nullptr});

using gensteps::Step;
// Each step sits on the change of generation that adds the field it sets, and replaces the initial
// value for one scale series only: 80 instead of 100 for the speeds, 0 instead of 1 for the
// message and the tear bar. Other series keep the initial values.
constexpr gensteps::GenerationStep<M> kMachineParamsSteps[] = {
  Step<M>("P4100 to P5000: the HN series prints at 80", gen::kP4100, gen::kP5000)
    .OnRead().ForActions(gensteps::kHNSeriesActions).Do<&HNSeriesPrintSpeeds>(),
  Step<M>("P7000 to P7100: no label-taken message on the LK series", gen::kP7000, gen::kP7100)
    .OnRead().ForActions(gensteps::kLKSeriesActions).Do<&NoLabelTakenMessage>(),
  Step<M>("P7100 to P7200: no tear bar on the LK series", gen::kP7100, gen::kP7200)
    .OnRead().ForActions(gensteps::kLKSeriesActions).Do<&NoTearBar>(),
};

// Bytes of the hot-key table by generation: own, and with the downgrade flag set.
struct HotKeySize {
  // A row holds from this generation up to the next row's, so a generation that changed nothing
  // needs no row of its own.
  int firstGeneration;
  std::size_t own;
  // In each row after the first this equals the own size of the row before, the size the next
  // older format can take.
  std::size_t downgrade;
};
// At 6 bytes a key these are 200, 202, 227, 237 and 255 keys; a new size has to stay a multiple of
// 6. The P7100 row repeats the own size of P7000 but is still needed: with the downgrade flag
// P7000 shrinks to 1422, while P7100 stays at 1530.
constexpr HotKeySize kHotKeySizes[] = {
  {gen::kP4100, 1200, 1200}, {gen::kP5000, 1212, 1200}, {gen::kP5200, 1362, 1212},
  {gen::kP5300, 1422, 1362}, {gen::kP7000, 1530, 1422}, {gen::kP7100, 1530, 1530},
};

// Custom-menu entries of the rows and sections by generation.
struct CustomMenuSize {
  int firstGeneration;
  std::size_t own;
  std::size_t downgrade;
};
// The numbers are entries, not bytes. The last row changes only the downgrade side: from P7100 on
// the older format holds 28 entries too, so nothing is cut, whereas P5200 still drops from 28 to
// 25.
constexpr CustomMenuSize kCustomMenuSizes[] = {
  {gen::kP4000, 25, 23},
  {gen::kP5200, 28, 25},
  {gen::kP7100, 28, 28},
};

// Finds the row in force for a generation in any table whose rows have a firstGeneration. The rows
// must stand in ascending order. The pointer leads into the table itself, and it is null for a
// generation before the first row.
template <class Row, std::size_t N>
const Row* RowOf(const Row (&rows)[N], int generation)
{
  const Row* found = nullptr;
  // There is no early exit, so the last row that fits wins. For P5200 in kHotKeySizes the rows of
  // P4100, P5000 and P5200 all fit in turn and the third is kept; stopping at the first would give
  // every generation the oldest size.
  for (const Row& row : rows)
    if (row.firstGeneration <= generation)
      found = &row;
  return found;
}

} // namespace

// The layout is a compile-time constant, so the reference stays valid for the whole run and can be
// taken even while other files' static objects are being set up.
const Layout& MachineParamsLayout()
{
  return kMachineParamsLayout;
}

const Layout& HotKeyLayout()
{
  return kHotKeyLayout;
}

// The span views the constant table without copying it. UpgradeMachineParams goes through this
// same list, so a step added to the table takes effect there without further change.
std::span<const gensteps::GenerationStep<MACHINE_PARAMS>> MachineParamsSteps()
{
  return kMachineParamsSteps;
}

// Brings a parameter record from context.from to context.to in place. Fields that the older
// generation already had are touched only if a step names them.
void UpgradeMachineParams(MACHINE_PARAMS& values, const gensteps::StepContext& context)
{
  SetAddedFieldsInitial(kMachineParamsLayout, values, context.from, context.to);
  // The steps must come after the initial values, because they correct them. For an HN series
  // scale going from P4100 to P5000 the speeds are first set to 100 and then to 80; the other way
  // round the 80 would be lost.
  gensteps::ApplySteps(MachineParamsSteps(), context, values);
}

// Sets the speeds without looking at the series or the generation; the step in kMachineParamsSteps
// decides when it applies. The value 80 lies within the XML bounds, which start at 50.
void HNSeriesPrintSpeeds(MACHINE_PARAMS& values)
{
  values.m_nLabelPrintSpeed = 80;
  values.m_nReceiptPrintSpeed = 80;
  values.m_nPrinter2PrintSpeed = 80;
}

// The field arrives with P7100 at an initial 1, so the LK series needs this explicit 0.
void NoLabelTakenMessage(MACHINE_PARAMS& values)
{
  values.m_nLabelTakenMessage = 0;
}

// Works like NoLabelTakenMessage, one generation later: P7200 adds the field with 1, meaning
// fitted.
void NoTearBar(MACHINE_PARAMS& values)
{
  values.m_nTearBarFitted = 0;
}

// Turns the limits of a scale model into the lookup that resolves the named maxima of the XML
// bounds. The limits are captured by value, so the returned function may outlive the caller's
// EDIT_LIMITS and does not see later changes to it.
reclayout::Limits MachineXmlLimits(const EDIT_LIMITS& limits)
{
  return [limits](std::string_view name) -> std::optional<ULONGLONG> {
    // Turns a count into the highest index: 8 sales key layouts allow the Refs 0 to 7, the maximum
    // the field table has too. A count of 0 stays 0, since the subtraction is unsigned and would
    // otherwise wrap to a huge limit that lets every value pass.
    const auto lessOne = [](ULONGLONG n) -> ULONGLONG { return n > 0 ? n - 1 : 0; };
    if (name == kLabelFormatLimit)
      return limits.maxLabelFormats;
    if (name == kBarcodeFormatLimit)
      return limits.maxBarcodeFormats;
    if (name == kMessageLimit)
      return limits.maxSalesMessages;
    if (name == kSalesKeyLayoutLimit)
      return lessOne(limits.machineLimit1);
    if (name == kManagerKeyLayoutLimit)
      return lessOne(limits.machineLimit2);
    if (name == kOperatorLimit)
      return lessOne(limits.maxOperators);
    // An unknown name gives no value rather than 0, which would read as a real maximum of 0.
    return std::nullopt;
  };
}

// Returns bytes, or 0 for a generation before P4100, where the table has no row. P5200 gives 1362,
// and 1212 with the downgrade flag, the size P5000 has as its own.
std::size_t HotKeyTableSize(int generation, bool downgrade)
{
  const HotKeySize* row = RowOf(kHotKeySizes, generation);
  return row == nullptr ? 0 : downgrade ? row->downgrade : row->own;
}

// Works like HotKeyTableSize but returns a number of entries, so the two results must not be
// mixed. P5300 falls under the P5200 row and gives 28, or 25 with the downgrade flag; a generation
// before P4000 gives 0.
std::size_t CustomMenuRowSize(int generation, bool downgrade)
{
  const CustomMenuSize* row = RowOf(kCustomMenuSizes, generation);
  return row == nullptr ? 0 : downgrade ? row->downgrade : row->own;
}

} // namespace machine
