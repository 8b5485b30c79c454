// The system section's item table.
#include "convert/systemxml/SystemXmlSection.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/systemxml/SystemXmlAdditions.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "convert/systemxml/SystemXmlRecordItems.h"
#include "convert/systemxml/SystemXmlSecurity.h"
#include "convert/systemxml/SystemXmlSetup.h"
#include "convert/systemxml/SystemXmlSetupItems.h"
#include "convert/systemxml/SystemXmlTexts.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlWriter.h"

namespace sysxml {

namespace {

constexpr const char* kSystemComment = "This file contains System Data";

// P7700 leaves the info labels out of the older form it writes for the LK series.
void WriteInfoLabelsOfForm(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  // All three conditions must hold for the element to be left out. A P7700 object writing its own
  // form still writes its labels, as does one writing an older form for another series. Reading
  // has no such test, so labels found in a document are loaded whatever the series.
  if (context.ObjectGeneration() >= gen::kP7700 && context.Form() < gen::kP7700 && context.WritesLKSeries())
    return;
  WriteInfoLabels(context, data);
}

// The P7300 form that a later object writes takes the records from index 0.
void WritePluDataPrintOfForm(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  // The form is tested for equality, so older and newer forms both take the ordinary writer, and
  // so does a P7300 object writing its own form.
  if (context.Form() == gen::kP7300 && context.ObjectGeneration() > gen::kP7300)
    WritePluDataPrintRecordsFromZero(context, data);
  else
    WritePluDataPrintRecords(context, data);
}

using namespace names;

// Row order matters only for writing, since reading finds a row by its element name. Names must
// stay distinct because the first match wins, and both function pointers must be set because they
// are called without a check.
constexpr SystemItem kItems[] = {
  {xmlSystemSetupStr, gen::kP7000, &WriteSystemSetup, &LoadSystemSetup},
  {xmlTextsStr, gen::kP7000, &WriteTexts, &LoadTexts},
  {xmlAddLabelStr, gen::kP7000, &WriteAddLabel, &LoadAddLabel},
  {xmlBarcodeFormatsStr, gen::kP7000, &WriteBarcodeFormats, &LoadBarcodeFormats},
  {xmlTaxRatesStr, gen::kP7000, &WriteTaxRates, &LoadTaxRates},
  {xmlStoredTaresStr, gen::kP7000, &WriteStoredTares, &LoadStoredTares},
  {xmlCurrencyRatesStr, gen::kP7000, &WriteCurrencyRates, &LoadCurrencyRates},
  {xmlDepartmentAssignStr, gen::kP7000, &WriteDepartmentAssign, &LoadDepartmentAssign},
  {xmlScrollAssignStr, gen::kP7000, &WriteScrollAssign, &LoadScrollAssign},
  {xmlOperatorDetailsStr, gen::kP7000, &WriteOperatorDetails, &LoadOperatorDetails},
  {xmlDiscountRecordsStr, gen::kP7000, &WriteDiscountRecords, &LoadDiscountRecords},
  {xmlSecurityLevelsStr, gen::kP7000, &WriteSecurityLevels, &LoadSecurityLevels},
  {xmlPaymentKeyRecordsStr, gen::kP7000, &WritePaymentKeyRecords, &LoadPaymentKeyRecords},
  {xmlPromoBatchRecordsStr, gen::kP7000, &WritePromoBatchRecords, &LoadPromoBatchRecords},
  {xmlAccountFileRecordsStr, gen::kP7000, &WriteAccountFileRecords, &LoadAccountFileRecords},
  {xmlOperatorTrainingTextStr, gen::kP7000, &WriteOperatorTrainingText, &LoadOperatorTrainingText},
  {xmlPackRunStoreStr, gen::kP7000, &WritePackRunStore, &LoadPackRunStore},
  {xmlPackRunDataNameStr, gen::kP7000, &WritePackRunDataName, &LoadPackRunDataName},
  {xmlInformationLabelsStr, gen::kP7000, &WriteInfoLabelsOfForm, &LoadInfoLabels},
  {xmlVouchersStr, gen::kP7000, &WriteVouchers, &LoadVouchers},
  {xmlTotalsBatchReportStr, gen::kP7000, &WriteTotalsBatchReport, &LoadTotalsBatchReport},
  {xmlPluDataPrintRecordsStr, gen::kP7000, &WritePluDataPrintOfForm, &LoadPluDataPrintRecords},
  {xmlPackRunQuickChangeStr, gen::kP7200, &WritePackRunQuickChange, &LoadPackRunQuickChange},
  {xmlMixAndMatchRecordsStr, gen::kP7500, &WriteMixAndMatchRecords, &LoadMixAndMatchRecords},
};

} // namespace

std::span<const SystemItem> SystemItems()
{
  return kItems;
}

// Compares the text exactly, case included. The result points into the static table, so it stays
// valid and is not the caller's to free; null means that no item has this name.
const SystemItem* FindSystemItem(const std::string& element)
{
  for (const SystemItem& item : kItems)
    if (element == item.element)
      return &item;
  return nullptr;
}

// The form alone picks the rows, not the object's generation: the P7200 form gets the pack-run
// quick change but not mix and match, which starts at P7500.
void WriteSystemSection(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlSystemFileStr);
  writer.Comment(kSystemComment);
  for (const SystemItem& item : kItems)
    if (context.Form() >= item.firstForm)
      item.write(context, data);
  writer.EndElement();
}

// Items may come in any order, and firstForm is not consulted: an element newer than the stated
// form is still loaded. An element that occurs twice runs its loader twice on the same data.
void LoadSystemSection(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  context.Loop([&](const std::string& name) {
    if (const SystemItem* item = FindSystemItem(name))
      item->load(context, data);
  });
}

} // namespace sysxml
