// Writing the keyboard file.
#include "keyboard/designer/KeyboardFile.h"

#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyButtonXml.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFileNames.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>

using namespace kbdxml;

namespace {

std::string FormatFloat(float value)
{
  // The shortest text that reads back as the same float.
  char buffer[64];
  // Without a precision to_chars picks the shortest form, 0.1f giving "0.1", and it ignores the
  // locale, so the decimal sign is a point everywhere. It writes no terminating null, hence the
  // string is built up to result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void FloatAttribute(CXmlWriter& writer, const char* name, float value)
{
  writer.Attribute(name, FormatFloat(value).c_str(), nullptr);
}

bool InsideArea(const CRect& rect, const CRect& area)
{
  // Edges may coincide: a button that fills the area exactly counts as inside.
  return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}

bool Overlap(const CRect& a, const CRect& b)
{
  // The comparisons are strict, so buttons that merely touch do not overlap. With a from 0 to 10
  // and b from 10 to 20 across, the larger left is 10 and the smaller right is 10, and 10 < 10
  // fails.
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

CKeyboardFileWriter::CKeyboardFileWriter(KeyboardFileHeader header) : m_header(std::move(header)) {}

std::string CKeyboardFileWriter::GetFamilyName(int scaleFamily)
{
  static constexpr std::array<const char*, 3> kNames{"Q Series Scale", "HN Family Scale", "LK Family Scale"};
  // A family outside the table gives an empty name, without padding.
  if (scaleFamily < 0 || scaleFamily >= static_cast<int>(kNames.size()))
    return std::string();
  std::string name = kNames[static_cast<std::size_t>(scaleFamily)];
  // The name is filled up with spaces to a fixed 20 characters: "Q Series Scale" has 14 and gets 6
  // more.
  name.resize(20, ' ');
  return name;
}

std::string CKeyboardFileWriter::CreationDate() const
{
  // A clock in the header takes the place of the system time, which makes the date in the file
  // predictable for a caller that sets one.
  const QDateTime now = m_header.clock ? m_header.clock() : QDateTime::currentDateTime();
  return now.toString(QStringLiteral("dd-MM-yy, HH:mm:ss")).toStdString();
}

void CKeyboardFileWriter::SaveXMLHeader(CXmlWriter& writer, const std::string& fileName) const
{
  writer.SetIndent(true);
  writer.StartDocument("1.0", "UTF-8", "no");
  // The root element stays open on return. The keyboards and styles go inside it, and SaveAll ends
  // it.
  writer.StartElementNS(nullptr, rootStr, nullptr);
  writer.Attribute(fileNameStr, fileName.c_str(), nullptr);
  writer.Attribute(creationDateStr, CreationDate().c_str(), nullptr);
  writer.Attribute(versionStr, kFileVersion, nullptr);
  writer.Attribute(fileTypeStr, kFileType);
  writer.Attribute(familyNameStr, GetFamilyName(m_header.scaleFamily).c_str(), nullptr);
  writer.Attribute(styleFileStr, m_header.styleFile.c_str(), nullptr);
  writer.Comment("Keyboard Type Definitions");
}

void CKeyboardFileWriter::SaveKeyboardDetails(CXmlWriter& writer, const CKeyboard& keyboard)
{
  // The element is left open for the pages that SaveXml writes next, and SaveXml ends it. The
  // attributes must all come before the first page, since XML holds them in the start tag.
  writer.StartElement(keyboardStr);
  writer.Attribute(descStr, keyboard.GetDescription().c_str(), kScaleTextLabel);
  writer.Attribute(idStr, keyboard.GetID());
  writer.Attribute(typeStr, keyboard.GetType());
  writer.Attribute(buttonTextStr, keyboard.GetButtonNumbers());
  writer.Attribute(sortTypeStr, keyboard.GetSortType());
  writer.Attribute(buttonSizeStr, keyboard.GetButtonSize());
  writer.Attribute(keysPerPageStr, keyboard.GetKeysPerPage());
  writer.Attribute(maxPagesStr, keyboard.GetMaxPages());
  FloatAttribute(writer, leftMarginStr, keyboard.GetLeftMargin());
  FloatAttribute(writer, topMarginStr, keyboard.GetTopMargin());
  FloatAttribute(writer, rightMarginStr, keyboard.GetRightMargin());
  FloatAttribute(writer, bottomMarginStr, keyboard.GetBottomMargin());
  FloatAttribute(writer, buttonWidthStr, keyboard.GetButtonWidth());
  FloatAttribute(writer, buttonHeightStr, keyboard.GetButtonHeight());
  FloatAttribute(writer, tabHtStr, keyboard.GetTabHeight());
  FloatAttribute(writer, tabWdStr, keyboard.GetTabWidth());
  writer.Attribute(tabPosStr, keyboard.GetPullTabPos());
  FloatAttribute(writer, keyboardHtStr, keyboard.GetKeyboardHeight());
  FloatAttribute(writer, keyboardWdStr, keyboard.GetKeyboardWidth());
  writer.Attribute(horzButCountStr, keyboard.GetHorizontalButtonCount());
  writer.Attribute(vertButCountStr, keyboard.GetVerticalButtonCount());
  writer.Attribute(backgroundStr, static_cast<DWORD>(keyboard.GetBackgroundColour()));
  writer.Attribute(startRowStr, keyboard.GetStartRow());
  writer.Attribute(endRowStr, keyboard.GetEndRow());
  writer.Attribute(startColStr, keyboard.GetStartColumn());
  writer.Attribute(endColStr, keyboard.GetEndColumn());
}

// pageId moves on only for pages that are written, so the ids in the file have no gaps: if page 1
// of pages 0 to 2 is empty, page 2 is written with id 1.
void CKeyboardFileWriter::SaveAPage(CXmlWriter& writer, const CKeyboard& keyboard, int page, int& pageId,
                                    CButtonStyles* styles)
{
  // GetPage takes a WORD, so a larger number is stopped here before the cast could wrap it: 65536
  // would become page 0.
  const CKeyboardEditor* editor = page >= 0 && page <= 0xFFFF ? keyboard.GetPage(static_cast<WORD>(page)) : nullptr;
  const CKeyboardContainer* container = editor ? editor->GetPageContainer() : nullptr;
  const int count = container ? container->GetSize() : 0;
  // Empty pages after the first are left out; the first is always there.
  if (count == 0 && page > 0)
    return;
  writer.StartElement(pageStr);
  writer.Attribute(idStr, pageId++);
  const CRect area = editor ? editor->GetButtonArea() : CRect();
  for (int i = 0; i < count; ++i) {
    auto* button = dynamic_cast<CKeyButton*>(container->GetAt(i));
    // A save checks the layout first; what lies outside is never dropped
    // here unnoticed.
    if (!button || !InsideArea(button->GetRect(), area))
      continue;
    // A group is written once, as a whole, inside the element of its leader. Without this skip its
    // other members would appear a second time on their own.
    if (button->GetGroup() >= 1 && !button->IsGroupLeader())
      continue;
    writer.StartElement(buttonStr);
    std::vector<CKeyButton*> members = button->GetGroupMembers();
    // An ungrouped button, or a leader whose member list is empty, is written as a group of one,
    // so the loop below serves both cases.
    if (button->GetGroup() < 1 || members.empty())
      members.assign(1, button);
    for (CKeyButton* member : members) {
      if (!member)
        continue;
      CKeyButtonXml::SaveAButton(writer, *member, &keyboard);
      // The styles are gathered while the buttons are written; SaveAll writes them out after the
      // last keyboard.
      if (styles)
        styles->AddClone(*member);
    }
    writer.EndElement();
  }
  writer.EndElement();
}

void CKeyboardFileWriter::SaveXml(CXmlWriter& writer, const CKeyboard& keyboard, CButtonStyles* styles)
{
  SaveKeyboardDetails(writer, keyboard);
  // The count starts again for each keyboard, so page ids are unique only within their keyboard
  // element.
  int pageId = 0;
  for (int page = 0; page < keyboard.GetPageCount(); ++page)
    SaveAPage(writer, keyboard, page, pageId, styles);
  // A keyboard without pages still has its first page.
  if (keyboard.GetPageCount() == 0)
    SaveAPage(writer, keyboard, 0, pageId, styles);
  writer.EndElement();
}

// Tests each entity against the button area of its page and against the entities after it on that
// page. Entities on different pages are not compared. An empty result means SaveAll may go on to
// write.
std::vector<KeyboardLayoutFault> CKeyboardFileWriter::CheckLayout(const CKeyboard& keyboard)
{
  std::vector<KeyboardLayoutFault> faults;
  for (int page = 0; page < keyboard.GetPageCount(); ++page) {
    const CKeyboardEditor* editor = keyboard.GetPage(static_cast<WORD>(page));
    const CKeyboardContainer* container = editor ? editor->GetPageContainer() : nullptr;
    if (!container)
      continue;
    const CRect area = editor->GetButtonArea();
    const int count = container->GetSize();
    for (int i = 0; i < count; ++i) {
      const CDiagramEntity* first = container->GetAt(i);
      if (!first)
        continue;
      const CRect rect = first->GetRect();
      // One record serves all faults of this entity. push_back stores a copy, so changing kind and
      // other below leaves the faults already stored untouched, and an entity can be reported both
      // as outside the area and as overlapping.
      KeyboardLayoutFault fault;
      fault.keyboardId = keyboard.GetID();
      fault.keyboardType = keyboard.GetType();
      fault.page = page;
      fault.index = i;
      fault.rect = rect;
      if (!InsideArea(rect, area)) {
        fault.kind = KeyboardLayoutFault::OutsideArea;
        faults.push_back(fault);
      }
      // Starting after i reports each pair once: three buttons that all overlap give the pairs
      // 0-1, 0-2 and 1-2.
      for (int j = i + 1; j < count; ++j) {
        const CDiagramEntity* second = container->GetAt(j);
        if (!second || !Overlap(rect, second->GetRect()))
          continue;
        fault.kind = KeyboardLayoutFault::Overlap;
        fault.otherIndex = j;
        fault.other = second->GetRect();
        faults.push_back(fault);
      }
    }
  }
  return faults;
}

// Works in two stages: the ids and layouts of all keyboards are checked first, and only then is
// the writer opened. A refused save therefore never touches the path. Null entries are skipped
// throughout, and styles may be null.
int CKeyboardFileWriter::SaveAll(const std::string& path, std::span<CKeyboard* const> keyboards,
                                 CButtonStyles* styles)
{
  m_faults.clear();
  m_error.clear();
  // What the reader refuses is not written: a file the program writes opens.
  for (const CKeyboard* keyboard : keyboards)
    if (keyboard && !IsKeyboardIdHeld(keyboard->GetID())) {
      m_error = DescribeIdOutOfRange(*keyboard);
      return KBDFILE_BAD_ID;
    }
  for (const CKeyboard* keyboard : keyboards) {
    if (!keyboard)
      continue;
    // The faults of all keyboards are gathered before the save is refused, so the user sees them
    // in one message and not one per attempt.
    std::vector<KeyboardLayoutFault> faults = CheckLayout(*keyboard);
    m_faults.insert(m_faults.end(), faults.begin(), faults.end());
  }
  if (!m_faults.empty()) {
    m_error = DescribeLayoutFaults(m_faults);
    return KBDFILE_BAD_LAYOUT;
  }
  // Done only after the checks, so that a refused layout leaves the caller's styles as they were.
  if (styles)
    styles->RemoveAll();
  CXmlWriter writer;
  if (!writer.Open(path.c_str(), true)) {
    m_error = "The file " + path + " cannot be written.";
    return KBDFILE_SAVE_FAILED;
  }
  try {
    // The file records its bare name, without the directory.
    SaveXMLHeader(writer, QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    const CKeyboard* last = nullptr;
    for (const CKeyboard* keyboard : keyboards) {
      if (!keyboard)
        continue;
      SaveXml(writer, *keyboard, styles);
      // Ends up as the last keyboard written, or null if there was none; SaveStyles must be able
      // to take either.
      last = keyboard;
    }
    if (styles)
      styles->SaveStyles(writer, last);
    // Ends the root element that SaveXMLHeader opened.
    writer.EndElement();
    if (!writer.Close()) {
      m_error = "The file " + path + " could not be completed.";
      return KBDFILE_SAVE_FAILED;
    }
  } catch (const CXmlException& e) {
    writer.Discard();
    // A failure midway leaves styles from only some of the buttons, so the collection is emptied
    // rather than handed back in part.
    if (styles)
      styles->RemoveAll();
    m_error = "Writing " + path + " failed: " + e.what();
    return KBDFILE_SAVE_FAILED;
  }
  return KBDFILE_OK;
}

int CKeyboardFileWriter::SaveKeyboard(const std::string& path, CKeyboard* keyboard)
{
  CKeyboard* const keyboards[] = {keyboard};
  m_faults.clear();
  m_error.clear();
  // SaveAll would skip a null entry and write a file with no keyboard in it, so null has to be
  // refused here.
  if (!keyboard) {
    m_error = "No keyboard to write.";
    return KBDFILE_SAVE_FAILED;
  }
  return SaveAll(path, std::span<CKeyboard* const>(keyboards), nullptr);
}
