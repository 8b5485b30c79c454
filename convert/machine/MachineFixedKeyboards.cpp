// The fixed keyboards from the operator keyboard and back, as tables: the
// three keyboards, the old key functions and the key numbers of positions.
#include "convert/machine/MachineFixedKeyboards.h"
#include "core/text/FixedText.h"

#include "convert/keyboard/KeyboardLayouts.h"
#include "platform/exceptions/InvalidArgException.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace machine {

namespace {

// Converts an operator keyboard into three fixed keyboards, and fixed keyboards back into
// dedicated keys. Going forward, each operator position becomes a button, and every fixed keyboard
// then picks its stretch of those buttons through this table. Going back, a button's keyboard and
// position are worked out to a key number, and the button's type and value are stored under it.
// Both directions take the dedicated keys by reference and may change them.
constexpr FixedKeyboardDef kFixedKeyboards[] = {
  {2, "Fixed 65", 65, 0, 0},
  {3, "Fixed 117", 117, 0, 0},
  {5, "Fixed TK", 104, 1, 128},
};

struct FunctionMove {
  BYTE oldCode;
  BYTE type;
};
// OldFuncToNew searches this list from the front; each old code occurs once, so the order of the
// pairs does not matter.
constexpr FunctionMove kFunctionMoves[] = {
  {198, 49}, {199, 53}, {200, 55}, {202, 48}, {203, 47}, {205, 54}, {206, 56}, {207, 57},
  {211, 46}, {212, 58}, {213, 62}, {214, 51}, {215, 52}, {220, 61}, {224, 224}, {232, 59}, {236, 60},
};
constexpr BYTE kFirstNumberCode = 48;
constexpr BYTE kLastNumberCode = 57;
constexpr int kFirstFunctionOrNumeric = 46;
constexpr int kLastFunctionOrNumeric = 62;

constexpr BYTE kOperatorFunction = 4;
constexpr BYTE kOperatorFunctionToo = 6;
constexpr BYTE kUnusedFunction = 255;

// Where the keys of keyboards 2 and 3 lie: five rows of 13 positions from
// position 1, whose columns 5 to 12 are keys; after them one key per position.
constexpr std::size_t kColumns = 13;
constexpr std::size_t kFirstKeyColumn = 5;
constexpr std::size_t kKeyColumns = kColumns - kFirstKeyColumn;
constexpr std::size_t kLastGridPosition = 65;
constexpr std::size_t kFirstRunPosition = 66;
// The grid's five rows of 8 keys take numbers 1 to 40, so position 66 has to give 41: 66 - 25.
constexpr int kRunKeyOffset = 25;
// Keyboard 5's keys from position 129.
constexpr std::size_t kFirstTKPosition = 129;
// Carries the numbering on: position 117 gives 117 - 25 = 92, and position 129 gives 129 - 36 =
// 93.
constexpr int kTKKeyOffset = 36;
// A fixed keyboard that gives no dedicated keys.
constexpr DWORD kKeylessKeyboard = 4;

// Every fixed keyboard's row carries the key of keyboard 2.
constexpr keyboard::KEYBOARDKEY kFixedRowKey{2, 2, keyboard::kFixedKind, 0};

} // namespace

std::span<const FixedKeyboardDef> FixedKeyboardDefs()
{
  return kFixedKeyboards;
}

BYTE OldFuncToNew(BYTE code)
{
  // All codes from 48 to 57 share one type, so the code itself is lost here;
  // ButtonsFromOperatorKeys keeps it in the button's Val.
  if (code >= kFirstNumberCode && code <= kLastNumberCode)
    return kNumericButton;
  for (const FunctionMove& move : kFunctionMoves)
    if (move.oldCode == code)
      return move.type;
  return 0;
}

bool IsFunctionOrNumeric(int type)
{
  return type >= kFirstFunctionOrNumeric && type <= kLastFunctionOrNumeric;
}

std::vector<keyboard::KEYSTRUC> ButtonsFromOperatorKeys(std::span<const OPERATOR_KEY> operatorKeys,
                                                        std::vector<DEDICATED_KEY>& keys)
{
  // One button per operator position, empty ones included, so both tables can be used with the
  // same index.
  std::vector<keyboard::KEYSTRUC> buttons(operatorKeys.size(), keyboard::KEYSTRUC{});
  for (std::size_t position = 0; position < operatorKeys.size(); ++position) {
    const OPERATOR_KEY& entry = operatorKeys[position];
    keyboard::KEYSTRUC& button = buttons[position];
    button.Status = entry.m_nStatus;
    if (entry.m_nType == kOperatorKeyIsDedicatedKey) {
      // The code is an index into the dedicated keys; one past their end throws instead of reading
      // beyond the table.
      if (entry.m_nCode >= keys.size())
        AfxThrowInvalidArgException();
      DEDICATED_KEY& key = keys[entry.m_nCode];
      // Written to the caller's key, not just to the button, so key and button agree on function 0
      // afterwards.
      if (key.m_nFunction == kUnusedFunction)
        key.m_nFunction = 0;
      button.Type = key.m_nFunction;
      button.Val = key.m_nValue;
    } else if (entry.m_nType == kOperatorFunction || entry.m_nType == kOperatorFunctionToo) {
      // Code 198 gives type 49 and leaves Val as it was; code 50 gives the numeric type with Val
      // 50. An entry of any other type keeps only its status.
      button.Type = OldFuncToNew(entry.m_nCode);
      if (button.Type == kNumericButton)
        button.Val = entry.m_nCode;
    }
  }
  return buttons;
}

std::vector<keyboard::COMBINED> BuildFixedKeyboards(std::span<const OPERATOR_KEY> operatorKeys,
                                                    std::vector<DEDICATED_KEY>& keys)
{
  std::vector<keyboard::COMBINED> keyboards;
  if (operatorKeys.empty())
    return keyboards;
  // Converted once for all three keyboards, which overlap in the positions they use.
  const std::vector<keyboard::KEYSTRUC> fromPositions = ButtonsFromOperatorKeys(operatorKeys, keys);
  for (const FixedKeyboardDef& def : kFixedKeyboards) {
    keyboard::COMBINED built;
    keyboard::KEYBOARD_TEMPLATE& head = built.Template;
    head.ID = def.id;
    CopyFixedText(head.Description, def.description);
    head.Type = keyboard::kFixedKeyboard;
    head.NumberOfButtons = def.numberOfButtons;
    // A short operator keyboard leaves the positions it lacks empty.
    built.Buttons.assign(std::size_t{def.numberOfButtons} + 1, keyboard::KEYSTRUC{});
    for (std::size_t button = def.firstButton; button < built.Buttons.size(); ++button) {
      // Keyboards 2 and 3 take the position equal to the button's number. Keyboard 5 starts at
      // button 1 with offset 128, so its buttons 1 to 104 come from positions 129 to 232.
      const std::size_t position = button + def.positionOffset;
      if (position < fromPositions.size())
        built.Buttons[button] = fromPositions[position];
    }
    keyboards.push_back(std::move(built));
  }
  return keyboards;
}

std::vector<BYTE> FixedKeyboardRecord(const keyboard::COMBINED& fixed, char order)
{
  return keyboard::PackKeyboardRecord(kFixedRowKey, fixed.Template, fixed.Buttons, order);
}

int DedicatedKeyOfButton(DWORD keyboardId, std::size_t position)
{
  switch (keyboardId) {
  case 2:
  case 3: {
    if (position >= kFirstRunPosition)
      return static_cast<int>(position) - kRunKeyOffset;
    if (position == 0 || position > kLastGridPosition)
      return -1;
    // Position 19 is row 1, column 5, and gives 8 * 1 + 5 - 4 = 9. Position 18 is column 4 of the
    // same row and has no key.
    const std::size_t row = (position - 1) / kColumns;
    const std::size_t column = (position - 1) % kColumns;
    if (column < kFirstKeyColumn)
      return -1;
    return static_cast<int>(kKeyColumns * row + column - (kFirstKeyColumn - 1));
  }
  case 5:
    return position >= kFirstTKPosition ? static_cast<int>(position) - kTKKeyOffset : -1;
  default:
    return -1;
  }
}

void RebuildDedicatedKeys(const keyboard::KEYBucket& bucket, std::vector<DEDICATED_KEY>& keys)
{
  for (const auto& [bucketKey, fixed] : bucket) {
    // The null test guards the accesses after it, so it must stay first.
    if (!fixed || fixed->Template.Type != keyboard::kFixedKeyboard || fixed->Template.ID == kKeylessKeyboard)
      continue;
    for (std::size_t position = 0; position < fixed->Buttons.size(); ++position) {
      const keyboard::KEYSTRUC& button = fixed->Buttons[position];
      // Such buttons carry no dedicated key; a key already stored under their number stays as it
      // is.
      if (button.Type == keyboard::kEmptyButton || IsFunctionOrNumeric(button.Type))
        continue;
      const int number = DedicatedKeyOfButton(fixed->Template.ID, position);
      if (number < 0)
        continue;
      const auto at = static_cast<std::size_t>(number);
      // Grows just far enough for this number; any numbers skipped on the way get zeroed keys.
      if (keys.size() <= at)
        keys.resize(at + 1, DEDICATED_KEY{});
      // Keyboards 2 and 3 give equal positions the same number, so where both fill one, the later
      // in the bucket's order wins.
      keys[at] = DEDICATED_KEY{button.Type, button.Val};
    }
  }
}

} // namespace machine
