// Texts, machine assignments and the operator training text of the system
// section.
#include "convert/systemxml/SystemXmlTexts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Hostbase.h"
#include "convert/layout/XmlProjection.h"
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

// Moves the texts, the machine assignments and the operator training text between SYSTEM_DATA and
// the XML system section. WriteTexts sends its texts through a TextsOut, which decides once
// whether they become elements or entries of a list beside the document. LoadTexts reads the
// elements and then takes that list, putting both through the same limits. Assignments and the
// training text go through the document in either case. Loaders store by reference and clear
// nothing, so texts missing from the document leave the object's own in place.
constexpr int kMessageChars = 200; // sign-on, sign-off, store name, sales and report messages
constexpr int kNameChars = 20;     // group and department names
constexpr int kScrollChars = 400;
constexpr int kTrainingChars = 16;
// Highest reference for sales messages, group names and department names. It is an index into
// their vectors, so a document can grow each of them to 100 entries at most.
constexpr BYTE kHighestTextRef = 99;

// ---- Writers ----

// A pass in memory hands the texts to the next generation beside the
// document, as their elements would carry them, in the document's order:
// the reader takes each through its own bounds and text form. Thousands of
// names written and parsed as text at every pass cost more than the rest of
// the section.
constexpr const char* kTextsAside = "system texts";

// Stands in for the element names that are missing beside the document: TakeTextsAside picks the
// target vector and the limits of an entry by it. A new kind of text needs a case there as well.
enum class TextList : BYTE { SignOn, SignOff, StoreName, Sales, Scroll, Group, Department, Report };

// One text on its way past the document, holding its own copy of the characters. TextsOut fills it
// by position, so the order of the members is part of how it is used; for texts other than scroll
// messages the last three stay 0.
struct TextEntry {
  TextList list = TextList::SignOn;
  std::size_t ref = 0;
  std::string text; // as written: cut at its first NUL
  // A scroll message's other attributes.
  BYTE type = 0;
  BYTE direction = 0;
  BYTE logo = 0;
};

// The texts of one section written: as elements, or beside the document.
class TextsOut {
public:
  // Settles the path for the lifetime of the object. m_aside stays null when no pass image is in
  // use, and the other methods test just that.
  explicit TextsOut(CSystemXmlContext& context) : m_context(context)
  {
    if (PassImage* image = context.Family().PassImageInUse())
      m_aside = &image->AsideList<TextEntry>(kTextsAside);
  }

  // Beside the document there is no list element, because the entry itself names its list. EndList
  // makes the same test, and as m_aside does not change after construction, starts and ends stay
  // paired.
  void StartList(const char* element)
  {
    if (m_aside == nullptr)
      m_context.Writer().StartElement(element);
  }
  void EndList()
  {
    if (m_aside == nullptr)
      m_context.Writer().EndElement();
  }

  // Puts out one text with its reference on the path chosen at construction.
  void Text(TextList list, const char* element, std::size_t ref, const std::string& text)
  {
    if (m_aside != nullptr) {
      // Going through c_str() ends the text at its first NUL, as the writer's c_str() below does.
      // A string of five characters with a NUL as its third is thus handed on as two characters on
      // both paths.
      m_aside->push_back({list, ref, std::string(text.c_str()), 0, 0, 0});
    } else {
      CXmlWriter& writer = m_context.Writer();
      writer.StartElement(element);
      writer.Attribute(xmlRefStr, static_cast<int>(ref));
      writer.Attribute(xmlValStr, text.c_str(), xmlKwUnicodeLabel);
      writer.EndElement();
    }
    // Counted on both paths, so progress does not depend on which one is used.
    m_context.Written();
  }

  // Like Text, with the three extra attributes. The text is taken by value so that the caller can
  // move it in and the list can keep it without another copy.
  void Scroll(std::size_t ref, const sysdata::SCROLL_MESSAGE& message, std::string text)
  {
    if (m_aside != nullptr) {
      m_aside->push_back({TextList::Scroll, ref, std::move(text), message.type, message.direction, message.logo});
    } else {
      CXmlWriter& writer = m_context.Writer();
      writer.StartElement(names::xmlScrollMessageStr);
      writer.Attribute(xmlRefStr, static_cast<int>(ref));
      writer.Attribute(xmlTypeStr, message.type);
      writer.Attribute(names::xmlDirectionStr, message.direction);
      writer.Attribute(xmlLogoStr, message.logo);
      writer.Attribute(xmlValStr, text.c_str(), xmlKwUnicodeLabel);
      writer.EndElement();
    }
    m_context.Written();
  }

private:
  // Kept by reference, so the context has to outlive this object.
  CSystemXmlContext& m_context;
  // Points to the list inside the pass image and is not owned; null means that elements are
  // written.
  std::vector<TextEntry>* m_aside = nullptr;
};

// Sign-on, sign-off and store name: the first text, whatever it holds.
void WriteSingleText(TextsOut& out, TextList list, const char* element, const std::vector<std::string>& texts)
{
  if (!texts.empty())
    out.Text(list, element, 0, texts.front());
}

// The list, with an entry for each non-empty text of the first references.
void WriteTextList(TextsOut& out, TextList list, const char* element, const char* entry,
                   const std::vector<std::string>& texts, std::size_t references)
{
  // An empty vector leaves out the list element too. A vector holding nothing but empty texts
  // still gives the element, without entries.
  if (texts.empty())
    return;
  out.StartList(element);
  // The reference count is a limit, not a promise: 12 texts with 10 references write 0 to 9, and 4
  // texts write 0 to 3.
  const std::size_t end = std::min(texts.size(), references);
  for (std::size_t i = 0; i < end; ++i)
    if (!texts[i].empty())
      out.Text(list, entry, i, texts[i]);
  out.EndList();
}

// Writes the position as reference, not the number member of the message; the loader sets that
// member again from the reference. Messages without text are left out together with their type,
// direction and logo.
void WriteScrollMessages(CSystemXmlContext& context, TextsOut& out, const std::vector<sysdata::SCROLL_MESSAGE>& messages)
{
  if (messages.empty())
    return;
  out.StartList(names::xmlScrollMessagesStr);
  const std::size_t end = std::min<std::size_t>(messages.size(), context.HighestScrollMessage() + 1u);
  for (std::size_t i = 0; i < end; ++i) {
    std::string text = FieldText(messages[i].text);
    if (!text.empty())
      out.Scroll(i, messages[i], std::move(text));
  }
  out.EndList();
}

// Writes one entry for each machine up to the context's count, assignments of 0 included, so a
// reader gets an explicit value for each of them. The element is written even when there are no
// assignments.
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
  // The range 0 to 0 sends the text to entry 0, the one WriteSingleText writes.
  BYTE ref = 0;
  reader.Attribute(xmlRefStr, ref, 0, 0, 0);
  SetAtGrow(texts, ref, reader.Attribute(xmlValStr, kMessageChars, xmlKwUnicodeLabel));
}

// Shared by sales messages, group names and department names, which differ in entry name, length
// and the reference used when an element has none.
void LoadTextList(CSystemXmlContext& context, const char* entry, std::vector<std::string>& texts, BYTE defaultRef,
                  int maxChars)
{
  CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != entry)
      return;
    BYTE ref = 0;
    // The default decides where a text without a reference goes. With a default of 99 it becomes
    // entry 99, which grows a shorter list to 100 entries; with 0 it replaces the first entry.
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
    // A message without a reference takes the highest number. The number is stored in the record
    // and is also its index, so the two agree after loading.
    reader.Attribute(xmlRefStr, message.number, highest, 0, highest);
    reader.Attribute(xmlTypeStr, message.type, 0, 0, 1);
    reader.Attribute(names::xmlDirectionStr, message.direction, 0, 0, 3);
    reader.Attribute(xmlLogoStr, message.logo, 0, 0, 255);
    CopyText(message.text, reader.Attribute(xmlValStr, kScrollChars, xmlKwUnicodeLabel));
    SetAtGrow(messages, message.number, message);
  });
}

// Reads the entries of one assignment element into the vector, indexed by machine. The callers
// choose the machine meant when an entry names none, and the highest value that may be assigned.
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

// The texts the pass before put beside the document, each as its element
// reads back where the document would have carried it.
void TakeTextsAside(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data, bool holdsReportMessage)
{
  PassImage* image = context.Family().PassImageInUse();
  if (image == nullptr)
    return;
  using reclayout::NumberThroughFile;
  using reclayout::XmlTextThroughFile;
  // Entries come in the order they were written, so with equal references the later one wins, as
  // it would in the document. The limits in the cases repeat those of the element loaders above
  // and have to be changed together with them.
  for (const TextEntry& entry : image->TakeAsideList<TextEntry>(kTextsAside)) {
    switch (entry.list) {
    case TextList::SignOn:
    case TextList::SignOff:
    case TextList::StoreName: {
      std::vector<std::string>& texts = entry.list == TextList::SignOn    ? data.signOnTexts
                                        : entry.list == TextList::SignOff ? data.signOffTexts
                                                                          : data.storeNameTexts;
      // Bounded to 0 like the reference in LoadSingleText, so these three texts end up as the
      // first entry of their vectors.
      SetAtGrow(texts, NumberThroughFile<BYTE>(entry.ref, 0, 0),
                XmlTextThroughFile(entry.text, kMessageChars, xmlKwUnicodeLabel));
      break;
    }
    case TextList::Sales:
      SetAtGrow(data.salesMessages, NumberThroughFile<BYTE>(entry.ref, 0, kHighestTextRef),
                XmlTextThroughFile(entry.text, kMessageChars, xmlKwUnicodeLabel));
      break;
    case TextList::Group:
    case TextList::Department:
      SetAtGrow(entry.list == TextList::Group ? data.groupNames : data.departmentNames,
                NumberThroughFile<BYTE>(entry.ref, 0, kHighestTextRef),
                XmlTextThroughFile(entry.text, kNameChars, xmlKwUnicodeLabel));
      break;
    case TextList::Scroll: {
      // Taken from the loading context: a message numbered for a generation with more scroll
      // messages is brought within the range of this one.
      const BYTE highest = context.HighestScrollMessage();
      sysdata::SCROLL_MESSAGE message{};
      message.number = NumberThroughFile<BYTE>(entry.ref, 0, highest);
      message.type = NumberThroughFile<BYTE>(entry.type, 0, 1);
      message.direction = NumberThroughFile<BYTE>(entry.direction, 0, 3);
      // Copied without a check because the element loader allows the full range 0 to 255, which a
      // BYTE cannot leave.
      message.logo = entry.logo;
      CopyText(message.text, XmlTextThroughFile(entry.text, kScrollChars, xmlKwUnicodeLabel));
      SetAtGrow(data.rows.scrollMessagesP6000, message.number, message);
      break;
    }
    case TextList::Report:
      // An object older than P7200 passes over the report message here, just as LoadTexts ignores
      // its element.
      if (holdsReportMessage)
        SetAtGrow(data.xml.reportMessages, NumberThroughFile<BYTE>(entry.ref, 0, 0),
                  XmlTextThroughFile(entry.text, kMessageChars, xmlKwUnicodeLabel));
      break;
    }
    // Counted for a report message that was passed over as well.
    context.Written();
  }
}

} // namespace

// The order of the calls below is the order of the document and, on the other path, of the list.
// The Texts element goes directly to the writer and so is in the document on both paths; LoadTexts
// needs it as its entry point, even if it is empty.
void WriteTexts(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlTextsStr);
  TextsOut out(context);
  WriteSingleText(out, TextList::SignOn, names::xmlSignOnStr, data.signOnTexts);
  WriteSingleText(out, TextList::SignOff, names::xmlSignOffStr, data.signOffTexts);
  WriteSingleText(out, TextList::StoreName, names::xmlStoreNameStr, data.storeNameTexts);
  // The context gives the highest reference, and WriteTextList wants how many there are, hence the
  // + 1u.
  WriteTextList(out, TextList::Sales, names::xmlSalesMessagesStr, names::xmlSalesMessageStr, data.salesMessages,
                context.HighestSalesMessage() + 1u);
  WriteScrollMessages(context, out, data.rows.scrollMessagesP6000);
  // Group and department names are written whole.
  WriteTextList(out, TextList::Group, names::xmlGroupNamesStr, names::xmlGroupNameStr, data.groupNames,
                data.groupNames.size());
  WriteTextList(out, TextList::Department, names::xmlDepartmentNamesStr, names::xmlDepartmentNameStr,
                data.departmentNames, data.departmentNames.size());
  // The P7000 form has no report message.
  if (context.Form() >= gen::kP7200 && !data.xml.reportMessages.empty())
    out.Text(TextList::Report, names::xmlReportMsgStr, 0, data.xml.reportMessages.front());
  writer.EndElement();
}

void LoadTexts(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  CXmlReader& reader = context.Reader();
  // Decided by the generation of the object being filled, whereas WriteTexts goes by the form it
  // writes. A P7000 object reading a P7200 form therefore skips the report message.
  const bool holdsReportMessage = context.ObjectGeneration() >= gen::kP7200;
  context.Loop([&](const std::string& name) {
    if (name == names::xmlSignOnStr) {
      LoadSingleText(reader, data.signOnTexts);
    } else if (name == names::xmlSignOffStr) {
      LoadSingleText(reader, data.signOffTexts);
    } else if (name == names::xmlStoreNameStr) {
      LoadSingleText(reader, data.storeNameTexts);
    } else if (name == names::xmlSalesMessagesStr) {
      // A sales message without a reference goes to entry 99, as do group names; department names
      // below go to entry 0.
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
  // Comes after the loop, when the reader is already on the end node, so the texts beside the
  // document are stored last and replace any of the same reference read from elements.
  TakeTextsAside(context, data, holdsReportMessage);
}

void WriteDepartmentAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  WriteAssignments(context, xmlDepartmentAssignStr, data.departmentAssignments);
}

void LoadDepartmentAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  // An entry that names no machine is taken as machine 0.
  LoadAssignments(context, data.departmentAssignments, 0, context.HighestDepartment());
}

void WriteScrollAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  WriteAssignments(context, xmlScrollAssignStr, data.scrollAssignments);
}

void LoadScrollAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  // An entry that names no machine gets the index Machines(), one past the last that
  // WriteAssignments puts out. With 32 machines it lands in entry 32 and leaves the assignments of
  // 0 to 31 as they are.
  LoadAssignments(context, data.scrollAssignments, context.Machines(), context.HighestScrollMessage());
}

// Written as a single element with one attribute, also when the text is empty, so an empty text
// replaces the one in the reading object.
void WriteOperatorTrainingText(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data)
{
  context.Writer().Attribute(xmlOperatorTrainingTextStr, xmlValStr, data.operatorTrainingText.c_str(),
                             xmlKwUnicodeLabel);
  context.Written();
}

void LoadOperatorTrainingText(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data)
{
  // The attribute has to be read before the loop, while the reader still stands on the item's
  // start element.
  data.operatorTrainingText = context.Reader().Attribute(xmlValStr, kTrainingChars, xmlKwUnicodeLabel);
  // Anything inside is passed over, so that the reader ends on the item's end node.
  context.Loop([](const std::string&) {});
}

} // namespace sysxml
