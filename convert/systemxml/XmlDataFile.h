// The frame of an XML data file (P7000 on): one root element whose children
// are sections, one per data kind. Writing a whole file puts the sections out
// in a fixed order, each as the converter's data-kind flags select it;
// reading hands each section of the root to the family that owns it and
// passes over the totals section and names it does not know.
//
// The frame serves the family that holds the document (the system-data
// family for a whole file, or a family that loads its own file alone). The
// document family's own sections (system, traceability, nutrient, e-mail
// alert) are plugged in by that family; the others belong to the families
// of the document family's converter, and a family the converter lacks
// simply has no section. A family reads its sections of a shared document
// through IXmlSectionFamily and writes them through its UpgradeSave or
// DowngradeSave.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Conv.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CHostbase;

namespace sysxml {

// The sections of a data file, in the order a whole file is written.
enum class DataFileSection : int {
  Product,
  System,
  Traceability,
  Nutrient,
  Logo,
  Label,
  EmailAlert,
  Keyboard,
  Machine,
  Totals,
  Count
};

struct DataFileSectionDef {
  DataFileSection section;
  const char* element;
  // The converter's data-kind flag that selects the section when a whole
  // file is written and read; 0: never written by the frame, read only by a
  // reader of every kind.
  int dataKind;
  // The family that reads and writes it: FamilySlot::System, the document
  // family's own.
  FamilySlot owner;
  // Recognised and always passed over.
  bool passedOver;
};

// The element names of the root's children of the document at path, in
// order; empty when it cannot be read.
TZ418CNV_EXPORT std::vector<std::string> RootSectionNames(const char* path);

// Every section, in writing order.
TZ418CNV_EXPORT std::span<const DataFileSectionDef> DataFileSections();
// The section of a root child's name; null for a name no section has.
TZ418CNV_EXPORT const DataFileSectionDef* FindDataFileSection(std::string_view element);

// The largest day offset of a sell-by date of kind: 999 for kinds 1 and 2,
// 23 for kind 3, 0 for any other.
TZ418CNV_EXPORT WORD GetMaxDateOffset(BYTE kind);

// What a family offers to read its sections of a shared document.
class TZ418CNV_EXPORT IXmlSectionFamily {
public:
  virtual ~IXmlSectionFamily();
  // A document is about to hand the family its first section.
  virtual void XmlBeginDocument() {}
  // The reader stands on the start element of one of the family's sections
  // (element names it): reads it and leaves the reader on its end node.
  // sameGeneration: the document is of the family's own generation, else of
  // the one before. 0, or a failure that abandons the document.
  virtual int XmlLoadSection(const std::string& element, bool sameGeneration) = 0;
  // The document was read whole (complete) or abandoned: the family keeps
  // or drops what its sections gave it.
  virtual void XmlEndDocument(bool complete) { (void)complete; }
};

class TZ418CNV_EXPORT CXmlDataFile {
public:
  // older: write the form of the generation before.
  using SectionWriter = std::function<void(bool older)>;
  // 0, or a failure that abandons the document.
  using SectionReader = std::function<int(bool sameGeneration)>;

  // document: the family whose reader or writer holds the file; its
  // converter gives the other families.
  explicit CXmlDataFile(CHostbase& document);

  // The document family's own sections: a section without a writer is not
  // written, one without a reader is passed over.
  void SetOwnSection(DataFileSection section, SectionWriter write, SectionReader read);
  // The family that takes a section instead of the converter's one (a
  // family that loads its own file binds itself).
  void SetSectionFamily(DataFileSection section, CHostbase* family);

  // Into the open root element: each section of the table whose data kind
  // flags holds, in the table's order; another family's through its
  // UpgradeSave (older: DowngradeSave), which writes into the document's
  // writer once the framework shares it. A family that is absent writes
  // nothing.
  void WriteSections(int flags, bool older);

  // The reader stands on the root element (or before it): each child
  // section that dataKinds selects goes to its family, which reads it
  // whole; other children are passed over. Leaves the reader on the root's
  // end node. 0, or the first failure of a section (the document is then
  // abandoned and the reader stays where the failure left it). Reading
  // steps through the document family's XmlReadNodeUIUpdate, so a cancel or
  // a file that breaks off throws.
  int ReadSections(bool sameGeneration, int dataKinds = CConv_00001::kAllDataKinds);

  // True when the document family's converter has no family for a section
  // of another family's (label formats, logos, keyboards) that the
  // document at path holds: loading or sending it would lose that section.
  // A file that cannot be read holds none.
  bool HoldsSectionWithoutFamily(const char* path) const;

private:
  struct Own {
    SectionWriter write;
    SectionReader read;
  };
  CHostbase* FamilyOf(const DataFileSectionDef& def) const;
  int ReadSection(const DataFileSectionDef& def, const std::string& element, bool sameGeneration,
                  std::vector<IXmlSectionFamily*>& begun);

  CHostbase& m_document;
  std::array<Own, static_cast<std::size_t>(DataFileSection::Count)> m_own{};
  std::array<CHostbase*, static_cast<std::size_t>(DataFileSection::Count)> m_bound{};
};

} // namespace sysxml
