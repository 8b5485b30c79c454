// The label-format family's XML generations: files through the data-file
// frame and the LabelFile section, and host table 29 to and from them.
#include "convert/label/FormatXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/FormatXmlSection.h"
#include "convert/layout/BinaryCodec.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlNames.h"

#include <string>
#include <utility>

namespace {

// Moves label formats between the bucket, XML data files and host table 29. Reading hands the
// object to the data-file frame as its section family; sections gather in m_pending, and
// XmlEndDocument stores them in the bucket only if the document was complete. Receiving asks the
// scale for one number after another and then writes the section, stopping early when this test
// finds the link lost; sending loads the file first and then sends the bucket's formats until one
// fails. CFMT_P7100 reuses all this and changes only how files are opened, converted and saved
// downward.
bool LinkIsLost(int result)
{
  return result == CHComms::kNoValidReply || CHComms::IsCriticalFailure(result);
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CFMT_P7000, CFMT_P5200)

CFMT_P7000::CFMT_P7000() = default;

int CFMT_P7000::Generation() const
{
  return gen::kP7000;
}

// The flag has opposite senses in the two open methods: here it marks a file of this generation,
// while in OpenFileToSaveTo it asks for the generation below.
int CFMT_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade)
    return XmlOpenFileToLoadFrom(path, progress, true);
  return CFMT_P5200::OpenFileToLoadFrom(path, progress, downgrade);
}

int CFMT_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The generation below keeps its formats in a database file.
  if (downgrade)
    return CFMT_P5200::OpenFileToSaveTo(path, progress, downgrade);
  return XmlOpenFileToSaveTo(path, progress, false) ? 1 : 0;
}

int CFMT_P7000::LoadFile()
{
  return ReadXmlFile(false);
}

// convert is turned round for the frame, which is told whether the file is of the same generation.
// The frame object lives only for this call, so what outlasts it is in the bucket.
int CFMT_P7000::ReadXmlFile(bool convert)
{
  sysxml::CXmlDataFile file(*this);
  file.SetSectionFamily(sysxml::DataFileSection::Label, this);
  return file.ReadSections(!convert, CConv_00001::kDataKindFormats);
}

void CFMT_P7000::UpgradeSave()
{
  XmlSaveLabelFile();
}

void CFMT_P7000::XmlSaveLabelFile()
{
  labelfmt::WriteLabelFile(Writer(), Formats(), MaxLabelFormats(), [this] { XmlUIUpdate(); });
}

void CFMT_P7000::XmlLoadLabelFile(FormatBucket& formats)
{
  // The limit is passed as a BYTE because format numbers are bytes, so MaxLabelFormats has to stay
  // within 255.
  labelfmt::ReadLabelFile(Reader(), formats, static_cast<BYTE>(MaxLabelFormats()),
                          [this] { XmlReadNodeUIUpdate(); });
}

void CFMT_P7000::XmlBeginDocument()
{
  // Drops what an earlier, unfinished document may have left, so that it cannot mix with this one.
  m_pending.clear();
}

int CFMT_P7000::XmlLoadSection(const std::string& element, bool)
{
  // Elements other than LabelFile are passed over and still give 0. Several LabelFile sections add
  // up in m_pending, where a later format replaces an earlier one of the same number.
  if (element == xmlLabelFileStr)
    XmlLoadLabelFile(m_pending);
  return 0;
}

void CFMT_P7000::XmlEndDocument(bool complete)
{
  // An incomplete document leaves the bucket as it was; its pending formats are dropped below.
  if (complete)
    for (auto& entry : m_pending)
      if (entry.second)
        Store(std::move(entry.second));
  m_pending.clear();
}

std::string CFMT_P7000::PassFormOf(int written, bool saving) const
{
  if (written < gen::kP7000)
    return CFMT_P5200::PassFormOf(written, saving);
  // The highest number is part of the text because the reader holds numbers to it: with a maximum
  // of 99 the form is "LabelFile 99", and a generation with another maximum gets another form.
  return "LabelFile " + std::to_string(MaxLabelFormats());
}

bool CFMT_P7000::ProjectDataOf(CHostbase& before, bool)
{
  // Only an XML source that also writes an XML generation can be projected; false is returned
  // before anything is stored.
  const auto* source = dynamic_cast<const CFMT_P7000*>(&before);
  if (source == nullptr || source->GetWriteGeneration() < gen::kP7000)
    return false;
  // A local bucket takes the projection, so a refusal halfway leaves this object's formats
  // untouched.
  FormatBucket read;
  if (!labelfmt::ProjectLabelFile(source->Formats(), source->MaxLabelFormats(), read,
                                  static_cast<BYTE>(MaxLabelFormats())))
    return false;
  // As the end of a document read whole stores what it read.
  for (auto& entry : read)
    if (entry.second)
      Store(std::move(entry.second));
  return true;
}

// ---- The host link -------------------------------------------------------------------

char CFMT_P7000::LinkByteOrder() const
{
  return static_cast<char>(GetComms() != nullptr ? GetComms()->GetTargetEndian() : GetOutputEndian());
}

int CFMT_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CFMT_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

int CFMT_P7000::ReceiveAllData(int)
{
  const int highest = MaxLabelFormats();
  const char order = LinkByteOrder();
  const auto cvn = static_cast<WORD>(GetLabelFormatCVN());
  InitSendBuffer(static_cast<int>(labelfmt::kQuerySize));
  InitCommsCounters(highest);
  int result = 0;
  // The highest number is asked for too: a maximum of 99 makes 100 queries. The counter is an int,
  // so a maximum of 255 still ends the loop.
  for (int number = 0; number <= highest; ++number) {
    SendBuffer()[labelfmt::kNumberAt] = static_cast<BYTE>(number);
    result = HostCommsSend(cvn, labelfmt::kFormatTable, 'Q', labelfmt::kReplyData, 1, true);
    // A reply that AddFromHost does not take counts as a short reply, but the loop goes on, and
    // the next number's result overwrites this one.
    if (result == 0 && !AddFromHost(ReplyBuffer(), order))
      result = kHostShortReply;
    // A scale that stopped answering answers no later format either.
    if (LinkIsLost(result))
      break;
  }
  // Runs after a failure or a lost link as well, so the formats that did arrive are written.
  UpgradeSave();
  return result;
}

int CFMT_P7000::SendAllData()
{
  // If the file cannot be loaded, its result is returned and nothing is sent.
  const int loaded = LoadFile();
  if (loaded != 0)
    return loaded;
  return SetLabelFiles();
}

int CFMT_P7000::SetLabelFiles()
{
  const int highest = MaxLabelFormats();
  const char order = LinkByteOrder();
  int result = 0;
  for (const auto& entry : Formats()) {
    // Tested before the next format, so the failing result is returned and later formats are not
    // sent.
    if (result != 0)
      break;
    const CLabel* label = entry.second.get();
    if (label == nullptr || label->m_nNumber > highest)
      continue;
    // The buffer is set up again for every format, at the full 918 bytes, before the record is
    // packed into it.
    InitSendBuffer(static_cast<int>(labelfmt::kRecordSize));
    reclayout::PackRecord(labelfmt::FormatLayout(), LabelDesignerToScaleFormat(*label), GetWriteGeneration(), order,
                          std::span<BYTE>(SendBuffer()));
    if (GetComms() != nullptr)
      GetComms()->SetWaitTimeout(labelfmt::kReplyTimeoutMs);
    result = HostCommsSend(static_cast<WORD>(GetLabelFormatCVN()), labelfmt::kFormatTable, 'U', 0, 1, true);
  }
  return result;
}

// ---- P7100 -------------------------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CFMT_P7100, CFMT_P7000)

CFMT_P7100::CFMT_P7100() = default;

int CFMT_P7100::Generation() const
{
  return gen::kP7100;
}

int CFMT_P7100::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CFMT_P7100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

int CFMT_P7100::ConvertFile()
{
  // LoadFile passes false here; true has the same sections read as a file of the generation
  // before.
  return ReadXmlFile(true);
}

void CFMT_P7100::DowngradeSave()
{
  UpgradeSave();
}
