// The data family base: virtual defaults, owner and sharing (see Hostbase.h).
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"

TZ_IMPLEMENT_DYNCREATE(CHostbase, CDCUFile)

CHostbase::CHostbase() = default;
CHostbase::~CHostbase() = default;

int CHostbase::OnHostReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostSendAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OpenFileToLoadFrom(const char*, CGradProgressCtrl*, int) { return kHostMissing; }
int CHostbase::BlobToInternalData(CFileSystem&, CGradProgressCtrl*, int) { return kHostMissing; }
void CHostbase::SetFileVersionAndTable(CDaoTableDef&) {}
int CHostbase::ReceiveAllData(int) { return kHostMissing; }
int CHostbase::ReceiveAllData(CHComms*, CFCRecordset*, int) { return kHostMissing; }
int CHostbase::SendAllData() { return kHostMissing; }
int CHostbase::SendAllData(CHComms*, CFileSystem&) { return kHostMissing; }
int CHostbase::DeleteData(CHComms*, int) { return kHostMissing; }
int CHostbase::XmlFileToInternalData() { return kHostMissing; }
int CHostbase::ConvertFile() { return kHostMissing; }
int CHostbase::LoadFile() { return kHostMissing; }
int CHostbase::XmlInternalDataToFile() { return kHostMissing; }
void CHostbase::UpgradeSave() {}
void CHostbase::DowngradeSave() {}
int CHostbase::OpenFileToSaveTo(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustCarcass(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustNutri(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustEmailAlerts(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenNutriFileToLoadFrom(const char*, CGradProgressCtrl*, int) { return kHostMissing; }
int CHostbase::OpenEmailFileToLoadFrom(const char*, CGradProgressCtrl*, int) { return kHostMissing; }
void CHostbase::LoadQSeriesBlock(QSeriesBlockKind, BYTE*, int, int) {}
int CHostbase::OnHostCarcassReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostCarcassSendAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostNutriReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostNutriSendAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostEmailAlertReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostEmailAlertSendAll(CHComms*, const char*) { return kHostMissing; }
void CHostbase::SetTotalsSelection(int, bool) {}

void* CHostbase::InitSendBuffer(int length)
{
  m_sendBuffer.assign(static_cast<std::size_t>(length > 0 ? length : 0), 0);
  InitCommsCounters(0);
  return m_sendBuffer.data();
}

void CHostbase::InitCommsCounters(int expected)
{
  m_transferCount = 0;
  m_expectedRecords = expected;
}

int CHostbase::HostCommsSend(WORD, WORD, BYTE, long, BYTE, bool) { return kHostMissing; }
int CHostbase::OnHostDeleteAll(CHComms*, int) { return kHostMissing; }
void CHostbase::SetHostParamsOther(CHComms*, QObject*, BYTE, int) {}
void CHostbase::AttachToOther(bool, bool) {}
bool CHostbase::INeedSharedData() const { return false; }
int CHostbase::VersionIsNewXmlFormat(const char*) { return 0; }
std::string CHostbase::GetConvVersionString(VERTYPE) const { return {}; }
std::string CHostbase::GetHostSourceName() const { return "Unknown"; }
void CHostbase::XmlSetupFileRootHeader(BYTE, const char*) {}
int CHostbase::XmlOpenFileToLoadFrom(const char*, CGradProgressCtrl*, bool) { return kLoadDataError; }
bool CHostbase::XmlOpenFileToSaveTo(const char*, CGradProgressCtrl*, bool) { return false; }
int CHostbase::XmlOnHostReceiveAll(CHComms*, const char*) { return kHostUnsupported; }
int CHostbase::XmlOnHostSendAll(CHComms*, const char*) { return kHostUnsupported; }
void CHostbase::XmlUIUpdate() {}
void CHostbase::XmlReadNodeUIUpdate() {}
void CHostbase::OpenNewTable(CDaoTableDef&, const char*, bool) {}
void CHostbase::OpenTableRead(CDaoTableDef&, const char*) {}
short CHostbase::RecordCommsError(WORD, int result) { return static_cast<short>(result); }

CFCRecordset& CHostbase::Row()
{
  if (!m_row)
    m_row = std::make_unique<CFCRecordset>(m_owner != nullptr ? &m_owner->FileSystem() : nullptr);
  return *m_row;
}

int CHostbase::StoreFMTData(const char*, CGradProgressCtrl*, int) { return 0; }

int CHostbase::GetOutputVersionIndex() const { return GetVersionIndex() - (GetDowngrade() ? 1 : 0); }

const char* QSeriesBlockKindName(QSeriesBlockKind) { return "?"; }
