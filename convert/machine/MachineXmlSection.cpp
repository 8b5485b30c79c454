// The MachineFile section: the record through its layout's XML form, the hot
// keys and the custom menus as item elements filed by Ref.
#include "convert/machine/MachineXmlSection.h"

#include "convert/layout/XmlFields.h"
#include "convert/layout/XmlProjection.h"
#include "convert/machine/MachineXmlNames.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace machine {

namespace {

using namespace machine::xmlnames;
using M = MACHINE_PARAMS;

// Writes the machine section from the held tables, reads it back, and works out what that round
// trip would give without producing text. Writing numbers the hot keys and menus by their index as
// Ref; reading files them through FiledTable at that Ref, whatever their order.
// ProjectMachineFileSection repeats both halves step by step, so a change to a size, default or
// bound in a writer or reader must be made there too. Reading and projecting start from the data
// already held, and what the section lacks stays.
constexpr DWORD kMostHotKey = 255;

// The elements the LK series goes without.
bool LeftOutOnLKSeries(const reclayout::FieldDef& field)
{
  // A row is known by where its value sits in the record, so the test holds when the table's rows
  // are reordered.
  return field.value.offset == offsetof(M, m_nLabelTakenMessage) ||
         field.value.offset == offsetof(M, m_nTearBarFitted);
}

// The record's table less the rows the LK series goes without.
class SeriesParamsLayout {
public:
  SeriesParamsLayout() : m_layout(MachineParamsLayout())
  {
    std::copy_if(m_layout.fields.begin(), m_layout.fields.end(), std::back_inserter(m_fields),
                 [](const reclayout::FieldDef& field) { return !LeftOutOnLKSeries(field); });
    // Set only after the copy above has read the full table's rows through this same member. The
    // rows live in m_fields beside the layout, and copying is deleted so that the two stay
    // together.
    m_layout.fields = m_fields;
  }
  SeriesParamsLayout(const SeriesParamsLayout&) = delete;
  SeriesParamsLayout& operator=(const SeriesParamsLayout&) = delete;

  const reclayout::Layout& Layout() const { return m_layout; }

private:
  reclayout::Layout m_layout;
  std::vector<reclayout::FieldDef> m_fields;
};

// The record's table as a section of the series carries it; made once, as
// projections are shared by the table they were made from.
const reclayout::Layout& ParamsLayoutWritten(bool lkSeries)
{
  // Built on the first call and kept for the program's run, so each call for the series returns
  // the same table object.
  static const SeriesParamsLayout series;
  return lkSeries ? series.Layout() : MachineParamsLayout();
}

void WriteMachineParameters(CXmlWriter& writer, const M& params, const MachineXmlWrite& how)
{
  reclayout::WriteXmlSection(writer, ParamsLayoutWritten(how.lkSeries), params, how.writtenGeneration);
}

void WriteHotKeys(CXmlWriter& writer, const std::vector<BYTE>& hotKeys, const MachineXmlWrite& how)
{
  std::vector<BYTE> table = hotKeys;
  // Works on a copy, so the held table keeps its size. With 6-byte entries, 12 bytes held and a
  // table size of 600, entries 0 and 1 are written as held and 2 to 99 as zeros.
  table.resize(HotKeyTableSize(how.writtenGeneration, false), 0);
  writer.StartElement(xmlManagerHotkeysStr);
  for (std::size_t entry = 0; entry < table.size() / kHotKeyBytes; ++entry) {
    const HOT_KEY hot = HotKeyOf(table, entry);
    writer.StartElement(xmlManagerHotkeyStr);
    writer.Attribute(xmlRefStr, static_cast<int>(entry));
    reclayout::detail::WriteXmlFields(writer, HotKeyLayout(), &hot, how.writtenGeneration, {});
    writer.EndElement();
  }
  writer.EndElement();
}

void WriteCustomMenus(CXmlWriter& writer, const std::vector<BYTE>& menus, const MachineXmlWrite& how)
{
  // Unlike the hot keys, menus are cut but not padded: with room for 20 and 12 held, Refs 0 to 11
  // are written.
  const std::size_t count = std::min(CustomMenuRowSize(how.writtenGeneration, false), menus.size());
  if (count == 0)
    return;
  writer.StartElement(xmlCustomMenusStr);
  for (std::size_t entry = 0; entry < count; ++entry) {
    writer.StartElement(xmlCustomMenuStr);
    writer.Attribute(xmlRefStr, static_cast<int>(entry));
    writer.Attribute(xmlValStr, menus[entry]);
    writer.EndElement();
  }
  writer.EndElement();
}

// The items of an element of the reader, each handed to read standing on
// its start element; leaves the reader on the element's end node.
template <class ReadItem>
void ReadItems(CXmlReader& reader, const char* item, const reclayout::XmlStep& step, ReadItem read)
{
  const int depth = reader.GetDepth();
  step();
  while (reader.GetDepth() > depth) {
    // Only direct children count; an element of the same name nested deeper is passed over.
    if (reader.GetDepth() == depth + 1 && reader.GetValidElementName() == item)
      read();
    step();
  }
}

// A table whose entries are filed at their Ref, as the reader files them:
// it grows to each entry and, once all are in, ends after the highest.
class FiledTable {
public:
  FiledTable(std::vector<BYTE>& table, std::size_t entryBytes) : m_table(table), m_entryBytes(entryBytes) {}

  std::vector<BYTE>& RoomFor(std::size_t ref)
  {
    // Only grows. Entries skipped between Refs are zero where the table was extended, but keep
    // their held bytes where it already reached.
    if (m_table.size() < (ref + 1) * m_entryBytes)
      m_table.resize((ref + 1) * m_entryBytes, 0);
    m_entries = std::max(m_entries, ref + 1);
    return m_table;
  }
  void Close()
  {
    // With 6-byte entries and Refs 3 and 0 read, the table ends at 24 bytes, even if it held 10
    // entries before. With no entry read it is left as it was.
    if (m_entries > 0)
      m_table.resize(m_entries * m_entryBytes);
  }

private:
  std::vector<BYTE>& m_table;
  std::size_t m_entryBytes;
  std::size_t m_entries = 0;
};

void ReadHotKeys(CXmlReader& reader, std::vector<BYTE>& hotKeys, int generation, const reclayout::XmlLimits& limits,
                 const reclayout::XmlStep& step)
{
  FiledTable filed(hotKeys, kHotKeyBytes);
  ReadItems(reader, xmlManagerHotkeyStr, step, [&] {
    // An entry without Ref goes to 255, which makes the table 256 entries long.
    DWORD ref = kMostHotKey;
    reader.Attribute(xmlRefStr, ref, kMostHotKey, 0, kMostHotKey);
    // Starts from zeros rather than the held entry, so nothing of the old key is mixed into the
    // new one.
    HOT_KEY hot{};
    reclayout::detail::ReadXmlFields(reader, HotKeyLayout(), &hot, generation, limits, step);
    SetHotKey(filed.RoomFor(ref), ref, hot);
  });
  filed.Close();
}

void ReadCustomMenus(CXmlReader& reader, std::vector<BYTE>& menus, int generation, const reclayout::XmlStep& step)
{
  const std::size_t size = CustomMenuRowSize(generation, false);
  // Must come before size - 1, which would wrap at 0. The reader stays on the start element, and
  // the section's loop then passes over the items as too deep.
  if (size == 0)
    return;
  const auto most = static_cast<BYTE>(size - 1);
  FiledTable filed(menus, 1);
  ReadItems(reader, xmlCustomMenuStr, step, [&] {
    BYTE ref = most;
    reader.Attribute(xmlRefStr, ref, most, 0, most);
    BYTE value = kCustomMenuOn;
    reader.Attribute(xmlValStr, value, kCustomMenuOn, 0, kCustomMenuOn);
    filed.RoomFor(ref)[ref] = value;
  });
  filed.Close();
}

} // namespace

void CorrectMachineParamsForXml(MACHINE_PARAMS& params, const EDIT_LIMITS& limits)
{
  if (params.m_nPassportLabelFormat > limits.maxLabelFormats)
    params.m_nPassportLabelFormat = limits.machineLimit3;
  // The limit is a count: with 4, layouts 0 to 3 stay and 4 becomes 0. The subtraction is done in
  // int, so a limit of 0 gives -1 and even layout 0 takes the branch, harmlessly.
  if (static_cast<int>(params.m_nSalesKeyLayout) > static_cast<int>(limits.machineLimit1) - 1)
    params.m_nSalesKeyLayout = 0;
  if (static_cast<int>(params.m_nManagerKeyLayout) > static_cast<int>(limits.machineLimit2) - 1)
    params.m_nManagerKeyLayout = 0;
}

void WriteMachineFileSection(CXmlWriter& writer, const MACHINE_DATA& data, const MachineXmlWrite& how,
                             const reclayout::XmlStep& afterParams)
{
  writer.StartElement(xmlMachineFileStr);
  writer.Comment(kMachineFileComment);
  WriteMachineParameters(writer, data.params, how);
  // The header's default is an empty step, which must not be called.
  if (afterParams)
    afterParams();
  WriteHotKeys(writer, data.hotKeys, how);
  WriteCustomMenus(writer, data.menus, how);
  writer.EndElement();
}

void ReadMachineFileSection(CXmlReader& reader, MACHINE_DATA& data, int readGeneration,
                            const reclayout::XmlLimits& limits, const reclayout::XmlStep& step)
{
  const int depth = reader.GetDepth();
  step();
  while (reader.GetDepth() > depth) {
    // Each known child fills its own part of data, so their order in the file does not matter. The
    // child readers move the reader on with the same step, and the step below then leaves the
    // child's last node.
    if (reader.GetDepth() == depth + 1) {
      const std::string name = reader.GetValidElementName();
      if (name == xmlMachineParametersStr)
        reclayout::ReadXmlSection(reader, MachineParamsLayout(), &data.params, sizeof data.params, readGeneration,
                                  limits, step);
      else if (name == xmlManagerHotkeysStr)
        ReadHotKeys(reader, data.hotKeys, readGeneration, limits, step);
      else if (name == xmlCustomMenusStr)
        ReadCustomMenus(reader, data.menus, readGeneration, step);
    }
    step();
  }
}

bool ProjectMachineFileSection(const MACHINE_DATA& data, const MachineXmlWrite& how, const reclayout::XmlLimits& limits,
                               MACHINE_DATA& into)
{
  const int generation = how.writtenGeneration;
  const reclayout::XmlProjection& params =
    reclayout::XmlProjection::Shared(ParamsLayoutWritten(how.lkSeries), generation, limits);
  const reclayout::XmlProjection& hotKey = reclayout::XmlProjection::Shared(HotKeyLayout(), generation, limits);
  // Checked before anything is worked out, so the caller can fall back to the text with into
  // untouched.
  if (!params.Usable() || !hotKey.Usable())
    return false;
  // A copy of into, not an empty record, since the reader too fills data that are already there.
  MACHINE_DATA read = into;
  params.Project(data.params, read.params);

  // Every entry is written with its index as Ref and filed there (within
  // the reader's bound).
  std::vector<BYTE> table = data.hotKeys;
  // Must match the cut and padding in WriteHotKeys, or the projected table would end at another
  // entry than the one read.
  table.resize(HotKeyTableSize(generation, false), 0);
  FiledTable hotKeys(read.hotKeys, kHotKeyBytes);
  for (std::size_t entry = 0; entry < table.size() / kHotKeyBytes; ++entry) {
    const auto ref = reclayout::NumberThroughFile<DWORD>(entry, 0, kMostHotKey);
    HOT_KEY hot{};
    hotKey.Project(HotKeyOf(table, entry), hot);
    SetHotKey(hotKeys.RoomFor(ref), ref, hot);
  }
  hotKeys.Close();

  // No menus written, or none the generation reads: the reader's stay.
  const std::size_t menus = std::min(CustomMenuRowSize(generation, false), data.menus.size());
  if (menus > 0) {
    // The bound comes from the generation's size, not from the count held, as in ReadCustomMenus:
    // with room for 20 and 12 held, most is 19 and the result ends after 12 menus. The test above
    // also keeps the subtraction from wrapping.
    const auto most = static_cast<BYTE>(CustomMenuRowSize(generation, false) - 1);
    FiledTable filed(read.menus, 1);
    for (std::size_t entry = 0; entry < menus; ++entry) {
      const auto ref = reclayout::NumberThroughFile<BYTE>(entry, 0, most);
      filed.RoomFor(ref)[ref] = reclayout::NumberThroughFile<BYTE>(data.menus[entry], 0, kCustomMenuOn);
    }
    filed.Close();
  }
  // Last step, so into changes only once all three parts are complete.
  into = std::move(read);
  return true;
}

} // namespace machine
