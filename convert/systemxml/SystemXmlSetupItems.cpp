// Add label, barcode formats, tax rates, stored tares, currency rate,
// operators and discounts of the system section.
#include "convert/systemxml/SystemXmlSetupItems.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/Hostbase.h"
#include "convert/layout/XmlProjection.h"
#include "convert/system/SystemRowsP5000.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "core/barcode/BarcodeFormats.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace sysxml {

namespace {

using sysdata::CopyText;
using sysdata::FieldText;
using sysdata::SetAtGrow;

// Not in the shared name lists yet.
using names::xmlRecordStr;

// Carries seven tables of SYSTEM_DATA to and from elements of the system section. The table
// writers walk a vector up to a limit taken from the context and put out the index, or the
// record's own number, as the reference. The loaders fill a fresh record from an element, giving
// each number a default and a range, and store it at that reference. No vector is cleared on
// loading, so entries the document leaves out keep what the object held. Operators have a second
// path: with a PassImage in use they travel in a list beside the document, which the loader takes
// after the element itself.
constexpr int kDescriptionChars = 200;
constexpr int kBarcodeFormatChars = 2100;
constexpr int kOperatorNameChars = 16;
constexpr int kPinChars = 8;
constexpr int kDiscountTextChars = 16;
// Upper bound LoadAddLabel hands to LoadSellByDates for the kind of both dates.
constexpr BYTE kAddLabelDateKinds = 3; // the highest kind of an add-label date
// The reference limits here and below are fixed numbers of the loaders, while the writers ask the
// context for theirs. A reference is used as a vector index, so these limits also bound how far a
// document can make the vectors grow: to 10 tax rates, 40 stored tares and 21 discounts.
constexpr BYTE kHighestTaxRateRef = 9;
constexpr BYTE kHighestStoredTareRef = 39;
constexpr BYTE kHighestDiscountRef = 20;
// The largest value of a signed 32-bit LONG. It also caps the discount value, which is a DWORD, so
// a loaded discount stays within the signed range.
constexpr LONG kLargestAmount = 2147483647;

// Turns a count into the highest index for use as a reader bound: 16 gives 15. A count of 0 gives
// 0, because 0 - 1 cast to BYTE would be 255 and open the whole range.
BYTE HighestBelow(BYTE count)
{
  return count == 0 ? 0 : static_cast<BYTE>(count - 1);
}

} // namespace

// ---- Add label ----------------------------------------------------------------------------------

void WriteAddLabel(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  // Without a record the element is left out altogether, so a reading object keeps the add label
  // it has.
  if (data.addLabels.empty())
    return;
  const sysdata::ADD_LABEL& label = data.addLabels.front();
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlAddLabelStr);
  writer.Attribute(names::xmlBarcodeEnabledStr, xmlValStr, label.barcodeEnabled);
  // WriteSellByDates works on SellByDate, so the offset and type of each date are paired up in a
  // local array first. LoadAddLabel uses the same order, which keeps first and second date apart.
  const SellByDate dates[] = {{label.dates[0].offset, label.dates[0].type},
                              {label.dates[1].offset, label.dates[1].type}};
  WriteSellByDates(context, dates);
  writer.Attribute(names::xmlFormatNumberStr, xmlRefStr, label.formatNumber);
  writer.StartElement(names::xmlSalesMessagesStr);
  // The position in the array is the reference. Both zero and non-zero messages are written, so
  // the loader gets a value for each position.
  for (std::size_t i = 0; i < std::size(label.salesMessages); ++i) {
    writer.StartElement(names::xmlSalesMessageStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlValStr, label.salesMessages[i]);
    writer.EndElement();
  }
  writer.EndElement();
  writer.Attribute(xmlDescriptionStr, xmlValStr, FieldText(label.description).c_str(),
                   xmlKwUnicodeLabel);
  writer.EndElement();
  context.Written();
}

// Collects the children in a local record and stores it once the loop is through. The children may
// therefore come in any order, and data.addLabels is not touched while reading.
void LoadAddLabel(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  const BYTE highestFormat = context.HighestLabelFormat();
  const BYTE highestMessage = context.HighestAddLabelSalesMessage();
  // What the item leaves out stays 0.
  sysdata::ADD_LABEL label{};
  context.Loop([&](const std::string& name) {
    if (name == names::xmlBarcodeEnabledStr) {
      reader.Attribute(xmlValStr, label.barcodeEnabled, 0, 0, 1);
    } else if (name == names::xmlDatesStr) {
      // The array is a copy of the two dates and starts from what the label holds, so a date that
      // LoadSellByDates leaves alone keeps its value. The copy back after the call is what brings
      // the result into the label.
      SellByDate dates[] = {{label.dates[0].offset, label.dates[0].type},
                            {label.dates[1].offset, label.dates[1].type}};
      LoadSellByDates(context, dates, kAddLabelDateKinds);
      for (std::size_t i = 0; i < std::size(dates); ++i)
        label.dates[i] = {dates[i].offset, dates[i].kind};
    } else if (name == names::xmlFormatNumberStr) {
      // The highest format serves as default and as upper bound: an element without a reference
      // selects the highest label format, not format 0. The sales messages below follow the same
      // pattern with the highest message.
      reader.Attribute(xmlRefStr, label.formatNumber, highestFormat, 0, highestFormat);
    } else if (name == names::xmlSalesMessagesStr) {
      context.Loop([&](const std::string& entry) {
        if (entry != names::xmlSalesMessageStr)
          return;
        // The reference is an index into label.salesMessages, so its range must not be wider than
        // that array. An entry without one goes to position 0.
        BYTE ref = 0;
        reader.Attribute(xmlRefStr, ref, 0, 0, 1);
        reader.Attribute(xmlValStr, label.salesMessages[ref], highestMessage, 0, highestMessage);
      });
    } else if (name == xmlDescriptionStr) {
      CopyText(label.description, reader.Attribute(xmlValStr, kDescriptionChars, xmlKwUnicodeLabel));
    }
  });
  // The first record is replaced as a whole, not merged with the old one; records after it stay as
  // they are.
  if (data.addLabels.empty())
    data.addLabels.push_back(label);
  else
    data.addLabels.front() = label;
}

// ---- Barcode formats ----------------------------------------------------------------------------

void WriteBarcodeFormats(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  const std::vector<sysdata::BCODES_P5000>& formats = data.rows.barcodesP5000;
  CXmlWriter& writer = context.Writer();
  // The element is written even when there are no formats, and is then empty.
  writer.StartElement(xmlBarcodeFormatsStr);
  // Entry 0 is no format.
  const std::size_t last = formats.empty() ? 0 : std::min<std::size_t>(formats.size() - 1, context.HighestBarcodeFormat());
  for (std::size_t i = 1; i <= last; ++i) {
    const sysdata::BCODES_P5000& format = formats[i];
    // The record's own number, not its position, becomes the reference, so it is checked
    // separately. With 5 entries and a highest format of 10, last is 4: a record at position 2
    // numbered 7 is passed over, one numbered 4 is written with reference 4.
    if (format.formatNumber < 1 || format.formatNumber > last)
      continue;
    writer.StartElement(names::xmlBarcodeFormatStr);
    writer.Attribute(xmlRefStr, format.formatNumber);
    writer.Attribute(names::xmlMediaStr, format.media);
    writer.Attribute(xmlTypeStr, format.type);
    writer.Attribute(names::xmlDividerStr, format.divider);
    writer.Attribute(names::xmlPlacesStr, format.decimalPlaces);
    writer.Attribute(xmlValStr, FieldText(format.format).c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadBarcodeFormats(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  const CHostbase& family = context.Family();
  const BYTE highest = context.HighestBarcodeFormat();
  // BarcodeTypes() is a count while the reader wants the highest value, so 12 types allow types 0
  // to 11.
  const BYTE highestType = HighestBelow(context.BarcodeTypes());
  // The number of places for a format that does not state it depends on the scale family being
  // converted, so it is worked out once before the loop.
  const BYTE defaultPlaces = sysdata::DefaultWeightDecimalPlaces(family.GetDowngrade() != 0, family.GetCVNSpecifics());
  // The settings copy is the converter's: without one there is no scale family to keep it for.
  const CConv_00001* owner = family.GetOwner();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlBarcodeFormatStr)
      return;
    sysdata::BCODES_P5000 format{};
    // Read over the byte range from 1 rather than up to the highest format, so that a number too
    // high for this generation shows as such and the format can be dropped by the next test. A
    // missing number counts as 1.
    reader.Attribute(xmlRefStr, format.formatNumber, 1, 1, 255);
    if (format.formatNumber > highest)
      return;
    reader.Attribute(names::xmlMediaStr, format.media, 0, 0, 3);
    reader.Attribute(xmlTypeStr, format.type, 3, 0, highestType);
    reader.Attribute(names::xmlDividerStr, format.divider, 0, 0, 255);
    reader.Attribute(names::xmlPlacesStr, format.decimalPlaces, defaultPlaces, 0, 255);
    CopyText(format.format, reader.Attribute(xmlValStr, kBarcodeFormatChars, xmlKwUnicodeLabel));
    // The null test has to come before owner->GetAction(). Saving is an extra: the format goes
    // into data.rows.barcodesP5000 whether or not it was saved.
    if (format.media == 0 && owner != nullptr)
      SaveBarcodeFormatToRegistry(CFileConvert::GetOutHeaderType(owner->GetAction()), format.format,
                                  format.formatNumber, format.type);
    // The format lands at the index equal to its number, the layout WriteBarcodeFormats expects
    // with entry 0 unused. When a number occurs twice the later element wins.
    SetAtGrow(data.rows.barcodesP5000, format.formatNumber, format);
  });
}

// ---- Tax rates, stored tares --------------------------------------------------------------------

void WriteTaxRates(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlTaxRatesStr);
  // The context gives the highest index, hence the + 1u to get an end: 12 rates with a highest
  // index of 9 give the references 0 to 9. Rates of 0 are written too, unlike stored tares.
  const std::size_t end = std::min<std::size_t>(data.taxRates.size(), context.HighestTaxRate() + 1u);
  for (std::size_t i = 0; i < end; ++i) {
    writer.StartElement(xmlTaxRateStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlValStr, data.taxRates[i]);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadTaxRates(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlTaxRateStr)
      return;
    BYTE ref = 0;
    reader.Attribute(xmlRefStr, ref, 0, 0, kHighestTaxRateRef);
    DWORD rate = 0;
    reader.Attribute(xmlValStr, rate, 0, 0, 0xFFFFFFFFu);
    // A rate without a reference was given 0, so it replaces entry 0; a repeated reference keeps
    // the last rate read.
    SetAtGrow(data.taxRates, ref, rate);
  });
}

void WriteStoredTares(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlStoredTaresStr);
  const std::size_t end = std::min<std::size_t>(data.storedTares.size(), context.HighestStoredTare() + 1u);
  for (std::size_t i = 0; i < end; ++i) {
    // Skipping an empty tare does not shift the others, since the index is the reference: tares
    // 50, 0, 70 are written with references 0 and 2. An object that already holds a tare at 1
    // keeps it when it loads this.
    if (data.storedTares[i] == 0)
      continue;
    writer.StartElement(names::xmlStoredTareStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlValStr, static_cast<int>(data.storedTares[i]));
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadStoredTares(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlStoredTareStr)
      return;
    BYTE ref = 0;
    reader.Attribute(xmlRefStr, ref, 0, 0, kHighestStoredTareRef);
    // The writers put out any stored tare, negative ones too (an older
    // line's); the reader takes back what they write.
    LONG tare = 0;
    reader.Attribute(xmlValStr, tare, 0, std::numeric_limits<LONG>::min(), kLargestAmount);
    SetAtGrow(data.storedTares, ref, tare);
  });
}

// ---- Currency rate ------------------------------------------------------------------------------

void WriteCurrencyRates(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  if (data.rows.currencyRatesP6100.empty())
    return;
  // Further records in the vector are not looked at.
  const sysdata::CRATES_P6100& rate = data.rows.currencyRatesP6100.front();
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlCurrencyRatesStr);
  writer.StartElement(names::xmlCurrencyRateStr);
  writer.Attribute(xmlRefStr, rate.rateNumber);
  writer.Attribute(names::xmlPlacesStr, rate.decimalPlaces);
  writer.Attribute(names::xmlCurrencySymbolStr, rate.currencySymbol);
  writer.Attribute(xmlPositionStr, rate.symbolPosition);
  writer.Attribute(names::xmlSeparatorStr, rate.separator);
  writer.Attribute(xmlValStr, static_cast<int>(rate.rate));
  writer.EndElement();
  context.Written();
  writer.EndElement();
}

void LoadCurrencyRates(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlCurrencyRateStr)
      return;
    sysdata::CRATES_P6100 rate{};
    // Default, lowest and highest are all 0, so the loaded record is numbered 0 whatever number
    // the writer took from its record.
    reader.Attribute(xmlRefStr, rate.rateNumber, 0, 0, 0);
    reader.Attribute(names::xmlPlacesStr, rate.decimalPlaces, 0, 0, 10);
    reader.Attribute(names::xmlCurrencySymbolStr, rate.currencySymbol, 0, 0, 255);
    reader.Attribute(xmlPositionStr, rate.symbolPosition, 2, 0, 255);
    reader.Attribute(names::xmlSeparatorStr, rate.separator, 0, 0, 1);
    // The range starts at 1, which keeps a rate of 0 out; a rate left out counts as 100.
    reader.Attribute(xmlValStr, rate.rate, 100, 1, kLargestAmount);
    // The scale keeps one rate, whatever its reference.
    SetAtGrow(data.rows.currencyRatesP6100, 0, rate);
  });
}

// ---- Operators ----------------------------------------------------------------------------------

bool IsOperatorDefault(const sysdata::OPERATOR_DETAILS* op)
{
  // The null test comes first because the other tests read through the pointer.
  // WriteOperatorDetails drops the operators this accepts and LoadOperatorDetails fills gaps with
  // sysdata::DefaultOperator(), so the values tested here have to agree with that record, or a
  // skipped operator would come back changed.
  return op == nullptr || (op->name[0] == '\0' && op->pin[0] == 0 && op->mode == 0 && op->logState == 1 &&
                           op->security == 0);
}

namespace {

// A pass in memory hands the operators to the next generation beside the
// document, as their elements carry them: the reader takes each through its
// own bounds and text form.
constexpr const char* kOperatorsAside = "system operators";

// One operator on its way past the document. WriteOperatorDetails fills it by position in a braced
// list, so the order of the members matters: swapping two of the BYTE members would still compile
// and mix up their values.
struct OperatorEntry {
  std::size_t number;
  BYTE mode;
  BYTE logState;
  BYTE security;
  std::string name;
  std::string pin;
};

} // namespace

// Writes operators by index up to the context's count. The enclosing element goes into the
// document on both paths, as the loader is entered on it and takes the list beside the document
// from there.
void WriteOperatorDetails(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlOperatorDetailsStr);
  PassImage* image = context.Family().PassImageInUse();
  std::vector<OperatorEntry>* aside = image != nullptr ? &image->AsideList<OperatorEntry>(kOperatorsAside) : nullptr;
  const std::size_t end = std::min<std::size_t>(data.operators.size(), context.Operators());
  for (std::size_t i = 0; i < end; ++i) {
    const sysdata::OPERATOR_DETAILS& op = data.operators[i];
    if (IsOperatorDefault(&op))
      continue;
    if (aside != nullptr) {
      // The PIN is cut to 8 characters as in the element below, so both paths hand over the same
      // text. The index is kept because default operators are left out of the list.
      aside->push_back({i, op.mode, op.logState, op.security, FieldText(op.name), FieldText(op.pin).substr(0, kPinChars)});
    } else {
      writer.StartElement(names::xmlOperatorStr);
      writer.Attribute(names::xmlNumberStr, static_cast<int>(i));
      writer.Attribute(xmlModeStr, op.mode);
      writer.Attribute(names::xmlLogStateStr, op.logState);
      writer.Attribute(names::xmlSecurityStr, op.security);
      writer.Attribute(names::xmlNameStr, FieldText(op.name).c_str(), xmlKwUnicodeLabel);
      writer.Attribute(names::xmlPINStr, FieldText(op.pin).substr(0, kPinChars).c_str(), xmlKwUnicodeLabel);
      writer.EndElement();
    }
    context.Written();
  }
  writer.EndElement();
}

// Reads the elements first and then the list beside the document. With both present, an operator
// from the list replaces one of the same number from the document.
void LoadOperatorDetails(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  const BYTE highest = HighestBelow(context.Operators());
  context.Loop([&](const std::string& name) {
    if (name != names::xmlOperatorStr)
      return;
    // Starting from the default operator rather than a zeroed one matters for the log state, whose
    // default is 1 and not 0.
    sysdata::OPERATOR_DETAILS op = sysdata::DefaultOperator();
    BYTE number = 0;
    reader.Attribute(names::xmlNumberStr, number, 0, 0, highest);
    reader.Attribute(xmlModeStr, op.mode, 0, 0, 1);
    reader.Attribute(names::xmlLogStateStr, op.logState, 1, 0, 2);
    reader.Attribute(names::xmlSecurityStr, op.security, 0, 0, 9);
    CopyText(op.name, reader.Attribute(names::xmlNameStr, kOperatorNameChars, xmlKwUnicodeLabel));
    CopyText(op.pin, reader.Attribute(names::xmlPINStr, kPinChars, xmlKwUnicodeLabel));
    // Operators the file skips are default ones.
    SetAtGrow(data.operators, number, op, sysdata::DefaultOperator());
  });
  PassImage* image = context.Family().PassImageInUse();
  if (image == nullptr)
    return;
  using reclayout::NumberThroughFile;
  using reclayout::XmlTextThroughFile;
  // The ranges repeat those of the element loop above and must be changed together with them,
  // otherwise a pass in memory would give other operators than a pass through a file. No defaults
  // are needed, as an entry carries every value.
  for (const OperatorEntry& entry : image->TakeAsideList<OperatorEntry>(kOperatorsAside)) {
    sysdata::OPERATOR_DETAILS op = sysdata::DefaultOperator();
    op.mode = NumberThroughFile<BYTE>(entry.mode, 0, 1);
    op.logState = NumberThroughFile<BYTE>(entry.logState, 0, 2);
    op.security = NumberThroughFile<BYTE>(entry.security, 0, 9);
    CopyText(op.name, XmlTextThroughFile(entry.name, kOperatorNameChars, xmlKwUnicodeLabel));
    CopyText(op.pin, XmlTextThroughFile(entry.pin, kPinChars, xmlKwUnicodeLabel));
    // The highest number comes from the loading context, which may differ from the one the entry
    // was written under. Operators in between are filled with default ones: number 5 put into an
    // empty list creates 0 to 4 as defaults.
    SetAtGrow(data.operators, NumberThroughFile<BYTE>(entry.number, 0, highest), op, sysdata::DefaultOperator());
    context.Written();
  }
}

// ---- Discounts ----------------------------------------------------------------------------------

void WriteDiscountRecords(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlDiscountRecordsStr);
  const std::size_t end = std::min<std::size_t>(data.discounts.size(), context.Discounts());
  for (std::size_t i = 0; i < end; ++i) {
    const sysdata::DISCOUNT_TABLE& discount = data.discounts[i];
    // The index is the reference, so the discounts after a skipped one keep their places.
    if (discount.type == 0)
      continue;
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlTypeStr, discount.type);
    writer.Attribute(names::xmlTextStr, FieldText(discount.text).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlValStr, discount.value);
    writer.Attribute(names::xmlSecurityStr, discount.security);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

// Stores each record at its reference, with a later one of the same reference replacing the
// earlier. An element without a type gets type 0, which is stored but not written again by
// WriteDiscountRecords.
void LoadDiscountRecords(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::DISCOUNT_TABLE discount{};
    BYTE ref = 0;
    reader.Attribute(xmlRefStr, ref, 0, 0, kHighestDiscountRef);
    reader.Attribute(xmlTypeStr, discount.type, 0, 0, 2);
    CopyText(discount.text, reader.Attribute(names::xmlTextStr, kDiscountTextChars, xmlKwUnicodeLabel));
    reader.Attribute(xmlValStr, discount.value, 0, 0, static_cast<DWORD>(kLargestAmount));
    // The default is 1 although the record starts zeroed, so a discount that states no security
    // differs from one that states 0.
    reader.Attribute(names::xmlSecurityStr, discount.security, 1, 0, 9);
    SetAtGrow(data.discounts, ref, discount);
  });
}

} // namespace sysxml
