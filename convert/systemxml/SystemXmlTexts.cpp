// Texts, machine assignments and the operator training text of the system
// section.
#include "convert/systemxml/SystemXmlTexts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace sysxml {

namespace {

using sysdata::CopyText;
using sysdata::FieldText;
using sysdata::SetAtGrow;

constexpr int kMessageChars = 200; // sign-on, sign-off, store name, sales and report messages
constexpr int kNameChars = 20;     // group and department names
constexpr int kScrollChars = 400;
constexpr int kTrainingChars = 16;
constexpr BYTE kHighestTextRef = 99;

// ---- Writers ----

void WriteText(CSystemXmlContext& context, const char* element, std::size_t ref, const std::string& text)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(element);
  writer.Attribute(xmlRefStr, static_cast<int>(ref));
  writer.Attribute(xmlValStr, text.c_str(), xmlKwUnicodeLabel);
  writer.EndElement();
  context.Written();
}

// Sign-on, sign-off and store name: the first text, whatever it holds.
void WriteSingleText(CSystemXmlContext& context, const char* element, const std::vector<std::string>& texts)
{
  if (!texts.empty())
    WriteText(context, element, 0, texts.front());
}

// The list, with an entry for each non-empty text of the first references.
void WriteTextList(CSystemXmlContext& context, const char* list, const char* entry,
                   const std::vector<std::string>& texts, std::size_t references)
{
  if (texts.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(list);
  const std::size_t end = std::min(texts.size(), references);
  for (std::size_t i = 0; i < end; ++i)
    if (!texts[i].empty())
      WriteText(context, entry, i, texts[i]);
  writer.EndElement();
}

void WriteScrollMessages(CSystemXmlContext& context, const std::vector<sysdata::SCROLL_MESSAGE>& messages)
{
  if (messages.empty())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(names::xmlScrollMessagesStr);
  const std::size_t end = std::min<std::size_t>(messages.size(), context.HighestScrollMessage() + 1u);
  for (std::size_t i = 0; i < end; ++i) {
    const sysdata::SCROLL_MESSAGE& message = messages[i];
    const std::string text = FieldText(message.text);
    if (text.empty())
      continue;
    writer.StartElement(names::xmlScrollMessageStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlTypeStr, message.type);
    writer.Attribute(names::xmlDirectionStr, message.direction);
    writer.Attribute(xmlLogoStr, message.logo);
    writer.Attribute(xmlValStr, text.c_str(), xmlKwUnicodeLabel);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

void WriteAssignments(CSystemXmlContext& context, const char* element, const std::vector<BYTE>& assignments)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(element);
  const std::size_t machines = std::min<std::size_t>(assignments.size(), context.Machines());
  for (std::size_t i = 0; i < machines; ++i) {
    writer.StartElement(names::xmlMachineStr);
    writer.Attribute(xmlRefStr, static_cast<int>(i));
    writer.Attribute(xmlValStr, assignments[i]);
    writer.EndElement();
    context.Written();
  }
  writer.EndElement();
}

// ---- Loaders ----

void LoadSingleText(CXmlReader& reader, std::vector<std::string>& texts)
{
  BYTE ref = 0;
  reader.Attribute(xmlRefStr, ref, 0, 0, 0);
  SetAtGrow(texts, ref, reader.Attribute(xmlValStr, kMessageChars, xmlKwUnicodeLabel));
}

void LoadTextList(CSystemXmlContext& context, const char* entry, std::vector<std::string>& texts, BYTE defaultRef,
                  int maxChars)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != entry)
      return;
    BYTE ref = 0;
    reader.Attribute(xmlRefStr, ref, defaultRef, 0, kHighestTextRef);
    SetAtGrow(texts, ref, reader.Attribute(xmlValStr, maxChars, xmlKwUnicodeLabel));
  });
}

void LoadScrollMessages(CSystemXmlContext& context, std::vector<sysdata::SCROLL_MESSAGE>& messages)
{
  CXmlReader& reader = context.Reader();
  const BYTE highest = context.HighestScrollMessage();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlScrollMessageStr)
      return;
    sysdata::SCROLL_MESSAGE message{};
    reader.Attribute(xmlRefStr, message.number, highest, 0, highest);
    reader.Attribute(xmlTypeStr, message.type, 0, 0, 1);
    reader.Attribute(names::xmlDirectionStr, message.direction, 0, 0, 3);
    reader.Attribute(xmlLogoStr, message.logo, 0, 0, 255);
    CopyText(message.text, reader.Attribute(xmlValStr, kScrollChars, xmlKwUnicodeLabel));
    SetAtGrow(messages, message.number, message);
  });
}

void LoadAssignments(CSystemXmlContext& context, std::vector<BYTE>& assignments, BYTE defaultMachine,
                     BYTE highestValue)
{
  CXmlReader& reader = context.Reader();
  const BYTE machines = context.Machines();
  context.Loop([&](const std::string& name) {
    if (name != names::xmlMachineStr)
      return;
    BYTE machine = 0;
    reader.Attribute(xmlRefStr, machine, defaultMachine, 0, machines);
    BYTE value = 0;
    reader.Attribute(xmlValStr, value, 0, 0, highestValue);
    SetAtGrow(assignments, machine, value);
  });
}

} // namespace

void WriteTexts(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlTextsStr);
  WriteSingleText(context, names::xmlSignOnStr, data.signOnTexts);
  WriteSingleText(context, names::xmlSignOffStr, data.signOffTexts);
  WriteSingleText(context, names::xmlStoreNameStr, data.storeNameTexts);
  WriteTextList(context, names::xmlSalesMessagesStr, names::xmlSalesMessageStr, data.salesMessages,
                context.HighestSalesMessage() + 1u);
  WriteScrollMessages(context, data.rows.scrollMessagesP6000);
  // Group and department names are written whole.
  WriteTextList(context, names::xmlGroupNamesStr, names::xmlGroupNameStr, data.groupNames, data.groupNames.size());
  WriteTextList(context, names::xmlDepartmentNamesStr, names::xmlDepartmentNameStr, data.departmentNames,
                data.departmentNames.size());
  // The P7000 form has no report message.
  if (context.Form() >= gen::kP7200 && !data.xml.reportMessages.empty())
    WriteText(context, names::xmlReportMsgStr, 0, data.xml.reportMessages.front());
  writer.EndElement();
}

void LoadTexts(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  const bool holdsReportMessage = context.ObjectGeneration() >= gen::kP7200;
  context.Loop([&](const std::string& name) {
    if (name == names::xmlSignOnStr) {
      LoadSingleText(reader, data.signOnTexts);
    } else if (name == names::xmlSignOffStr) {
      LoadSingleText(reader, data.signOffTexts);
    } else if (name == names::xmlStoreNameStr) {
      LoadSingleText(reader, data.storeNameTexts);
    } else if (name == names::xmlSalesMessagesStr) {
      LoadTextList(context, names::xmlSalesMessageStr, data.salesMessages, kHighestTextRef, kMessageChars);
    } else if (name == names::xmlScrollMessagesStr) {
      LoadScrollMessages(context, data.rows.scrollMessagesP6000);
    } else if (name == names::xmlGroupNamesStr) {
      LoadTextList(context, names::xmlGroupNameStr, data.groupNames, kHighestTextRef, kNameChars);
    } else if (name == names::xmlDepartmentNamesStr) {
      LoadTextList(context, names::xmlDepartmentNameStr, data.departmentNames, 0, kNameChars);
    } else if (holdsReportMessage && name == names::xmlReportMsgStr) {
      WORD ref = 0;
      reader.Attribute(xmlRefStr, ref, 0, 0, 0);
      SetAtGrow(data.xml.reportMessages, ref, reader.Attribute(xmlValStr, kMessageChars, xmlKwUnicodeLabel));
    }
  });
}

void WriteDepartmentAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  WriteAssignments(context, xmlDepartmentAssignStr, data.departmentAssignments);
}

void LoadDepartmentAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  LoadAssignments(context, data.departmentAssignments, 0, context.HighestDepartment());
}

void WriteScrollAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  WriteAssignments(context, xmlScrollAssignStr, data.scrollAssignments);
}

void LoadScrollAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  LoadAssignments(context, data.scrollAssignments, context.Machines(), context.HighestScrollMessage());
}

void WriteOperatorTrainingText(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  context.Writer().Attribute(xmlOperatorTrainingTextStr, xmlValStr, data.operatorTrainingText.c_str(),
                             xmlKwUnicodeLabel);
  context.Written();
}

void LoadOperatorTrainingText(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  data.operatorTrainingText = context.Reader().Attribute(xmlValStr, kTrainingChars, xmlKwUnicodeLabel);
  // Anything inside is passed over, so that the reader ends on the item's end node.
  context.Loop([](const std::string&) {});
}

} // namespace sysxml
