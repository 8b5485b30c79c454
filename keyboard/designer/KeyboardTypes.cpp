// The built-in keyboard kinds, record lookup and key numbering.
#include "keyboard/designer/KeyboardTypes.h"

#include "keyboard/designer/KeyButton.h"

#include <array>
#include <climits>
#include <set>

namespace {

// Lengths in the keyboards' physical units. Every kind has button numbers
// and sort type 0.
constexpr std::array<OVERLAY, 13> kOverlayMaster{{
  // name, ID, type, keys/page, max pages, default buttons,
  // rows, columns, grid columns x rows, keyboard w x h, margins L T R B,
  // button w x h, tab h x w, tab position, numbers, sort, size, map
  {"65 Key Keyboard", 2, 3, 65, 1, 1, 0, 4, 0, 12, 13, 5, 221.0f, 85.0f, 2.0f, 1.0f, 2.0f, 5.0f, 17.0f, 17.0f,
   11.0f, 63.5f, 4, 0, 0, 0, &CKeyboard::ButtonMap65},
  {"117 Key Keyboard", 3, 3, 117, 1, 1, 0, 8, 0, 12, 13, 9, 221.0f, 155.0f, 2.0f, 4.0f, 2.0f, 14.0f, 17.0f, 17.0f,
   11.0f, 63.5f, 4, 0, 0, 0, &CKeyboard::ButtonMap117},
  {"20 Key Keyboard", 4, 3, 20, 1, 1, 0, 3, 8, 12, 13, 4, 182.6f, 56.3f, 21.0f, 13.4f, 5.4f, 8.6f, 14.0f, 14.0f,
   0.0f, 0.0f, 0, 0, 0, 0, nullptr},
  {"TK 104 Key Keyboard", 5, 3, 104, 1, 1, 0, 12, 0, 7, 8, 13, 320.0f, 325.0f, 2.0f, 1.0f, 2.0f, 5.0f, 39.0f, 24.0f,
   63.5f, 11.0f, 3, 0, 0, 0, nullptr},
  {"HN TK 80 Key Keyboard", 6, 3, 80, 1, 1, 0, 7, 0, 9, 10, 8, 253.0f, 185.0f, 4.0f, 5.0f, 10.0f, 5.0f, 23.7f, 22.25f,
   63.5f, 11.0f, 3, 0, 0, 0, nullptr},
  {"Dynamic Keys", 1, 0, 24, 2730, 0, 2, 7, 4, 7, 13, 8, 218.6f, 56.3f, 21.0f, 13.4f, 5.4f, 8.6f, 17.45f, 6.89f,
   0.0f, 0.0f, 0, 0, 0, 1, nullptr},
  {"Static 24 Keys", 2, 1, 24, 2730, 1, 2, 7, 4, 7, 13, 8, 218.6f, 56.3f, 21.0f, 13.4f, 5.4f, 8.6f, 17.45f, 6.89f,
   0.0f, 0.0f, 0, 0, 0, 0, nullptr},
  {"Static 5 Keys", 3, 2, 5, 1, 1, 3, 3, 0, 4, 13, 4, 218.6f, 56.3f, 21.0f, 13.4f, 5.4f, 8.6f, 17.45f, 13.97f,
   0.0f, 0.0f, 0, 0, 0, 0, nullptr},
  {"Second TK 104 Key", 7, 3, 104, 1, 1, 0, 12, 0, 7, 8, 13, 320.0f, 325.0f, 2.0f, 1.0f, 2.0f, 5.0f, 39.0f, 24.0f,
   63.5f, 11.0f, 3, 0, 0, 0, nullptr},
  {"LK 66 Key Keyboard", 8, 3, 84, 1, 1, 0, 6, 0, 11, 12, 7, 96.5f, 115.5f, 0.0f, 0.0f, 0.0f, 0.0f, 16.4f, 16.4f,
   11.0f, 63.5f, 4, 0, 0, 0, &CKeyboard::ButtonMap66},
  {"LK 84 Key Keyboard", 11, 3, 84, 1, 1, 0, 6, 0, 11, 12, 7, 96.5f, 115.5f, 0.0f, 0.0f, 0.0f, 0.0f, 16.4f, 16.4f,
   11.0f, 63.5f, 4, 0, 0, 0, &CKeyboard::ButtonMap84},
  {"LK TK1 80 Key Keyboard", 9, 3, 80, 1, 1, 0, 7, 0, 9, 10, 8, 253.0f, 185.0f, 4.0f, 5.0f, 10.0f, 5.0f, 23.7f, 22.25f,
   63.5f, 11.0f, 3, 0, 0, 0, nullptr},
  {"LK TK2 80 Key Keyboard", 10, 3, 80, 1, 1, 0, 7, 0, 9, 10, 8, 253.0f, 185.0f, 4.0f, 5.0f, 10.0f, 5.0f, 23.7f,
   22.25f, 63.5f, 11.0f, 3, 0, 0, 0, nullptr},
}};

// The families' tables are runs of the master table.
constexpr std::size_t kLKFamilyFirst = 9;

bool IsRecordOf(const OVERLAY& record, int type, int id)
{
  return record.Type == type && (type != KEYBOARD_TYPE_FIXED || record.ID == id);
}

// Key cell sizes in editor units; the first row that matches wins.
struct KeyCellSize {
  int type; // -1: any type
  int id;   // -1: any ID
  int width;
  int height;
};

constexpr std::array<KeyCellSize, 7> kKeyCellSizes{{
  {KEYBOARD_TYPE_FIXED, 5, 112, 56},
  {KEYBOARD_TYPE_FIXED, 7, 112, 56},
  {KEYBOARD_TYPE_FIXED, 8, 55, 44},
  {KEYBOARD_TYPE_FIXED, 11, 55, 44},
  {KEYBOARD_TYPE_DYNAMIC, -1, 56, 28},
  {KEYBOARD_TYPE_STATIC24, -1, 56, 28},
  {-1, -1, 56, 56},
}};

} // namespace

std::span<const OVERLAY> CKeyboardTypes::GetMasterTBL() { return kOverlayMaster; }

std::span<const OVERLAY> CKeyboardTypes::GetDefaultKeyboardTBL(int scaleFamily)
{
  const std::span<const OVERLAY> master = kOverlayMaster;
  return scaleFamily == SCALE_FAMILY_LK ? master.subspan(kLKFamilyFirst) : master.first(kLKFamilyFirst);
}

const OVERLAY* CKeyboardTypes::FindDefault(int type, int id)
{
  for (const OVERLAY& record : kOverlayMaster) {
    if (IsRecordOf(record, type, id))
      return &record;
  }
  return nullptr;
}

int CKeyboardTypes::GetKeysPerPage(const CKeyboard* keyboard)
{
  if (!keyboard)
    return 0;
  const OVERLAY* record = FindDefault(keyboard->GetType(), keyboard->GetID());
  return record ? record->KeysPerPage : 0;
}

QSize CKeyboardTypes::GetLogicalButtonSize(int type, int id)
{
  for (const KeyCellSize& size : kKeyCellSizes) {
    if ((size.type < 0 || size.type == type) && (size.id < 0 || size.id == id))
      return {size.width, size.height};
  }
  return {56, 56};
}

int CKeyboardTypes::GetPhysicalKeyIndex(const CKeyButton& button, int columns)
{
  const CRect rect = button.GetRect();
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  const long long width = static_cast<long long>(rect.right) - rect.left;
  // A button without size has no place in the grid.
  if (height <= 0 || width <= 0)
    return -1;
  const long long row = (rect.bottom + 1LL) / height;
  const long long column = (rect.right + 1LL) / width;
  const long long index = (row - 1) * columns + column - 1;
  return index < 0 || index > INT_MAX ? -1 : static_cast<int>(index);
}

int CKeyboardTypes::GetActualKeyIndex(const CKeyboard* keyboard, const CKeyButton& button, int page)
{
  if (!keyboard)
    return -1;
  const int columns = keyboard->GetEndColumn() - keyboard->GetStartColumn() + 1;
  const int index = GetPhysicalKeyIndex(button, columns);
  if (const BUTTONMAPFUNCT map = keyboard->GetButtonMapFunct())
    return index < 0 ? -1 : map(static_cast<UINT>(index));
  if (index < 0)
    return -1;
  const int keysPerPage = keyboard->GetKeysPerPage();
  int n = index + 1 - keyboard->GetStartRow() * columns - keyboard->GetStartColumn();
  if (n < 1 || n > keysPerPage)
    return -1;
  if (keyboard->IsReversedNumbering())
    n = keysPerPage - n + 1;
  return n + keysPerPage * page;
}

int CKeyboardTypes::Get1stFreeKeyboardID(int type, int limit, std::span<const CKeyboard* const> keyboards)
{
  if (!CKeyboard::IsTouchKeyboard(type))
    return -1;
  std::set<int> used;
  for (const CKeyboard* keyboard : keyboards) {
    if (keyboard && keyboard->IsTouchKeyboard())
      used.insert(keyboard->GetID());
  }
  int candidate = 1;
  while (used.count(candidate) != 0 && candidate < limit)
    ++candidate;
  return candidate >= limit ? -1 : candidate;
}

void CKeyboardTypes::DR01564(CKeyboard& keyboard)
{
  constexpr int kId117 = 3;
  if (keyboard.GetType() != KEYBOARD_TYPE_FIXED || keyboard.GetID() != kId117)
    return;
  if (keyboard.GetTopMargin() != 1.0f || keyboard.GetBottomMargin() != 5.0f)
    return;
  if (const OVERLAY* record = FindDefault(KEYBOARD_TYPE_FIXED, kId117)) {
    keyboard.SetTopMargin(record->TopMargin);
    keyboard.SetBottomMargin(record->BottomMargin);
  }
}

void CKeyboardTypes::FillFromRecord(CKeyboard& keyboard, const OVERLAY& record)
{
  keyboard.SetTabHeight(record.TabHeight);
  keyboard.SetTabWidth(record.TabWidth);
  keyboard.SetPullTabPos(record.TabPosition);
  keyboard.SetDescription(record.Name);
  keyboard.SetID(record.ID);
  keyboard.SetType(record.Type);
  keyboard.SetButtonNumbers(record.ButtonNumbers);
  keyboard.SetSortType(record.SortType);
  keyboard.SetButtonSize(record.ButtonSize);
  keyboard.SetKeysPerPage(record.KeysPerPage);
  keyboard.SetMaxPages(record.MaxPages);
  keyboard.SetLeftMargin(record.LeftMargin);
  keyboard.SetTopMargin(record.TopMargin);
  keyboard.SetRightMargin(record.RightMargin);
  keyboard.SetBottomMargin(record.BottomMargin);
  keyboard.SetButtonWidth(record.ButtonWidth);
  keyboard.SetButtonHeight(record.ButtonHeight);
  keyboard.SetKeyboardWidth(record.KeyboardWidth);
  keyboard.SetKeyboardHeight(record.KeyboardHeight);
  keyboard.SetHorizontalButtonCount(record.HorizontalButtons);
  keyboard.SetVerticalButtonCount(record.VerticalButtons);
  keyboard.SetStartRow(record.StartRow);
  keyboard.SetEndRow(record.EndRow);
  keyboard.SetStartColumn(record.StartColumn);
  keyboard.SetEndColumn(record.EndColumn);
  keyboard.SetButtonMapFunct(record.ButtonMap);
}
