// One codec for the XML form of every layout.
#include "convert/layout/XmlCodec.h"

#include "convert/layout/LayoutPlans.h"
#include "convert/layout/LayoutValue.h"
#include "convert/layout/XmlFields.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::LoadNumber;
using detail::StoreNumber;

using detail::OnXmlContainer;

// Either name may be null here: WriteContainer compares the element names of fields that sit in no
// element.
bool SameName(const char* a, const char* b)
{
  return detail::SameXmlName(a, b);
}

// A null a matches nothing, so ReadXmlSections picks no section for a layout without an element
// name. The null test has to come first, as comparing a std::string with a null pointer is
// undefined.
bool SameName(const char* a, const std::string& b)
{
  return a && b == a;
}

// What reading and writing a container needs of its layout in a generation,
// worked out once: a PLU load reads a dozen containers per record. Names are
// looked up among the few a container has, one after the other.
struct XmlPlan {
  // Items of one name in one element (or the container itself), in XML order.
  struct Items {
    std::vector<const FieldDef*> fields; // plain values before a nested one
    // Runs parallel to fields: nested[i] belongs to fields[i], so the two must not be reordered
    // apart.
    std::vector<const XmlPlan*> nested;  // the plan of each nested one's record; null for a plain one
    // Supplies the key name, key default and clamping for the whole group, whatever the later
    // fields of the group say.
    const XmlSpec* spec = nullptr;       // of the first in XML order
    // Key range over all fields of the group, both ends included. A field with keys 1 to 3 and one
    // with the single key 5 give 1 and 5, though nothing takes key 4.
    LONGLONG lowest = 0;
    LONGLONG highest = 0;
  };
  struct Element {
    std::vector<const FieldDef*> plain;                               // attributes of the element itself
    // An index and not a pointer, because groups still grows while the plan is built and its items
    // may move. The views point at names held by the layout, which must therefore outlive the
    // plan.
    std::vector<std::pair<std::string_view, std::size_t>> items;      // item name -> index into groups
    // Writes group only on a hit and leaves it alone on a miss; AddItem depends on that.
    const Items* Find(const XmlPlan& plan, std::string_view name, std::size_t* group = nullptr) const
    {
      for (const auto& [item, index] : items)
        if (item == name) {
          if (group)
            *group = index;
          return &plan.groups[index];
        }
      return nullptr;
    }
  };

  std::vector<const FieldDef*> fields;          // XML order
  std::vector<const FieldDef*> containerValues; // attributes of the container itself
  Element top;                                  // items right inside the container
  std::vector<std::pair<std::string_view, Element>> elements;
  std::vector<Items> groups;

  const Element* FindElement(std::string_view name) const
  {
    for (const auto& [element, plan] : elements)
      if (element == name)
        return &plan;
    return nullptr;
  }
};

// Declared ahead because MakePlan asks for the plans of nested layouts while PlanOf makes plans
// through MakePlan.
const XmlPlan& PlanOf(const Layout& layout, int generation);

void AddItem(XmlPlan& plan, XmlPlan::Element& element, const FieldDef& field)
{
  // Preset to the place a new group would take. If Find misses, index keeps this value and the
  // emplace_back below fills exactly that place; if it hits, index becomes that of the existing
  // group.
  std::size_t index = plan.groups.size();
  if (!element.Find(plan, field.xml.item, &index)) {
    element.items.emplace_back(field.xml.item, index);
    plan.groups.emplace_back();
  }
  XmlPlan::Items& items = plan.groups[index];
  // Key of the last slot: a first key of 1 and a count of 10 give 10.
  const LONGLONG last = field.xml.keyValue + static_cast<LONGLONG>(field.value.count) - 1;
  // The first field seeds both ends of the range. Starting from the zeros of a new group would
  // leave lowest at 0 for a group whose keys begin at 1.
  if (items.fields.empty()) {
    items.spec = &field.xml;
    items.lowest = field.xml.keyValue;
    items.highest = field.xml.keyValue;
  }
  items.lowest = std::min(items.lowest, field.xml.keyValue);
  items.highest = std::max(items.highest, last);
  items.fields.push_back(&field);
}

// Sorts each field into one of three places: attribute of the container, attribute of an element,
// or item group. Only when all groups are complete are the nested plans attached, since the
// partition below changes the order they have to follow.
XmlPlan MakePlan(const Layout& layout, int generation)
{
  XmlPlan plan;
  plan.fields = detail::XmlFieldsInOrder(layout, generation);
  for (const FieldDef* field : plan.fields) {
    if (OnXmlContainer(*field)) {
      // A Nested field placed on the container itself gets no entry, and WriteContainer passes
      // over it too.
      if (field->value.type != ValueType::Nested)
        plan.containerValues.push_back(field);
      continue;
    }
    XmlPlan::Element* element = &plan.top;
    if (const char* name = field->xml.element) {
      // Fields of one element name share an entry even when others stand between them in XML
      // order. Writing differs: there each unbroken run opens an element of its own.
      const auto found = std::find_if(plan.elements.begin(), plan.elements.end(),
                                      [&](const auto& e) { return e.first == name; });
      // Adding an entry may move the earlier ones, so this pointer is good only for the current
      // field.
      element = found != plan.elements.end() ? &found->second : &plan.elements.emplace_back(name, XmlPlan::Element{}).second;
    }
    if (field->xml.item)
      AddItem(plan, *element, *field);
    else if (field->xml.element)
      element->plain.push_back(field);
  }
  for (XmlPlan::Items& items : plan.groups) {
    // ReadItem stops at the first nested field, so a plain value behind it would not be read. The
    // stable form keeps XML order within both halves.
    std::stable_partition(items.fields.begin(), items.fields.end(),
                          [](const FieldDef* f) { return f->value.type != ValueType::Nested; });
    for (const FieldDef* field : items.fields)
      items.nested.push_back(field->value.type == ValueType::Nested && field->nested ? &PlanOf(*field->nested, generation)
                                                                                  : nullptr);
  }
  return plan;
}

// Plans hold plain pointers to the plans returned here (Items::nested), so a kept plan has to stay
// at its address for as long as another refers to it.
const XmlPlan& PlanOf(const Layout& layout, int generation)
{
  return detail::KeptPlan<XmlPlan>(layout, generation, MakePlan);
}

// ---- writing ----

void WriteAttribute(CXmlWriter& writer, const FieldDef& field, const BYTE* value)
{
  const XmlSpec& x = field.xml;
  // Becomes content of the open element, not an attribute, so it has to be written after the
  // element's attributes. WriteContainer makes a separate pass for this.
  if (x.form == XmlForm::Base64) {
    writer.Base64(value, 0, static_cast<int>(field.value.size));
    return;
  }
  if (x.form == XmlForm::Character) {
    writer.Attribute(x.attribute, static_cast<char>(*value));
    return;
  }
  // Types that are no number get 0, which the cases for them below do not use.
  const ULONGLONG bits = IsNumber(field.value.type) ? LoadNumber(value, field.value.type) : 0;
  switch (field.value.type) {
  case ValueType::U8:
    writer.Attribute(x.attribute, static_cast<BYTE>(bits));
    break;
  case ValueType::S8:
  case ValueType::U16:
  case ValueType::S16:
  case ValueType::S32:
    // The 64 bits are taken as signed before they are narrowed, so all ones come out as -1. Every
    // U16 value fits an int as well.
    writer.Attribute(x.attribute, static_cast<int>(static_cast<LONGLONG>(bits)));
    break;
  case ValueType::U32:
    writer.Attribute(x.attribute, static_cast<DWORD>(bits));
    break;
  case ValueType::U64:
    writer.Attribute(x.attribute, bits);
    break;
  case ValueType::S64:
    writer.Attribute(x.attribute, std::to_string(static_cast<LONGLONG>(bits)).c_str(), nullptr);
    break;
  case ValueType::Text: {
    // The copy supplies the terminating null that c_str() promises; the length is taken within the
    // field's size.
    const std::string text(reinterpret_cast<const char*>(value), detail::TextLength(value, field.value.size));
    writer.Attribute(x.attribute, text.c_str(), x.label);
    break;
  }
  // Without the Base64 or Character form handled above, these types put nothing into the XML.
  case ValueType::Bytes:
  case ValueType::Nested:
  case ValueType::Gap:
    break;
  }
}

// Declared ahead because the two call each other: WriteItems writes a nested record as a
// container, and that container may have items again.
void WriteContainer(CXmlWriter& writer, const Layout& layout, const void* values, int generation,
                    const XmlStep& afterElement, const char* comment);

// Items of an array: a counted one as many as its count field holds (the row
// of that name before it that the generation has), every other one all.
std::size_t WrittenItems(const Layout& layout, const FieldDef& field, const void* values, int generation)
{
  if (field.extent != Extent::CountFrom || detail::CountsCharacters(field))
    return field.value.count;
  const FieldDef* source = nullptr;
  // The search goes on after a match, so the nearest matching row before the field wins. Rows from
  // the field onwards do not count.
  for (const FieldDef& row : layout.fields) {
    if (&row == &field)
      break;
    if (row.Has(generation) && IsNumber(row.value.type) && row.value.count == 1 && field.countField &&
        std::strcmp(row.name, field.countField) == 0)
      source = &row;
  }
  // A counted array whose count row is not found writes no items at all, rather than all its
  // slots.
  if (!source)
    return 0;
  // WriteContainer uses the result as its loop bound over the array, so it must not exceed
  // field.value.count.
  return detail::Bounded(*source, LoadNumber(ElementAt(values, source->value, 0), source->value.type),
                         field.value.count);
}

// One slot of one array field: index finds the value in memory, key is the number the item bears
// in the XML. They differ whenever the field's first key is not 0.
struct ItemEntry {
  const FieldDef* field;
  std::size_t index;
  LONGLONG key;
};

// The item elements of a run of fields: one element per item name and key,
// in the order they first appear; in each, the plain values before a nested one.
void WriteItems(CXmlWriter& writer, const std::vector<ItemEntry>& entries, const void* values, int generation,
                const XmlStep& afterElement)
{
  // Marks entries already written with an earlier head. Fields A and B of the same item name with
  // keys 1 and 2 arrive as A1 A2 B1 B2; the first round takes A1 and B1 into one element, the
  // second A2 and B2.
  std::vector<bool> done(entries.size(), false);
  for (std::size_t first = 0; first < entries.size(); ++first) {
    if (done[first])
      continue;
    const ItemEntry& head = entries[first];
    std::vector<const ItemEntry*> members;
    for (std::size_t i = first; i < entries.size(); ++i) {
      if (!done[i] && SameName(entries[i].field->xml.item, head.field->xml.item) && entries[i].key == head.key) {
        done[i] = true;
        members.push_back(&entries[i]);
      }
    }
    // Attributes can be added only while the start tag is open, and a nested record may put
    // elements inside it.
    std::stable_partition(members.begin(), members.end(),
                          [](const ItemEntry* e) { return e->field->value.type != ValueType::Nested; });
    writer.StartElement(head.field->xml.item);
    // An item without a key name is still grouped by its number, but the number is not written;
    // ReadItem gets it back by counting positions.
    if (head.field->xml.key)
      writer.Attribute(head.field->xml.key, std::to_string(head.key).c_str(), nullptr);
    for (const ItemEntry* e : members) {
      const BYTE* value = ElementAt(values, e->field->value, e->index);
      if (e->field->value.type == ValueType::Nested)
        WriteContainer(writer, *e->field->nested, value, generation, afterElement, nullptr);
      else
        WriteAttribute(writer, *e->field, value);
    }
    writer.EndElement();
    if (afterElement)
      afterElement();
  }
}

// Expects the container's element to be open already and leaves closing it to the caller. First
// come its own attributes, then the comment, then run after run of elements and items.
void WriteContainer(CXmlWriter& writer, const Layout& layout, const void* values, int generation,
                    const XmlStep& afterElement, const char* comment)
{
  const std::vector<const FieldDef*>& fields = PlanOf(layout, generation).fields;
  // Attributes of the open element come before anything inside it.
  for (const FieldDef* field : fields)
    if (OnXmlContainer(*field) && field->value.type != ValueType::Nested)
      WriteAttribute(writer, *field, ElementAt(values, field->value, 0));
  // Must follow the container's attributes, since a comment is content and ends the start tag.
  if (comment)
    writer.Comment(comment);

  // Runs of fields with the same element, in XML order.
  std::size_t i = 0;
  while (i < fields.size()) {
    if (OnXmlContainer(*fields[i])) {
      ++i;
      continue;
    }
    // Null for items that stand right inside the container; such a run opens and closes no
    // element.
    const char* element = fields[i]->xml.element;
    std::size_t end = i;
    // A run ends at another element name or at a field of the container itself. WriteItems sees
    // one run at a time, so items of the same name and key are merged only within a run.
    while (end < fields.size() && SameName(fields[end]->xml.element, element) && !OnXmlContainer(*fields[end]))
      ++end;
    if (element)
      writer.StartElement(element);
    std::vector<ItemEntry> items;
    for (std::size_t f = i; f < end; ++f) {
      const FieldDef& field = *fields[f];
      if (!field.xml.item) {
        // Base64 content waits for the second pass below, so that attributes of this element that
        // sort after it still reach the start tag.
        if (field.xml.form != XmlForm::Base64)
          WriteAttribute(writer, field, ElementAt(values, field.value, 0));
        continue;
      }
      const std::size_t elements = WrittenItems(layout, field, values, generation);
      // Slot 0 bears the field's first key: keyValue 1 with three elements gives the keys 1, 2 and
      // 3.
      for (std::size_t e = 0; e < elements; ++e)
        items.push_back({&field, e, field.xml.keyValue + static_cast<LONGLONG>(e)});
    }
    // Content after the attributes.
    for (std::size_t f = i; f < end; ++f)
      if (!fields[f]->xml.item && fields[f]->xml.form == XmlForm::Base64)
        WriteAttribute(writer, *fields[f], ElementAt(values, fields[f]->value, 0));
    WriteItems(writer, items, values, generation, afterElement);
    if (element) {
      writer.EndElement();
      if (afterElement)
        afterElement();
    }
    i = end;
  }
}

// ---- reading ----

template <class T>
T Narrow(ULONGLONG bits)
{
  // Bounds travel as 64-bit patterns, and the cast keeps the low bits: the pattern of -128 becomes
  // -128 again as a LONG.
  return static_cast<T>(bits);
}

// Signed 64-bit numbers have no bounded reader of their own: the same rule on the text.
LONGLONG ReadSigned64(const CXmlReader& reader, const char* name, LONGLONG def, LONGLONG min, LONGLONG max)
{
  // std::clamp needs its lower bound not to exceed the upper one, so bounds given the wrong way
  // round are exchanged.
  if (max < min)
    std::swap(min, max);
  // The default obeys the bounds too: a default of 0 with bounds 1 to 9 becomes 1.
  def = std::clamp(def, min, max);
  std::string text = reader.Attribute(name, static_cast<const char*>(nullptr));
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back()))
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start]))
    ++start;
  // std::from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
  if (start < text.size() && text[start] == '+')
    ++start;
  // Empty text, blanks alone and a single plus all count as no value.
  if (start == text.size())
    return def;
  LONGLONG value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // A number too large for 64 bits is still a number and goes to the nearer bound: twenty nines
  // give max, with a minus in front min. If anything but digits follows, the text is no number and
  // yields the default.
  if (ec == std::errc::result_out_of_range) {
    const bool digitsOnly =
      std::all_of(first + (*first == '-' ? 1 : 0), last, [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly)
      return def;
    return *first == '-' ? min : max;
  }
  // The whole text has to be used up, so "12a" yields the default and not 12.
  if (ec != std::errc() || ptr != last)
    return def;
  // With bounds 0 to 100, 250 becomes 100 and -3 becomes 0.
  return std::clamp(value, min, max);
}

// The attribute's value when it is one of the codes the row passes past its
// bounds (as the member type's bits).
std::optional<ULONGLONG> PassedCode(const CXmlReader& reader, const FieldDef& field)
{
  const XmlSpec& x = field.xml;
  if (x.passed.empty() || x.form != XmlForm::Attribute)
    return std::nullopt;
  ULONGLONG bits = 0;
  // Widened through LONGLONG so that the sign fills the upper bits: -1 becomes 64 ones. Negative
  // codes in passed have to be held in the same form to be found.
  if (IsSigned(field.value.type)) {
    LONG v = 0;
    if (!reader.Attribute(x.attribute, v))
      return std::nullopt;
    bits = static_cast<ULONGLONG>(static_cast<LONGLONG>(v));
  } else if (!reader.Attribute(x.attribute, bits)) {
    return std::nullopt;
  }
  if (std::find(x.passed.begin(), x.passed.end(), bits) == x.passed.end())
    return std::nullopt;
  return bits;
}

void ReadValue(const CXmlReader& reader, const FieldDef& field, BYTE* value, const XmlLimits& limits)
{
  const XmlSpec& x = field.xml;
  const ValueType type = field.value.type;
  if (x.form == XmlForm::Base64) {
    const std::vector<BYTE> bytes = reader.Base64();
    detail::TakeBytes(value, field.value, bytes.data(), bytes.size());
    return;
  }
  if (type == ValueType::Text) {
    // A maxChars of 0 means the field's size less one, leaving room for the terminating null.
    const std::size_t keep = x.maxChars ? x.maxChars : field.value.size - 1;
    const std::string text = reader.Attribute(x.attribute, static_cast<int>(keep), x.label);
    // Clears the whole field first, so that a shorter text leaves nothing of an earlier, longer
    // one behind it.
    std::memset(value, 0, field.value.size);
    // Copies at most size - 1 bytes even when maxChars is larger, so the last byte is still zero
    // after the copy.
    std::memcpy(value, text.data(), std::min(text.size(), field.value.size - 1));
    detail::NormaliseText(value, field.value.size);
    return;
  }
  // Bytes, Nested and Gap without the Base64 form leave the memory as it was. XmlBoundsOf below
  // relies on getting a number type.
  if (!IsNumber(type))
    return;
  const detail::XmlNumberBounds b = detail::XmlBoundsOf(field, limits);
  if (x.form == XmlForm::Character) {
    char c = 0;
    reader.Attribute(x.attribute, c, Narrow<char>(b.def), Narrow<char>(b.min), Narrow<char>(b.max));
    // Goes through BYTE so that a character above 127 is not sign-extended: the byte E4 is stored
    // as 228.
    StoreNumber(value, type, static_cast<BYTE>(c));
    return;
  }
  // A value within the bounds is the value whether or not it is also a code
  // passed past them: the codes are looked for only when it was not taken.
  const auto store = [&](bool taken, ULONGLONG bits) {
    // If no code matches either, bits stays what the bounded read left in v.
    if (!taken)
      if (const auto code = PassedCode(reader, field))
        bits = *code;
    StoreNumber(value, type, bits);
  };
  switch (type) {
  case ValueType::U8: {
    BYTE v = 0;
    const bool taken = reader.Attribute(x.attribute, v, Narrow<BYTE>(b.def), Narrow<BYTE>(b.min), Narrow<BYTE>(b.max));
    store(taken, v);
    break;
  }
  case ValueType::U16: {
    WORD v = 0;
    const bool taken = reader.Attribute(x.attribute, v, Narrow<WORD>(b.def), Narrow<WORD>(b.min), Narrow<WORD>(b.max));
    store(taken, v);
    break;
  }
  case ValueType::U32: {
    DWORD v = 0;
    const bool taken = reader.Attribute(x.attribute, v, Narrow<DWORD>(b.def), Narrow<DWORD>(b.min), Narrow<DWORD>(b.max));
    store(taken, v);
    break;
  }
  case ValueType::U64: {
    ULONGLONG v = 0;
    const bool taken = reader.Attribute(x.attribute, v, b.def, b.min, b.max);
    store(taken, v);
    break;
  }
  case ValueType::S8:
  case ValueType::S16:
  case ValueType::S32: {
    // The three narrower signed types share one LONG read; the bounds passed with it are those of
    // the field's own type or row.
    LONG v = 0;
    const bool taken =
      reader.Attribute(x.attribute, v, Narrow<LONG>(b.def), Narrow<LONG>(b.min), Narrow<LONG>(b.max));
    store(taken, static_cast<ULONGLONG>(static_cast<LONGLONG>(v)));
    break;
  }
  case ValueType::S64:
    // Codes come first here, unlike in the other cases: ReadSigned64 returns only a number and
    // does not tell whether the text was within the bounds.
    if (const auto code = PassedCode(reader, field)) {
      StoreNumber(value, type, *code);
      break;
    }
    StoreNumber(value, type,
                static_cast<ULONGLONG>(ReadSigned64(reader, x.attribute, static_cast<LONGLONG>(b.def),
                                                    static_cast<LONGLONG>(b.min), static_cast<LONGLONG>(b.max))));
    break;
  default:
    break;
  }
}

} // namespace

// Fields of equal order keep their sequence in the layout, thanks to the stable sort. The pointers
// lead into layout.fields, so the layout must outlive the result and its rows must not move.
std::vector<const FieldDef*> detail::XmlFieldsInOrder(const Layout& layout, int generation)
{
  std::vector<const FieldDef*> fields;
  for (const FieldDef& field : layout.fields)
    if (field.Has(generation) && field.xml.form != XmlForm::None)
      fields.push_back(&field);
  std::stable_sort(fields.begin(), fields.end(),
                   [](const FieldDef* a, const FieldDef* b) { return a->xml.order < b->xml.order; });
  return fields;
}

detail::XmlNumberBounds detail::XmlBoundsOf(const FieldDef& field, const Limits& limits)
{
  const ValueType type = field.value.type;
  // Starts at zero, which is the default of every unbounded row and the lower bound of the
  // unsigned ones.
  XmlNumberBounds b{};
  if (field.xml.bounded) {
    b = {field.xml.def, field.xml.min, field.xml.max};
  } else {
    const unsigned bits = static_cast<unsigned>(NumberSize(type) * 8);
    if (IsSigned(type)) {
      // Eight bits give -128 here and 127 below. 64 bits take the ready limits, because 1 shifted
      // by 63 and negated would not fit a LONGLONG.
      b.min = static_cast<ULONGLONG>(bits >= 64 ? std::numeric_limits<LONGLONG>::min() : -(LONGLONG{1} << (bits - 1)));
      b.max =
        static_cast<ULONGLONG>(bits >= 64 ? std::numeric_limits<LONGLONG>::max() : (LONGLONG{1} << (bits - 1)) - 1);
    } else {
      // Eight bits give 255. A shift by the full 64 bits is undefined, hence the separate case.
      b.max = bits >= 64 ? ~ULONGLONG{0} : (ULONGLONG{1} << bits) - 1;
    }
  }
  // A limit found at run time replaces the row's maximum, even with a higher one; minimum and
  // default stay. Without limits, or without an answer for this one, the row's maximum holds.
  if (field.xml.maxLimit && limits)
    if (const auto limit = limits(field.xml.maxLimit))
      b.max = *limit;
  return b;
}

// An empty result means the key is unusable, and ReadItem then skips the item. A key too large for
// 64 bits ends that way too, whereas ReadSigned64 moves such a value to a bound.
std::optional<LONGLONG> detail::ReadXmlKey(const CXmlReader& reader, const char* name, LONGLONG lowest)
{
  std::string_view text = reader.AttributeView(name).value_or(std::string_view());
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  std::size_t start = 0;
  while (start < text.size() && blank(text[start]))
    ++start;
  if (start < text.size() && text[start] == '+')
    ++start;
  // Trimming leaves text empty if the attribute is absent, empty or blank, and that stands for the
  // lowest key. A lone plus leaves text non-empty and gives no key.
  if (start == text.size())
    return text.empty() ? std::optional<LONGLONG>(lowest) : std::nullopt;
  LONGLONG key = 0;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data() + start, last, key);
  if (ec != std::errc() || ptr != last)
    return std::nullopt;
  return key;
}

namespace {

class SectionReader {
public:
  SectionReader(CXmlReader& reader, int generation, const XmlLimits& limits, const XmlStep& step)
    : m_reader(reader), m_generation(generation), m_limits(limits), m_step(step)
  {
  }

  // On a container's start element; ends on its end node.
  void ReadContainer(const Layout& layout, void* values) { ReadContainer(PlanOf(layout, m_generation), values); }

  // Walks the nodes below the container by depth. With the container at depth 2, elements and
  // direct items are at 3 and items inside an element at 4; deeper nodes are passed over unless
  // ReadItem calls back here for a nested record.
  void ReadContainer(const XmlPlan& plan, void* values)
  {
    // These are attributes of the start element, so they have to be read before the first step
    // moves the reader off it.
    for (const FieldDef* field : plan.containerValues)
      ReadValue(m_reader, *field, ElementAt(values, field->value, 0), m_limits);

    // Local to this call, so counting starts afresh in each nested record.
    std::vector<LONGLONG> positions; // document-order items seen, by group
    const int depth = m_reader.GetDepth();
    const XmlPlan::Element* child = nullptr;
    m_step();
    for (int at; (at = m_reader.GetDepth()) > depth;) {
      if (at == depth + 1) {
        const std::string_view name = m_reader.ElementName();
        if (!name.empty()) {
          // An unknown element sets child to null. Otherwise the items inside it would be taken
          // for those of the element before it.
          child = plan.FindElement(name);
          if (child)
            for (const FieldDef* field : child->plain)
              ReadValue(m_reader, *field, ElementAt(values, field->value, 0), m_limits);
          // The same name may also be an item right inside the container, so it is looked up there
          // whether or not an element was found.
          ReadItem(plan, plan.top, name, values, positions);
        }
      } else if (at == depth + 2 && child && !child->items.empty()) {
        const std::string_view name = m_reader.ElementName();
        if (!name.empty())
          ReadItem(plan, *child, name, values, positions);
      }
      // After a nested record the reader stands on the item's end node, and this step takes it on
      // from there.
      m_step();
    }
  }

private:
  // An item element named item inside element (top: the container itself).
  void ReadItem(const XmlPlan& plan, const XmlPlan::Element& element, std::string_view item, void* values,
                std::vector<LONGLONG>& positions)
  {
    std::size_t group = 0;
    const XmlPlan::Items* found = element.Find(plan, item, &group);
    if (!found)
      return;
    const XmlPlan::Items& items = *found;

    std::optional<LONGLONG> key;
    const XmlSpec& spec = *items.spec;
    // Here the group's key range goes in as bounds, with the row's own default. The plain key
    // below is read as it stands, and one outside every field's range is dropped in the loop.
    if (spec.key && spec.keyClamped) {
      LONG bounded = 0;
      m_reader.Attribute(spec.key, bounded, static_cast<LONG>(spec.keyDefault), static_cast<LONG>(items.lowest),
                         static_cast<LONG>(items.highest));
      key = bounded;
    } else if (const char* keyName = spec.key) {
      key = detail::ReadXmlKey(m_reader, keyName, items.lowest);
    } else {
      if (positions.empty())
        positions.resize(plan.groups.size(), 0);
      // The first item gets the lowest key, the next one more: with lowest 1 they are 1, 2, 3. The
      // count also advances for items beyond the last slot, which the range test below then drops.
      key = items.lowest + positions[group]++;
    }
    if (!key)
      return;
    // Plain values first: a nested record reads on to the item's end.
    for (std::size_t i = 0; i < items.fields.size(); ++i) {
      const FieldDef* field = items.fields[i];
      // Fields of one item name may cover different keys, so each checks its own range. First key
      // 5 and count 3 take key 7 at index 2, and skip 4 and 8.
      if (*key < field->xml.keyValue)
        continue;
      const auto index = static_cast<ULONGLONG>(*key - field->xml.keyValue);
      if (index >= field->value.count)
        continue;
      BYTE* value = ElementAt(values, field->value, static_cast<std::size_t>(index));
      if (field->value.type == ValueType::Nested) {
        if (items.nested[i])
          ReadContainer(*items.nested[i], value);
        // The nested read has moved the reader past the item's start element, so its attributes
        // are out of reach. One item therefore fills at most one nested record.
        return;
      }
      ReadValue(m_reader, *field, value, m_limits);
    }
  }

  CXmlReader& m_reader;
  int m_generation;
  // Reader, limits and step are held by reference and must outlive this object. The functions
  // below use it as a temporary within one statement.
  const XmlLimits& m_limits;
  const XmlStep& m_step;
};

} // namespace

// Opens no element and checks no size: the caller must have the container's element open and pass
// values as large as the layout describes.
void detail::WriteXmlFields(CXmlWriter& writer, const Layout& layout, const void* values, int generation,
                            const XmlStep& afterElement)
{
  WriteContainer(writer, layout, values, generation, afterElement, nullptr);
}

// The reader must stand on the container's start element, and is on its end node afterwards. The
// size of values is not checked here.
void detail::ReadXmlFields(CXmlReader& reader, const Layout& layout, void* values, int generation,
                           const Limits& limits, const XmlStep& step)
{
  SectionReader(reader, generation, limits, step).ReadContainer(layout, values);
}

void WriteXmlSection(CXmlWriter& writer, const Layout& layout, const void* values, std::size_t valuesSize,
                     int generation, const XmlStep& afterElement)
{
  // Checked before anything is written, so values of the wrong size are met before the section is
  // begun.
  CheckValuesSize(layout, valuesSize);
  writer.StartElement(layout.xml.element);
  WriteContainer(writer, layout, values, generation, afterElement, layout.xml.comment);
  writer.EndElement();
}

// Expects the reader on the section's start element. The name is not compared here;
// ReadXmlSections does that before it calls.
void ReadXmlSection(CXmlReader& reader, const Layout& layout, void* values, std::size_t valuesSize, int generation,
                    const XmlLimits& limits, const XmlStep& step)
{
  CheckValuesSize(layout, valuesSize);
  SectionReader(reader, generation, limits, step).ReadContainer(layout, values);
}

void ReadXmlSections(CXmlReader& reader, const Layout& layout, void* values, std::size_t valuesSize, int generation,
                     const XmlLimits& limits, const XmlStep& step)
{
  CheckValuesSize(layout, valuesSize);
  // Moves to the first named element, which becomes the parent; only its direct children are
  // considered as sections.
  while (reader.GetValidElementName().empty())
    step();
  const int depth = reader.GetDepth();
  step();
  while (reader.GetDepth() > depth) {
    // Every matching child is read into the same values, so a later section overwrites what an
    // earlier one stored in the same fields.
    if (reader.GetDepth() == depth + 1 && SameName(layout.xml.element, reader.GetValidElementName()))
      ReadXmlSection(reader, layout, values, valuesSize, generation, limits, step);
    // Leaves the end node on which ReadXmlSection stopped, or passes over a node that is no
    // section.
    step();
  }
}

} // namespace reclayout
