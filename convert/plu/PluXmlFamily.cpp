// The PLU family's XML generations: files through the data-file frame and
// the product section.
#include "convert/plu/PluXmlFamily.h"

#include "convert/plu/PluXmlSection.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/xml/XmlNames.h"

#include <utility>

// Loads and saves PLU records as XML data files. A load runs from ReadXmlFile to XmlLoadSection,
// which gathers records in m_pending, and on to XmlEndDocument, which moves them into the bucket
// only for a complete document. A save runs through SaveXmlFile, while UpgradeSave writes the
// product section and leaves the number of dropped records in m_leftOutOnSave for the message.
// CPLU_P7000 still hands one direction of the downgrade flag to its database base class;
// CPLU_P7100 and its descendants stay with XML for both.
std::string plu::LeftOutOnSaveText(int leftOut)
{
  return std::to_string(leftOut) +
         " PLU records were left out: the older data generation cannot sell them in their trading mode.";
}

TZ_IMPLEMENT_DYNCREATE(CPLU_P7000, CPLU_P6000)

CPLU_P7000::CPLU_P7000() = default;

int CPLU_P7000::Generation() const
{
  return gen::kP7000;
}

int CPLU_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The flag has opposite effects in the two directions: set, it selects XML here but the database
  // file in OpenFileToSaveTo.
  if (downgrade)
    return XmlOpenFileToLoadFrom(path, progress, true);
  return CPLU_P6000::OpenFileToLoadFrom(path, progress, downgrade);
}

int CPLU_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The generation below keeps its PLUs in a database file.
  if (downgrade)
    return CPLU_P6000::OpenFileToSaveTo(path, progress, downgrade);
  return SaveXmlFile(path, progress, false);
}

int CPLU_P7000::SaveXmlFile(const char* path, CGradProgressCtrl* progress, bool downgrade)
{
  // UpgradeSave fills this count; clearing it first keeps the number of an earlier save from
  // outliving a save that fails before its section is written.
  m_leftOutOnSave = 0;
  const bool saved = XmlOpenFileToSaveTo(path, progress, downgrade);
  if (saved && m_leftOutOnSave > 0)
    TzMessageBox(plu::LeftOutOnSaveText(m_leftOutOnSave), TZ_MB_OK | TZ_MB_ICONWARNING);
  return saved ? 1 : 0;
}

int CPLU_P7000::LoadFile()
{
  return ReadXmlFile(false);
}

int CPLU_P7000::ReadXmlFile(bool convert)
{
  sysxml::CXmlDataFile file(*this);
  // Registering this object makes XmlBeginDocument, XmlLoadSection and XmlEndDocument the
  // receivers of the product section.
  file.SetSectionFamily(sysxml::DataFileSection::Product, this);
  // ReadSections takes the opposite sense of convert: true asks for a file of this handler's own
  // generation.
  return file.ReadSections(!convert, CConv_00001::kDataKindPLU);
}

void CPLU_P7000::UpgradeSave()
{
  m_leftOutOnSave = plu::CProductXmlSection(*this).Write(*GetPLUBucket());
}

void CPLU_P7000::XmlBeginDocument()
{
  m_pending.clear();
}

int CPLU_P7000::XmlLoadSection(const std::string& element, bool sameGeneration)
{
  if (element != xmlProductFileStr)
    return 0;
  // Numbers met twice in one document are refused, never merged: the
  // records of a document go into the bucket only when it was read whole.
  plu::CProductXmlSection section(*this);
  // All product sections of a document share m_pending, so a number repeated in a later section
  // still meets the first one.
  if (section.Read(m_pending, !sameGeneration))
    return 0;
  TzMessageBox("The PLU data cannot be loaded: the file holds " + section.Failure() +
                 ". Nothing was loaded.",
               TZ_MB_OK | TZ_MB_ICONSTOP);
  return kLoadDataError;
}

void CPLU_P7000::XmlEndDocument(bool complete)
{
  if (complete)
    for (auto& entry : m_pending)
      Store(std::move(entry.second));
  // Store has taken the records out of the entries, and after an incomplete document they must not
  // reach the next load.
  m_pending.clear();
}

int CPLU_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CPLU_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

TZ_IMPLEMENT_DYNCREATE(CPLU_P7100, CPLU_P7000)

CPLU_P7100::CPLU_P7100() = default;

int CPLU_P7100::Generation() const
{
  return gen::kP7100;
}

int CPLU_P7100::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CPLU_P7100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveXmlFile(path, progress, downgrade != 0);
}

int CPLU_P7100::ConvertFile()
{
  return ReadXmlFile(true);
}

void CPLU_P7100::DowngradeSave()
{
  // What is written follows the downgrade flag.
  UpgradeSave();
}

// The generation number is the only thing such a class adds; tables and steps are selected by it.
#define TZ_IMPLEMENT_PLU_XML_CLASS(class_name, base_class_name, generation)                            \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

TZ_IMPLEMENT_PLU_XML_CLASS(CPLU_P7200, CPLU_P7100, gen::kP7200)
TZ_IMPLEMENT_PLU_XML_CLASS(CPLU_P7300, CPLU_P7200, gen::kP7300)
TZ_IMPLEMENT_PLU_XML_CLASS(CPLU_P7501, CPLU_P7300, gen::kP7501)
TZ_IMPLEMENT_PLU_XML_CLASS(CPLU_P7600, CPLU_P7501, gen::kP7600)
TZ_IMPLEMENT_PLU_XML_CLASS(CPLU_P7700, CPLU_P7600, gen::kP7700)
