// The working context of the system-data sections.
#include "convert/systemxml/SystemXmlContext.h"

#include "convert/framework/Conv.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "convert/systemxml/XmlDataFile.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <string_view>

namespace sysxml {

namespace {

// A family with an owning converter uses that converter's limits. Without one they are computed
// from the family's own generation, which must first be turned from an index into a chain
// position, and its action.
EDIT_LIMITS LimitsOf(const CHostbase& family)
{
  if (const CConv_00001* owner = family.GetOwner())
    return owner->Limits();
  return ComputeEditLimits(GetChainPositionOfIndex(family.GetDataGeneration()), family.GetAction());
}

} // namespace

// The limits and the action are copied here, so later changes in the converter do not reach this
// context. The family is held by reference and must outlive it.
CSystemXmlContext::CSystemXmlContext(CHostbase& family, int form)
  : m_family(family), m_limits(LimitsOf(family)), m_action(family.GetAction()), m_form(form)
{
  // Both this function and m_step capture this, which is why the context cannot be copied: a
  // copy's functions would still call into the first object.
  m_named = [this](std::string_view name) -> std::optional<ULONGLONG> {
    if (name == kLabelFormatLimit)
      return HighestLabelFormat();
    if (name == kBarcodeFormatLimit)
      return HighestBarcodeFormat();
    // A name not known here gives no value rather than a limit of 0.
    return std::nullopt;
  };
  // Codecs that walk nodes themselves step through Next, so they pump, show progress and can be
  // cancelled just as Loop does.
  m_step = [this] { Next(); };
}

CXmlReader& CSystemXmlContext::Reader()
{
  return m_family.Reader();
}

CXmlWriter& CSystemXmlContext::Writer()
{
  return m_family.Writer();
}

bool CSystemXmlContext::WritesLKSeries() const
{
  return ActionWritesLKSeries(m_action);
}

// Can differ from Form(), for example when a writer saves for the generation before.
int CSystemXmlContext::ObjectGeneration() const
{
  return m_family.GetDataGeneration();
}

void CSystemXmlContext::Written()
{
  m_family.XmlUIUpdate();
}

void CSystemXmlContext::Next()
{
  m_family.XmlReadNodeUIUpdate();
}

// The end of the list is recognised by depth alone: nodes inside it lie deeper than its start
// element, and its end node is back at the same depth. A handler must therefore never move the
// reader past the end of the element it was called for.
void CSystemXmlContext::Loop(const std::function<void(const std::string& name)>& each)
{
  CXmlReader& reader = Reader();
  const int depth = reader.GetDepth();
  Next();
  while (reader.GetDepth() != depth) {
    // Empty for nodes that are not elements, such as end nodes; these are stepped over without a
    // call. The name is held as a string of its own, so it stays valid while a handler moves the
    // reader.
    const std::string name = reader.GetValidElementName();
    if (!name.empty())
      each(name);
    Next();
  }
}

void WriteSellByDates(CSystemXmlContext& context, std::span<const SellByDate> dates)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(names::xmlDatesStr);
  for (std::size_t i = 0; i < dates.size(); ++i) {
    writer.StartElement(names::xmlDateStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlTypeStr, dates[i].kind);
    writer.Attribute(names::xmlOffsetStr, static_cast<int>(dates[i].offset));
    writer.EndElement();
  }
  writer.EndElement();
}

// Dates may come in any order and a repeated Ref overwrites the earlier one. Dates that do not
// appear keep the values the caller gave.
void LoadSellByDates(CSystemXmlContext& context, std::span<SellByDate> dates, BYTE maxKind)
{
  // Without this, size() - 1 would wrap round to a huge bound and dates[ref] would have no element
  // to refer to.
  if (dates.empty())
    return;
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlDateStr)
      return;
    BYTE ref = 0;
    // Three dates allow Ref 0 to 2. The cap of 255 matters for spans of more than 256 dates, where
    // the cast to BYTE would otherwise cut the bound short.
    reader.Attribute(xmlRefStr, ref, 0, 0, static_cast<BYTE>(std::min<std::size_t>(dates.size() - 1, 255)));
    SellByDate& date = dates[ref];
    // The kind must be read before the offset, because the highest offset allowed depends on it.
    reader.Attribute(xmlTypeStr, date.kind, 0, 0, maxKind);
    reader.Attribute(names::xmlOffsetStr, date.offset, 0, 0, GetMaxDateOffset(date.kind));
  });
}

BYTE CSystemXmlContext::HighestLabelFormat() const { return m_limits.maxLabelFormats; }
BYTE CSystemXmlContext::HighestBarcodeFormat() const { return m_limits.maxBarcodeFormats; }
BYTE CSystemXmlContext::BarcodeTypes() const { return m_limits.barcodeTypeCount; }
BYTE CSystemXmlContext::HighestScrollMessage() const { return m_limits.maxScrollMessages; }
BYTE CSystemXmlContext::HighestSalesMessage() const { return m_limits.maxSalesMessages; }
// Shares its limit with HighestSalesMessage, so the two bounds always move together.
BYTE CSystemXmlContext::HighestAddLabelSalesMessage() const { return m_limits.maxSalesMessages; }
BYTE CSystemXmlContext::HighestDepartment() const { return m_limits.maxDepartments; }
BYTE CSystemXmlContext::HighestTaxRate() const { return m_limits.maxTaxRates; }
BYTE CSystemXmlContext::HighestStoredTare() const { return m_limits.maxStoredTares; }
BYTE CSystemXmlContext::Machines() const { return m_limits.maxAssignments; }
BYTE CSystemXmlContext::Operators() const { return m_limits.maxOperators; }
BYTE CSystemXmlContext::Discounts() const { return m_limits.maxDiscounts; }
BYTE CSystemXmlContext::PaymentKeys() const { return m_limits.maxPaymentKeys; }
BYTE CSystemXmlContext::TraceabilitySchemes() const { return m_limits.maxTraceabilitySchemes; }
WORD CSystemXmlContext::HighestPanelNumber() const { return m_limits.maxTraceabilityRecords; }
BYTE CSystemXmlContext::LogoCount() const
{
  // The sum is formed as an int and capped before the cast: 200 + 40 + 40 gives 255, where the
  // cast alone would give 24.
  return static_cast<BYTE>(std::min(255, m_limits.maxLogos + m_limits.logoLimit1 + m_limits.logoLimit2));
}

// The switches from here on are numbers in the limits, and any value other than 0 means on.
bool CSystemXmlContext::BatchPromotions() const { return m_limits.promoBatches != 0; }
bool CSystemXmlContext::AccountFiles() const { return m_limits.accountFiles != 0; }
bool CSystemXmlContext::PackRunStore() const { return m_limits.packRunStore != 0; }
bool CSystemXmlContext::PackRunDataNames() const { return m_limits.packRunDataNames != 0; }
bool CSystemXmlContext::InfoLabels() const { return m_limits.infoLabels != 0; }
bool CSystemXmlContext::Vouchers() const { return m_limits.vouchers != 0; }
bool CSystemXmlContext::TotalsBatches() const { return m_limits.totalsBatch != 0; }
bool CSystemXmlContext::PluDataPrint() const { return m_limits.pluDataPrintRecords != 0; }
bool CSystemXmlContext::MixAndMatch() const { return m_limits.mixAndMatch != 0; }
bool CSystemXmlContext::EmailAlerts() const { return m_limits.emailAlerts != 0; }
bool CSystemXmlContext::NutrientDefinitions() const { return m_limits.nutrientData != 0; }

} // namespace sysxml
