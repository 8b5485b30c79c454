// The family base's XML data files: the root header, and the load, save,
// receive and send frames around the families' own section readers and
// writers.
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUFile.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace {

// libxml2 parser options of a data file load: recover and substitute nothing
// the reader refuses anyway (its safety rules remove what does not apply).
constexpr int kLoadOptions = 3;

std::string ApplicationName() { return QCoreApplication::applicationName().toStdString(); }

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// "v<major>.<minor>.<build>" from the program's version ("7.0.12" or
// "7, 0, 12, 0"); empty when the program names none.
// The parts of a version text between runs of '.', ',' and white space.
QStringList VersionParts(const QString& version)
{
  QStringList parts;
  qsizetype start = 0;
  // Runs one step past the last character, so the end of the text closes the final part as a
  // separator would.
  for (qsizetype i = 0; i <= version.size(); ++i) {
    const bool separator = i == version.size() || version[i] == u'.' || version[i] == u',' || version[i] == u' ' ||
                           version[i] == u'\t' || version[i] == u'\n' || version[i] == u'\v' || version[i] == u'\f' ||
                           version[i] == u'\r';
    if (!separator)
      continue;
    // Separators that follow each other give no empty part: in "7, 0" the comma at index 1 closes
    // "7", and the space at index 2 finds start already there and adds nothing.
    if (i > start)
      parts.append(version.mid(start, i - start));
    start = i + 1;
  }
  return parts;
}

// Takes at most three leading numbers and fills the rest with zeros: "7, 0, 12, 0" gives "v7.0.12"
// and "7.1" gives "v7.1.0". The first part that is not a whole number ends the scan, so "7.1b.3"
// gives "v7.0.0".
std::string ProgramVersionText()
{
  // Split by hand: a pattern compiled for every document's header cost more
  // than a small document's whole writing.
  const QStringList parts = VersionParts(QCoreApplication::applicationVersion());
  int numbers[3] = {0, 0, 0};
  int found = 0;
  for (const QString& part : parts) {
    if (found == 3)
      break;
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok)
      break;
    numbers[found++] = value;
  }
  if (found == 0)
    return {};
  // Large enough for any input: three ints of up to 11 characters, the "v", two dots and the
  // terminator need 37.
  char text[48];
  std::snprintf(text, sizeof text, "v%d.%d.%d", numbers[0], numbers[1], numbers[2]);
  return text;
}

std::string CreateDateText()
{
  const std::tm local = CDCUFile::HeaderClockTime();
  char text[32];
  std::strftime(text, sizeof text, "%d-%m-%y %H:%M", &local);
  return text;
}

// Shares a family's open reader or writer with the other families of its
// converter while it lives (only for the families that need it).
class SharedHandle {
public:
  // m_attached records whether the family asked for sharing, so the destructor detaches only what
  // was attached here, also when an exception leaves the scope.
  SharedHandle(CHostbase& family, bool reader) : m_family(family), m_reader(reader)
  {
    if (m_family.INeedSharedData()) {
      m_family.AttachToOther(m_reader, true);
      m_attached = true;
    }
  }
  ~SharedHandle()
  {
    if (m_attached)
      m_family.AttachToOther(m_reader, false);
  }
  SharedHandle(const SharedHandle&) = delete;
  SharedHandle& operator=(const SharedHandle&) = delete;

private:
  CHostbase& m_family;
  bool m_reader;
  bool m_attached = false;
};

} // namespace

// Leaves the root element open, so what the families write next lands inside it. The attributes
// have to come before any child element.
void CHostbase::XmlSetupFileRootHeader(BYTE letter, const char* source)
{
  const std::string from = source != nullptr ? source : "";
  std::string fileSource = from;
  // The version in brackets belongs to whoever gave the data: the program's own when the source is
  // this application, otherwise the connected scale's. A program without a version gets no
  // brackets.
  if (!SameTextIgnoringCase(from, ApplicationName())) {
    fileSource = from + " (" + GetConnectedScaleVersionString() + ")";
  } else {
    const std::string version = ProgramVersionText();
    if (!version.empty())
      fileSource = from + " (" + version + ")";
  }

  m_writer.SetIndent(true);
  m_writer.StartDocument(nullptr, "UTF-8", "no");
  m_writer.StartElementNS(nullptr, xmlRootStr, xmlNameSpaceURIStr);
  m_writer.Attribute(xmlFileSourceStr, fileSource.c_str(), nullptr);
  m_writer.Attribute(xmlCreateDateStr, CreateDateText().c_str(), nullptr);
  m_writer.Attribute(xmlVersionStr, GetConvVersionString(VERTYPE_VERSION).c_str(), nullptr);
  m_writer.Attribute(xmlProtocolStr, GetConvVersionString(VERTYPE_PROTOCOL).c_str(), nullptr);
  m_writer.Attribute(xmlFileTypeStr, CXmlWriter::GetXmlFileType(static_cast<char>(letter)), nullptr);
  m_writer.Attribute(xmlFamilyNameStr, GetProdName().c_str(), nullptr);
  const CConv_00001* owner = GetOwner();
  const std::string language = owner ? owner->DocumentLanguage() : CXmlWriter::GetLanguageString();
  m_writer.Attribute(xmlLangTagStr, language.c_str(), nullptr);
}

int CHostbase::XmlFileToInternalData()
{
  SharedHandle shared(*this, true);
  // With the downgrade flag the file is of this generation.
  return GetDowngrade() ? LoadFile() : ConvertFile();
}

// The result is 0 on either branch and the save frame does not look at it; a failure in the
// writing has to arrive there as an exception.
int CHostbase::XmlInternalDataToFile()
{
  SharedHandle shared(*this, false);
  if (GetDowngrade())
    DowngradeSave();
  else
    UpgradeSave();
  return 0;
}

void CHostbase::XmlUIUpdate()
{
  if (!m_uiPacer.Due())
    return;
  ProcessMessage();
  UpdateProgressBar();
  QueryUserQuit();
}

// Running out of nodes is an error here, because the caller still expects one. The exception ends
// the whole load or send, whose frame turns it into a result code.
void CHostbase::XmlReadNodeUIUpdate()
{
  if (m_reader.ReadNextNode() != CXmlReader::kNodeRead)
    AfxThrowXmlException(CXmlException::kNoFurtherNode);
  // The countdown is a member, so it runs on across the separate read loops of the sections. The
  // user interface gets its turn once in kNodesPerUIUpdate nodes, and the pacer in XmlUIUpdate may
  // still skip that turn.
  if (--m_nodesToUIUpdate > 0)
    return;
  m_nodesToUIUpdate = kNodesPerUIUpdate;
  XmlUIUpdate();
}

// Turns exceptions into results: an XML failure becomes kLoadDataError and a cancel kCancelled,
// whatever the cause the cancel carries. Otherwise the result is that of the family's own load.
int CHostbase::XmlOpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, bool downgrade)
{
  SetDowngrade(downgrade ? 1 : 0);
  SetProgress(progress);
  int result;
  try {
    // During a pass in memory the image replaces the file. Only the file branch refuses a null
    // path.
    const bool opened = m_passImage != nullptr ? m_reader.OpenImage(m_passImage->xml, path, kLoadOptions)
                                               : path != nullptr && m_reader.Open(path, "UTF-8", kLoadOptions);
    if (!opened)
      AfxThrowXmlException(CXmlException::kFileOpenFailed);
    if (m_reader.ReadNextNode() != CXmlReader::kNodeRead)
      AfxThrowXmlException(CXmlException::kNoFurtherNode);
    result = XmlFileToInternalData();
  } catch (const CXmlException&) {
    result = kLoadDataError;
  } catch (const CCancelException&) {
    result = kCancelled;
  }
  // Reached after success and after either caught exception, even when opening failed and nothing
  // was shared. The other families must let go of the reader before it closes.
  AttachToOther(true, false);
  m_reader.Close();
  return result;
}

// True means the document was written and closed without error. An XML failure also sets the
// converter's error; a cancel returns false and leaves that error as it was.
bool CHostbase::XmlOpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, bool downgrade)
{
  SetDowngrade(downgrade ? 1 : 0);
  SetProgress(progress);
  bool saved = false;
  try {
    const bool opened = m_passImage != nullptr ? m_writer.OpenImage(m_passImage->xml)
                                               : path != nullptr && m_writer.Open(path);
    if (!opened)
      AfxThrowXmlException(CXmlException::kFileOpenFailed);
    const BYTE letter = m_owner != nullptr ? m_owner->GetFileTypeLetter() : static_cast<BYTE>(GetFileType());
    XmlSetupFileRootHeader(letter, ApplicationName().c_str());
    XmlInternalDataToFile();
    m_writer.EndElement();
    // Before the close, so no other family still holds the writer when it goes.
    AttachToOther(false, false);
    // Only a document written whole takes the place of the file.
    if (!m_writer.Close())
      AfxThrowXmlException(CXmlException::kWriteFailed);
    saved = true;
  } catch (const CXmlException&) {
    if (m_owner != nullptr)
      m_owner->SetError(-11);
  } catch (const CCancelException&) {
  }
  AttachToOther(false, false);
  // Covers a failed Close as well, since saved is set only after it succeeds.
  if (!saved)
    m_writer.Discard();
  return saved;
}

// Receives from the host straight into a new document. The byte order is taken from the link
// first, because the families' receive code runs under it.
int CHostbase::XmlOnHostReceiveAll(CHComms* comms, const char* path)
{
  if (comms != nullptr)
    SetOutputEndian(comms->GetTargetEndian());
  SetComms(comms);
  int result;
  try {
    if (path == nullptr || !m_writer.Open(path))
      AfxThrowXmlException(CXmlException::kFileOpenFailed);
    const BYTE letter = m_owner != nullptr ? m_owner->GetFileTypeLetter() : static_cast<BYTE>(GetFileType());
    XmlSetupFileRootHeader(letter, GetHostSourceName().c_str());
    {
      // The inner scope ends the sharing before the writer is closed below.
      SharedHandle shared(*this, false);
      result = ReceiveAllData(-1);
    }
    // A failed receive leaves the file that was there.
    if (result == 0 && !m_writer.Close())
      AfxThrowXmlException(CXmlException::kWriteFailed);
  } catch (const CXmlException&) {
    result = kHostUnsupported;
  } catch (const CCancelException& e) {
    // The exception brings the host result with it: a link lost in HostCommsSend arrives here as
    // CHComms::kConnectionLost.
    result = e.m_hostMsg;
  }
  AttachToOther(false, false);
  // Still open here when the receive returned an error or threw before the close; the partial
  // document is then dropped.
  if (m_writer.IsOpen())
    m_writer.Discard();
  return result;
}

// Mirrors the receive with the reader in place of the writer. A file that cannot be opened, has no
// first node or breaks off while being read gives kHostUnsupported.
int CHostbase::XmlOnHostSendAll(CHComms* comms, const char* path)
{
  if (comms != nullptr)
    SetOutputEndian(comms->GetTargetEndian());
  SetComms(comms);
  int result;
  try {
    if (path == nullptr || !m_reader.Open(path, nullptr, 0))
      AfxThrowXmlException(CXmlException::kFileOpenFailed);
    if (m_reader.ReadNextNode() != CXmlReader::kNodeRead)
      AfxThrowXmlException(CXmlException::kNoFurtherNode);
    SharedHandle shared(*this, true);
    result = SendAllData();
  } catch (const CXmlException&) {
    result = kHostUnsupported;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  AttachToOther(true, false);
  m_reader.Close();
  return result;
}

// Chooses the frame by the file's format: 0 is a database, 1 an XML document, and other values are
// refused before the link is touched. The qualified call goes to the base's database send even
// where a family overrides OnHostSendAll.
int CHostbase::XmlOrDatabaseOnHostSendAll(CHComms* comms, const char* path)
{
  switch (VersionIsNewXmlFormat(path)) {
  case 0:
    return CHostbase::OnHostSendAll(comms, path);
  case 1:
    return XmlOnHostSendAll(comms, path);
  default:
    return kHostUnsupported;
  }
}
