// The keyboard's parts as layout tables, and the two host records built of them.
#include "convert/keyboard/KeyboardLayouts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "platform/xml/XmlNames.h"

#include <algorithm>

namespace keyboard {

namespace {

using namespace reclayout;
using K = KEYBOARDKEY;
using T = KEYBOARD_TEMPLATE;
using B = KEYSTRUC;
using P = BUTTONKEY;

// Every generation with keyboards has the same forms.
constexpr int kLayoutGeneration = gen::kP5200;

// Row order is byte order: 4 + 4 + 1 + 1 bytes make kKeySize. The host link writes the index at
// byte 9 and reads the kind at byte 8 directly, so moving a row breaks it.
constexpr FieldDef kKeyFields[] = {
  Field("first ID", TZ_LAYOUT_VALUE(K, FirstID)).Binary(BinaryBytes()),
  Field("last ID", TZ_LAYOUT_VALUE(K, LastID)).Binary(BinaryBytes()),
  Field("kind", TZ_LAYOUT_VALUE(K, Kind)).Binary(BinaryBytes()),
  Field("index", TZ_LAYOUT_VALUE(K, Index)).Binary(BinaryBytes()),
};

// The XML attributes are those of the Keyboard element, in this order; the
// default and highest number of buttons follow the keyboard's Type and ID
// (KeyboardGenerations.h), so that row names its limit.
constexpr FieldDef kTemplateFields[] = {
  Field("ID", TZ_LAYOUT_VALUE(T, ID)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlIDStr, 1).Bounds(DWORD{999999}, DWORD{1}, DWORD{999999})),
  Field("description", TZ_LAYOUT_VALUE(T, Description)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlDescriptionStr, 2).Text(30, xmlKwUnicodeLabel)),
  Field("type", TZ_LAYOUT_VALUE(T, Type)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlTypeStr, 3).Bounds(BYTE{0}, BYTE{0}, BYTE{3})),
  Field("button text", TZ_LAYOUT_VALUE(T, ButtonText)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlButtonTextStr, 4).Bounds(BYTE{0}, BYTE{0}, BYTE{1})),
  Field("sort order", TZ_LAYOUT_VALUE(T, SortOrder)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlSortOrderStr, 5).Bounds(BYTE{0}, BYTE{0}, BYTE{1})),
  Field("button size", TZ_LAYOUT_VALUE(T, ButtonSize)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlButtonSizeStr, 6).Bounds(BYTE{1}, BYTE{0}, BYTE{4})),
  Field("number of buttons", TZ_LAYOUT_VALUE(T, NumberOfButtons)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlNumberOfButtonsStr, 7).Bounds(WORD{0}, WORD{0}, WORD{65535})
           .MaxLimit("number of keys")),
  Field("reserved", TZ_LAYOUT_VALUE(T, Reserved)).Binary(BinaryBytes()),
};

// The Button element's attributes after its Position; LotNumber and GTIN
// belong to Type 29 only.
constexpr FieldDef kButtonFields[] = {
  Field("type", TZ_LAYOUT_VALUE(B, Type)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlTypeStr, 3).Bounds(BYTE{0}, BYTE{0}, BYTE{255})),
  Field("status", TZ_LAYOUT_VALUE(B, Status)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlStatusStr, 2).Bounds(BYTE{0}, BYTE{0}, BYTE{255})),
  Field("value", TZ_LAYOUT_VALUE(B, Val)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlValStr, 4).Bounds(kNoValue, ULONGLONG{0}, kNoValue)),
  Field("lot number", TZ_LAYOUT_VALUE(B, LotNumber)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlLotNumberStr, 5).Text(30, xmlKwUnicodeLabel)),
  Field("GTIN", TZ_LAYOUT_VALUE(B, GTIN)).Binary(BinaryBytes())
    .Xml(XmlAttribute(nullptr, xmlGTINStr, 6).Bounds(ULONGLONG{0}, ULONGLONG{0}, ULONGLONG{99999999999999})),
};

// Packs to 4 + 1 + 2 = 7 bytes, which puts the button at kButtonAt, 28. The struct in memory may
// have padding before Position, so it cannot be copied raw.
constexpr FieldDef kButtonKeyFields[] = {
  Field("ID", TZ_LAYOUT_VALUE(P, ID)).Binary(BinaryBytes()),
  Field("kind", TZ_LAYOUT_VALUE(P, Kind)).Binary(BinaryBytes()),
  Field("position", TZ_LAYOUT_VALUE(P, Position)).Binary(BinaryBytes()),
};

constexpr Layout kKeyLayout = MakeLayout<K>("keyboard key", kKeyFields);
// The head and the button name an XML element; the two keys have none, as they exist in binary
// records alone.
constexpr Layout kTemplateLayout = MakeLayout<T>("keyboard template", kTemplateFields, {}, XmlSection{xmlKeyboardStr});
constexpr Layout kButtonLayout = MakeLayout<B>("keyboard button", kButtonFields, {}, XmlSection{xmlButtonStr});
constexpr Layout kButtonKeyLayout = MakeLayout<P>("button key", kButtonKeyFields);

constexpr DWORD kFirstTouchID = 1;
constexpr DWORD kFirstFixedID = 2;
// Equals the upper bound of the ID attribute above; change both together.
constexpr DWORD kLastID = 999999;

// Shared by the four part packers so that they all use the one layout generation.
template <class Values>
bool PackInto(const Layout& layout, const Values& values, char order, std::span<BYTE> place)
{
  return PackRecord(layout, values, kLayoutGeneration, order, place);
}

} // namespace

const Layout& KeyLayout()
{
  return kKeyLayout;
}

const Layout& TemplateLayout()
{
  return kTemplateLayout;
}

const Layout& ButtonLayout()
{
  return kButtonLayout;
}

const Layout& ButtonKeyLayout()
{
  return kButtonKeyLayout;
}

// A kind other than kFixedKind gets the touch range. ReceiveKind packs this key once and then
// overwrites just its index byte for each request.
KEYBOARDKEY MaxRangeKey(BYTE kind)
{
  return KEYBOARDKEY{kind == kFixedKind ? kFirstFixedID : kFirstTouchID, kLastID, kind, 0};
}

KEYBOARDKEY RowKeyOf(const KEYBOARD_TEMPLATE& head)
{
  // Kind is derived from the head's Type, so key and head of a row agree. SendKeyboardRow chooses
  // its destination by that Kind byte.
  return KEYBOARDKEY{head.ID, head.ID, head.Type == kFixedKeyboard ? kFixedKind : kTouchKind, 0};
}

// Needs kKeySize bytes of place, which is what the host link cuts from its send buffer.
bool PackKey(const KEYBOARDKEY& key, char order, std::span<BYTE> place)
{
  return PackInto(kKeyLayout, key, order, place);
}

bool PackTemplate(const KEYBOARD_TEMPLATE& head, char order, std::span<BYTE> place)
{
  return PackInto(kTemplateLayout, head, order, place);
}

bool PackButton(const KEYSTRUC& button, char order, std::span<BYTE> place)
{
  return PackInto(kButtonLayout, button, order, place);
}

// Fills the 7 bytes before the button. The sender copies the button itself straight from the row,
// so order must be the row's own.
bool PackButtonKey(const BUTTONKEY& key, char order, std::span<BYTE> place)
{
  return PackInto(kButtonKeyLayout, key, order, place);
}

// NumberOfButtons is written as the head has it, not taken from buttons. A head declaring 24 needs
// 25 buttons, positions 0 to 24, making 76 + 49 * 25 = 1301 bytes; with another number
// HoldsDeclaredButtons says no.
std::vector<BYTE> PackKeyboardRecord(const KEYBOARDKEY& key, const KEYBOARD_TEMPLATE& head,
                                     std::span<const KEYSTRUC> buttons, char order)
{
  // The zeros keep the header's place, so that the parts appended next land at 21, 31 and 76,
  // where the reader expects them.
  std::vector<BYTE> record(kHeaderSize, 0);
  // A keyboard may hold tens of thousands of buttons: grown button by button
  // the record would be copied over and over.
  record.reserve(KeyboardRecordSize(buttons.size()));
  AppendRecord(record, kKeyLayout, key, kLayoutGeneration, order);
  AppendRecord(record, kTemplateLayout, head, kLayoutGeneration, order);
  for (const KEYSTRUC& button : buttons)
    AppendRecord(record, kButtonLayout, button, kLayoutGeneration, order);
  return record;
}

bool ReadKeyboardRecord(std::span<const BYTE> record, char order, COMBINED& out, KEYBOARDKEY* key)
{
  // From here on the key and the head are known to fit; buttons are measured separately below.
  if (record.size() < kButtonsAt)
    return false;
  RecordCursor cursor(record, order);
  cursor.MoveTo(kKeyAt);
  KEYBOARDKEY readKey{};
  COMBINED read;
  // Each read moves the cursor on, so the key must be read before the head even when the caller
  // does not want it.
  if (!cursor.Read(kKeyLayout, readKey, kLayoutGeneration) ||
      !cursor.Read(kTemplateLayout, read.Template, kLayoutGeneration))
    return false;
  // Only the buttons the record holds whole: a record shorter than its
  // declaration gives fewer, never a read past its end.
  const std::size_t declared =
    read.Template.NumberOfButtons == 0 ? 0 : std::size_t{read.Template.NumberOfButtons} + 1;
  // With 24 declared and a record of 600 bytes, 524 are left after the head: 10 whole buttons are
  // read and the last 34 bytes ignored.
  const std::size_t held = std::min(declared, cursor.Left() / kButtonSize);
  read.Buttons.resize(held);
  for (KEYSTRUC& button : read.Buttons)
    if (!cursor.Read(kButtonLayout, button, kLayoutGeneration))
      return false;
  // Results are handed over after the last read succeeded, which is what leaves out and key
  // untouched on failure.
  out.Template = read.Template;
  out.Buttons = std::move(read.Buttons);
  if (key != nullptr)
    *key = readKey;
  return true;
}

// Must be kept in step with ReadKeyboardRecord: the same count of buttons and the same members, or
// the projection would differ from a real write and read.
bool ProjectKeyboardRecord(const KEYBOARD_TEMPLATE& head, std::span<const KEYSTRUC> buttons, COMBINED& out)
{
  // Built on the first call and reused, since they depend on the layout and not on the keyboard.
  static const RecordComeBack headBack(kTemplateLayout, kLayoutGeneration);
  static const RecordComeBack buttonBack(kButtonLayout, kLayoutGeneration);
  if (!headBack.Holds(&head, sizeof head))
    return false;
  COMBINED read;
  headBack.CopyMembers(&head, &read.Template, sizeof head);
  // As the read: the buttons written, at most those the head declares.
  const std::size_t declared =
    read.Template.NumberOfButtons == 0 ? 0 : std::size_t{read.Template.NumberOfButtons} + 1;
  // A head declaring 5 keeps at most 6 buttons: given 4 it keeps 4, given 10 it keeps 6.
  read.Buttons.resize(std::min(declared, buttons.size()));
  for (std::size_t position = 0; position < read.Buttons.size(); ++position) {
    // Buttons beyond the declared count are not tested, since a read would not return them either.
    if (!buttonBack.Holds(&buttons[position], sizeof(KEYSTRUC)))
      return false;
    buttonBack.CopyMembers(&buttons[position], &read.Buttons[position], sizeof(KEYSTRUC));
  }
  out.Template = read.Template;
  out.Buttons = std::move(read.Buttons);
  return true;
}

bool HoldsDeclaredButtons(std::span<const BYTE> record, char order)
{
  COMBINED read;
  if (!ReadKeyboardRecord(record, order, read))
    return false;
  // An exact match, because the reader alone would accept a short or overlong record. A count of 0
  // compares against 125 bytes, so a bare head of 76 gives false; either answer makes
  // SendKeyboardRow send no buttons for it.
  return record.size() == KeyboardRecordSize(std::size_t{read.Template.NumberOfButtons} + 1);
}

} // namespace keyboard
