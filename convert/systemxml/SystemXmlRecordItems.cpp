// The record items at the end of the SystemFile section.
#include "convert/systemxml/SystemXmlRecordItems.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Hostbase.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace sysxml {

using namespace names;
using sysdata::SYSTEM_DATA;

namespace {

// Not yet in the shared name lists.
using names::xmlRecordStr;
using names::xmlOpenDrawerStr;

// Writes and reads the record lists at the end of the SystemFile section, from payment keys to PLU
// data print records. A writer takes its list from SYSTEM_DATA and puts out one element per
// record; the writers of optional sections first ask the context whether the section applies. A
// loader runs context.Loop, which hands it the name of each child element, fills a fresh record
// through the reader and then stores it. The reader calls for numbers give a fallback, a lowest
// and a highest value. Lists indexed by number leave place 0 unused, so their writers start at 1.
// Account records can skip the text and travel beside the document in a pass image.
constexpr LONG kLongMax = 2147483647;

using sysdata::FieldText;

// ---- Payment keys ---------------------------------------------------------------------------

constexpr std::array<BYTE, 16> kDefaultPaymentKeyTypes = {1, 6, 6, 4, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The values a key has by default; a child missing from a Record keeps them.
sysdata::PAYMENT_TABLE DefaultPaymentTable(BYTE keyNumber)
{
  // The defaults depend on the key number. Key 4, for example, gets type 4, no change, enforce 1
  // and security 1, while key 6 gets type 1, a preset of 500 and change allowed.
  sysdata::PAYMENT_TABLE key{};
  // Key numbers start at 1 and the type table at 0. Key 0 is treated as key 1, so that the
  // subtraction cannot go below zero.
  key.type = GetDefaultPaymentKey(static_cast<std::size_t>(keyNumber > 0 ? keyNumber - 1 : 0));
  key.conversionRate = 100;
  key.factor = 100;
  key.currencySymbol = 1;
  key.decimalPlaces = 2;
  key.separator = 0;
  key.preset = keyNumber == 6 ? 500 : keyNumber == 7 ? 1000 : 0;
  key.minimum = 1;
  key.maximum = 9999999;
  key.haloSecurity = 1;
  key.allowChange = keyNumber >= 2 && keyNumber <= 5 ? 0 : 1;
  key.allowRefund = 1;
  key.enforce = keyNumber >= 3 && keyNumber <= 5 ? 1 : 0;
  key.openDrawer = 1;
  key.security = keyNumber == 4 ? 1 : 0;
  return key;
}

void LoadPaymentKey(CSystemXmlContext& context, sysdata::PAYMENT_KEY& key)
{
  // The key number must be set before the call, since the fallbacks are worked out from it. The
  // caller has also filled the key with the same defaults, so a child element that is absent
  // changes nothing.
  const CXmlReader& reader = context.Reader();
  const sysdata::PAYMENT_TABLE d = DefaultPaymentTable(key.keyNumber);
  sysdata::PAYMENT_TABLE& k = key.key;
  // The highest type depends on the form being read, so a type that only a newer form knows is out
  // of range for an older one.
  const BYTE types = GetNumberOfPaymentKeyTypes(context.Form());
  context.Loop([&](const std::string& name) {
    if (name == xmlDescriptionStr)
      ReadScaleField(reader, xmlValStr, k.description, 16);
    else if (name == xmlTypeStr)
      reader.Attribute(xmlTypeStr, k.type, d.type, 0, types);
    else if (name == xmlConversionRateStr)
      reader.Attribute(xmlValStr, k.conversionRate, d.conversionRate, 0, kLongMax);
    else if (name == xmlFactorStr)
      reader.Attribute(xmlValStr, k.factor, d.factor, 0, kLongMax);
    else if (name == xmlCurrencySymbolStr)
      reader.Attribute(xmlValStr, k.currencySymbol, d.currencySymbol, 0, 58);
    else if (name == xmlPlacesStr)
      reader.Attribute(xmlValStr, k.decimalPlaces, d.decimalPlaces, 0, 3);
    else if (name == xmlSeparatorStr)
      reader.Attribute(xmlValStr, k.separator, d.separator, 0, 1);
    else if (name == xmlPresetStr)
      reader.Attribute(xmlValStr, k.preset, d.preset, 0, kLongMax);
    else if (name == xmlMinStr)
      reader.Attribute(xmlValStr, k.minimum, d.minimum, 0, kLongMax);
    else if (name == xmlMaxStr)
      reader.Attribute(xmlValStr, k.maximum, d.maximum, 0, kLongMax);
    else if (name == xmlHaloSecurityStr)
      reader.Attribute(xmlValStr, k.haloSecurity, d.haloSecurity, 0, 9);
    else if (name == xmlAllowChangeStr)
      reader.Attribute(xmlValStr, k.allowChange, d.allowChange, 0, 1);
    else if (name == xmlAllowRefundStr)
      reader.Attribute(xmlValStr, k.allowRefund, d.allowRefund, 0, 1);
    else if (name == xmlEnforceStr)
      reader.Attribute(xmlValStr, k.enforce, d.enforce, 0, 1);
    else if (name == xmlOpenDrawerStr)
      reader.Attribute(xmlValStr, k.openDrawer, d.openDrawer, 0, 1);
    else if (name == xmlSecurityStr)
      reader.Attribute(xmlValStr, k.security, d.security, 0, 9);
    else if (name == xmlPricesStr)
      reader.Attribute(xmlValStr, key.flag, 0, 0, 1);
  });
}

// ---- Batch promotions -----------------------------------------------------------------------

// times[]: the start's day, month, year, hours, minutes, seconds, then the end's.
constexpr std::size_t kStartAt = 0;
// The end's six values follow the start's six in the same array.
constexpr std::size_t kEndAt = 6;
constexpr const char* kDateTimeNames[6] = {xmlDayStr, xmlMonthStr, xmlYearStr, xmlHoursStr, xmlMinsStr, xmlSecsStr};
// The highest value for a field on its own. Whether the day exists in its month is left to
// ValidDateTime.
constexpr WORD kDateTimeMax[6] = {31, 12, 65535, 23, 59, 59};
// Sunday to Saturday are bits 7 down to 1 of the day byte; bit 0 marks all seven.
constexpr const char* kDayNames[7] = {xmlSundayStr,   xmlMondayStr, xmlTuesdayStr,  xmlWednesdayStr,
                                      xmlThursdayStr, xmlFridayStr, xmlSaturdayStr};
// The seven day bits without bit 0, which is the mark and not a day.
constexpr BYTE kEveryDay = 0xFE;
constexpr BYTE kAllDaysMark = 0x01;

// Day 0, Sunday, gives 0x80 and day 6, Saturday, gives 0x02, so bit 0 is not reached for the seven
// days.
BYTE DayBit(std::size_t day) { return static_cast<BYTE>(0x80u >> day); }

// 2024 and 2000 are leap years; 1900 is not, because it divides by 100 but not by 400.
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Takes six words in the order day, month, year, hours, minutes, seconds, the order of
// kDateTimeNames.
bool ValidDateTime(const WORD* t)
{
  const unsigned day = t[0], month = t[1], year = t[2];
  // A zeroed record fails here by its year. The month is checked before it is used as an index
  // into the table of days.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
    return false;
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 29 February passes in 2024 and fails in 2023, where the table gives 28.
  const unsigned last = month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
  return day <= last && t[3] <= 23 && t[4] <= 59 && t[5] <= 59;
}

// Writes the six values as attributes of one element, under the names that ReadDateTime looks for.
void WriteDateTime(CXmlWriter& writer, const char* element, const WORD* t)
{
  writer.StartElement(element);
  for (std::size_t i = 0; i < 6; ++i)
    writer.Attribute(kDateTimeNames[i], static_cast<int>(t[i]));
  writer.EndElement();
}

void ReadDateTime(const CXmlReader& reader, WORD* t)
{
  // An absent field falls back to 0. A date without its day, month or year is then refused by
  // ValidDateTime, while absent hours, minutes or seconds stand for zero.
  for (std::size_t i = 0; i < 6; ++i)
    reader.Attribute(kDateTimeNames[i], t[i], 0, 0, kDateTimeMax[i]);
}

// ---- Pack-run store -------------------------------------------------------------------------

constexpr DWORD kTargetMax = 999999;
constexpr DWORD kTargetWeightMax = 999999999;
constexpr DWORD kTargetPriceMax = 99999999;

void WritePackRunLevel(CSystemXmlContext& context, const sysdata::PACK_RUN_LEVEL& level, BYTE ref)
{
  // The ref is counted from 1, although the levels are stored from 0.
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlLevelStr);
  writer.Attribute(xmlRefStr, ref);
  writer.Attribute(xmlLabelFormatStr, xmlRefStr, level.formatNumber);
  writer.Attribute(xmlPrintModeStr, xmlTypeStr, level.printMode);
  writer.Attribute(xmlDupicateLabelStr, xmlValStr, level.duplicateLabels);
  // The shared date writer works on SellByDate, so the offset and type of both dates are copied
  // over first.
  const SellByDate dates[2] = {{level.dates[0].offset, level.dates[0].type},
                               {level.dates[1].offset, level.dates[1].type}};
  WriteSellByDates(context, dates);
  writer.Attribute(xmlBarcodeFormatStr, xmlRefStr, level.barcodeFormat);
  writer.Attribute(xmlTareStr, xmlValStr, level.tare);
  writer.Attribute(xmlTargetContainersStr, xmlValStr, level.targetContainers);
  writer.Attribute(xmlTargetWeightStr, xmlValStr, level.targetWeight);
  writer.Attribute(xmlTargetPriceStr, xmlValStr, level.targetPrice);
  writer.EndElement();
}

void LoadPackRunLevel(CSystemXmlContext& context, sysdata::PACK_RUN_LEVEL& level)
{
  const CXmlReader& reader = context.Reader();
  // The highest date type allowed depends on the form: 4 from the P7100 on and 3 before it.
  const BYTE maxDateType = GetMaxPackRunStoreDateType(context.Form());
  context.Loop([&](const std::string& name) {
    if (name == xmlLabelFormatStr) {
      // The highest label format of the context serves both as the fallback and as the upper
      // limit.
      reader.Attribute(xmlRefStr, level.formatNumber, context.HighestLabelFormat(), 0, context.HighestLabelFormat());
    } else if (name == xmlPrintModeStr) {
      reader.Attribute(xmlTypeStr, level.printMode, 0, 0, 1);
    } else if (name == xmlDupicateLabelStr) {
      reader.Attribute(xmlValStr, level.duplicateLabels, 0, 0, 9);
    } else if (name == xmlDatesStr) {
      // The pair starts from the values the level already has, so a date that the element does not
      // set keeps them when the pair is copied back.
      SellByDate dates[2] = {{level.dates[0].offset, level.dates[0].type},
                             {level.dates[1].offset, level.dates[1].type}};
      LoadSellByDates(context, dates, maxDateType);
      for (std::size_t i = 0; i < 2; ++i)
        level.dates[i] = {dates[i].offset, dates[i].kind};
    } else if (name == xmlBarcodeFormatStr) {
      reader.Attribute(xmlRefStr, level.barcodeFormat, context.HighestBarcodeFormat(), 0,
                       context.HighestBarcodeFormat());
    } else if (name == xmlTareStr) {
      reader.Attribute(xmlValStr, level.tare, 0, 0, kTargetMax);
    } else if (name == xmlTargetContainersStr) {
      reader.Attribute(xmlValStr, level.targetContainers, 0, 0, kTargetMax);
    } else if (name == xmlTargetWeightStr) {
      reader.Attribute(xmlValStr, level.targetWeight, 0, 0, kTargetWeightMax);
    } else if (name == xmlTargetPriceStr) {
      reader.Attribute(xmlValStr, level.targetPrice, 0, 0, kTargetPriceMax);
    }
  });
}

// ---- PLU data print records -----------------------------------------------------------------

void WriteExpiryDate(CXmlWriter& writer, const WORD* date)
{
  // The three words are day, month and year, the same order as in ReadExpiryDate.
  WriteDayMonthYear(writer, xmlExpiryDateStr, date[0], date[1], date[2]);
}

void ReadExpiryDate(const CXmlReader& reader, WORD* date)
{
  ReadDayMonthYear(reader, date[0], date[1], date[2], 1);
}

// Does the work for both public writers, which differ in the lowest record number they let
// through.
void WritePluDataPrintFrom(CSystemXmlContext& context, const SYSTEM_DATA& data, int first)
{
  // When the form has no such records not even an empty list element is written.
  if (!context.PluDataPrint())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPluDataPrintRecordsStr);
  for (const auto& [number, record] : data.rows.pluDataPrint) {
    // Records below the first number are passed over and the loop goes on, so the result does not
    // depend on where they stand in the container.
    if (number < first)
      continue;
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, number);
    WriteExpiryDate(writer, record.expiry);
    writer.Attribute(xmlBarcodeFormatStr, xmlRefStr, record.barcodeFormat);
    writer.Attribute(xmlPrinterStr, xmlIDStr, record.printerId);
    writer.Attribute(xmlLabelFormatStr, xmlRefStr, record.labelFormat);
    writer.Attribute(xmlReceiptLabelStr, xmlTypeStr, record.receiptLabelType);
    writer.Attribute(xmlRequestDate1Str, xmlValStr, record.requestDate1);
    writer.Attribute(xmlRequestDate2Str, xmlValStr, record.requestDate2);
    writer.Attribute(xmlWeighingEnabledStr, xmlValStr, record.weighingEnabled);
    writer.Attribute(xmlSecurityLevelStr, xmlValStr, record.securityLevel);
    WriteScaleText(writer, xmlDescriptionStr, FieldText(record.description));
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

} // namespace

// Gives the highest type that LoadPaymentKey accepts, since type 0 is allowed besides.
BYTE GetNumberOfPaymentKeyTypes(int form) { return form >= gen::kP7100 ? 9 : 8; }

BYTE GetMaxPackRunStoreDateType(int form) { return form >= gen::kP7100 ? 4 : 3; }

BYTE GetDefaultPaymentKey(std::size_t index)
{
  // The index counts from 0, so key 4 is index 3 and gives type 4. An index past the 16 entries
  // gives type 0, which the writer treats as an unused key.
  return index < kDefaultPaymentKeyTypes.size() ? kDefaultPaymentKeyTypes[index] : 0;
}

bool ValidPromoBatchStruct(const sysdata::PROMO_RECORD& record)
{
  // The gate for both directions: the writer leaves out a promotion that fails here and the loader
  // does not store it.
  return ValidDateTime(record.times + kStartAt) && ValidDateTime(record.times + kEndAt);
}

// ---- Payment keys -------------------------------------------------------------------------------

void WritePaymentKeyRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPaymentKeyRecordsStr);
  // Keys beyond the number the context allows are not written.
  const std::size_t n = std::min<std::size_t>(data.numberedPaymentKeys.size(), context.PaymentKeys());
  for (std::size_t i = 0; i < n; ++i) {
    const sysdata::PAYMENT_KEY& entry = data.numberedPaymentKeys[i];
    const sysdata::PAYMENT_TABLE& k = entry.key;
    // Type 0 marks an unused key, which leaves no element. The others keep their own key number as
    // ref, so the gap does not renumber them.
    if (k.type == 0)
      continue;
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, entry.keyNumber);
    WriteScaleText(writer, xmlDescriptionStr, FieldText(k.description));
    writer.Attribute(xmlTypeStr, xmlTypeStr, k.type);
    // The loader limits these amounts to 2147483647, so a value that came from a document fits in
    // an int.
    writer.Attribute(xmlConversionRateStr, xmlValStr, static_cast<int>(k.conversionRate));
    writer.Attribute(xmlFactorStr, xmlValStr, static_cast<int>(k.factor));
    writer.Attribute(xmlCurrencySymbolStr, xmlValStr, k.currencySymbol);
    writer.Attribute(xmlPlacesStr, xmlValStr, k.decimalPlaces);
    writer.Attribute(xmlSeparatorStr, xmlValStr, k.separator);
    writer.Attribute(xmlPresetStr, xmlValStr, static_cast<int>(k.preset));
    writer.Attribute(xmlMinStr, xmlValStr, static_cast<int>(k.minimum));
    writer.Attribute(xmlMaxStr, xmlValStr, static_cast<int>(k.maximum));
    writer.Attribute(xmlHaloSecurityStr, xmlValStr, k.haloSecurity);
    writer.Attribute(xmlAllowChangeStr, xmlValStr, k.allowChange);
    writer.Attribute(xmlAllowRefundStr, xmlValStr, k.allowRefund);
    writer.Attribute(xmlEnforceStr, xmlValStr, k.enforce);
    writer.Attribute(xmlOpenDrawerStr, xmlValStr, k.openDrawer);
    writer.Attribute(xmlSecurityStr, xmlValStr, k.security);
    writer.Attribute(xmlPricesStr, xmlValStr, entry.flag);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadPaymentKeyRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::PAYMENT_KEY key{};
    // The number is read first because the defaults below depend on it.
    reader.Attribute(xmlRefStr, key.keyNumber, 1, 1, context.PaymentKeys());
    // Sets the whole key before its children are read. A Record for key 7 with nothing but a
    // description thus still gets type 1 and a preset of 1000.
    key.key = DefaultPaymentTable(key.keyNumber);
    LoadPaymentKey(context, key);
    // Keys are appended in document order, so the place in the list is not the key number.
    data.numberedPaymentKeys.push_back(key);
  });
}

// ---- Batch promotions ---------------------------------------------------------------------------

void WritePromoBatchRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  if (!context.BatchPromotions())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPromoBatchRecordsStr);
  const std::vector<sysdata::PROMO_RECORD>& list = data.rows.promotions;
  // The place in the list is the promotion's ref, so the loop starts at 1 and passes over place 0.
  for (std::size_t i = 1; i < list.size(); ++i) {
    const sysdata::PROMO_RECORD& record = list[i];
    // This also passes over zeroed places between used numbers, since a year of 0 is not valid.
    if (!ValidPromoBatchStruct(record))
      continue;
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlNameStr, FieldText(record.name).c_str(), xmlKwUnicodeLabel);
    WriteDateTime(writer, xmlStartStr, record.times + kStartAt);
    WriteDateTime(writer, xmlEndStr, record.times + kEndAt);
    writer.StartElement(xmlSelectedDaysStr);
    // Each day goes out as 0 or 1 under its own name. Bit 0 is not written; the loader works it
    // out again from the seven days.
    for (std::size_t day = 0; day < 7; ++day)
      writer.Attribute(kDayNames[day], xmlValStr, static_cast<BYTE>((record.days & DayBit(day)) != 0 ? 1 : 0));
    writer.EndElement();
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadPromoBatchRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::PROMO_RECORD record{};
    BYTE ref = 0;
    // The ref later serves as the index in the list, so it is kept between 1 and 99.
    reader.Attribute(xmlRefStr, ref, 99, 1, 99);
    // The name is an attribute of the Record element itself, so it is read before the inner loop
    // moves on to the children.
    ReadScaleField(reader, xmlNameStr, record.name, 20);
    context.Loop([&](const std::string& child) {
      if (child == xmlStartStr) {
        ReadDateTime(reader, record.times + kStartAt);
      } else if (child == xmlEndStr) {
        ReadDateTime(reader, record.times + kEndAt);
      } else if (child == xmlSelectedDaysStr) {
        context.Loop([&](const std::string& day) {
          // Looks the element name up in the table of days; a name that is not in it changes
          // nothing.
          for (std::size_t d = 0; d < 7; ++d) {
            if (day != kDayNames[d])
              continue;
            BYTE on = 0;
            reader.Attribute(xmlValStr, on, 0, 0, 1);
            // A day that is on sets its bit and one that is off clears it. Monday on turns 0x00
            // into 0x40, and Monday off then brings it back to 0x00.
            record.days = static_cast<BYTE>(on != 0 ? record.days | DayBit(d) : record.days & ~DayBit(d));
          }
        });
      }
    });
    // Tested after the children are read, because the start and end come from them. A Record
    // without a start or an end has zeros there and is dropped.
    if (!ValidPromoBatchStruct(record))
      return;
    // Seven days on make 0xFE, which becomes 0xFF. Without Saturday the byte is 0xFC and the mark
    // stays off.
    if ((record.days & kEveryDay) == kEveryDay)
      record.days |= kAllDaysMark;
    sysdata::InsertAt(data.rows.promotions, ref, record);
  });
}

// ---- Account records ----------------------------------------------------------------------------

namespace {

// A pass in memory hands the records to the next generation beside the
// document, each as its element reads back: thousands of records written
// and parsed as text at every pass cost more than the rest of the section.
constexpr const char* kAccountRecordsAside = "system account records";

// Works on its own copy, so the caller's record is not changed. The three fields get the form they
// would have after being written as text and read again, which keeps both ways of passing records
// equal.
sysdata::ACCOUNT_RECORD AccountRecordAsRead(sysdata::ACCOUNT_RECORD record)
{
  ScaleFieldAsRead(record.reference);
  ScaleFieldAsRead(record.name);
  ScaleFieldAsRead(record.status);
  return record;
}

} // namespace

void WriteAccountFileRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  // An empty account list leaves no element at all.
  if (!context.AccountFiles() || data.accountRecords.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlAccountFileRecordsStr);
  // With a pass image the element is still opened and closed, but holds no Record children. The
  // records travel in the image's list and the loader picks them up there.
  if (PassImage* image = context.Family().PassImageInUse()) {
    auto& aside = image->AsideList<sysdata::ACCOUNT_RECORD>(kAccountRecordsAside);
    // The list may already hold records, so the new ones are counted on top of its present size.
    aside.reserve(aside.size() + data.accountRecords.size());
    for (const sysdata::ACCOUNT_RECORD& record : data.accountRecords)
      aside.push_back(AccountRecordAsRead(record));
    writer.EndElement();
    // Leaves before the text loop, which would otherwise pass the same records a second time.
    return;
  }
  // The normal way, used when there is no pass image: the three fields go as attributes of a
  // Record without children.
  for (const sysdata::ACCOUNT_RECORD& record : data.accountRecords) {
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, FieldText(record.reference).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlNameStr, FieldText(record.name).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlStatusStr, FieldText(record.status).c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
  }
  writer.EndElement();
}

void LoadAccountFileRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::ACCOUNT_RECORD record{};
    // The three widths are those of the fields in ACCOUNT_RECORD as the loader fills them: 8 for
    // the reference, 16 for the name and 6 for the status.
    ReadScaleField(reader, xmlRefStr, record.reference, 8);
    ReadScaleField(reader, xmlNameStr, record.name, 16);
    ReadScaleField(reader, xmlStatusStr, record.status, 6);
    data.accountRecords.push_back(record);
  });
  // Looked at after the loop, so records from the document come first and those from the image
  // follow. The image list is asked for under the same key that the writer used.
  if (PassImage* image = context.Family().PassImageInUse()) {
    const std::vector<sysdata::ACCOUNT_RECORD> aside =
      image->TakeAsideList<sysdata::ACCOUNT_RECORD>(kAccountRecordsAside);
    data.accountRecords.insert(data.accountRecords.end(), aside.begin(), aside.end());
  }
}

// ---- Pack-run store -----------------------------------------------------------------------------

void WritePackRunStore(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const std::vector<sysdata::PACK_RUN_STORE>& list = data.rows.packRuns;
  // The list is tested for being empty as well, so a form with a pack-run store but no pack runs
  // gets no element.
  if (!context.PackRunStore() || list.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPackRunStoreStr);
  // Place 0 repeats the first pack run when the list was loaded here, so starting at 1 writes that
  // run once.
  for (std::size_t i = 1; i < list.size(); ++i) {
    const sysdata::PACK_RUN_STORE& record = list[i];
    writer.StartElement(xmlRecordStr);
    // The ref is the number held in the record, not its place in the list.
    writer.Attribute(xmlRefStr, static_cast<int>(record.number));
    WriteScaleText(writer, xmlDescriptionStr, FieldText(record.description));
    writer.Attribute(xmlTypeStr, xmlRefStr, record.typeNumber);
    writer.Attribute(xmlCustomerStr, xmlRefStr, FieldText(record.customer).c_str(), xmlKwUnicodeLabel);
    writer.Attribute(xmlOriginStr, xmlRefStr, static_cast<int>(record.originNumber));
    writer.Attribute(xmlLevelCountStr, xmlValStr, record.levelCount);
    writer.StartElement(xmlLevelsStr);
    // The three levels are written whatever the level count says, so the values of unused levels
    // are kept too.
    for (BYTE level = 0; level < 3; ++level)
      WritePackRunLevel(context, record.levels[level], static_cast<BYTE>(level + 1));
    writer.EndElement();
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadPackRunStore(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::PACK_RUN_STORE record{};
    reader.Attribute(xmlRefStr, record.number, 99, 1, 99);
    // The record holds its number twice, and both fields have to agree.
    record.numberAgain = record.number;
    context.Loop([&](const std::string& child) {
      if (child == xmlDescriptionStr) {
        ReadScaleField(reader, xmlValStr, record.description, 20);
      } else if (child == xmlTypeStr) {
        reader.Attribute(xmlRefStr, record.typeNumber, 0, 0, 2);
      } else if (child == xmlCustomerStr) {
        ReadScaleField(reader, xmlRefStr, record.customer, 8);
      } else if (child == xmlOriginStr) {
        reader.Attribute(xmlRefStr, record.originNumber, 0, 0, 9999);
      } else if (child == xmlLevelCountStr) {
        reader.Attribute(xmlValStr, record.levelCount, 1, 1, 3);
      } else if (child == xmlLevelsStr) {
        context.Loop([&](const std::string& entry) {
          if (entry != xmlLevelStr)
            return;
          BYTE ref = 1;
          reader.Attribute(xmlRefStr, ref, 1, 1, 3);
          // The ref is limited to 1 to 3 before it becomes an index from 0 to 2. Two Level
          // elements with the same ref fill the same level, the later one over the earlier.
          LoadPackRunLevel(context, record.levels[ref - 1]);
        });
      }
    });
    // Loading runs A and B gives the list A, A, B, and the writer, starting at 1, puts out A and B
    // again. Runs are kept in document order, not by number.
    std::vector<sysdata::PACK_RUN_STORE>& list = data.rows.packRuns;
    // Entry 0 stands in for the first pack run.
    if (list.empty())
      list.push_back(record);
    list.push_back(record);
  });
}

// ---- Pack-run data names ------------------------------------------------------------------------

void WritePackRunDataName(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  if (!context.PackRunDataNames())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPackRunDataNameStr);
  // The document nests levels inside targets, while the data keeps a list of targets for each
  // level. The two loops therefore run the other way round from the storage.
  for (BYTE target = 1; target <= 3; ++target) {
    writer.StartElement(xmlTargetStr);
    writer.Attribute(xmlRefStr, target);
    for (BYTE level = 1; level <= 3; ++level) {
      const std::vector<std::string>& names = data.rows.packRunDataNames[level];
      // A level whose list is too short for this target is left out, but the Target element itself
      // is still written.
      if (target >= names.size())
        continue;
      writer.StartElement(xmlLevelStr);
      writer.Attribute(xmlRefStr, level);
      writer.Attribute(xmlValStr, names[target].c_str(), xmlKwUnicodeLabel);
      writer.EndElement();
      context.Written();
    }
    writer.EndElement();
  }
  writer.EndElement();
}

void LoadPackRunDataName(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlTargetStr)
      return;
    BYTE target = 1;
    // Both numbers are kept between 1 and 3, and both are used as indexes without subtracting 1.
    // Place 0 is left unused in either direction.
    reader.Attribute(xmlRefStr, target, 1, 1, 3);
    context.Loop([&](const std::string& entry) {
      if (entry != xmlLevelStr)
        return;
      BYTE level = 1;
      reader.Attribute(xmlRefStr, level, 1, 1, 3);
      // The name for target 2 at level 3 goes to packRunDataNames[3] at place 2, with the text
      // read to a width of 16.
      sysdata::InsertAt(data.rows.packRunDataNames[level], target,
                        reader.Attribute(xmlValStr, 16, xmlKwUnicodeLabel));
    });
  });
}

// ---- Information labels -------------------------------------------------------------------------

void WriteInfoLabels(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const std::vector<sysdata::INFOLABEL>& list = data.rows.infoLabels;
  if (!context.InfoLabels() || list.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlInformationLabelsStr);
  constexpr std::size_t kLabels = 50;
  // One more than the 50 labels, because place 0 is not a label. A list of 60 places gives 51, so
  // the loop runs from 1 to 50.
  const std::size_t n = std::min(list.size(), kLabels + 1);
  for (std::size_t i = 1; i < n; ++i) {
    const sysdata::INFOLABEL& label = list[i];
    writer.StartElement(xmlRecordStr);
    // Written from the record itself; the loader uses the same number as the place in the list.
    writer.Attribute(xmlRefStr, label.labelNumber);
    writer.Attribute(xmlFormatNumberStr, xmlRefStr, label.formatNumber);
    writer.Attribute(xmlPrinterStr, xmlIDStr, label.printerId);
    WriteScaleText(writer, xmlTextStr, FieldText(label.text));
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadInfoLabels(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::INFOLABEL label{};
    // Limited to 1 to 50, which is also the range the writer covers.
    reader.Attribute(xmlRefStr, label.labelNumber, 50, 1, 50);
    context.Loop([&](const std::string& child) {
      if (child == xmlFormatNumberStr)
        reader.Attribute(xmlRefStr, label.formatNumber, context.HighestLabelFormat(), 0,
                         context.HighestLabelFormat());
      else if (child == xmlPrinterStr)
        reader.Attribute(xmlIDStr, label.printerId, 0, 0, 2);
      else if (child == xmlTextStr)
        ReadScaleField(reader, xmlValStr, label.text, 30);
    });
    // Placed by number and not appended, so the order of the Records in the document does not
    // matter.
    sysdata::InsertAt(data.rows.infoLabels, label.labelNumber, label);
  });
}

// ---- Vouchers -----------------------------------------------------------------------------------

void WriteVouchers(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  if (!context.Vouchers())
    return;
  CXmlWriter& writer = context.Writer();
  // The element is written even when there are no vouchers, unlike the information labels, which
  // need a list that is not empty.
  writer.StartElement(xmlVouchersStr);
  // The number comes from the container's key, because the voucher record does not supply one
  // here.
  for (const auto& [number, voucher] : data.rows.vouchers) {
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, number);
    WriteScaleText(writer, xmlDescriptionStr, FieldText(voucher.description));
    writer.Attribute(xmlReceiptLabelStr, xmlTypeStr, voucher.receiptLabelType);
    WriteExpiryDate(writer, voucher.expiry);
    writer.Attribute(xmlBarcodeFormatStr, xmlRefStr, voucher.barcodeFormat);
    writer.Attribute(xmlPrinterStr, xmlIDStr, voucher.printerId);
    writer.Attribute(xmlLabelFormatStr, xmlRefStr, voucher.labelFormat);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadVouchers(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::VOUCHER_STRUCT voucher{};
    BYTE ref = 50;
    // The number is the key under which the voucher is stored, so a later Record with the same ref
    // replaces the earlier one.
    reader.Attribute(xmlRefStr, ref, 50, 1, 50);
    context.Loop([&](const std::string& child) {
      if (child == xmlDescriptionStr)
        ReadScaleField(reader, xmlValStr, voucher.description, 200);
      else if (child == xmlReceiptLabelStr)
        reader.Attribute(xmlTypeStr, voucher.receiptLabelType, 0, 0, 2);
      else if (child == xmlExpiryDateStr)
        ReadExpiryDate(reader, voucher.expiry);
      else if (child == xmlBarcodeFormatStr)
        reader.Attribute(xmlRefStr, voucher.barcodeFormat, context.HighestBarcodeFormat(), 0,
                         context.HighestBarcodeFormat());
      else if (child == xmlPrinterStr)
        reader.Attribute(xmlIDStr, voucher.printerId, 0, 0, 2);
      else if (child == xmlLabelFormatStr)
        reader.Attribute(xmlRefStr, voucher.labelFormat, context.HighestLabelFormat(), 0,
                         context.HighestLabelFormat());
    });
    // Stored only once read whole.
    data.rows.vouchers[ref] = voucher;
  });
}

// ---- Totals batch reports -----------------------------------------------------------------------

void WriteTotalsBatchReport(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  // Nothing is written without reports, so the element appears with at least one Record in it.
  if (!context.TotalsBatches() || data.rows.totalsBatches.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlTotalsBatchReportStr);
  for (const sysdata::TOTALS_BATCH_WITH_REF& report : data.rows.totalsBatches) {
    writer.StartElement(xmlRecordStr);
    writer.Attribute(xmlRefStr, report.reportNumber);
    WriteScaleText(writer, xmlDescriptionStr, FieldText(report.description));
    writer.Attribute(xmlSecurityStr, xmlLevelStr, report.securityLevel);
    writer.StartElement(xmlTotalsStr);
    // The 18 values are nine pairs of type and report side by side. Pair 0 takes places 0 and 1,
    // and pair 8 takes places 16 and 17. The ref of a pair counts from 0, unlike the report
    // number.
    for (BYTE pair = 0; pair < 9; ++pair) {
      writer.StartElement(xmlTotalStr);
      writer.Attribute(xmlRefStr, pair);
      writer.Attribute(xmlTypeStr, report.totals[pair * 2]);
      writer.Attribute(xmlReportStr, report.totals[pair * 2 + 1]);
      writer.EndElement();
    }
    writer.EndElement();
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadTotalsBatchReport(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::TOTALS_BATCH_WITH_REF report{};
    // Report numbers run from 1 to 5.
    reader.Attribute(xmlRefStr, report.reportNumber, 5, 1, 5);
    context.Loop([&](const std::string& child) {
      if (child == xmlDescriptionStr) {
        ReadScaleField(reader, xmlValStr, report.description, 20);
      } else if (child == xmlSecurityStr) {
        reader.Attribute(xmlLevelStr, report.securityLevel, 1, 0, 9);
      } else if (child == xmlTotalsStr) {
        context.Loop([&](const std::string& entry) {
          if (entry != xmlTotalStr)
            return;
          BYTE pair = 8;
          reader.Attribute(xmlRefStr, pair, 9, 0, 8);
          reader.Attribute(xmlTypeStr, report.totals[pair * 2], 0, 0, 4);
          reader.Attribute(xmlReportStr, report.totals[pair * 2 + 1], 0, 0, 10);
        });
      }
    });
    // Reports are appended as they come, and the number in the record tells them apart. The writer
    // keeps this order.
    data.rows.totalsBatches.push_back(report);
  });
}

// ---- PLU data print records ---------------------------------------------------------------------

void WritePluDataPrintRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  // Leaves out a record numbered 0.
  WritePluDataPrintFrom(context, data, 1);
}

void WritePluDataPrintRecordsFromZero(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  // Lets a record numbered 0 through as well; everything else is the same as in the writer above.
  WritePluDataPrintFrom(context, data, 0);
}

void LoadPluDataPrintRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    sysdata::PLU_DATA_PRINT_RECORD record{};
    BYTE ref = 10;
    // The number becomes the key in the container and is kept between 1 and 10. A second Record
    // with the same ref replaces the first.
    reader.Attribute(xmlRefStr, ref, 10, 1, 10);
    // The children may come in any order, since each is recognised by its name. One that is absent
    // leaves the zero the record started with.
    context.Loop([&](const std::string& child) {
      if (child == xmlExpiryDateStr)
        ReadExpiryDate(reader, record.expiry);
      else if (child == xmlBarcodeFormatStr)
        reader.Attribute(xmlRefStr, record.barcodeFormat, context.HighestBarcodeFormat(), 0,
                         context.HighestBarcodeFormat());
      else if (child == xmlPrinterStr)
        reader.Attribute(xmlIDStr, record.printerId, 0, 0, 2);
      else if (child == xmlLabelFormatStr)
        reader.Attribute(xmlRefStr, record.labelFormat, context.HighestLabelFormat(), 0,
                         context.HighestLabelFormat());
      else if (child == xmlReceiptLabelStr)
        reader.Attribute(xmlTypeStr, record.receiptLabelType, 0, 0, 2);
      else if (child == xmlRequestDate1Str)
        reader.Attribute(xmlValStr, record.requestDate1, 0, 0, 1);
      else if (child == xmlRequestDate2Str)
        reader.Attribute(xmlValStr, record.requestDate2, 0, 0, 1);
      else if (child == xmlWeighingEnabledStr)
        reader.Attribute(xmlValStr, record.weighingEnabled, 0, 0, 1);
      else if (child == xmlSecurityLevelStr)
        reader.Attribute(xmlValStr, record.securityLevel, 0, 0, 9);
      else if (child == xmlDescriptionStr)
        ReadScaleField(reader, xmlValStr, record.description, 200);
    });
    // Stored only once read whole.
    data.rows.pluDataPrint[ref] = record;
  });
}

} // namespace sysxml
