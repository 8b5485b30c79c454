// The keyboard section's writer and reader.
#include "convert/keyboard/KeyboardXmlSection.h"

#include "convert/keyboard/KeyboardDesignFile.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/layout/XmlProjection.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace keyboard {

namespace {

using reclayout::FieldDef;
using reclayout::Layout;

// libxml2's node type of a CDATA section.
constexpr int kCDataNode = 4;
// Accepted only in a design file marked as Base64; in an unmarked one, text outside the CDATA is
// ignored.
constexpr int kTextNode = 3;
// Position is the Button element's own: no record holds it there.
constexpr WORD kFirstPosition = 0;
constexpr WORD kLastPosition = 65535;
constexpr std::size_t kPositions = std::size_t{kLastPosition} + 1;

// The row of a layout whose XML attribute is name.
const FieldDef& XmlRow(const Layout& layout, const char* name)
{
  // Returns a reference into the layout's own table, which therefore has to outlive it. A name the
  // table lacks throws the first time the row sets are built, not at compile time.
  for (const FieldDef& row : layout.fields)
    if (row.xml.attribute != nullptr && std::strcmp(row.xml.attribute, name) == 0)
      return row;
  throw std::logic_error(std::string("no XML attribute ") + name + " in " + layout.name);
}

// Names the rows of the head once, so that writer, reader and projection take attribute names,
// bounds and defaults from the same table and cannot drift apart. Members are references, not
// copies.
struct HeadRows {
  const FieldDef& id = XmlRow(TemplateLayout(), xmlIDStr);
  const FieldDef& description = XmlRow(TemplateLayout(), xmlDescriptionStr);
  const FieldDef& type = XmlRow(TemplateLayout(), xmlTypeStr);
  const FieldDef& buttonText = XmlRow(TemplateLayout(), xmlButtonTextStr);
  const FieldDef& sortOrder = XmlRow(TemplateLayout(), xmlSortOrderStr);
  const FieldDef& buttonSize = XmlRow(TemplateLayout(), xmlButtonSizeStr);
  const FieldDef& numberOfButtons = XmlRow(TemplateLayout(), xmlNumberOfButtonsStr);
};

struct ButtonRows {
  const FieldDef& status = XmlRow(ButtonLayout(), xmlStatusStr);
  const FieldDef& type = XmlRow(ButtonLayout(), xmlTypeStr);
  const FieldDef& value = XmlRow(ButtonLayout(), xmlValStr);
  const FieldDef& lotNumber = XmlRow(ButtonLayout(), xmlLotNumberStr);
  const FieldDef& gtin = XmlRow(ButtonLayout(), xmlGTINStr);
};

const HeadRows& Head()
{
  // Built on the first call, so the lookup by name runs once and does not depend on the order in
  // which other files' statics are set up.
  static const HeadRows rows;
  return rows;
}

const ButtonRows& Button()
{
  static const ButtonRows rows;
  return rows;
}

// A text field's characters (at most the row's, never past the field).
template <std::size_t N>
std::string TextOf(const char (&field)[N], const FieldDef& row)
{
  // A maxChars of 0 means no limit of its own, and N - 1 keeps room for the NUL: Description[31]
  // then gives at most 30 characters. strnlen also stops there when the field has no NUL.
  const std::size_t most = std::min(row.xml.maxChars ? row.xml.maxChars : N - 1, N - 1);
  return std::string(field, strnlen(field, most));
}

// ---- writing ----

void WriteButton(CXmlWriter& writer, const KEYSTRUC& button, std::size_t position)
{
  const ButtonRows& rows = Button();
  writer.StartElement(xmlButtonStr);
  // KEYSTRUC has no position; the index in Buttons is the position, and the file must name it
  // because dropped buttons are not written.
  writer.Attribute(xmlPositionStr, static_cast<int>(position));
  writer.Attribute(rows.status.xml.attribute, button.Status);
  writer.Attribute(rows.type.xml.attribute, button.Type);
  // No value is an empty attribute, which reads back as none.
  if (button.Val == kNoValue)
    writer.Attribute(rows.value.xml.attribute, "", nullptr);
  else
    writer.Attribute(rows.value.xml.attribute, button.Val);
  // For other Types the two fields are not written, so whatever they hold is lost in the file and
  // reads back as the defaults. ButtonThrough repeats this rule.
  if (button.Type == kLotButton) {
    writer.Attribute(rows.lotNumber.xml.attribute, TextOf(button.LotNumber, rows.lotNumber).c_str(),
                     rows.lotNumber.xml.label);
    writer.Attribute(rows.gtin.xml.attribute, button.GTIN);
  }
  writer.EndElement();
}

void WriteKeyboard(CXmlWriter& writer, const COMBINED& keyboard, const SectionWrite& how,
                   const std::function<void()>& afterPosition)
{
  const HeadRows& rows = Head();
  const KEYBOARD_TEMPLATE& head = keyboard.Template;
  writer.StartElement(xmlKeyboardStr);
  writer.Attribute(rows.id.xml.attribute, head.ID);
  writer.Attribute(rows.description.xml.attribute, TextOf(head.Description, rows.description).c_str(),
                   rows.description.xml.label);
  writer.Attribute(rows.type.xml.attribute, head.Type);
  writer.Attribute(rows.buttonText.xml.attribute, head.ButtonText);
  writer.Attribute(rows.sortOrder.xml.attribute, head.SortOrder);
  writer.Attribute(rows.buttonSize.xml.attribute, head.ButtonSize);
  writer.Attribute(rows.numberOfButtons.xml.attribute, static_cast<int>(head.NumberOfButtons));
  // With no entry, or only position 0, no Buttons element is written, and the keyboard reads back
  // with an empty Buttons vector. KeyboardThrough tests the same condition.
  if (keyboard.Buttons.size() > 1) {
    writer.StartElement(xmlButtonsStr);
    // A position is a 16-bit number in every form.
    const std::size_t positions = std::min(keyboard.Buttons.size(), kPositions);
    for (std::size_t position = 0; position < positions; ++position) {
      const KEYSTRUC& button = keyboard.Buttons[position];
      // A dropped button just leaves its position out. The reader fills the gap with a zeroed
      // entry, Type 0, which is an empty position.
      if (!IsDroppedButton(button.Type, how.dataGeneration, how.writtenGeneration))
        WriteButton(writer, button, position);
      // Runs for dropped positions too, so progress follows the positions walked and not the
      // elements written. An empty function is allowed.
      if (afterPosition)
        afterPosition();
    }
    writer.EndElement();
  }
  if (!keyboard.DesignFile.empty()) {
    // The sections walked below are views, so the encoded text stays in this local until the loop
    // is done.
    const DesignFileText text = EncodeDesignFile(keyboard.DesignFile);
    writer.StartElement(xmlKeyboardDesignFileStr);
    if (text.base64)
      writer.Attribute(xmlencodingStr, xmlbase64Binary, nullptr);
    bool first = true;
    for (const std::string_view section : DesignFileSections(text.text)) {
      // Two CDATA nodes that meet are one text node to the parser.
      if (!first)
        writer.Comment("");
      first = false;
      // A view carries no NUL at its end, hence the copy into a string before c_str().
      writer.WriteCDATA(std::string(section).c_str());
    }
    writer.EndElement();
  }
  writer.EndElement();
}

// ---- reading ----

template <class T>
T ReadBounded(const CXmlReader& reader, const FieldDef& row, T def, T highest)
{
  T value{};
  // The lowest value comes from the row, but default and highest from the caller, because the
  // limit of NumberOfButtons depends on the keyboard's model.
  reader.Attribute(row.xml.attribute, value, def, static_cast<T>(row.xml.min), highest);
  return value;
}

template <class T>
T ReadBounded(const CXmlReader& reader, const FieldDef& row)
{
  return ReadBounded<T>(reader, row, static_cast<T>(row.xml.def), static_cast<T>(row.xml.max));
}

template <std::size_t N>
void ReadText(const CXmlReader& reader, const FieldDef& row, char (&field)[N])
{
  const std::size_t most = std::min(row.xml.maxChars ? row.xml.maxChars : N - 1, N - 1);
  const std::string text = reader.Attribute(row.xml.attribute, static_cast<int>(most), row.xml.label);
  // Clearing the whole field first gives the NUL: at most N - 1 characters are copied over it, so
  // the last byte stays zero and no old bytes remain behind a short text.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), most));
}

class SectionReader {
public:
  // Keeps references to the reader, the step function and the reason, so all three must outlive
  // the object. step has to move the reader on by one node; the loops here advance in no other
  // way.
  SectionReader(CXmlReader& reader, int generation, const std::function<void()>& step, std::string& why)
    : m_reader(reader), m_generation(generation), m_step(step), m_why(why)
  {
  }

  // On a start element: calls child for each element directly inside it,
  // which leaves the reader on that element's end node; ends on the
  // element's own end node. False when child refused one.
  template <class Child>
  bool Children(Child child)
  {
    // Depth alone decides what belongs to the element. Nodes at depth + 1 are its direct children;
    // deeper ones, such as the inside of an element that child did not enter, are stepped over.
    // The loop ends once the reader is back at the starting depth.
    const int depth = m_reader.GetDepth();
    m_step();
    while (m_reader.GetDepth() > depth) {
      if (m_reader.GetDepth() == depth + 1) {
        // The name is copied, because child may move the reader on before returning.
        const std::string name = m_reader.GetValidElementName();
        if (!name.empty() && !child(name))
          return false;
      }
      m_step();
    }
    return true;
  }

  bool Section(KEYBucket& into)
  {
    // An element with another name counts as accepted and is passed over, so unknown content does
    // not fail the load. False can only come up from a design file that does not decode.
    return Children([&](const std::string& name) {
      return name != xmlKeyboardsStr || Children([&](const std::string& item) {
               return item != xmlKeyboardStr || Keyboard(into);
             });
    });
  }

private:
  bool Keyboard(KEYBucket& into)
  {
    const HeadRows& rows = Head();
    auto keyboard = std::make_unique<COMBINED>();
    KEYBOARD_TEMPLATE& head = keyboard->Template;
    // Every attribute is read before Children moves the reader off the start element. ID and Type
    // also have to come before the key counts, which are looked up by them.
    head.ID = ReadBounded<DWORD>(m_reader, rows.id);
    ReadText(m_reader, rows.description, head.Description);
    head.Type = ReadBounded<BYTE>(m_reader, rows.type);
    head.ButtonText = ReadBounded<BYTE>(m_reader, rows.buttonText);
    head.SortOrder = ReadBounded<BYTE>(m_reader, rows.sortOrder);
    head.ButtonSize = ReadBounded<BYTE>(m_reader, rows.buttonSize);
    // The keys of the keyboard's model: its default and its most.
    const int keys = DefaultNumberOfKeys(head.Type, static_cast<int>(head.ID), m_generation);
    const int most = MaxNumberOfKeys(head.Type, static_cast<int>(head.ID), m_generation);
    // Without the attribute the model's default count is used. The clamp keeps the most from
    // wrapping when cast to WORD: 70000 becomes 65535 and -1 becomes 0.
    head.NumberOfButtons = ReadBounded<WORD>(m_reader, rows.numberOfButtons, static_cast<WORD>(keys),
                                             static_cast<WORD>(std::clamp(most, 0, 65535)));
    const bool read = Children([&](const std::string& name) {
      if (name == xmlButtonsStr)
        Buttons(*keyboard);
      else if (name == xmlKeyboardDesignFileStr)
        return DesignFile(*keyboard);
      return true;
    });
    if (!read)
      return false;
    // Keyed by the ID and Type as read, and only after its children were accepted. If the section
    // names the same pair twice, the later keyboard replaces the earlier.
    const ULONGLONG key = KeyboardBucketKey(head);
    into[key] = std::move(keyboard);
    return true;
  }

  void Buttons(COMBINED& keyboard)
  {
    std::vector<KEYSTRUC>& buttons = keyboard.Buttons;
    // NumberOfButtons is the highest position, not a count: 9 declares positions 0 to 9, ten
    // entries.
    const std::size_t declared = std::size_t{keyboard.Template.NumberOfButtons} + 1;
    // Grows only, so a second Buttons element adds to the first instead of cutting it short.
    if (buttons.size() < declared)
      buttons.resize(declared, KEYSTRUC{});
    // The result can be ignored: the function passed in returns true on every path.
    Children([&](const std::string& name) {
      if (name != xmlButtonStr)
        return true;
      const ButtonRows& rows = Button();
      WORD position = kFirstPosition;
      // A Button without a Position goes to position 0.
      m_reader.Attribute(xmlPositionStr, position, kFirstPosition, kFirstPosition, kLastPosition);
      KEYSTRUC button{};
      button.Status = ReadBounded<BYTE>(m_reader, rows.status);
      button.Type = ReadBounded<BYTE>(m_reader, rows.type);
      button.Val = ReadBounded<ULONGLONG>(m_reader, rows.value);
      ReadText(m_reader, rows.lotNumber, button.LotNumber);
      button.GTIN = ReadBounded<ULONGLONG>(m_reader, rows.gtin);
      // A position above the declared highest is kept by growing the vector, while NumberOfButtons
      // stays as read. That is why Buttons can be longer than NumberOfButtons + 1.
      if (position >= buttons.size())
        buttons.resize(std::size_t{position} + 1, KEYSTRUC{});
      // Of two buttons with the same position the later one stands.
      buttons[position] = button;
      return true;
    });
  }

  bool DesignFile(COMBINED& keyboard)
  {
    // Read before the first step, while the reader is still on the start element that carries the
    // attribute.
    const bool base64 = m_reader.Attribute(xmlencodingStr, static_cast<const char*>(nullptr)) == xmlbase64Binary;
    std::string text;
    const int depth = m_reader.GetDepth();
    m_step();
    // The pieces are joined in order and the comments between them skipped, which undoes the split
    // made by WriteKeyboard. The loop leaves the reader back at the element's depth, as Children
    // expects.
    while (m_reader.GetDepth() > depth) {
      const int type = m_reader.GetNodeType();
      // The file is the CDATA; a Base64 text may also stand as plain text.
      if (type == kCDataNode || (base64 && type == kTextNode))
        if (const char* value = m_reader.GetConstValue())
          text += value;
      m_step();
    }
    std::vector<BYTE> bytes;
    // A failed decode refuses the whole section, not just this keyboard; the reason goes up
    // through m_why to the load's log line.
    if (!DecodeDesignFile(text, base64, bytes)) {
      m_why = "a keyboard design file marked as Base64 that is none";
      return false;
    }
    // An element without content leaves DesignFile as it was.
    if (!bytes.empty())
      keyboard.DesignFile = std::move(bytes);
    return true;
  }

  CXmlReader& m_reader;
  // Used only to look up the default and the most keys of a model.
  int m_generation;
  const std::function<void()>& m_step;
  std::string& m_why;
};

// ---- The same without the text: each value as WriteKeyboard and
// WriteButton write it and SectionReader reads it back ----

// A number written as its decimal and read back within the row's bounds.
template <class T>
T NumberThrough(ULONGLONG written, const FieldDef& row)
{
  // Takes the same row bounds as ReadBounded, so projection and real reading agree. A change to
  // one belongs in the other.
  return reclayout::NumberThroughFile<T>(written, static_cast<T>(row.xml.min), static_cast<T>(row.xml.max));
}

// An attribute not written, or written empty: the default within the bounds.
template <class T>
T DefaultThrough(const FieldDef& row)
{
  // The default goes through the bounds as well, as a value read from the file would.
  return NumberThrough<T>(static_cast<T>(row.xml.def), row);
}

template <std::size_t N>
void TextThrough(const char (&written)[N], const FieldDef& row, char (&field)[N])
{
  // The same limit as in ReadText; TextOf has already applied the writer's side of it.
  const std::size_t most = std::min(row.xml.maxChars ? row.xml.maxChars : N - 1, N - 1);
  reclayout::XmlFieldThroughFile(TextOf(written, row), most, row.xml.label, field, N);
}

KEYSTRUC ButtonThrough(const KEYSTRUC& written)
{
  const ButtonRows& rows = Button();
  KEYSTRUC button{};
  // The button starts zeroed, so a LotNumber not filled below stays empty, as it does after
  // reading a button without that attribute.
  button.Status = NumberThrough<BYTE>(written.Status, rows.status);
  button.Type = NumberThrough<BYTE>(written.Type, rows.type);
  button.Val = written.Val == kNoValue ? DefaultThrough<ULONGLONG>(rows.value)
                                       : NumberThrough<ULONGLONG>(written.Val, rows.value);
  // Lot number and GTIN are written for a lot button only.
  if (written.Type == kLotButton) {
    TextThrough(written.LotNumber, rows.lotNumber, button.LotNumber);
    button.GTIN = NumberThrough<ULONGLONG>(written.GTIN, rows.gtin);
  } else {
    // Chosen by the Type as written, since it is the writer that decides whether the attribute
    // exists; reading then falls back to the default.
    button.GTIN = DefaultThrough<ULONGLONG>(rows.gtin);
  }
  return button;
}

std::unique_ptr<COMBINED> KeyboardThrough(const COMBINED& written, const SectionWrite& how, int generation)
{
  const HeadRows& rows = Head();
  const KEYBOARD_TEMPLATE& from = written.Template;
  auto keyboard = std::make_unique<COMBINED>();
  KEYBOARD_TEMPLATE& head = keyboard->Template;
  head.ID = NumberThrough<DWORD>(from.ID, rows.id);
  TextThrough(from.Description, rows.description, head.Description);
  head.Type = NumberThrough<BYTE>(from.Type, rows.type);
  head.ButtonText = NumberThrough<BYTE>(from.ButtonText, rows.buttonText);
  head.SortOrder = NumberThrough<BYTE>(from.SortOrder, rows.sortOrder);
  head.ButtonSize = NumberThrough<BYTE>(from.ButtonSize, rows.buttonSize);
  // Looked up with the ID and Type as read back, not those of the source, because the reader has
  // only the former. They must be set before this line.
  const int most = MaxNumberOfKeys(head.Type, static_cast<int>(head.ID), generation);
  // No model default is needed here: WriteKeyboard writes this attribute for every keyboard.
  head.NumberOfButtons =
    reclayout::NumberThroughFile<WORD>(from.NumberOfButtons, static_cast<WORD>(rows.numberOfButtons.xml.min),
                                       static_cast<WORD>(std::clamp(most, 0, 65535)));
  if (written.Buttons.size() > 1) {
    std::vector<KEYSTRUC>& buttons = keyboard->Buttons;
    // Sized by the count as read back, as in SectionReader::Buttons. If that is 4 and the source
    // has seven entries, the vector starts with five; a kept button at 6 grows it to seven, and a
    // dropped one at 5 stays zeroed.
    buttons.resize(std::size_t{head.NumberOfButtons} + 1, KEYSTRUC{});
    const std::size_t positions = std::min(written.Buttons.size(), kPositions);
    for (std::size_t position = 0; position < positions; ++position) {
      const KEYSTRUC& button = written.Buttons[position];
      if (IsDroppedButton(button.Type, how.dataGeneration, how.writtenGeneration))
        continue;
      if (position >= buttons.size())
        buttons.resize(position + 1, KEYSTRUC{});
      buttons[position] = ButtonThrough(button);
    }
  }
  return keyboard;
}

} // namespace

bool ProjectKeyboardSection(const KEYBucket& bucket, const SectionWrite& how, int generation, KEYBucket& into)
{
  // An empty bucket writes no section, so there is nothing to project and the caller is told so.
  if (bucket.empty())
    return false;
  // Collected apart, so that a false return further down leaves into untouched.
  KEYBucket read;
  for (const auto& [key, keyboard] : bucket) {
    if (!keyboard || (how.fixedOnly && keyboard->Template.Type != kFixedKeyboard))
      continue;
    // KeyboardThrough does not carry design files, so one of them rules out the projection of the
    // whole bucket. Keyboards skipped above do not count, as they would not be written.
    if (!keyboard->DesignFile.empty())
      return false;
    std::unique_ptr<COMBINED> through = KeyboardThrough(*keyboard, how, generation);
    // The key is made anew from the projected head, since bounds may have changed ID or Type. If
    // two keyboards then share a key, the later in bucket order stays, as when the file is read.
    const ULONGLONG readKey = KeyboardBucketKey(through->Template);
    read[readKey] = std::move(through);
  }
  for (auto& [key, keyboard] : read)
    into[key] = std::move(keyboard);
  return true;
}

void WriteKeyboardSection(CXmlWriter& writer, const KEYBucket& bucket, const SectionWrite& how,
                          const std::function<void()>& afterPosition)
{
  // No keyboards means no KeyboardFile element at all. A bucket whose keyboards are all skipped
  // below still gets the section, with an empty Keyboards element.
  if (bucket.empty())
    return;
  writer.StartElement(xmlKeyboardFileStr);
  writer.Comment(kSectionComment);
  writer.StartElement(xmlKeyboardsStr);
  // The map's order puts the file in order of ID, then Type: ID 5 with Type 3 has the key 5 * 256
  // + 3 = 1283 and comes before ID 6 with Type 0, key 1536.
  for (const auto& [key, keyboard] : bucket) {
    if (!keyboard || (how.fixedOnly && keyboard->Template.Type != kFixedKeyboard))
      continue;
    WriteKeyboard(writer, *keyboard, how, afterPosition);
  }
  writer.EndElement();
  writer.EndElement();
}

bool ReadKeyboardSection(CXmlReader& reader, int generation, KEYBucket& into, const std::function<void()>& step,
                         std::string& why)
{
  // The reader must stand on the KeyboardFile start element. On false, into may already hold the
  // keyboards read before the refused one, so callers should pass a map they can throw away.
  return SectionReader(reader, generation, step, why).Section(into);
}

} // namespace keyboard
