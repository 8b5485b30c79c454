// The wizard record as one table, and the steps between its generations.
#include "convert/wizard/WizardLayouts.h"

#include "platform/xml/XmlNames.h"

#include <cstring>
#include <iterator>

namespace wizard {

namespace {

using namespace reclayout;
using W = WIZARD_VALUES;

// A Printer's Ref beyond 1 and 2 lands on the nearer printer; one missing or
// not a number on the first, as the reader gives a bounded number its default.
constexpr LONGLONG kDefaultPrinter = 1;

// Block 'R': decimal fields, the password as 3 digits per byte, the user name
// and initialisation string raw with their NULs. Binary record: the 21-byte
// command header's place first (not written here), then the fields; the
// numbers in the record's byte order.
constexpr FieldDef kWizardFields[] = {
  Gap("command header").Binary(BinaryBytes(21)),
  Field("printer mode", TZ_LAYOUT_VALUE(W, m_nPrinterMode)).Initial(1)
    .Block(BlockDecimal(3)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPrintersStr, xmlModeStr, 50).Bounds(1, 1, 4)),
  Field("network node", TZ_LAYOUT_VALUE(W, m_nNetworkNode))
    .Block(BlockDecimal(3)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlNetworkStr, xmlNodeStr, 10).Bounds(0, 0, 33).MaxLimit("maxAssignments")),
  Field("network mode", TZ_LAYOUT_VALUE(W, m_nNetworkMode))
    .Block(BlockDecimal(3)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlNetworkStr, xmlModeStr, 11).Bounds(0, 0, 3)),
  // The record keeps the initialisation string before the modem login, the block after it.
  Field("modem initialisation", TZ_LAYOUT_VALUE(W, m_szModemInit))
    .Binary(BinaryBytes()),
  Field("modem password", TZ_LAYOUT_VALUE(W, m_szModemPassword)).Secret()
    .Block(BlockByteDigits(51)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlModemStr, xmlPasswordStr, 22).Text(16, xmlKwUnicodeLabel)),
  Field("modem user name", TZ_LAYOUT_VALUE(W, m_szModemUser)).Secret()
    .Block(BlockRaw(17)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlModemStr, xmlUserNameStr, 21).Text(16, xmlKwUnicodeLabel)),
  Field("modem initialisation", TZ_LAYOUT_VALUE(W, m_szModemInit))
    .Block(BlockRaw(41))
    .Xml(XmlAttribute(xmlModemStr, xmlInitStringStr, 20).Text(40, xmlKwUnicodeLabel)),
  Field("sales mode", TZ_LAYOUT_VALUE(W, m_nSalesMode)).Since(kGen00005).Initial(2)
    .Block(BlockDecimal(3)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSalesStr, xmlModeStr, 30).Bounds(2, 2, 255)),
  Field("printer 1 motor steps", TZ_LAYOUT_ELEMENT(W, m_nMotorSteps, 0)).Since(kGen00005)
    .Block(BlockDecimal(19)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPrintersStr, xmlMotorStepsStr, 51).Item(xmlPrinterStr, xmlRefStr, 1)
           .ClampKey(kDefaultPrinter)),
  Field("printer 2 motor steps", TZ_LAYOUT_ELEMENT(W, m_nMotorSteps, 1)).Since(kGen00320)
    .Block(BlockDecimal(19)).Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlPrintersStr, xmlMotorStepsStr, 52).Item(xmlPrinterStr, xmlRefStr, 2)
           .ClampKey(kDefaultPrinter)),
  Field("transaction number", TZ_LAYOUT_VALUE(W, m_nTransactionNumber)).Since(kGenP6000).Initial(1)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSequenceNumbersStr, xmlTransactionStr, 40).Bounds(0, 0, 2147483647)),
  Field("customer number", TZ_LAYOUT_VALUE(W, m_nCustomerNumber)).Since(kGenP6000).Initial(1)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSequenceNumbersStr, xmlCustomerStr, 41).Bounds(0u, 0u, 4294967295u)),
  Field("consecutive label number", TZ_LAYOUT_VALUE(W, m_nConsecutiveLabel)).Since(kGenP6000).Initial(1)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSequenceNumbersStr, xmlConsecutiveLabelStr, 42).Bounds(0, 0, 2147483647)),
  Field("consecutive SSCC number", TZ_LAYOUT_VALUE(W, m_nConsecutiveSSCC)).Since(kGenP6000).Initial(1)
    .Binary(BinaryBytes())
    .Xml(XmlAttribute(xmlSequenceNumbersStr, xmlConsecutiveSSCCStr, 43).Bounds(0, 0, 2147483647)),
};

// The record of the database generations: 116 bytes (CVN 4000) up to P5300,
// 132 bytes (CVN 6000) with the sequence numbers from P6000.
constexpr RecordVersion kWizardRecords[] = {{0, 116, 4000}, {kGenP6000, 132, 6000}};

constexpr Layout kWizardLayout = MakeLayout<WIZARD_VALUES>(
  "wizard data", kWizardFields, kWizardRecords, {xmlWizardFileStr, "This file contains Wizard data"});

// Block generations: 00003 and 00004 end at the initialisation string;
// 00005 reads as 00004 but writes the sales fields at fixed values; 00006
// reads and writes the sales mode and printer 1's steps; 00320 adds printer
// 2's steps and reads a 00310 block with the step to hardware flow control.
constexpr gensteps::GenerationStep<W> kWizardSteps[] = {
  gensteps::Step<W>("00005 reads its own block as a 00004 one", kGen00005, kGen00005)
    .OnRead().UsingLayoutOf(kGen00004),
  gensteps::Step<W>("00005 writes its sales fields fixed", kGen00005, kGen00005)
    .OnWrite().Do<&FixedSalesFieldsOf00005>(),
  gensteps::Step<W>("00310 to 00320: hardware flow control", kGen00310, kGen00320)
    .OnRead().Do<&FlowControlK0ToK3>(),
};

} // namespace

const Layout& WizardLayout()
{
  return kWizardLayout;
}

std::span<const gensteps::GenerationStep<WIZARD_VALUES>> WizardSteps()
{
  return kWizardSteps;
}

void FlowControlK0ToK3(WIZARD_VALUES& values)
{
  char* text = values.m_szModemInit;
  const std::size_t length = strnlen(text, sizeof values.m_szModemInit - 1);
  for (std::size_t i = 0; i + 3 <= length; ++i) {
    if (text[i] == '&' && text[i + 1] == 'K' && text[i + 2] == '0') {
      text[i + 2] = '3';
      return;
    }
  }
}

void FixedSalesFieldsOf00005(WIZARD_VALUES& values)
{
  values.m_nSalesMode = 2;
  values.m_nMotorSteps[0] = 0;
}

} // namespace wizard
