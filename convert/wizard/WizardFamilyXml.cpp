// The wizard-data family's XML generations, P7000 and P7100: the WizardFile
// section, and host table 17 between such a file and a scale.
#include "convert/wizard/WizardFamily.h"

#include "convert/framework/Conv.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/XmlCodec.h"
#include "convert/layout/XmlProjection.h"
#include "core/host/HComms.h"

#include <optional>
#include <string_view>

using reclayout::RecordSize;

TZ_IMPLEMENT_DYNCREATE(CWIZ_P7000, CWIZ_P6100)

CWIZ_P7000::CWIZ_P7000() = default;

int CWIZ_P7000::Generation() const
{
  return wizard::kGenP7000;
}

int CWIZ_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CWIZ_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

// Only a downgrade starts from this generation's XML. Otherwise the file is an older one to
// convert, and CHostbase's loader is called by name, past any version in the classes between.
int CWIZ_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade)
    return XmlOpenFileToLoadFrom(path, progress, true);
  return CHostbase::OpenFileToLoadFrom(path, progress, downgrade);
}

int CWIZ_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The generation below is a database generation (P6400, the 132-byte record).
  if (downgrade)
    return SaveDatabaseFile(path, progress, downgrade);
  return XmlOpenFileToSaveTo(path, progress, false) ? 1 : 0;
}

int CWIZ_P7000::LoadFile()
{
  return ReadXmlFile(false);
}

// Answers only for maxAssignments, the limit the layout names for the network node; other names,
// or an object with no owner, get no value. The function keeps this object's pointer, so it must
// not be called after the object is gone.
reclayout::Limits CWIZ_P7000::XmlReadLimits() const
{
  return [this](std::string_view name) -> std::optional<ULONGLONG> {
    if (name == "maxAssignments" && GetOwner() != nullptr)
      return GetOwner()->Limits().maxAssignments;
    return std::nullopt;
  };
}

// LoadFile passes false and P7100's ConvertFile true; the flag picks the generation to read as and
// is handed on to FinishRead.
int CWIZ_P7000::ReadXmlFile(bool convert)
{
  // Read into a copy: a document that breaks off changes nothing.
  WIZARD_VALUES read = Values();
  const int generation = GetReadGeneration(convert);
  reclayout::ReadXmlSections(Reader(), wizard::WizardLayout(), read, generation, XmlReadLimits(),
                             [this] { XmlReadNodeUIUpdate(); });
  FinishRead(read, generation, convert);
  Values() = read;
  return 0;
}

// Takes the values straight from the previous object instead of writing and parsing XML. Each
// false return comes before Values() is touched, so the caller can still go through the text.
bool CWIZ_P7000::ProjectDataOf(CHostbase& before, bool convert)
{
  const auto* source = dynamic_cast<const CWIZ_P7000*>(&before);
  // The write generation is checked besides the type because a P7000 object that is downgrading
  // writes a database row, not a section.
  const int generation = GetReadGeneration(convert);
  // The section is written and read in one layout generation, or only the text tells.
  if (source == nullptr || before.GetWriteGeneration() < wizard::kGenP7000 ||
      source->WriteLayoutGeneration() != generation)
    return false;
  const reclayout::XmlProjection& section =
    reclayout::XmlProjection::Shared(wizard::WizardLayout(), generation, XmlReadLimits());
  if (!section.Usable())
    return false;
  // Same sequence as ReadXmlFile, with the projection in place of the reader; keep the two in step
  // so both routes end in the same values.
  WIZARD_VALUES read = Values();
  section.Project(source->ValuesToWrite(), read);
  FinishRead(read, generation, convert);
  Values() = read;
  return true;
}

void CWIZ_P7000::WriteXmlSection()
{
  reclayout::WriteXmlSection(Writer(), wizard::WizardLayout(), ValuesToWrite(), WriteLayoutGeneration());
}

void CWIZ_P7000::UpgradeSave()
{
  WriteXmlSection();
}

// Unlike the database version, the reply is unpacked into Values() and then written as XML.
int CWIZ_P7000::ReceiveAllData(int)
{
  const int generation = GetDataGeneration();
  const std::size_t recordSize = RecordSize(wizard::WizardLayout(), generation);
  InitSendBuffer(kCommandHeaderSize);
  InitCommsCounters(1);
  // The expected length leaves out the header: 132 - 21 = 111 bytes for this record.
  int result = HostCommsSend(static_cast<WORD>(GetWizardDataCVN()), wizard::kWizardTable, 'Q',
                             static_cast<long>(recordSize) - kCommandHeaderSize, 0, true);
  if (result == 0 && !reclayout::UnpackRecord(wizard::WizardLayout(), ReplyBuffer(), Values(), generation,
                                              static_cast<char>(GetOutputEndian())))
    result = kHostShortReply;
  // The section is written in every case, from unchanged values on a failure.
  UpgradeSave();
  return result;
}

int CWIZ_P7000::SendAllData()
{
  const int result = LoadFile();
  if (result != 0)
    return result;
  return SendWizardData();
}

// The buffer is sized for the whole record, header place included, and packed from Values(), which
// SendAllData has just filled from the file.
int CWIZ_P7000::SendWizardData()
{
  const int generation = GetDataGeneration();
  InitSendBuffer(static_cast<int>(RecordSize(wizard::WizardLayout(), generation)));
  reclayout::PackRecord(wizard::WizardLayout(), Values(), generation, static_cast<char>(GetOutputEndian()),
                        SendBuffer());
  if (GetComms() != nullptr)
    GetComms()->SetWaitTimeout(wizard::kReplyTimeoutMs);
  const int result = HostCommsSend(static_cast<WORD>(GetWizardDataCVN()), wizard::kWizardTable, 'U', 0, 0, true);
  if (result != 0)
    return result;

  // The scale took the data: it starts again to use them.
  InitSendBuffer(kCommandHeaderSize + 1);
  SendBuffer()[kCommandHeaderSize] = wizard::kRebootData;
  if (GetComms() != nullptr) {
    GetComms()->SetPacketRetries(wizard::kRebootPacketRetries);
    GetComms()->SetWaitTimeout(wizard::kReplyTimeoutMs);
  }
  // The result is dropped on purpose of the return below: the data has been accepted, so a failed
  // restart message does not make the send fail.
  HostCommsSend(wizard::kRebootCVN, wizard::kRebootCommand, 'U', 0, 0, false);
  return 0;
}

TZ_IMPLEMENT_DYNCREATE(CWIZ_P7100, CWIZ_P7000)

CWIZ_P7100::CWIZ_P7100() = default;

int CWIZ_P7100::Generation() const
{
  return wizard::kGenP7100;
}

// The generation below P7100 is XML too, so conversion and downgrade both use the XML reader,
// unlike in P7000.
int CWIZ_P7100::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CWIZ_P7100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

int CWIZ_P7100::ConvertFile()
{
  return ReadXmlFile(true);
}

// Needed because the inherited version fills a recordset row. The section is the same call as for
// an upgrade; WriteLayoutGeneration() selects the older layout.
void CWIZ_P7100::DowngradeSave()
{
  WriteXmlSection();
}
