// Keyboards and their page editors made from the keyboard-type records, and
// the blank buttons of a new page.
#include "keyboard/designer/KeyboardTypes.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageEditor.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

bool RecordMatches(const OVERLAY& record, int type, int id)
{
  return record.Type == type && (type != KEYBOARD_TYPE_FIXED || record.ID == id);
}

// The master index of the first record of the table that matches.
std::optional<std::size_t> FindMasterIndex(std::span<const OVERLAY> table, int type, int id)
{
  const std::span<const OVERLAY> master = CKeyboardTypes::GetMasterTBL();
  for (const OVERLAY& record : table) {
    if (RecordMatches(record, type, id))
      return static_cast<std::size_t>(&record - master.data());
  }
  return std::nullopt;
}

} // namespace

std::unique_ptr<CKeyboard> CKeyboardTypes::CreateKeyboard(int type, int id, bool defaultButtons,
                                                          const KeyboardEditorSetup& setup)
{
  const std::optional<std::size_t> index = FindMasterIndex(GetMasterTBL(), type, id);
  if (!index)
    return nullptr;
  std::unique_ptr<CKeyboard> keyboard = CreateKeyboard(*index, defaultButtons, setup);
  if (keyboard)
    keyboard->SetID(id);
  return keyboard;
}

std::unique_ptr<CKeyboard> CKeyboardTypes::CreateKeyboard(std::size_t masterIndex, bool defaultButtons,
                                                          const KeyboardEditorSetup& setup)
{
  const std::span<const OVERLAY> master = GetMasterTBL();
  if (masterIndex >= master.size())
    return nullptr;
  const OVERLAY& record = master[masterIndex];
  auto keyboard = std::make_unique<CKeyboard>();
  FillFromRecord(*keyboard, record);
  std::unique_ptr<CKeyboardEditor> page = CreateKeyboardEditor(*keyboard, masterIndex, setup);
  if (record.DefaultButtons && defaultButtons)
    SetupButtons(*keyboard, *page);
  page->SetModified(FALSE);
  keyboard->AddTailPage(std::move(page));
  return keyboard;
}

std::unique_ptr<CKeyboardEditor> CKeyboardTypes::CreateKeyboardEditor(const CKeyboard& keyboard,
                                                                      const KeyboardEditorSetup& setup)
{
  const std::optional<std::size_t> index =
    FindMasterIndex(GetDefaultKeyboardTBL(setup.ScaleFamily), keyboard.GetType(), keyboard.GetID());
  return index ? CreateKeyboardEditor(keyboard, *index, setup) : nullptr;
}

std::unique_ptr<CKeyboardEditor> CKeyboardTypes::CreateKeyboardEditor(const CKeyboard& keyboard,
                                                                      std::size_t masterIndex,
                                                                      const KeyboardEditorSetup& setup)
{
  const std::span<const OVERLAY> master = GetMasterTBL();
  if (masterIndex >= master.size())
    return nullptr;
  const OVERLAY& record = master[masterIndex];
  auto editor = std::make_unique<CKeyboardEditor>(setup.Clipboard);
  SetLogicalButtonSize(*editor, record.Type, record.ID);
  editor->SetBackgroundColor(keyboard.GetBackgroundColour());
  editor->SetGridSize(editor->GetPhysicalButtonSize());
  editor->SetZoom(setup.Zoom);
  editor->SetPhysicalKeyboard(record.HorizontalButtons, record.VerticalButtons);
  SetButtonArea(keyboard, *editor);
  return editor;
}

void CKeyboardTypes::SetLogicalButtonSize(CKeyboardEditor& editor, int type, int id)
{
  editor.SetPhysicalButtonSize(GetLogicalButtonSize(type, id));
}

void CKeyboardTypes::SetButtonArea(const CKeyboard& keyboard, CKeyboardEditor& editor)
{
  const QSize cell = editor.GetPhysicalButtonSize();
  const int bw = cell.width();
  const int bh = cell.height();
  // The right and bottom margins leave out two cells, as the scales' layouts
  // always have.
  editor.SetMargins(bw * keyboard.GetStartColumn(), bh * keyboard.GetStartRow(),
                    (keyboard.GetHorizontalButtonCount() - keyboard.GetEndColumn() - 2) * bw,
                    (keyboard.GetVerticalButtonCount() - keyboard.GetEndRow() - 2) * bh);
  editor.SetRestraints(RESTRAIN_MARGINS);
  editor.SetButtonArea(bw * keyboard.GetStartColumn(), bh * keyboard.GetStartRow(), bw * (keyboard.GetEndColumn() + 1),
                       bh * (keyboard.GetEndRow() + 1));
}

void CKeyboardTypes::SetupButtons(const CKeyboard& keyboard, CKeyboardEditor& editor,
                                  std::span<const keyboard::KEYSTRUC> keys, int count)
{
  const QSize cell = editor.GetPhysicalButtonSize();
  const int bw = cell.width();
  const int bh = cell.height();
  const bool reversed = keyboard.IsReversedNumbering();
  const BUTTONMAPFUNCT map = keyboard.GetButtonMapFunct();
  const int columns = keyboard.GetEndColumn() - keyboard.GetStartColumn() + 1;
  int n = reversed ? keyboard.GetKeysPerPage() : 1;
  for (int row = keyboard.GetStartRow(); row <= keyboard.GetEndRow(); ++row) {
    for (int column = keyboard.GetStartColumn(); column <= keyboard.GetEndColumn(); ++column) {
      const int cellIndex = columns * row + column;
      const bool hasKey = !map || (cellIndex >= 0 && map(static_cast<UINT>(cellIndex)) != -1);
      if (hasKey) {
        auto button = std::make_unique<CKeyButton>();
        button->SetMinimumSize(cell);
        button->SetMaximumSize(cell);
        button->SetRect(CRect(column * bw, row * bh, (column + 1) * bw, (row + 1) * bh));
        // Key records come counted from 1; never past what the caller holds.
        if (n >= 1 && n <= count && static_cast<std::size_t>(n) < keys.size()) {
          const keyboard::KEYSTRUC& key = keys[static_cast<std::size_t>(n)];
          button->SetAssignType(key.Type);
          button->SetValue(static_cast<LONGLONG>(key.Val));
          button->SetLotNumber(std::string(key.LotNumber, strnlen(key.LotNumber, sizeof key.LotNumber)));
          button->SetGTIN(static_cast<LONGLONG>(key.GTIN));
        }
        editor.AddObject(std::move(button));
      }
      n += reversed ? -1 : 1;
    }
  }
}
