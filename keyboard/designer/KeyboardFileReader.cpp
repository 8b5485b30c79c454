// Reading the keyboard file.
#include "keyboard/designer/KeyboardFile.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyButtonXml.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFileNames.h"
#include "keyboard/diagram/GroupFactory.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlReader.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

using namespace kbdxml;

namespace {

constexpr int kXmlElement = 1;
// Longest description taken from a file.
constexpr int kMaxDescription = 255;
// Grids beyond this are no scale's keyboard; they would overflow the paper.
constexpr LONG kMaxGridCells = 1000;

LONG ReadLong(const CXmlReader& reader, const char* name, LONG def = 0)
{
  LONG value = def;
  reader.Attribute(name, value);
  return value;
}

LONG ReadBounded(const CXmlReader& reader, const char* name, LONG def, LONG min, LONG max)
{
  LONG value = def;
  reader.Attribute(name, value, def, min, max);
  return value;
}

float ReadFloat(const CXmlReader& reader, const char* name)
{
  double value = 0.0;
  CKeyButtonXml::ReadDouble(reader, name, value);
  return static_cast<float>(value);
}

} // namespace

CKeyboardFileReader::CKeyboardFileReader(KeyboardEditorSetup setup) : m_setup(setup) {}

std::vector<std::unique_ptr<CKeyboard>> CKeyboardFileReader::TakeKeyboards()
{
  return std::move(m_keyboards);
}

bool CKeyboardFileReader::LoadXmlAndTest(CXmlReader& reader, std::string& styleFile, int* result)
{
  // Comments and the like may stand before the root.
  int read = reader.ReadNextNode();
  while (read == CXmlReader::kNodeRead && reader.GetNodeType() != kXmlElement)
    read = reader.ReadNextNode();
  if (read != CXmlReader::kNodeRead || reader.GetValidElementName() != rootStr) {
    if (result)
      *result = KBDFILE_NOT_KEYBOARD;
    return false;
  }
  styleFile = reader.Attribute(styleFileStr, "");
  if (result)
    *result = KBDFILE_OK;
  return true;
}

int CKeyboardFileReader::LoadFile(const std::string& path)
{
  m_keyboards.clear();
  m_notes.clear();
  m_error.clear();
  m_styleFile.clear();
  CXmlReader reader;
  if (!reader.Open(path.c_str(), "UTF-8", 0)) {
    m_error = "The file " + path + " cannot be opened.";
    return KBDFILE_OPEN_FAILED;
  }
  return Load(reader, QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
}

int CKeyboardFileReader::Load(CXmlReader& reader, const std::string& pictureFolder)
{
  m_keyboards.clear();
  m_notes.clear();
  m_error.clear();
  m_styleFile.clear();
  int result = KBDFILE_OK;
  try {
    if (!LoadXmlAndTest(reader, m_styleFile, &result)) {
      m_error = reader.GetLastError();
      return result;
    }
    result = ReadKeyboards(reader, pictureFolder);
  } catch (const CXmlException& e) {
    result = KBDFILE_OPEN_FAILED;
    m_error = reader.GetLastError().empty() ? std::string(e.what()) : reader.GetLastError();
  }
  // All or nothing: part of a file must never pass for the whole.
  if (result != KBDFILE_OK)
    m_keyboards.clear();
  return result;
}

int CKeyboardFileReader::ReadKeyboards(CXmlReader& reader, const std::string& pictureFolder)
{
  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (CKeyButtonXml::IsChildElement(reader, depth, keyboardStr)) {
      int refused = KBDFILE_OK;
      std::unique_ptr<CKeyboard> keyboard = LoadKeyboard(reader, pictureFolder, refused);
      if (!keyboard)
        return refused;
      const DWORD key = keyboard->MakeKey();
      const bool known = std::any_of(m_keyboards.begin(), m_keyboards.end(),
                                     [key](const auto& held) { return held->MakeKey() == key; });
      // The first keyboard of a key wins.
      if (known)
        m_notes.push_back("A second keyboard " + std::to_string(keyboard->GetID()) + " of type " +
                          std::to_string(keyboard->GetType()) + " was left out.");
      else
        m_keyboards.push_back(std::move(keyboard));
    }
    ++reader;
  }
  return KBDFILE_OK;
}

std::unique_ptr<CKeyboard> CKeyboardFileReader::LoadKeyboard(CXmlReader& reader, const std::string& pictureFolder,
                                                             int& refused)
{
  auto keyboard = std::make_unique<CKeyboard>();
  keyboard->SetDescription(reader.Attribute(descStr, kMaxDescription, kScaleTextLabel));
  keyboard->SetID(ReadLong(reader, idStr));
  keyboard->SetType(ReadLong(reader, typeStr));
  keyboard->SetButtonNumbers(ReadLong(reader, buttonTextStr));
  keyboard->SetSortType(ReadLong(reader, sortTypeStr));
  keyboard->SetButtonSize(ReadLong(reader, buttonSizeStr));
  keyboard->SetMaxPages(ReadBounded(reader, maxPagesStr, 1, 0, 0xFFFF));
  keyboard->SetLeftMargin(ReadFloat(reader, leftMarginStr));
  keyboard->SetTopMargin(ReadFloat(reader, topMarginStr));
  keyboard->SetRightMargin(ReadFloat(reader, rightMarginStr));
  keyboard->SetBottomMargin(ReadFloat(reader, bottomMarginStr));
  keyboard->SetButtonWidth(ReadFloat(reader, buttonWidthStr));
  keyboard->SetButtonHeight(ReadFloat(reader, buttonHeightStr));
  keyboard->SetTabHeight(ReadFloat(reader, tabHtStr));
  keyboard->SetTabWidth(ReadFloat(reader, tabWdStr));
  keyboard->SetPullTabPos(ReadLong(reader, tabPosStr));
  keyboard->SetKeyboardHeight(ReadFloat(reader, keyboardHtStr));
  keyboard->SetKeyboardWidth(ReadFloat(reader, keyboardWdStr));
  keyboard->SetHorizontalButtonCount(ReadBounded(reader, horzButCountStr, 0, 0, kMaxGridCells));
  keyboard->SetVerticalButtonCount(ReadBounded(reader, vertButCountStr, 0, 0, kMaxGridCells));
  DWORD background = keyboard->GetBackgroundColour();
  if (!reader.Attribute(backgroundStr, background)) {
    LONG signedBackground = 0;
    if (reader.Attribute(backgroundStr, signedBackground))
      background = static_cast<DWORD>(signedBackground);
  }
  keyboard->SetBackgroundColour(background);
  keyboard->SetStartRow(ReadBounded(reader, startRowStr, -1, -1, kMaxGridCells));
  keyboard->SetEndRow(ReadBounded(reader, endRowStr, -1, -1, kMaxGridCells));
  keyboard->SetStartColumn(ReadBounded(reader, startColStr, -1, -1, kMaxGridCells));
  keyboard->SetEndColumn(ReadBounded(reader, endColStr, -1, -1, kMaxGridCells));

  // Every position in the file is divided by the button size.
  if (!(keyboard->GetButtonWidth() > 0.0f) || !(keyboard->GetButtonHeight() > 0.0f)) {
    m_error = "Keyboard " + std::to_string(keyboard->GetID()) + " of type " + std::to_string(keyboard->GetType()) +
              " has a button size of 0.";
    refused = KBDFILE_BAD_BUTTON_SIZE;
    return nullptr;
  }
  // A data file's record could not carry it: written there, it would come
  // back as another keyboard, or as none.
  if (!IsKeyboardIdHeld(keyboard->GetID())) {
    m_error = DescribeIdOutOfRange(*keyboard);
    refused = KBDFILE_BAD_ID;
    return nullptr;
  }

  // The file's keys per page are not trusted; the kind's record says.
  const OVERLAY* record = CKeyboardTypes::FindDefault(keyboard->GetType(), keyboard->GetID());
  keyboard->SetKeysPerPage(record ? record->KeysPerPage : 0);
  if (keyboard->GetType() == KEYBOARD_TYPE_FIXED && keyboard->GetID() == 3 && keyboard->GetTopMargin() == 1.0f &&
      keyboard->GetBottomMargin() == 5.0f)
    CKeyboardTypes::DR01564(*keyboard);
  if (record)
    keyboard->SetButtonMapFunct(record->ButtonMap);

  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (CKeyButtonXml::IsChildElement(reader, depth, pageStr))
      LoadPage(reader, *keyboard, pictureFolder);
    ++reader;
  }
  keyboard->SetModified(FALSE);
  return keyboard;
}

void CKeyboardFileReader::LoadPage(CXmlReader& reader, CKeyboard& keyboard, const std::string& pictureFolder)
{
  auto made = std::make_unique<CKeyboardEditor>(m_setup.Clipboard);
  CKeyboardTypes::SetLogicalButtonSize(*made, keyboard.GetType(), keyboard.GetID());
  made->SetBackgroundColor(keyboard.GetBackgroundColour());
  made->SetGridSize(made->GetPhysicalButtonSize());
  made->SetPhysicalKeyboard(keyboard.GetHorizontalButtonCount(), keyboard.GetVerticalButtonCount());
  made->SetZoom(m_setup.Zoom);
  CKeyboardEditor* page = keyboard.AddTailPage(std::move(made));
  CKeyboardTypes::SetButtonArea(keyboard, *page);
  CKeyboardContainer* container = page->GetPageContainer();
  const QSize cell = page->GetGridSize();
  const KeyButtonReadContext context{pictureFolder, &m_notes};

  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (!CKeyButtonXml::IsChildElement(reader, depth, buttonStr)) {
      ++reader;
      continue;
    }
    std::vector<CKeyButton*> members;
    const int groupDepth = reader.GetDepth();
    ++reader;
    while (reader.GetDepth() > groupDepth) {
      if (!CKeyButtonXml::IsChildElement(reader, groupDepth, buttonStr)) {
        ++reader;
        continue;
      }
      LONG type = 0;
      reader.Attribute(typeStr, type);
      std::unique_ptr<CKeyObject> object = CKeyFactory::Create(type);
      auto* button = dynamic_cast<CKeyButton*>(object.get());
      if (!button) {
        m_notes.push_back("A button of unknown type " + std::to_string(type) + " was left out.");
        ++reader;
        continue;
      }
      CKeyButtonXml::LoadButtonDetails(reader, *button);
      // Every button is one cell. One without a (readable) position takes
      // the place a position of 0,0,0,0 reads as: what a save of this page
      // writes and the next read gives, so the page checks the same before
      // and after.
      button->SetMinimumSize(cell);
      button->SetMaximumSize(cell);
      button->SetRect(CRect());
      const int buttonDepth = reader.GetDepth();
      ++reader;
      while (reader.GetDepth() > buttonDepth) {
        if (CKeyButtonXml::IsChildElement(reader, buttonDepth, positionStr)) {
          double left = 0, top = 0, right = 0, bottom = 0;
          if (CKeyButtonXml::GetRectElement(reader, &keyboard, left, top, right, bottom))
            button->SetRect(CRect(static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                                  static_cast<LONG>(bottom)));
        } else if (CKeyButtonXml::IsChildElement(reader, buttonDepth, buttonObStr)) {
          CKeyButtonXml::LoadButtonObjects(reader, *button, &keyboard, context);
        }
        ++reader;
      }
      container->Add(std::move(object));
      members.push_back(button);
      ++reader;
    }
    if (members.size() > 1) {
      const int group = CGroupFactory::GetNewGroup();
      for (CKeyButton* member : members)
        member->SetGroup(group);
      try {
        if (CKeyButton* leader = CKeyboardContainer::NominateLeader(members))
          container->Front(leader);
      } catch (const std::invalid_argument&) {
        m_notes.push_back("A group of buttons on page " + std::to_string(keyboard.GetPageCount()) +
                          " has no leader.");
      }
    }
    ++reader;
  }
}

void CKeyboardFileReader::MergeInto(std::map<DWORD, std::unique_ptr<CKeyboard>>& map,
                                    std::vector<std::unique_ptr<CKeyboard>> keyboards, CKeyboard** current)
{
  for (auto& keyboard : keyboards) {
    if (!keyboard)
      continue;
    const DWORD key = keyboard->MakeKey();
    if (map.count(key) != 0)
      continue;
    keyboard->SetModified(FALSE);
    CKeyboard* stored = keyboard.get();
    map.emplace(key, std::move(keyboard));
    if (current && !*current)
      *current = stored;
  }
}
