// One reader and writer for the XML form of every collection.
#include "convert/layout/XmlItems.h"

#include "convert/layout/ItemPlan.h"
#include "convert/layout/XmlFields.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <string>

namespace reclayout {

namespace {

// The most items an element may file.
std::size_t MostItems(const Collection& c, const Limits& limits)
{
  // A most of 0 means the collection sets no cap of its own; the repeat rule below can only lower
  // the result. With a most of 10, a limit of 4 gives 4 and a limit of 20 leaves 10.
  std::size_t most = c.most ? c.most : std::numeric_limits<std::size_t>::max();
  if (c.repeat == RepeatRule::Fixed)
    most = std::min(most, c.count);
  if (c.repeat == RepeatRule::Limit) {
    const std::optional<ULONGLONG> limit = limits ? limits(c.source) : std::nullopt;
    // A missing limit is an error here, not "no limit"; ReadXmlItems asks before it moves the
    // reader or adds an item.
    if (!limit)
      throw std::invalid_argument(std::string("collection ") + c.name + " needs the limit " + c.source);
    // Compared at full width first, so the cast cannot cut the number.
    if (*limit < most)
      most = static_cast<std::size_t>(*limit);
  }
  return most;
}

} // namespace

void WriteXmlItems(CXmlWriter& writer, const Collection& c, const ItemStore& items, int generation,
                   const Limits& limits, const XmlStep& afterElement)
{
  detail::ItemsToWrite plan(c, items, generation, limits);
  if (c.xmlElement)
    writer.StartElement(c.xmlElement);
  for (const detail::WrittenItem& item : plan.Items()) {
    writer.StartElement(c.xmlItem);
    // The key has to go out before WriteXmlFields, which may add child elements after the record's
    // attributes. Under Field keys the number already stands in the record.
    if (c.key != KeyRule::Field && c.xmlKey)
      writer.Attribute(c.xmlKey, std::to_string(item.number).c_str(), nullptr);
    if (c.record) {
      detail::WriteXmlFields(writer, *c.record, plan.RecordFor(item), generation, afterElement);
    } else {
      // Without a record layout the store's items must be std::string objects, as this cast relies
      // on it.
      const auto& text = *static_cast<const std::string*>(item.item);
      const std::size_t n = c.text.maxChars != 0 ? std::min(text.size(), c.text.maxChars) : text.size();
      const std::string kept = text.substr(0, n);
      writer.Attribute(c.xmlValue, kept.c_str(), c.xmlLabel);
    }
    writer.EndElement();
    if (afterElement)
      afterElement();
  }
  if (c.xmlElement) {
    writer.EndElement();
    if (afterElement)
      afterElement();
  }
}

void ReadXmlItems(CXmlReader& reader, const Collection& c, const ItemStore& items, int generation,
                  const Limits& limits, const XmlStep& step)
{
  detail::PendingItems pending(c, items);
  const std::size_t most = MostItems(c, limits);
  const FieldDef* keyField =
    c.key == KeyRule::Field && c.record ? detail::NumberField(*c.record, c.keyField, generation) : nullptr;
  const int maxChars = c.text.maxChars != 0 && c.text.maxChars < static_cast<std::size_t>(INT_MAX)
                         ? static_cast<int>(c.text.maxChars)
                         : INT_MAX;

  while (reader.GetValidElementName().empty())
    step();
  const int depth = reader.GetDepth();
  LONGLONG position = 0;
  step();
  for (int at; (at = reader.GetDepth()) > depth;) {
    if (at == depth + 1 && c.xmlItem && reader.ElementName() == c.xmlItem &&
        pending.Size() < most) {
      // The position advances even when the key then proves unreadable. With first 1, three items
      // whose second has a bad key and whose others have none get 1, nothing and 3.
      std::optional<LONGLONG> number = c.first + position++;
      if (c.key != KeyRule::Field && c.xmlKey)
        number = detail::ReadXmlKey(reader, c.xmlKey, *number);
      if (number) {
        if (c.record) {
          BYTE* values = pending.AddRecord();
          detail::ReadXmlFields(reader, *c.record, values, generation, limits, step);
          // The key field has its value only once the record's fields are read, so it replaces the
          // positional number here.
          if (keyField)
            number = static_cast<LONGLONG>(detail::LoadNumber(detail::ElementAt(values, keyField->value, 0),
                                                              keyField->value.type));
        } else {
          pending.AddText(reader.Attribute(c.xmlValue, maxChars, c.xmlLabel));
        }
        pending.Number(*number);
      }
    }
    // Leaves the end node ReadXmlFields stopped on. From a passed-over element this goes on into
    // its children, which lie too deep to match as items.
    step();
  }
  pending.FileAll();
}

} // namespace reclayout
