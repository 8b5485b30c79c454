// The e-mail alert and nutrient sections.
#include "convert/systemxml/SystemXmlEmailNutrient.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemNutrientRows.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "convert/systemxml/SystemXmlTraceability.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace sysxml {

namespace {

using namespace sysdata;
using sysdata::CopyText;
using sysdata::FieldText;
using sysdata::InsertAt;
using sysdata::SetAtGrow;
using names::xmlAlertDetailStr;
using names::xmlAlertDetailsStr;
using names::xmlAuthenticationStr;
using names::xmlCopyToStr;
using names::xmlDPStr;
using names::xmlEmailDetailsStr;
using names::xmlGuideMessagesStr;
using names::xmlHighThreshHoldStr;
using names::xmlMediumThreshHoldStr;
using names::xmlMessageStr;
using names::xmlNameStr;
using names::xmlNumberStr;
using names::xmlNutriTextsStr;
using names::xmlNutrientDefinitionStr;
using names::xmlNutrientDefinitionsStr;
using names::xmlNutrientTextStr;
using names::xmlPlacesStr;
using names::xmlPortStr;
using names::xmlRDAStr;
using names::xmlRelativeValueStr;
using names::xmlReplyToStr;
using names::xmlServerStr;
using names::xmlTelephoneNumberStr;
using names::xmlTextStr;
using names::xmlTriggerLimitStr;
using names::xmlUnitsStr;

// Names the shared lists do not hold.
using names::xmlAddressStr;
using names::xmlSendToStr;

constexpr const char* kEmailComment = "This file contains Email Alert data";
constexpr const char* kNutrientComment = "This file contains Nutrient data";

// Taken when a Server element has no port attribute; 25 is the standard SMTP port.
constexpr WORD kDefaultPort = 25;
constexpr BYTE kServerByTelephone = 1;
// The longest dotted form: four parts of three digits and three dots, 4 * 3 + 3 = 15.
constexpr std::size_t kAddressChars = 15; // "255.255.255.255"
constexpr BYTE kLastAlertSlot = kAlertSlots - 1;

// Serves both as the upper limit for a number read from a file and as the number given to a
// definition that has none. It matches the reset table, whose 27 defaults and 24 empty entries
// take the indexes 0 to 50.
constexpr BYTE kHighestNutrient = 50;
constexpr int kNutrientTextChars = 400;
constexpr int kGuideMessageChars = 32;
constexpr DWORD kMaxRda = 999999;
constexpr DWORD kMaxThreshold = 9999;
// The LK series' table: the defaults, then this many empty definitions.
constexpr std::size_t kResetEmptyDefinitions = 24;
// Vitamin A, Vitamin C, Calcium and Iron in the default table.
constexpr std::array<std::size_t, 4> kLocaleRelativeDefaults = {12, 17, 22, 23};

// Writes one definition in the layout LoadDefinition reads back: Number is an attribute of the
// definition itself, while each call with two names makes a child element holding a single
// attribute. Number has to come first, because an XML start tag is complete once a child follows.
// Progress is stepped by the caller, not here.
void WriteDefinition(CXmlWriter& writer, std::size_t number, const EDITOR_NUTRIENT& definition)
{
  const JUST_NUTRI& fixed = definition.fixed;
  writer.StartElement(xmlNutrientDefinitionStr);
  writer.Attribute(xmlNumberStr, static_cast<int>(number));
  writer.Attribute(xmlUnitsStr, xmlValStr, fixed.unitsCode);
  writer.Attribute(xmlDPStr, xmlPlacesStr, fixed.decimalPlaces);
  writer.Attribute(xmlRDAStr, xmlValStr, fixed.rda);
  WriteScaleText(writer, xmlNameStr, FieldText(fixed.name));
  writer.Attribute(xmlRelativeValueStr, xmlValStr, fixed.relativeValue);
  writer.Attribute(xmlMediumThreshHoldStr, xmlValStr, fixed.mediumThreshold);
  writer.Attribute(xmlHighThreshHoldStr, xmlValStr, fixed.highThreshold);
  writer.StartElement(xmlGuideMessagesStr);
  // Ref carries the array index and not a running count, so gaps survive: with messages 0 and 2
  // filled, the file holds Ref 0 and Ref 2. The enclosing GuideMessages element is written even
  // when all messages are empty.
  for (std::size_t i = 0; i < std::size(definition.guideMessages); ++i) {
    if (definition.guideMessages[i].empty())
      continue;
    writer.StartElement(xmlMessageStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlTextStr, definition.guideMessages[i].c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
  }
  writer.EndElement();
  writer.EndElement();
}

// Builds a fresh definition from the element's children and then stores it as a whole. A child
// that is absent therefore leaves the new record's initial value, not the value of the definition
// previously held at that number. If a number occurs twice, the later definition replaces the
// earlier one.
void LoadDefinition(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  BYTE number = kHighestNutrient;
  // Has to be read before the loop, which moves the reader on from this start element to its
  // children.
  reader.Attribute(xmlNumberStr, number, kHighestNutrient, 1, kHighestNutrient);
  EDITOR_NUTRIENT definition;
  JUST_NUTRI& fixed = definition.fixed;
  context.Loop([&](const std::string& name) {
    if (name == xmlUnitsStr) {
      reader.Attribute(xmlValStr, fixed.unitsCode, 0, 0, 5);
    } else if (name == xmlDPStr) {
      reader.Attribute(xmlPlacesStr, fixed.decimalPlaces, 0, 0, 4);
    } else if (name == xmlRDAStr) {
      reader.Attribute(xmlValStr, fixed.rda, 0, 0, kMaxRda);
    } else if (name == xmlNameStr) {
      ReadScaleField(reader, xmlValStr, fixed.name);
    } else if (name == xmlRelativeValueStr) {
      reader.Attribute(xmlValStr, fixed.relativeValue, 0, 0, 1);
    } else if (name == xmlMediumThreshHoldStr) {
      reader.Attribute(xmlValStr, fixed.mediumThreshold, 0, 0, kMaxThreshold);
    } else if (name == xmlHighThreshHoldStr) {
      reader.Attribute(xmlValStr, fixed.highThreshold, 0, 0, kMaxThreshold);
    } else if (name == xmlGuideMessagesStr) {
      // The inner loop consumes the messages up to the end of GuideMessages, so the outer loop
      // carries on with the next child of the definition.
      context.Loop([&](const std::string& inner) {
        if (inner != xmlMessageStr)
          return;
        BYTE ref = 0;
        // ref indexes guideMessages directly below, so the upper limit of 2 must stay in step with
        // that array's length.
        reader.Attribute(xmlRefStr, ref, 0, 0, 2);
        definition.guideMessages[ref] = reader.Attribute(xmlTextStr, kGuideMessageChars, xmlKwUnicodeLabel);
      });
    }
  });
  SetAtGrow(data.nutrientDefinitions, number, definition);
}

void LoadServer(const CXmlReader& reader, EMAIL_DETAILS_STRUC& details)
{
  reader.Attribute(xmlTypeStr, details.serverType, 0, 0, 1);
  ReadScaleField(reader, xmlNameStr, details.serverName);
  // One character more than an address has, so that a longer text is
  // refused rather than cut into another address.
  const std::string address = reader.Attribute(xmlAddressStr, static_cast<int>(kAddressChars + 1), nullptr);
  // Example: "192.168.100.2001" has 16 characters and is skipped here; cut to 15 it would have
  // passed as 192.168.100.200.
  if (address.size() <= kAddressChars)
    ParseDottedAddress(address, details.serverAddress);
  reader.Attribute(xmlPortStr, details.port, kDefaultPort, 0, 65535);
}

// A decimal part of a dotted address: 1 to 3 digits, no leading zero, at most 255.
bool ParseAddressPart(const std::string& part, BYTE& value)
{
  // A lone "0" passes, "01" does not. The limit of three digits also keeps the sum below at 999 or
  // less, so it cannot overflow.
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0'))
    return false;
  int number = 0;
  for (const char c : part) {
    if (c < '0' || c > '9')
      return false;
    // For "192" the value goes 1, 19, 192. Signs and blanks never get here, as the test above lets
    // only digits through.
    number = number * 10 + (c - '0');
  }
  if (number > 255)
    return false;
  // Set only on success; on each failing path the caller's value is left alone.
  value = static_cast<BYTE>(number);
  return true;
}

} // namespace

// Writes the section's start and comment, then the two parts in fixed order, and closes the
// section element that WriteSectionStart left open.
void WriteEmailAlertSection(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  if (!context.EmailAlerts())
    return;
  WriteSectionStart(context, xmlEmailAlertFileStr, kEmailComment);
  WriteEmailDetails(context, data);
  WriteAlertDetails(context, data);
  context.Writer().EndElement();
}

void LoadEmailAlertSection(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  // Dispatches on the child's name, so the two parts may come in either order, and a part that is
  // absent leaves its data as it was.
  context.Loop([&](const std::string& name) {
    if (name == xmlEmailDetailsStr)
      LoadEmailDetails(context, data);
    else if (name == xmlAlertDetailsStr)
      LoadAlertDetails(context, data);
  });
}

void WriteEmailDetails(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  const EMAIL_DETAILS_STRUC& details = data.emailAlerts.details;
  writer.StartElement(xmlEmailDetailsStr);
  writer.StartElement(xmlServerStr);
  writer.Attribute(xmlTypeStr, details.serverType);
  // FieldText returns a temporary string; it lives until the end of the whole statement, so the
  // pointer from c_str() holds for the duration of the call.
  writer.Attribute(xmlNameStr, FieldText(details.serverName).c_str(), xmlKwUnicodeLabel);
  writer.Attribute(xmlAddressStr, DottedAddress(details.serverAddress).c_str(), nullptr);
  writer.Attribute(xmlPortStr, static_cast<int>(details.port));
  writer.EndElement();
  // Server is already closed, which makes the telephone number its sibling, where LoadEmailDetails
  // looks for it. For the other server type no element is written, so a stored number does not
  // reach the file.
  if (details.serverType == kServerByTelephone)
    writer.Attribute(xmlTelephoneNumberStr, xmlValStr, FieldText(details.telephone).c_str(), nullptr);
  writer.Attribute(xmlAuthenticationStr, xmlTypeStr, details.authenticationType);
  WriteScaleText(writer, xmlUserNameStr, FieldText(details.userName));
  // As the data holds it: scrambled.
  WriteScaleText(writer, xmlPasswordStr, FieldText(details.password));
  WriteScaleText(writer, xmlSendToStr, FieldText(details.sendTo));
  WriteScaleText(writer, xmlCopyToStr, FieldText(details.copyTo));
  WriteScaleText(writer, xmlReplyToStr, FieldText(details.replyTo));
  writer.EndElement();
  // The whole of EmailDetails counts as one progress step, whereas alerts, texts and definitions
  // step once per entry.
  context.Written();
}

void WriteAlertDetails(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlAlertDetailsStr);
  for (std::size_t i = 0; i < kAlertSlots; ++i) {
    const ALERT_SETUP_STRUC& alert = data.emailAlerts.alerts[i];
    // Number 0 marks a free slot. Ref is the slot index, so used slots 0 and 7 are written as Ref
    // 0 and Ref 7 and return to the same places on loading.
    if (alert.alertNumber == 0)
      continue;
    writer.StartElement(xmlAlertDetailStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlNumberStr, static_cast<int>(alert.alertNumber));
    writer.Attribute(xmlStatusStr, alert.status);
    writer.Attribute(xmlTriggerLimitStr, static_cast<int>(alert.triggerLimit));
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void LoadEmailDetails(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  EMAIL_DETAILS_STRUC& details = data.emailAlerts.details;
  // Works directly on the stored details, unlike LoadDefinition, which starts from a fresh record.
  // The telephone number is read with one character less than its field holds, leaving room for
  // the terminating null.
  context.Loop([&](const std::string& name) {
    if (name == xmlServerStr)
      LoadServer(reader, details);
    else if (name == xmlTelephoneNumberStr)
      CopyText(details.telephone, reader.Attribute(xmlValStr, static_cast<int>(sizeof details.telephone - 1), nullptr));
    else if (name == xmlAuthenticationStr)
      reader.Attribute(xmlTypeStr, details.authenticationType, 0, 0, 2);
    else if (name == xmlUserNameStr)
      ReadScaleField(reader, xmlValStr, details.userName);
    else if (name == xmlPasswordStr)
      ReadScaleField(reader, xmlValStr, details.password);
    else if (name == xmlSendToStr)
      ReadScaleField(reader, xmlValStr, details.sendTo);
    else if (name == xmlCopyToStr)
      ReadScaleField(reader, xmlValStr, details.copyTo);
    else if (name == xmlReplyToStr)
      ReadScaleField(reader, xmlValStr, details.replyTo);
  });
}

void LoadAlertDetails(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlAlertDetailStr)
      return;
    // Entries without a Ref all go to the last slot, so the last of them wins. Slots that the file
    // does not mention are not cleared.
    BYTE ref = kLastAlertSlot;
    reader.Attribute(xmlRefStr, ref, kLastAlertSlot, 0, kLastAlertSlot);
    ALERT_SETUP_STRUC& alert = data.emailAlerts.alerts[ref];
    reader.Attribute(xmlNumberStr, alert.alertNumber);
    reader.Attribute(xmlStatusStr, alert.status);
    reader.Attribute(xmlTriggerLimitStr, alert.triggerLimit);
  });
}

void WriteNutrientSection(CSystemXmlContext& context, const SYSTEM_DATA& data,
                          std::optional<bool> useLocaleNutrientFlags)
{
  if (!context.NutrientDefinitions())
    return;
  // From P7300 the LK series always gets the default definitions, and the
  // generation before it none at all.
  const bool defaultsForLK = context.ObjectGeneration() >= gen::kP7300 && context.WritesLKSeries();
  // Example: a P7300 object writing for the LK series in the P7300 form goes on to write the
  // defaults; in a lower form it stops here, before the section is started, so no empty element is
  // left behind. A P7200 object never takes this exit and writes its own definitions.
  if (defaultsForLK && context.Form() < context.ObjectGeneration())
    return;
  WriteSectionStart(context, xmlNutrientFileStr, kNutrientComment);
  // The texts come from the data in either case; only the definitions are replaced by the defaults
  // for the LK series.
  WriteNutrientTexts(context, data);
  // A value given by the caller overrides the system locale. value_or evaluates its argument
  // first, so the locale is looked up even when a value was given.
  if (defaultsForLK)
    WriteNutrientDefinitions(context, ResetNutrientTable(useLocaleNutrientFlags.value_or(UsesLocaleNutrientFlags())));
  else
    WriteNutrientDefinitions(context, data);
  context.Writer().EndElement();
}

void LoadNutrientSection(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  // Texts and definitions go to separate lists, so neither has to be loaded before the other.
  context.Loop([&](const std::string& name) {
    if (name == xmlNutrientDefinitionsStr)
      LoadNutrientDefinitions(context, data);
    else if (name == xmlNutriTextsStr)
      LoadNutrientTexts(context, data);
  });
}

void WriteNutrientTexts(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const std::vector<std::string>& texts = data.rows.nutrientTexts;
  if (texts.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlNutriTextsStr);
  // Text 0 is no nutrient's.
  for (std::size_t i = 1; i < texts.size(); ++i) {
    // Skipped texts leave gaps in the numbers, not a renumbering: texts 1 and 3 keep the numbers 1
    // and 3.
    if (texts[i].empty())
      continue;
    writer.StartElement(xmlNutrientTextStr);
    writer.Attribute(xmlNumberStr, static_cast<int>(i));
    writer.Attribute(xmlValStr, texts[i].c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void WriteNutrientDefinitions(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  WriteNutrientDefinitions(context, data.nutrientDefinitions);
}

void WriteNutrientDefinitions(CSystemXmlContext& context, const std::vector<EDITOR_NUTRIENT>& definitions)
{
  // With no definitions the element is left out altogether. A list holding just entry 0 still
  // gives an empty element.
  if (definitions.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlNutrientDefinitionsStr);
  // Definition 0 is no nutrient.
  for (std::size_t i = 1; i < definitions.size(); ++i) {
    // Unlike empty texts, empty definitions are written too; the reset table of 51 entries gives
    // the numbers 1 to 50.
    WriteDefinition(writer, i, definitions[i]);
    context.Written();
  }
  writer.EndElement();
}

void LoadNutrientTexts(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlNutrientTextStr)
      return;
    BYTE number = 1;
    // Since a text is inserted and not overwritten, the order matters: ascending numbers, as
    // WriteNutrientTexts produces them, leave each text at its own number, while a 3 arriving
    // after a 5 would move the earlier text to 6.
    reader.Attribute(xmlNumberStr, number, 1, 1, kHighestNutrient);
    InsertAt(data.rows.nutrientTexts, std::size_t{number}, ReadScaleText(reader, xmlValStr, kNutrientTextChars));
  });
}

void LoadNutrientDefinitions(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  context.Loop([&](const std::string& name) {
    if (name == xmlNutrientDefinitionStr)
      LoadDefinition(context, data);
  });
}

std::vector<EDITOR_NUTRIENT> ResetNutrientTable(bool useLocaleNutrientFlags)
{
  // The table starts as the empty tail; each default is inserted at its own index in front of it,
  // pushing the empty entries back. After 27 defaults they occupy 27 to 50.
  std::vector<EDITOR_NUTRIENT> table(kResetEmptyDefinitions);
  const auto defaults = P6000DefaultNutrients();
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    EDITOR_NUTRIENT definition;
    definition.fixed.unitsCode = defaults[i].unitsCode;
    definition.fixed.decimalPlaces = defaults[i].decimalPlaces;
    definition.fixed.rda = defaults[i].rda;
    CopyText(definition.fixed.name, defaults[i].name);
    // The table's relative flags and thresholds are all 0.
    if (useLocaleNutrientFlags &&
        std::find(kLocaleRelativeDefaults.begin(), kLocaleRelativeDefaults.end(), i) != kLocaleRelativeDefaults.end())
      definition.fixed.relativeValue = 1;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(i), std::move(definition));
  }
  return table;
}

bool UsesLocaleNutrientFlags(const QLocale& locale)
{
  // The language is tested as well as the territory, so French in Canada gives false.
  if (locale.language() != QLocale::English)
    return false;
  const QLocale::Territory territory = locale.territory();
  return territory == QLocale::UnitedStates || territory == QLocale::Australia || territory == QLocale::Canada;
}

std::string DottedAddress(const BYTE (&address)[4])
{
  return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' + std::to_string(address[2]) + '.' +
         std::to_string(address[3]);
}

bool ParseDottedAddress(const std::string& text, BYTE (&address)[4])
{
  // Parts are collected here first, so that a text failing at a later part leaves the caller's
  // address untouched.
  BYTE parts[4];
  std::size_t start = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t dot = text.find('.', start);
    const bool last = i == 3;
    // Exactly three dots: the last part runs to the end.
    if (last != (dot == std::string::npos))
      return false;
    const std::size_t end = last ? text.size() : dot;
    // Two adjacent dots or a dot at the end yield an empty part, which ParseAddressPart refuses.
    if (!ParseAddressPart(text.substr(start, end - start), parts[i]))
      return false;
    start = end + 1;
  }
  std::copy(std::begin(parts), std::end(parts), address);
  return true;
}

} // namespace sysxml
