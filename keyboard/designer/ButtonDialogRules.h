// The rules behind the "Modify Button Attributes" dialog, kept apart from its
// window: how a key's 64-bit value splits into department and value, the
// value ranges and fixed value choices of each assignment under the data
// generation's limits, the entries of its lists, the border width steps, the
// text alignment commands and the reading of a row picked from the product
// file's PLU list.
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace button_dialog {

// The value of a key: the department in the top byte, the value below it.
inline constexpr std::uint64_t kValueMask = 0x00FFFFFFFFFFFFFFULL;
inline constexpr int kDepartmentShift = 56;
// The highest PLU number a dedicated-PLU key takes.
inline constexpr std::int64_t kMaxPluNumber = 9999999999999LL;
// Values of keys that carry a plain number.
inline constexpr std::int64_t kMaxPlainValue = 9999;

inline constexpr int kMinBorderWidth = 1;
inline constexpr int kMaxBorderWidth = 20;
inline constexpr double kDefaultZoom = 3.0;

// Assignment codes the dialog treats apart.
inline constexpr int kAssignDedicatedPlu = 1;
inline constexpr int kAssignOperator = 3;
inline constexpr int kAssignEuro = 7;
inline constexpr int kAssignRewrap = 8;
inline constexpr int kAssignTracePanel = 29;
inline constexpr int kAssignNumbers = 50;

// Toolbar and edit commands of the dialog.
inline constexpr UINT ID_ZOOM_IN = 0x1503;
inline constexpr UINT ID_ZOOM_OUT = 0x1504;
inline constexpr UINT ID_ALIGN_LEFT = 0x800C;
inline constexpr UINT ID_ALIGN_RIGHT = 0x800D;
inline constexpr UINT ID_ALIGN_TOP = 0x800E;
inline constexpr UINT ID_ALIGN_BOTTOM = 0x800F;
inline constexpr UINT ID_SAME_SIZE = 0x8010;
inline constexpr UINT ID_FONT = 0x8011;
inline constexpr UINT ID_TEXT_LEFT = 0x8012;
inline constexpr UINT ID_TEXT_CENTRE = 0x8013;
inline constexpr UINT ID_TEXT_RIGHT = 0x8014;
inline constexpr UINT ID_GRID = 0x8015;
inline constexpr UINT ID_TEXT_COPY = 0x8016;
inline constexpr UINT ID_TEXT_PASTE = 0x8017;
inline constexpr UINT ID_TO_FRONT = 0x801D;
inline constexpr UINT ID_TO_BACK = 0x801E;
inline constexpr UINT ID_UP = 0x801F;
inline constexpr UINT ID_DOWN = 0x8020;

// What the dialog reads from the data generation's limits.
struct ButtonDialogLimits {
  int maxPluDepartment = 99;     // highest department of a dedicated-PLU key
  int operatorLimit = 100;       // operator values run from 1 to this less 1
  int maxTracePanelValue = 0xFFFF;
  BYTE rewrapDates = 0;          // not 0: the rewrap key offers its dates
};

// The limits block's department count, operator count and highest
// traceability record; the rewrap-date flag has no field there and stays 0.
TZ418L2_EXPORT ButtonDialogLimits LimitsFromEditLimits(const EDIT_LIMITS& limits);

// (department << 56) | (value & kValueMask); the department is cut to a byte.
TZ418L2_EXPORT LONGLONG ComposeValue(std::uint64_t department, std::uint64_t value);
TZ418L2_EXPORT BYTE DepartmentOf(LONGLONG keyValue);
TZ418L2_EXPORT std::int64_t ValueOf(LONGLONG keyValue);

struct ValueRange {
  std::int64_t minimum = 0;
  std::int64_t maximum = kMaxPlainValue;
  bool validateOnLeaving = true;
};
// The range of the value edit for an assignment.
TZ418L2_EXPORT ValueRange ValueRangeFor(int assignment, const ButtonDialogLimits& limits);
// The range of the department edit (dedicated PLU only).
TZ418L2_EXPORT ValueRange DepartmentRange(const ButtonDialogLimits& limits);

// An entry of one of the dialog's lists: its data and its text.
struct ListEntry {
  int data;
  const char* key; // category 33
  UINT textId;
};

// The objects that can be drawn on a key, "none" first.
TZ418L2_EXPORT std::span<const ListEntry> ObjectKinds();
// The assignment groups.
TZ418L2_EXPORT std::span<const ListEntry> AssignmentGroups();
// The category 33 text of an object type code; empty for an unknown code.
TZ418L2_EXPORT std::string GetObjectKindText(int type);

// The fixed value choices of an assignment and what becomes of the list.
enum class ChoiceListState { Disabled, Enabled, Unchanged };
struct ValueChoices {
  std::span<const ListEntry> entries; // key null: the text is the character of data
  ChoiceListState state = ChoiceListState::Disabled;
};
TZ418L2_EXPORT ValueChoices ValueChoicesFor(int assignment, const ButtonDialogLimits& limits);
// The text of a value choice.
TZ418L2_EXPORT std::string ValueChoiceText(const ListEntry& entry);

// One step of the width spin: up for a delta of 0 or more, down otherwise,
// kept within 1 to 20.
TZ418L2_EXPORT int StepBorderWidth(int width, int delta);
// The text format after a text-alignment command; other commands leave it.
TZ418L2_EXPORT UINT AlignTextFormat(UINT format, UINT command);

// A row of the open product file's PLU list as the list shows it.
struct PluListRow {
  std::u16string department;
  std::u16string number;
  std::u16string text;
};
struct PluChoice {
  BYTE department = 0;
  std::int64_t number = 0;
  std::u16string text;
};
// The department and number of a row: decimal digits (blanks around them
// allowed), read in 64 bits without wrapping; the number from 1 to
// kMaxPluNumber, the department from 0 to the limits' highest. Nothing for
// a row outside them.
TZ418L2_EXPORT std::optional<PluChoice> ReadPluRow(const PluListRow& row, const ButtonDialogLimits& limits);

} // namespace button_dialog
