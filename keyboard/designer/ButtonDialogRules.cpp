#include "keyboard/designer/ButtonDialogRules.h"

#include "core/app/AppCore.h"
#include "keyboard/designer/KeyObject.h"

#include <algorithm>
#include <array>
#include <limits>

namespace button_dialog {
namespace {

constexpr int kTextCategory = 33;

constexpr std::array<ListEntry, 5> kObjectKinds{{
  {KEYOBJ_OBJECT, "none", 9760},
  {KEYOBJ_TEXT, "text", 9761},
  {KEYOBJ_LINE, "line", 9762},
  {KEYOBJ_RECT, "rectangle", 9763},
  {KEYOBJ_IMAGE, "image", 9764},
}};
constexpr ListEntry kButtonKind{KEYOBJ_BUTTON, "button", 9765};

constexpr std::array<ListEntry, 4> kGroups{{
  {0, "standard", 9766},
  {1, "ecr", 9767},
  {2, "prepack", 9768},
  {3, "function", 9769},
}};

constexpr std::array<ListEntry, 2> kEuroChoices{{
  {222, "display", 9770},
  {223, "print", 9771},
}};

constexpr std::array<ListEntry, 3> kRewrapChoices{{
  {0, "priceAndDates", 9772},
  {1, "dateOneOnly", 9773},
  {2, "dateTwoOnly", 9774},
}};

// The digit keys store the character code; their texts are the digits.
constexpr std::array<ListEntry, 10> kNumberChoices{{
  {'0', nullptr, 0},
  {'1', nullptr, 0},
  {'2', nullptr, 0},
  {'3', nullptr, 0},
  {'4', nullptr, 0},
  {'5', nullptr, 0},
  {'6', nullptr, 0},
  {'7', nullptr, 0},
  {'8', nullptr, 0},
  {'9', nullptr, 0},
}};

std::string EntryText(const ListEntry& entry) { return GetLangString(kTextCategory, entry.key, entry.textId); }

// Decimal digits with optional blanks around them, without wrapping.
std::optional<std::uint64_t> ReadUnsigned(const std::u16string& text)
{
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && (text[first] == u' ' || text[first] == u'\t'))
    ++first;
  while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
    --last;
  if (first == last)
    return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = first; i < last; ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9')
      return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    if (value > (kMax - digit) / 10)
      return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

} // namespace

ButtonDialogLimits LimitsFromEditLimits(const EDIT_LIMITS& limits)
{
  ButtonDialogLimits out;
  out.maxPluDepartment = limits.maxDepartments;
  out.operatorLimit = limits.maxOperators;
  out.maxTracePanelValue = limits.maxTraceabilityRecords;
  out.rewrapDates = 0;
  return out;
}

LONGLONG ComposeValue(std::uint64_t department, std::uint64_t value)
{
  return static_cast<LONGLONG>(((department & 0xFF) << kDepartmentShift) | (value & kValueMask));
}

BYTE DepartmentOf(LONGLONG keyValue) { return static_cast<BYTE>(static_cast<std::uint64_t>(keyValue) >> kDepartmentShift); }

std::int64_t ValueOf(LONGLONG keyValue) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(keyValue) & kValueMask); }

ValueRange ValueRangeFor(int assignment, const ButtonDialogLimits& limits)
{
  switch (assignment) {
  case kAssignDedicatedPlu:
    return {1, kMaxPluNumber, false};
  case kAssignOperator:
    // A limit of 0 or 1 leaves no operator: the range is empty, not negative.
    return {1, std::max<std::int64_t>(0, limits.operatorLimit - 1), true};
  case kAssignTracePanel:
    return {0, std::clamp(limits.maxTracePanelValue, 0, 0xFFFF), true};
  default:
    return {0, kMaxPlainValue, true};
  }
}

ValueRange DepartmentRange(const ButtonDialogLimits& limits)
{
  // The department is the value's top byte.
  return {0, std::clamp(limits.maxPluDepartment, 0, 0xFF), false};
}

std::span<const ListEntry> ObjectKinds() { return kObjectKinds; }

std::span<const ListEntry> AssignmentGroups() { return kGroups; }

std::string GetObjectKindText(int type)
{
  if (type == kButtonKind.data)
    return EntryText(kButtonKind);
  for (const ListEntry& entry : kObjectKinds)
    if (entry.data == type)
      return EntryText(entry);
  return {};
}

ValueChoices ValueChoicesFor(int assignment, const ButtonDialogLimits& limits)
{
  switch (assignment) {
  case kAssignEuro:
    return {kEuroChoices, ChoiceListState::Enabled};
  case kAssignRewrap:
    if (limits.rewrapDates == 0)
      return {{}, ChoiceListState::Unchanged};
    return {kRewrapChoices, ChoiceListState::Enabled};
  case kAssignNumbers:
    return {kNumberChoices, ChoiceListState::Enabled};
  default:
    return {{}, ChoiceListState::Disabled};
  }
}

std::string ValueChoiceText(const ListEntry& entry)
{
  if (!entry.key)
    return std::string(1, static_cast<char>(entry.data));
  return EntryText(entry);
}

int StepBorderWidth(int width, int delta)
{
  return std::clamp(delta >= 0 ? width + 1 : width - 1, kMinBorderWidth, kMaxBorderWidth);
}

UINT AlignTextFormat(UINT format, UINT command)
{
  constexpr UINT kHorizontal = DT_CENTER | DT_RIGHT;
  switch (command) {
  case ID_TEXT_LEFT:
    return format & ~kHorizontal;
  case ID_TEXT_CENTRE:
    return (format & ~kHorizontal) | DT_CENTER;
  case ID_TEXT_RIGHT:
    return (format & ~kHorizontal) | DT_RIGHT;
  default:
    return format;
  }
}

std::optional<PluChoice> ReadPluRow(const PluListRow& row, const ButtonDialogLimits& limits)
{
  const std::optional<std::uint64_t> department = ReadUnsigned(row.department);
  const std::optional<std::uint64_t> number = ReadUnsigned(row.number);
  if (!department || !number)
    return std::nullopt;
  const ValueRange departments = DepartmentRange(limits);
  if (*department > static_cast<std::uint64_t>(departments.maximum))
    return std::nullopt;
  if (*number < 1 || *number > static_cast<std::uint64_t>(kMaxPluNumber))
    return std::nullopt;
  PluChoice choice;
  choice.department = static_cast<BYTE>(*department);
  choice.number = static_cast<std::int64_t>(*number);
  choice.text = row.text;
  return choice;
}

} // namespace button_dialog
