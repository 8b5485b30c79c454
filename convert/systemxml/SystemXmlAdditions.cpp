// The pack-run quick change and the mix-and-match records.
#include "convert/systemxml/SystemXmlAdditions.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/systemxml/SystemXmlFields.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sysxml {

using namespace names;
using sysdata::MIX_AND_MATCH_RECORD;
using sysdata::SYSTEM_DATA;

namespace {

// Not yet in the shared name lists.
using names::xmlRecordStr;

// ---- Pack-run quick change ----------------------------------------------------------------------

// The five bytes: label format, date offset, targets 1 to 3.
constexpr std::size_t kLabelFormat = 0;
constexpr std::size_t kDateOffset = 1;
// Target t sits at kFirstTarget + t - 1, so targets 1 to 3 take bytes 2 to 4, the last of the
// five.
constexpr std::size_t kFirstTarget = 2;
// The one Date the quick change writes.
constexpr BYTE kQuickChangeDateRef = 2;

// ---- Mix-and-match records ----------------------------------------------------------------------

constexpr int kPluBits = 56;
// Department 3 with PLU 12 is held as 0x030000000000000C: the mask gives back 12 and the shift by
// kPluBits gives 3.
constexpr ULONGLONG kPluMask = (ULONGLONG{1} << kPluBits) - 1;
// Thirteen nines need fewer than 56 bits, so a PLU within this bound never reaches into the
// department byte.
constexpr ULONGLONG kHighestPlu = 9999999999999ULL;
constexpr DWORD kHighestRecord = 50; // the numbers the host link asks for
// Records that give no Ref all take this number, so of several such records only the last is kept.
constexpr DWORD kDefaultRecord = 10;

BYTE DepartmentOf(ULONGLONG entry) { return static_cast<BYTE>(entry >> kPluBits); }

// Walks the used slots downwards and opens a new Department whenever the department differs from
// the slot just written. With slots 0 to 2 holding department 1 PLU 5, department 1 PLU 6 and
// department 2 PLU 7, it writes department 2 with 7, then department 1 with 6 and 5. Departments
// are not gathered: one that returns after another gets a second element, which keeps the slot
// order.
void WriteMixAndMatchRecord(CXmlWriter& writer, DWORD number, const MIX_AND_MATCH_RECORD& record)
{
  writer.StartElement(xmlRecordStr);
  writer.Attribute(xmlRefStr, number);
  const std::string description = sysdata::FieldText(record.description);
  writer.Attribute(xmlDescriptionStr, xmlValStr, description.c_str(), xmlKwUnicodeLabel);
  writer.Attribute(xmlTriggerStr, xmlValStr, record.triggerQuantity);
  writer.Attribute(xmlPriceStr, xmlValStr, static_cast<int>(record.price));
  // Slots beyond the record's twenty do not exist.
  const std::size_t n = std::min<std::size_t>(record.pluCount, sysdata::kMixAndMatchProducts);
  // Must go out before the departments, because the loader takes its first free slot from this
  // count. The capped count is written, not pluCount itself, so that it matches the products that
  // follow.
  writer.Attribute(xmlNumberOfPlusStr, xmlValStr, static_cast<DWORD>(n));
  for (std::size_t slot = n; slot-- > 0;) {
    const ULONGLONG entry = record.products[slot];
    const bool first = slot == n - 1;
    // The test of first comes before the look at slot + 1: with all twenty slots used, the walk
    // starts at 19 and slot 20 would lie past the array.
    if (first || DepartmentOf(entry) != DepartmentOf(record.products[slot + 1])) {
      if (!first)
        writer.EndElement();
      writer.StartElement(xmlDepartmentStr);
      writer.Attribute(xmlNumberStr, DepartmentOf(entry));
    }
    writer.Attribute(xmlProductStr, xmlNumberStr, static_cast<ULONGLONG>(entry & kPluMask));
  }
  // Closes the last Department; a record without products opened none.
  if (n > 0)
    writer.EndElement();
  writer.EndElement();
}

// Fills a record that the caller has zeroed. Elements may come in any order except that
// NumberOfPlus must precede the departments: until it is read free is 0 and products are passed
// over. If fewer products follow than were announced, the lowest slots stay as the caller left
// them.
void LoadMixAndMatchRecord(CSystemXmlContext& context, MIX_AND_MATCH_RECORD& record)
{
  const CXmlReader& reader = context.Reader();
  // Products fill the slots from the last down, only as many as NumberOfPlus
  // gave before them.
  std::size_t free = 0;
  context.Loop([&](const std::string& name) {
    if (name == xmlDescriptionStr) {
      ReadScaleField(reader, xmlValStr, record.description);
    } else if (name == xmlTriggerStr) {
      reader.Attribute(xmlValStr, record.triggerQuantity, 0, 0, 999);
    } else if (name == xmlPriceStr) {
      reader.Attribute(xmlValStr, record.price, 0, 0, 99999999);
    } else if (name == xmlNumberOfPlusStr) {
      reader.Attribute(xmlValStr, record.pluCount, 0, 0, static_cast<DWORD>(sysdata::kMixAndMatchProducts));
      // The limit of twenty on the count also keeps the slot index below inside products.
      free = record.pluCount;
    } else if (name == xmlDepartmentStr) {
      BYTE department = 0;
      reader.Attribute(xmlNumberStr, department, 0, 0, 99);
      // The department read above holds for every product of this nested loop, which stops on the
      // Department end node; the outer loop then steps past it.
      context.Loop([&](const std::string& entry) {
        if (entry != xmlProductStr || free == 0)
          return;
        ULONGLONG plu = 1;
        reader.Attribute(xmlNumberStr, plu, 1, 1, kHighestPlu);
        --free;
        // The department is widened before the shift, since a BYTE would only be promoted to int,
        // too narrow for a shift by 56. With a count of 3 the first product lands in slot 2, the
        // next in 1, the last in 0.
        record.products[free] = (static_cast<ULONGLONG>(department) << kPluBits) | plu;
      });
    }
  });
}

using namespace reclayout;

using MM = MIX_AND_MATCH_RECORD;
// The order here is the order on the wire: 4 + 4 + 4 + 20 * 8 + 21 = 193 bytes, which must stay
// equal to kMixAndMatchRecordSize.
constexpr FieldDef kMixAndMatchFields[] = {
  Field("trigger quantity", TZ_LAYOUT_VALUE(MM, triggerQuantity)).Binary(BinaryBytes()),
  Field("price", TZ_LAYOUT_VALUE(MM, price)).Binary(BinaryBytes()),
  Field("number of PLUs", TZ_LAYOUT_VALUE(MM, pluCount)).Binary(BinaryBytes()),
  Field("products", TZ_LAYOUT_VALUE(MM, products)).Binary(BinaryBytes()),
  Field("description", TZ_LAYOUT_VALUE(MM, description)).Binary(BinaryBytes()),
};
// There is one form only, and both host record functions below ask for it by gen::kP7500, whatever
// generation the object holds.
constexpr RecordVersion kMixAndMatchVersions[] = {{gen::kP7500, sysdata::kMixAndMatchRecordSize, 7500}};
constexpr Layout kMixAndMatch = MakeLayout<MM>("mix-and-match record", kMixAndMatchFields, kMixAndMatchVersions);

} // namespace

// ---- Pack-run quick change ----------------------------------------------------------------------

void WritePackRunQuickChange(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  if (!data.xml.hasPackRunQuickChange)
    return;
  const BYTE* values = data.xml.packRunQuickChange;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlPackRunQuickChangeStr);
  writer.Attribute(xmlLabelFormatStr, xmlValStr, values[kLabelFormat]);
  writer.StartElement(xmlDatesStr);
  writer.StartElement(xmlDateStr);
  writer.Attribute(xmlRefStr, kQuickChangeDateRef);
  writer.Attribute(xmlValStr, values[kDateOffset]);
  writer.EndElement();
  writer.EndElement();
  writer.StartElement(xmlTargetsStr);
  for (BYTE target = 1; target <= 3; ++target) {
    writer.StartElement(xmlTargetStr);
    writer.Attribute(xmlRefStr, target);
    writer.Attribute(xmlValStr, values[kFirstTarget + target - 1]);
    writer.EndElement();
  }
  writer.EndElement();
  writer.EndElement();
  context.Written();
}

// Marks the quick change held before any value is read, so even an element without children
// counts. Values whose elements are absent keep what data held before, which is 1 in a fresh
// object.
void LoadPackRunQuickChange(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  BYTE* values = data.xml.packRunQuickChange;
  data.xml.hasPackRunQuickChange = true;
  context.Loop([&](const std::string& name) {
    if (name == xmlLabelFormatStr) {
      reader.Attribute(xmlValStr, values[kLabelFormat], 1, 0, 1);
    } else if (name == xmlDatesStr) {
      // The Ref of a Date is not looked at: there is one offset, and if several dates appear the
      // last one read sets it.
      context.Loop([&](const std::string& entry) {
        if (entry == xmlDateStr)
          reader.Attribute(xmlValStr, values[kDateOffset]);
      });
    } else if (name == xmlTargetsStr) {
      context.Loop([&](const std::string& entry) {
        if (entry != xmlTargetStr)
          return;
        BYTE target = 1;
        // Ref must be read first, as it picks the byte; its range 1 to 3 keeps the index between 2
        // and 4.
        reader.Attribute(xmlRefStr, target, 1, 1, 3);
        reader.Attribute(xmlValStr, values[kFirstTarget + target - 1]);
      });
    }
  });
}

// ---- Mix-and-match records ----------------------------------------------------------------------

void WriteMixAndMatchRecords(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  // With the switch off not even an empty list element is written. Loading does not test the
  // switch.
  if (!context.MixAndMatch())
    return;
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlMixAndMatchRecordsStr);
  // The map yields the records in ascending number, so the same data gives the same order.
  for (const auto& [number, record] : data.xml.mixAndMatch) {
    WriteMixAndMatchRecord(writer, number, record);
    context.Written();
  }
  writer.EndElement();
}

void LoadMixAndMatchRecords(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const CXmlReader& reader = context.Reader();
  context.Loop([&](const std::string& name) {
    if (name != xmlRecordStr)
      return;
    // A new zeroed record for each element, so that nothing from the record before shows in fields
    // or slots this one leaves out.
    MIX_AND_MATCH_RECORD record{};
    // Every number the host link gives a record reads back.
    DWORD ref = kDefaultRecord;
    // Ref has to be read while the reader still stands on the Record start element; loading the
    // children moves it on.
    reader.Attribute(xmlRefStr, ref, kDefaultRecord, 1, kHighestRecord);
    LoadMixAndMatchRecord(context, record);
    // Stored only once read whole; a number read again replaces the record.
    data.xml.mixAndMatch[ref] = record;
  });
}

// ---- Host record --------------------------------------------------------------------------------

const reclayout::Layout& MixAndMatchHostLayout() { return kMixAndMatch; }

std::vector<BYTE> MixAndMatchHostRecord(const MIX_AND_MATCH_RECORD& record, char byteOrder)
{
  return reclayout::PackRecord(kMixAndMatch, record, gen::kP7500, byteOrder);
}

bool ReadMixAndMatchHostRecord(MIX_AND_MATCH_RECORD& record, char byteOrder, std::span<const BYTE> bytes)
{
  return reclayout::UnpackRecord(kMixAndMatch, bytes, record, gen::kP7500, byteOrder);
}

} // namespace sysxml
