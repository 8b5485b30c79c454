// The XML data file's sections: their order and owners as a table, the
// writer that walks it and the reader that hands the root's children out.
#include "convert/systemxml/XmlDataFile.h"

#include "convert/framework/Hostbase.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <utility>

namespace sysxml {

namespace {

using S = DataFileSection;
using Slot = FamilySlot;

// Row order is the order in which WriteSections puts sections out, and FindDataFileSection scans
// the same rows by name on reading. Owner System sends a section to the callbacks in m_own; every
// other owner is looked up by FamilyOf. A dataKind of 0 keeps a row from being written.
constexpr DataFileSectionDef kSections[] = {
  {S::Product, xmlProductFileStr, CConv_00001::kDataKindPLU, Slot::PLU, false},
  {S::System, xmlSystemFileStr, CConv_00001::kDataKindSystem, Slot::System, false},
  {S::Traceability, xmlTraceabilityFileStr, CConv_00001::kDataKindCarcass, Slot::System, false},
  {S::Nutrient, xmlNutrientFileStr, CConv_00001::kDataKindNutri, Slot::System, false},
  {S::Logo, xmlLogoFileStr, CConv_00001::kDataKindLogos, Slot::Logos, false},
  {S::Label, xmlLabelFileStr, CConv_00001::kDataKindFormats, Slot::Formats, false},
  {S::EmailAlert, xmlEmailAlertFileStr, CConv_00001::kDataKindEmailAlerts, Slot::System, false},
  {S::Keyboard, xmlKeyboardFileStr, CConv_00001::kDataKindKeyboards, Slot::Keyboards, false},
  // The machine family writes its own file; a whole file only reads it.
  {S::Machine, xmlMachineFileStr, 0, Slot::Machine, false},
  {S::Totals, xmlTotalsFileStr, 0, Slot::Totals, true},
};
// Checks the number of rows only, so a new enumerator without a row fails to build. Rows may be
// reordered freely, since m_own and m_bound are indexed by enum value and not by row.
static_assert(std::size(kSections) == static_cast<std::size_t>(S::Count));

constexpr std::size_t IndexOf(DataFileSection section)
{
  return static_cast<std::size_t>(section);
}

bool Selected(const DataFileSectionDef& def, int dataKinds)
{
  // A row without a flag would fail any mask test, as 0 & dataKinds is 0, so it is selected only
  // by a reader of every kind. A caller that narrows dataKinds skips the machine section.
  if (def.dataKind == 0)
    return dataKinds == CConv_00001::kAllDataKinds;
  return (def.dataKind & dataKinds) != 0;
}

// Ends the families' documents however the read ends: complete only when
// told so, abandoned on a failure or an exception.
class DocumentEnd {
public:
  // Held by reference because the list is still empty here and fills as sections arrive. The
  // vector must be declared before this object so that it outlives it.
  explicit DocumentEnd(std::vector<IXmlSectionFamily*>& begun) : m_begun(begun) {}
  ~DocumentEnd()
  {
    // Runs on a normal return, an early return and an exception alike. Destructors are noexcept by
    // default, so XmlEndDocument must not let an exception out.
    for (IXmlSectionFamily* family : m_begun)
      family->XmlEndDocument(m_complete);
  }
  DocumentEnd(const DocumentEnd&) = delete;
  DocumentEnd& operator=(const DocumentEnd&) = delete;
  void Complete() { m_complete = true; }

private:
  std::vector<IXmlSectionFamily*>& m_begun;
  bool m_complete = false;
};

} // namespace

std::span<const DataFileSectionDef> DataFileSections()
{
  return kSections;
}

const DataFileSectionDef* FindDataFileSection(std::string_view element)
{
  // The comparison is exact and case-sensitive. The result points into the static table and stays
  // valid.
  for (const DataFileSectionDef& def : kSections)
    if (element == def.element)
      return &def;
  return nullptr;
}

WORD GetMaxDateOffset(BYTE kind)
{
  switch (kind) {
  case 1:
  case 2:
    return 999;
  case 3:
    return 23;
  default:
    return 0;
  }
}

IXmlSectionFamily::~IXmlSectionFamily() = default;

CXmlDataFile::CXmlDataFile(CHostbase& document) : m_document(document) {}

void CXmlDataFile::SetOwnSection(DataFileSection section, SectionWriter write, SectionReader read)
{
  // Replaces both callbacks at once, so an empty one removes what was set before. Passing Count
  // makes at() throw std::out_of_range.
  m_own.at(IndexOf(section)) = Own{std::move(write), std::move(read)};
}

void CXmlDataFile::SetSectionFamily(DataFileSection section, CHostbase* family)
{
  m_bound.at(IndexOf(section)) = family;
}

CHostbase* CXmlDataFile::FamilyOf(const DataFileSectionDef& def) const
{
  // A bound family wins over the converter's; binding null brings the converter's family back.
  if (CHostbase* bound = m_bound[IndexOf(def.section)])
    return bound;
  const CConv_00001* converter = m_document.GetOwner();
  return converter != nullptr ? converter->GetFamily(def.owner) : nullptr;
}

void CXmlDataFile::WriteSections(int flags, bool older)
{
  for (const DataFileSectionDef& def : kSections) {
    if (def.dataKind == 0 || (flags & def.dataKind) == 0)
      continue;
    if (def.owner == FamilySlot::System) {
      // An empty std::function throws when called, so a section without a writer is skipped here.
      if (const SectionWriter& write = m_own[IndexOf(def.section)].write)
        write(older);
      continue;
    }
    CHostbase* family = FamilyOf(def);
    if (family == nullptr)
      continue;
    if (older)
      family->DowngradeSave();
    else
      family->UpgradeSave();
  }
}

int CXmlDataFile::ReadSection(const DataFileSectionDef& def, const std::string& element, bool sameGeneration,
                              std::vector<IXmlSectionFamily*>& begun)
{
  if (def.owner == FamilySlot::System) {
    const SectionReader& read = m_own[IndexOf(def.section)].read;
    // Returning 0 without reading is enough to pass over the section: ReadSections steps on
    // through its content, which lies too deep to be taken for a section.
    return read ? read(sameGeneration) : 0;
  }
  // A family that exists but does not implement IXmlSectionFamily gives null here and is treated
  // as absent.
  auto* family = dynamic_cast<IXmlSectionFamily*>(FamilyOf(def));
  // Without the family that takes a data kind's section, its data would be
  // lost with the next save: the document is refused. The machine section
  // a whole file may carry is only read when its family is there.
  if (family == nullptr)
    return def.dataKind != 0 ? kLoadDataError : 0;
  // A family with several sections is begun once per document. It joins the list only after
  // XmlBeginDocument returns, so one that throws there gets no XmlEndDocument.
  if (std::find(begun.begin(), begun.end(), family) == begun.end()) {
    family->XmlBeginDocument();
    begun.push_back(family);
  }
  return family->XmlLoadSection(element, sameGeneration);
}

int CXmlDataFile::ReadSections(bool sameGeneration, int dataKinds)
{
  CXmlReader& reader = m_document.Reader();
  m_document.InitCommsCounters(0);
  // A comment or instruction before the root is no section.
  while (reader.GetValidElementName().empty())
    m_document.XmlReadNodeUIUpdate();
  const int depth = reader.GetDepth();
  m_document.XmlReadNodeUIUpdate();
  // Content lies deeper than the root, so still being at the root's depth after one step means the
  // root is empty. No family has been begun yet, so none needs ending.
  if (reader.GetDepth() == depth)
    return 0;

  std::vector<IXmlSectionFamily*> begun;
  DocumentEnd end(begun);
  while (reader.GetDepth() != depth) {
    // Only direct children count as sections. With the root at depth 0, an element at depth 2 is
    // ignored even if it bears a section's name.
    if (reader.GetDepth() == depth + 1) {
      const std::string name = reader.GetValidElementName();
      const DataFileSectionDef* def = name.empty() ? nullptr : FindDataFileSection(name);
      if (def != nullptr && !def->passedOver && Selected(*def, dataKinds)) {
        const int result = ReadSection(*def, name, sameGeneration, begun);
        // Leaving here skips Complete(), so the families already begun are told that the document
        // was abandoned.
        if (result != 0)
          return result;
      }
    }
    m_document.XmlReadNodeUIUpdate();
  }
  end.Complete();
  return 0;
}

std::vector<std::string> RootSectionNames(const char* path)
{
  std::vector<std::string> names;
  CXmlReader reader;
  if (path == nullptr || !reader.Open(path, "UTF-8", 0))
    return names;
  int rootDepth = -1;
  // Uses a reader of its own, so the document's reader keeps its place. Any result but kNodeRead
  // ends the loop, and the names found up to then are returned.
  while (reader.ReadNextNode() == CXmlReader::kNodeRead) {
    const std::string name = reader.GetValidElementName();
    if (name.empty())
      continue;
    if (rootDepth < 0)
      rootDepth = reader.GetDepth();
    else if (reader.GetDepth() == rootDepth + 1)
      names.push_back(name);
  }
  reader.Close();
  return names;
}

bool CXmlDataFile::HoldsSectionWithoutFamily(const char* path) const
{
  for (const std::string& name : RootSectionNames(path)) {
    const DataFileSectionDef* def = FindDataFileSection(name);
    // Skips what ReadSection would never refuse for want of a family: unknown names, passed-over
    // sections, those without a data kind and the document family's own.
    if (def == nullptr || def->passedOver || def->dataKind == 0 || def->owner == FamilySlot::System)
      continue;
    if (dynamic_cast<IXmlSectionFamily*>(FamilyOf(*def)) == nullptr)
      return true;
  }
  return false;
}

} // namespace sysxml
