#include "keyboard/filemanager/FileManagerModel.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/FilePaths.h"
#include "core/datafile/ReportScaleAndFile.h"
#include "core/host/HComms.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "core/app/AppCore.h"
#include "platform/vertz418/VersionTables.h"
#include "keyboard/filemanager/TransferReasons.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

std::string Text(int category, const char* key, UINT id) { return GetLangString(category, key, id); }
std::string Failed() { return Text(4, "failed", 6061); }
std::string FailedBecause(const std::string& reason) { return reason.empty() ? Failed() : Failed() + " - " + reason; }

} // namespace

IFileManagerFrame::~IFileManagerFrame() = default;
IFileManagerDocs::~IFileManagerDocs() = default;
IFileManagerConverter::~IFileManagerConverter() = default;
IFileManagerComms::~IFileManagerComms() = default;

CFileManagerModel::CFileManagerModel(bool send, DATATYPE type, IFileManagerFrame& frame, IFileManagerDocs& docs,
                                     IFileManagerConverter& converter, IFileManagerComms& comms, QObject* parent)
  : QObject(parent), m_send(send), m_type(type), m_frame(frame), m_docs(docs), m_converter(converter),
    m_comms(comms), m_medium(frame.Medium()), m_linkMode(m_medium), m_currentScaleIP(frame.CurrentScaleIP()),
    m_endian(RegGetFileOutputEndian())
{
  m_frame.StopBackups();
  if (m_send && !m_frame.DataFileName().empty())
    m_type = DATA_ALL;
  for (const DataKind& kind : DataKinds())
    if (kind.key)
      m_rows.push_back({kind.type});
  const bool all = m_type == DATA_ALL || !m_send;
  m_rows.front().checked = all;
  HandleListCheckboxes(all);
  m_watch = new CTransferWatch(this);
  connect(m_watch, &CTransferWatch::Expired, this, [this](CTransferWatch::Expiry why) { OnWatchExpired(why); });
  m_progressTimer = new QTimer(this);
  connect(m_progressTimer, &QTimer::timeout, this, [this] { ShowTransferProgress(); });
  m_comms.SetEvents(this);
}

CFileManagerModel::~CFileManagerModel()
{
  m_converter.Stop();
  m_comms.SetEvents(nullptr);
  m_comms.EndTransfer();
  RemoveTempFile();
  m_frame.StartBackups();
}

// ---- Data-kind list ----------------------------------------------------------------------

void CFileManagerModel::HandleListCheckboxes(bool allChecked)
{
  for (size_t i = 1; i < m_rows.size(); ++i) {
    Row& row = m_rows[i];
    row.checked = allChecked || row.type == m_type || (m_send && m_docs.HasChanged(row.type));
    row.enabled = !allChecked;
  }
}

void CFileManagerModel::SetRowChecked(int row, bool checked)
{
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !m_rows[row].enabled)
    return;
  m_rows[row].checked = checked;
  if (row == 0)
    HandleListCheckboxes(checked);
}

int CFileManagerModel::GetSingleCheckedType() const
{
  for (const Row& row : m_rows)
    if (row.checked)
      return row.type;
  return DATA_NONE;
}

bool CFileManagerModel::MoreThanOneType() const
{
  int count = 0;
  for (const Row& row : m_rows)
    if (row.checked && (row.type == DATA_ALL || ++count > 1))
      return true;
  return false;
}

unsigned CFileManagerModel::GetDataSelectedPattern() const
{
  unsigned flags = 0;
  for (const Row& row : m_rows)
    if (row.checked)
      flags |= FindDataKind(row.type)->flag;
  return flags;
}

bool CFileManagerModel::AllDataRequired() const { return m_type == DATA_ALL || !m_send; }

int CFileManagerModel::GetTransferType() const { return MoreThanOneType() ? DATA_ALL : GetSingleCheckedType(); }

int CFileManagerModel::GetVersionStartIndex() const
{
  switch (m_type) {
  case DATA_NUTRITION: return 14;
  case DATA_EMAIL: return 17;
  case DATA_KEYBOARDS: return 18;
  default: return GetFirstVersionIndex(RegGetScaleType());
  }
}

// ---- Scale grid ------------------------------------------------------------------------------

void CFileManagerModel::SetScales(const std::vector<std::string>& ips)
{
  m_scales.clear();
  for (const std::string& ip : ips)
    m_scales.push_back({ip, {}});
  m_current = 0;
}

std::string CFileManagerModel::GetCurrentIP() const
{
  return m_current < m_scales.size() ? m_scales[m_current].ip : std::string();
}

void CFileManagerModel::SetStatusText(const std::string& text)
{
  if (m_current >= m_scales.size() || m_scales[m_current].status == text)
    return;
  m_scales[m_current].status = text;
  Q_EMIT StatusChanged(static_cast<int>(m_current));
}

void CFileManagerModel::ClearAllStatusText()
{
  // Every row, the last one too: a new run starts with no old outcome.
  for (size_t i = 0; i < m_scales.size(); ++i)
    if (!m_scales[i].status.empty()) {
      m_scales[i].status.clear();
      Q_EMIT StatusChanged(static_cast<int>(i));
    }
}

void CFileManagerModel::InitForSendReceive()
{
  ClearAllStatusText();
  m_current = 0;
  SetProgress(0, {});
}

void CFileManagerModel::SetBusy(bool busy)
{
  m_busy = busy;
  Q_EMIT ControlsEnabled(!busy);
}

void CFileManagerModel::SetProgress(int position, const std::string& text)
{
  m_progress = position;
  m_progressText = text;
  Q_EMIT ProgressChanged();
}

void CFileManagerModel::RemoveTempFile()
{
  if (m_tempFile && !m_file.empty())
    QFile::remove(QString::fromStdString(m_file));
  m_tempFile = false;
}

// ---- Editor data and conversion -----------------------------------------------------------

void CFileManagerModel::GetCurrentVersionAndScaleType(int& versionIndex, int& scaleType) const
{
  const int type = GetTransferType();
  if (type == DATA_NONE) {
    scaleType = RegGetScaleType();
    versionIndex = RegGetEditorVersionIndex(scaleType);
    return;
  }
  if (type != DATA_CARCASS)
    m_docs.EditorGeneration(type, versionIndex, scaleType);
}

int CFileManagerModel::GatherKind(int type, unsigned& available)
{
  const DataKind* kind = FindDataKind(type);
  if (!kind || type == DATA_CARCASS)
    return 0;
  const int count = m_docs.Gather(type, m_choice);
  if (count > 0)
    available |= kind->flag;
  return count;
}

int CFileManagerModel::ConvertEditorData(std::string& path, int editorVersion, int editorScaleType,
                                         int targetVersion, int targetScaleType, bool overwrite)
{
  unsigned requested = 0;
  unsigned available = 0;
  int kinds = 0;
  for (const Row& row : m_rows) {
    if (!row.checked || !row.enabled)
      continue;
    if (row.type == DATA_ALL) {
      for (const DataKind& kind : DataKinds())
        if (kind.type != DATA_ALL)
          GatherKind(kind.type, available);
      requested = kAllDataRequest;
      kinds = 2;
      break;
    }
    GatherKind(row.type, available);
    requested |= FindDataKind(row.type)->flag;
    ++kinds;
  }
  const unsigned flags = requested & available;
  if (flags == 0)
    return -10;
  if (path.empty()) {
    if (!CreateTempName(path))
      return -5;
    m_tempFile = true;
  }
  SetStatusText(Text(8, "convertDataFiles", 6450));
  ConvertJob job;
  job.path = path;
  job.flags = flags;
  job.fileType = static_cast<char>(kinds > 1 ? 'S' : FileTypeOfFlags(flags));
  job.editorVersion = editorVersion;
  job.editorScaleType = editorScaleType;
  job.targetVersion = targetVersion;
  job.targetScaleType = targetScaleType;
  job.endian = m_endian;
  job.overwrite = overwrite;
  const int result = m_converter.Convert(job, m_docs);
  if (result != 0)
    return result;
  m_lastFileType = job.fileType;
  m_transferSize = QFileInfo(QString::fromStdString(path)).size();
  return 0;
}

bool CFileManagerModel::SaveFile(const std::string& path, int filterIndex, int targetVersion, int targetScaleType)
{
  if (m_type == DATA_KEYBOARDS && filterIndex == kXmlKeyboardFilter) {
    // The XML save tells success by true; only a written file is loaded.
    if (m_docs.SaveKeyboardsXml(path))
      m_frame.LoadDataFile(path, false);
    return true;
  }
  int editorVersion = 0;
  int editorScaleType = 0;
  GetCurrentVersionAndScaleType(editorVersion, editorScaleType);
  std::string target = path;
  const int result = ConvertEditorData(target, editorVersion, editorScaleType, targetVersion, targetScaleType, true);
  if (result != 0) {
    TzMessageBox(GetErrorString(result), TZ_MB_OK | TZ_MB_ICONSTOP);
    return true;
  }
  if (m_lastFileType == 'S')
    WriteProfileString(kSettingsSection, kDataFileEntry, target);
  m_frame.LoadDataFile(target, false);
  return true;
}

bool CFileManagerModel::LoadFile() { return m_frame.LoadDataFile(std::string(), false); }

std::string CFileManagerModel::GetErrorString(int code) const
{
  switch (code) {
  case -13: return Text(3, "remoteCommandError", 5566);
  case -12: return Text(3, "probsWithPort", 5574);
  case -10: return Text(30, "noData", 9010);
  case -6: return m_converter.ErrorText();
  case -5: return Text(3, "probsWithFile", 6451);
  case -4: return Text(4, "notSupported", 6020);
  case -3: return Text(3, "unsupportedVersion", 5525);
  case -2: return Text(3, "incompatibleQHN", 6452);
  case -1: return Text(3, "incompatibleHNQ", 6453);
  default: return "Un-referenced Message String";
  }
}

// ---- Transfers -------------------------------------------------------------------------------

void CFileManagerModel::SetWatchdogPeriod(int ms)
{
  CTransferWatch::Bounds bounds = m_watch->GetBounds();
  bounds.watchdogMs = ms;
  m_watch->SetBounds(bounds);
}

int CFileManagerModel::GetVersionIndexAndEndian(const std::string& ip, ScaleVersion& version)
{
  if (m_medium == kLinkSerial || m_scales.empty())
    return -4;
  SetStatusText(Text(4, "connecting", 6449));
  version = m_comms.QueryVersion(ip);
  if (version.index < 0)
    return version.index;
  m_endian = version.endian;
  m_scaleType = version.scaleType;
  m_linkMode = version.host ? kLinkHost : kLinkTcp;
  return version.index;
}

std::string CFileManagerModel::VersionFailure(const ScaleVersion& version) const
{
  if (version.index == -14)
    return transferreason::ConnectionFailed(version.socketError);
  if (version.index == -4)
    return GetErrorString(-4);
  // A scale that took the connection and said nothing is not one of an
  // unknown version.
  return version.answered ? GetErrorString(-3) : transferreason::NoAnswer();
}

void CFileManagerModel::OnSend()
{
  InitForSendReceive();
  if (GetCurrentIP().empty())
    return;
  m_cancelRequested = false;
  SetBusy(true);
  OnHostFinalStatus(-1, -1);
}

int CFileManagerModel::OnHostFinalStatus(int result, int extra)
{
  m_watch->Stop();
  m_progressTimer->stop();
  m_progressSeen = false;
  if (!m_send)
    return EndReceive(result, extra);
  if (!(result == -1 && extra == -1) && !JudgeScale(result, extra)) {
    EndRun();
    return 1;
  }
  return ServeScales();
}

int CFileManagerModel::ServeScales()
{
  for (;;) {
    const std::string ip = GetCurrentIP();
    if (ip.empty() || m_cancelRequested) {
      EndRun();
      return 1;
    }
    Q_EMIT CurrentRowChanged(static_cast<int>(m_current));
    std::string reason;
    const int sent = SendGridIP(reason);
    if (sent == 0)
      return 0;
    FinishScale();
    if (sent == -14) {
      SetStatusText(Text(4, "skipped", 6064));
      ++m_current;
      continue;
    }
    if (sent == kRunCancelled || m_cancelRequested) {
      // Nothing went to this scale.
      SetStatusText({});
      EndRun();
      return 1;
    }
    if (sent == -10) {
      // Nothing to send to any scale: the run ends before this one was served.
      SetStatusText({});
      TzMessageBox(GetErrorString(-10), TZ_MB_OK | TZ_MB_ICONSTOP);
      EndRun();
      return 1;
    }
    SetStatusText(FailedBecause(reason));
    if (!PromptMoreScales(ip, reason)) {
      EndRun();
      return 1;
    }
  }
}

int CFileManagerModel::SendGridIP(std::string& reason)
{
  const std::string ip = GetCurrentIP();
  m_bytesDone = m_bytesShown = 0;
  m_hostDone = m_hostTotal = 0;
  m_boundReason.clear();
  ScaleVersion version;
  if (GetVersionIndexAndEndian(ip, version) < 0) {
    reason = VersionFailure(version);
    return m_cancelRequested ? kRunCancelled : kScaleFailed;
  }
  // The user may have cancelled while the scale was asked.
  if (m_cancelRequested)
    return kRunCancelled;
  return ConvertAndTransfer(ip, version, reason);
}

int CFileManagerModel::ConvertAndTransfer(const std::string& ip, const ScaleVersion& version, std::string& reason)
{
  int editorVersion = 0;
  int editorScaleType = 0;
  GetCurrentVersionAndScaleType(editorVersion, editorScaleType);
  if ((editorVersion != version.index || editorScaleType != version.scaleType)
      && ReportScaleAndFile(ip.c_str(), version.index, version.scaleType, nullptr, -1, -1) == TZ_IDNO)
    return -14;
  const DataKind* kind = FindDataKind(GetTransferType());
  if (!kind)
    return -10;
  RemoveTempFile();
  m_file.clear();
  const int converted = ConvertEditorData(m_file, editorVersion, editorScaleType, version.index, version.scaleType,
                                          false);
  if (converted == -10)
    return -10;
  if (converted != 0) {
    reason = StartFailure(converted);
    return kScaleFailed;
  }
  if (m_cancelRequested)
    return kRunCancelled;
  SetStatusText(Text(15, "sending", 6447));
  const int started = m_comms.StartSend(ip, version, *kind, m_file);
  if (started != 0) {
    reason = StartFailure(started);
    return kScaleFailed;
  }
  StartTransferWatch(version.host);
  return 0;
}

std::string CFileManagerModel::StartFailure(int code) const
{
  switch (code) {
  case -7:
  case -8:
    return m_comms.LastSocketError() != 0 ? transferreason::ConnectionFailed(m_comms.LastSocketError())
                                          : Text(4, "serverOffLine", 6128);
  default: return GetErrorString(code);
  }
}

void CFileManagerModel::StartTransferWatch(bool host)
{
  if (host)
    m_watch->StartHost();
  else
    m_watch->StartBlock();
}

bool CFileManagerModel::JudgeScale(int result, int extra)
{
  const std::string ip = GetCurrentIP();
  const std::string reason = m_linkMode == kLinkHost ? HostOutcome(result) : LinkOutcome(result, extra);
  const bool tableErrors = m_linkMode == kLinkHost && m_comms.FirstTableError() != 0;
  if (reason.empty()) {
    FinishScale();
    SetStatusText(Text(4, "complete", 6060));
    ++m_current;
    return true;
  }
  if (m_cancelRequested) {
    FinishScale();
    SetStatusText(CancelledStatus());
    return false;
  }
  SetStatusText(FailedBecause(reason));
  if (tableErrors) {
    TzMessageBox(Text(30, "notAllData", 9026), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    m_comms.ShowTableReport(ip);
  }
  FinishScale();
  return PromptMoreScales(ip, reason);
}

std::string CFileManagerModel::HostOutcome(int result)
{
  if (!m_boundReason.empty())
    return m_boundReason;
  if (const int refused = m_comms.FirstTableError(); refused != 0)
    return HostErrorMsg(refused);
  if (result == 0)
    return {};
  return transferreason::HostFailed(result, m_hostDone, m_hostTotal);
}

std::string CFileManagerModel::LinkOutcome(int result, int extra) const
{
  switch (result) {
  case 5:
  case 6:
  case 0: return {};
  case 9:
  case 10:
    return transferreason::LinkFailed(extra, m_bytesDone, static_cast<unsigned long long>(std::max(0LL, m_transferSize)));
  case kWatchdogResult: return HostErrorMsg(kWatchdogResult);
  default: return GetErrorString(result);
  }
}

bool CFileManagerModel::PromptMoreScales(const std::string& ip, const std::string& reason)
{
  // OK goes on with the next scale (the default); Cancel ends the run.
  const int answer = TzMessageBox(reason, ip, TZ_MB_OKCANCEL | TZ_MB_ICONWARNING | TZ_MB_DEFBUTTON1);
  if (answer == TZ_IDCANCEL)
    return false;
  ++m_current;
  return true;
}

std::string CFileManagerModel::CancelledStatus() const
{
  return PartlyTransferred() ? Text(4, "cancelledPartial", 6454) : std::string();
}

void CFileManagerModel::OnWatchExpired(CTransferWatch::Expiry why)
{
  switch (why) {
  case CTransferWatch::Expiry::Watchdog:
      // The whole file is with the scale, which checks it before it answers:
    // the link's own time for that answer decides.
    if (m_comms.AwaitingScaleAnswer())
      return;
    OnHostFinalStatus(kWatchdogResult, 0);
    return;
  case CTransferWatch::Expiry::HostSilent:
    m_boundReason = transferreason::NoAnswer();
    break;
  case CTransferWatch::Expiry::HostTooSlow:
    m_boundReason = transferreason::TooSlow(m_watch->Done(), m_watch->Total(), m_watch->TableSeconds());
    break;
  }
  // The job ends with its final status, which then carries the reason.
  m_comms.Cancel();
}

void CFileManagerModel::OnReceive()
{
  if (GetSingleCheckedType() == DATA_NONE)
    return;
  if (TzMessageBox(Text(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION) != TZ_IDYES)
    return;
  InitForSendReceive();
  const std::string ip = GetCurrentIP();
  if (ip.empty())
    return;
  m_cancelRequested = false;
  m_bytesDone = m_bytesShown = 0;
  m_hostDone = m_hostTotal = 0;
  m_boundReason.clear();
  m_transferSize = 0;
  Q_EMIT CurrentRowChanged(0);
  ScaleVersion version;
  const int index = GetVersionIndexAndEndian(ip, version);
  if (index < 0) {
    const std::string reason = VersionFailure(version);
    SetStatusText(FailedBecause(reason));
    TzMessageBox(reason, TZ_MB_OK | TZ_MB_ICONSTOP);
    return;
  }
  int result = -5;
  RemoveTempFile();
  if (CreateTempName(m_file)) {
    m_tempFile = true;
    const DataKind* kind = FindDataKind(GetTransferType());
    result = kind ? m_comms.StartReceive(ip, version, *kind, GetDataSelectedPattern(), m_file) : -10;
  }
  if (result == 0) {
    SetStatusText(Text(15, "receiving", 6448));
    SetBusy(true);
    StartTransferWatch(version.host);
    return;
  }
  m_comms.EndTransfer();
  RemoveTempFile();
  const std::string reason = StartFailure(result);
  SetStatusText(FailedBecause(reason));
  TzMessageBox(reason, TZ_MB_OK | TZ_MB_ICONSTOP);
}

int CFileManagerModel::EndReceive(int result, int extra)
{
  const bool received = result == 0 && (m_linkMode != kLinkHost || m_boundReason.empty());
  if (!received && m_cancelRequested) {
    SetStatusText(CancelledStatus());
    EndTransfer();
    return 1;
  }
  if (received) {
    SetStatusText(Text(8, "convertDataFiles", 6450));
    m_frame.LoadDataFile(m_file, true);
  } else {
    const std::string reason = m_linkMode == kLinkHost ? HostOutcome(result) : LinkOutcome(result, extra);
    SetStatusText(FailedBecause(reason));
    TzMessageBox(reason, TZ_MB_OK | TZ_MB_ICONSTOP);
  }
  EndTransfer();
  Q_EMIT Finished();
  return 1;
}

bool CFileManagerModel::OnCancel()
{
  if (!m_busy)
    return true;
  // Asked already: the transfer is stopping, and its end comes.
  if (m_cancelRequested)
    return false;
  if (TzMessageBox(Text(30, "cancelTransfer", 9011), TZ_MB_YESNO | TZ_MB_ICONQUESTION) != TZ_IDYES)
    return false;
  // The run may have ended while the question was open.
  if (!m_busy)
    return false;
  m_cancelRequested = true;
  m_converter.Stop();
  if (m_comms.TransferRunning())
    m_comms.Cancel();
  return false;
}

void CFileManagerModel::FinishScale()
{
  m_watch->Stop();
  m_progressTimer->stop();
  m_comms.EndTransfer();
  RemoveTempFile();
  SetProgress(0, {});
}

void CFileManagerModel::EndRun()
{
  FinishScale();
  m_cancelRequested = false;
  Q_EMIT CurrentRowChanged(-1);
  SetBusy(false);
}

void CFileManagerModel::EndTransfer()
{
  m_watch->Stop();
  m_progressTimer->stop();
  m_comms.EndTransfer();
  RemoveTempFile();
  SetProgress(0, {});
  m_cancelRequested = false;
  SetBusy(false);
}

void CFileManagerModel::ShowTransferProgress()
{
  if (m_bytesDone == m_bytesShown || m_bytesDone < 1)
    return;
  m_bytesShown = m_bytesDone;
  if (m_transferSize > 0) {
    const int percent =
      static_cast<int>(std::min<long long>(100, static_cast<long long>(m_bytesDone) * 100 / m_transferSize));
    SetProgress(percent, std::to_string(percent) + "%");
  } else {
    SetProgress(m_progress >= 100 ? 1 : m_progress + 1, std::to_string(m_bytesDone) + " " + Text(9, "charsReceived", 6706));
  }
}

// ---- Events of the connections ------------------------------------------------------------

void CFileManagerModel::OnFinalStatus(int result, int linkError) { OnHostFinalStatus(result, linkError); }

void CFileManagerModel::OnHostProgress(int done, int total, const std::string& command)
{
  m_progressSeen = true;
  m_hostDone = done;
  m_hostTotal = total;
  m_watch->HostProgress(done, total, command);
  if (total > 0)
    SetProgress(done * 100 / total, command);
  else
    SetProgress(m_progress >= 100 ? 0 : m_progress + 1, command);
}

void CFileManagerModel::OnLinkStep(int code, long value)
{
  switch (code) {
  case 2:
    SetStatusText(value == 17 ? Text(15, "sending", 6447) : Text(15, "receiving", 6448));
    m_watch->BlockProgress();
    m_progressTimer->start(kProgressMs);
    break;
  case 3:
  case 4:
    m_bytesDone = static_cast<unsigned long>(std::max(0L, value));
    m_watch->BlockProgress();
    if (!m_progressTimer->isActive())
      m_progressTimer->start(kProgressMs);
    break;
  default: break;
  }
}
