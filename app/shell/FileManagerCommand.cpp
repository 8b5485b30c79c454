#include "app/shell/FileManagerCommand.h"

#include "app/road/DataRoad.h"
#include "app/shell/MainFrame.h"
#include "core/app/AppCore.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/FileManagerModel.h"
#include "platform/prompt/UserPrompt.h"

namespace {

FileManagerPartsMaker& PartsMaker()
{
  static FileManagerPartsMaker maker;
  return maker;
}

} // namespace

int CFileManagerFrame::Medium() const { return m_frame.m_nMedia; }

std::string CFileManagerFrame::CurrentScaleIP() const { return m_frame.m_strScaleIP; }

std::string CFileManagerFrame::DataFileName() const { return m_frame.m_strDataFile; }

bool CFileManagerFrame::LoadDataFile(const std::string& path, bool received)
{
  CDataRoad* road = CDataRoad::Of(&m_frame);
  return road && road->OnLoadDataFile(path.empty() ? nullptr : path.c_str(), received) != 0;
}

void CFileManagerFrame::StopBackups()
{
  m_backupsWereOn = m_frame.m_backupTimer.IsTicking();
  m_frame.m_backupTimer.StopTicking();
}

void CFileManagerFrame::StartBackups()
{
  // Only a timer that ran before the file manager opened runs again.
  if (m_backupsWereOn)
    m_frame.m_backupTimer.StartTicking();
}

void SetFileManagerPartsMaker(FileManagerPartsMaker maker) { PartsMaker() = std::move(maker); }

int RunFileManager(CMainFrame& frame, bool send, DATATYPE type, const std::string& fileName)
{
  FileManagerParts parts = PartsMaker() ? PartsMaker()(frame) : FileManagerParts{};
  if (!parts.docs || !parts.converter) {
    TzMessageBox(GetLangString(4, "notSupported", 6020), TZ_MB_OK | TZ_MB_ICONSTOP);
    return 0;
  }
  std::unique_ptr<IFileManagerComms> comms = std::move(parts.comms);
  if (!comms)
    comms = std::make_unique<CFileManagerComms>();
  CFileManagerFrame frameSide(frame);
  CFileManagerModel model(send, type, frameSide, *parts.docs, *parts.converter, *comms);
  CFileManagerDlg dialog(model, fileName, &frame);
  return dialog.exec();
}
