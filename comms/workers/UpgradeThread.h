// A per-scale worker: a thread with its own event loop that runs the long
// jobs with one scale, one at a time: host-protocol transfers of data kinds,
// identifying the scale and upgrading its boot loader and application, and
// backing up and restoring its data. The window that starts it posts job
// messages (WorkerMessages.h); the worker answers with status records
// (THREAD_STATUS_DATA by WM_COPYDATA, sent) and, for host jobs, with one
// posted WM_HOST_FINAL_STATUS.
//
// Life: constructed suspended on the creator's thread; SetLocalData (or the
// host-only setters); ResumeThread starts the thread, whose first act is
// InitInstance; jobs; WM_QUIT_THREAD ends the loop after ExitInstance; the
// creator waits for the end (WaitForThreadEnd) and deletes the object.
// Sockets, links and timers are made and destroyed on the worker's thread.
//
// Threads: only PostThreadMessage, StopDCU, RemoveHostFile, the setters before
// ResumeThread and the getters after a job's final report come from the
// creator's thread. Every wait is bounded: the reply timer bounds the scale's
// replies, the host link its own waits, and StopDCU its wait for the worker.
#pragma once
#include "TzComms_export.h"
#include "comms/link/DCUBase.h"
#include "comms/socket/DCUSocket.h"
#include "comms/workers/BackupSet.h"
#include "comms/workers/ThreadStatus.h"
#include "comms/workers/WorkerMessages.h"
#include "convert/framework/NetFileStat.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/types/WinTypes.h"
#include "platform/waits/AutoResetEvent.h"

#include <QObject>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CDaoThreadInit;
class CFileConvert;
class CHComms;
class QThread;
class QTimer;

class TZCOMMS_EXPORT CUpgradeThread : public QObject, public IDCUSocketReader, public IDCUOwnerThread {
public:
  // Timer ids.
  static constexpr UINT kProgressTimer = 1;
  static constexpr UINT kReplyTimer = 1001;
  static constexpr UINT kProgressPeriodMs = 10;
  // Ticks of the reply timer before a reply is overdue, and of the progress
  // timer between two "alive" records.
  static constexpr int kReplyTicks = 100;
  static constexpr int kProgressTicks = 100;
  static constexpr int kDefaultTftpSpeed = 12000;
  static constexpr int kDefaultResponseTime = 30;
  static constexpr int kDefaultDataRetries = 6;
  // How long a status record may wait for the window, and StopDCU for the worker.
  static constexpr DWORD kStatusSendBoundMs = 30000;
  static constexpr DWORD kStopBoundMs = 10000;
  static constexpr int kExitCode = 0xDEAD;

  CUpgradeThread();
  ~CUpgradeThread() override;
  CUpgradeThread(const CUpgradeThread&) = delete;
  CUpgradeThread& operator=(const CUpgradeThread&) = delete;

  // ---- Creator's side -----------------------------------------------------
  void SetLocalData(const THREAD_IP_DATA* data);
  void SetHostOnly(bool hostOnly) { m_hostOnly = hostOnly; }
  void SetNotifyWindow(QObject* window);
  void SetKeepUpdate(int keepUpdate) { m_keepUpdate = keepUpdate; }
  void SetAddress(const std::string& address) { m_address = address; }
  void SetVersionIndex(int index) { m_versionIndex = index; }
  void SetScaleType(int type) { m_scaleType = type; }
  void SetHostDataFile(const std::string& path) { m_hostDataFile = path; }
  const std::string& GetHostDataFile() const { return m_hostDataFile; }
  // Save/load types of system receives (-1: all).
  void SetSaveLoadTypes(int types) { m_saveLoadTypes = types; }
  // Starts the thread (the suspended thread resumed).
  bool ResumeThread();
  // Posts a job message to the worker; false once the thread has ended.
  bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // True when the thread has ended within the time.
  bool WaitForThreadEnd(DWORD ms);
  bool IsRunning() const;
  int GetExitCode() const { return m_exitCode.load(); }
  // Stops a running job from the creator's thread: the stop is handled on the
  // worker, and the caller waits for it (bounded) while its events go on.
  void StopDCU();
  // Deletes the host data file; errors are ignored.
  void RemoveHostFile();
  // The per-table results of the last host job; read after its final status.
  const CommsErrorMap& GetResultMap() const { return m_resultMap; }
  CommsErrorMap& GetResultMap() { return m_resultMap; }

  // ---- State (for the creator after a report, and for tests) -------------
  const std::string& GetAddress() const { return m_address; }
  int GetVersionIndex() const { return m_versionIndex; }
  int GetScaleType() const { return m_scaleType; }
  int GetLinkKind() const { return m_linkKind; }
  UPHASE GetPhase() const { return m_phase.load(); }
  const std::string& GetVersionText() const { return m_versionText; }
  const std::string& GetSoftwareVersion() const { return m_softwareVersion; }
  const std::string& GetMachineBackupName() const { return m_macName; }
  const std::string& GetSystemBackupName() const { return m_sisName; }
  const std::string& GetWizardBackupName() const { return m_aodName; }
  const std::string& GetAppBackupName() const { return m_appName; }
  const std::string& GetBootBackupName() const { return m_bttName; }
  DWORD GetAppSize() const { return m_appSize; }
  DWORD GetBootSize() const { return m_bootSize; }
  int GetTftpSpeed() const { return m_tftpSpeed; }
  UINT GetResponsePeriod() const { return m_responsePeriod; }
  int GetPacketRetries() const { return m_packetRetries; }
  // Whether the worker still holds a block link or a running reply timer.
  bool HasBlockLink() const { return m_blockLink != nullptr; }
  bool IsReplyTimerRunning() const { return m_replyTimerId != 0; }

  // ---- The worker's own (its thread) --------------------------------------
  LRESULT SendStatusToProcess(USTAT status, const char* text);
  void SendSuccessStatusToApp();
  void SendFailedStatusToApp(const char* text);
  void SendWindowMsgToApp(const char* text);
  void PostFinalHostStatus(int result);
  void CloseConnectSuccess();
  void ReportError(THREAD_ERROR error, UPHASE phase);
  int SendMsgToScale(CDCUSocket* socket, const char* command, const char* first, const char* second,
                     UINT period);
  void StartTimer(UINT which, UINT period, UINT periodic);
  int StopTimer(UINT& id);
  void ThreadTimer(UINT id);
  void LogStatus(const std::string& text, const char* file, int line);
  void LogMsg(const char* text);

  // Chunks from the worker's sockets (IDCUSocketReader) and the block link's
  // notifications (IDCUOwnerThread).
  void ProcessPendingRead(const BYTE* data, UINT count, std::string& peer, UINT& port) override;
  void ConnectionEnded(std::string& peer, UINT& port) override;
  void OnDCUMessage(UINT code, LPARAM value) override;
  QObject* GetDCUMessageReceiver() override { return this; }

  // ---- Host jobs -----------------------------------------------------------
  int ConnectToHost(CHComms& link);
  std::unique_ptr<CFileConvert> HostConnectForBackup(CHComms& link);
  void HandleHostMessage(UINT job, WPARAM socket, LPARAM argument);
  void OnHostCancelTransfer();

  // ---- Identification and firmware -----------------------------------------
  void OnConnectToScale();
  void OnUpdateBoot();
  void OnUpdateApp();
  void ProgramBoot();
  void ProgramApp();
  void OnReconnect(UPHASE phase);
  void OnWarmBoot();

  // ---- Backup and restore ----------------------------------------------------
  void OnBackupData();
  void BackupDCUData();
  int HostBackup(const std::string& file, CHComms* link, int kind);
  void OnRestoreData(qintptr socket);
  bool SetupConnection();
  void RestoreDCUData();
  int HostRestore(const std::string& file, CHComms* link, int kind);
  bool CheckBackupFiles();
  void SetConversionOptions(CFileConvert* facade);
  int OpenSerialPort();

protected:
  bool event(QEvent* event) override;
  BOOL InitInstance();
  int ExitInstance();
  void OnQuitThread();
  // A fixed pause of the jobs, shortened by the wait setting.
  DWORD ScaledPause(DWORD ms) const;
  // The reply timer's ticks before a reply is overdue, after the wait setting.
  int ReplyTicks() const;

private:
  // The queue's own step that only drops links given up earlier.
  static constexpr UINT kDropRetiredLinks = 0;
  static constexpr UINT kIdentifyStep = 1;
  // Ends the thread for a quit met while a reply was being handled.
  static constexpr UINT kFinishQuitStep = 2;

  void Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  std::unique_ptr<CHComms> MakeHostLink(qintptr handle);
  // A job that serves the queue through its waits: a quit meanwhile ends the
  // thread only when the job has returned.
  void BeginBusy();
  void EndBusy();
  // Gives the block link up; it is destroyed from the queue, never inside its
  // own handling further up the stack.
  void DropBlockLinkLater();
  // Queues the next step after a block-link file (code 5 or 6).
  void PostContinue(UINT code);
  void RunNextStep(UINT code);
  // The last socket error of the scale sockets (the system's number).
  int LastSocketError() const;
  // Whether the host data file suits the scale, or the user sends it anyway.
  bool FileMatchesScale();
  void HandleStop();
  void FinishQuit();
  void ReportSocketFailures();
  // Takes a reply chunk by phase (identification and firmware).
  void TakeReply(bool fromCommandSocket);
  // Identification after the version reply, from the queue.
  void Identify();
  bool ConnectCommandSocket();
  bool ConnectVersionSocket();
  void CloseScaleSockets();
  // The next block-link step after a file, from the worker's queue.
  void ContinueAfterFile(UINT code);
  void StartBlockBackupFile(UPHASE next, const std::string& file, long code);
  void FinishRestore();
  // A backup receives each file beside its place (CBackupSet) and puts the
  // set in place only when every file is whole; on failure the parts go and
  // the previous set stays whole. False when the set could not be put in place.
  bool PlaceBackupSet();
  void DiscardPartialBackup();
  // Ends a host backup or restore of the set: a table the scale refused is
  // data missing, so the job fails and names the tables.
  void EndHostSetJob(int result, UPHASE ended, THREAD_ERROR failure);
  // Brings a file of the set to the scale's generation in tempName; 0 when
  // that failed (the failure is reported). fileScaleType: the file's.
  int PrepareRestoreFile(const std::string& file, const std::string& tempName, int& fileScaleType);
  void RemoveTempFiles();
  void HostBackupSet();
  // A job with status records begins: it will report once.
  void BeginJob();
  // Sends a failure record and logs it, without the once-per-job check.
  void SendFailure(const char* text);
  int TransferWaitPeriod(DWORD imageSize) const;
  // The TFTP name a scale is given for a file of the PC: staged into the TFTP
  // server's folder; empty (and the failure reported) when there is none.
  std::string StagedName(const std::string& path, UPHASE phase);
  std::string PutName(const std::string& backupPath, UPHASE phase);
  bool TakePutFile(UPHASE phase);

  // State, in the order the system keeps it.
  std::string m_hostDataFile;
  bool m_hostOnly = false;
  std::string m_address;
  QObject* m_notifyWindow = nullptr;
  int m_versionIndex = -1;
  int m_keepUpdate = 0;
  qintptr m_hostSocketHandle = -1;
  CommsErrorMap m_resultMap;
  int m_saveLoadTypes = -1;
  CFileConvert* m_currentFacade = nullptr;
  bool m_hostCancelled = false; // the running host job was asked to stop
  DWORD m_cvnSpecifics = 0;
  int m_tftpSpeed = kDefaultTftpSpeed;
  UINT m_responsePeriod = kDefaultResponseTime * 10;
  int m_packetRetries = kDefaultDataRetries;
  int m_waitPercent = 100;
  int m_scaleType = 0;
  std::atomic<bool> m_quitting{false};
  std::array<std::string, 3> m_tempNames;
  std::string m_baseName;
  int m_linkKind = kLinkUnknown;
  std::string m_versionText;
  std::string m_softwareVersion;
  int m_saveFirst = 0;
  DWORD m_appSize = 0;
  DWORD m_bootSize = 0;
  std::string m_bootPath;
  std::string m_appPath;
  std::string m_macName;
  std::string m_sisName;
  std::string m_aodName;
  std::string m_appName;
  std::string m_bttName;
  UINT m_progressTimerId = 0;
  std::atomic<UPHASE> m_phase{UPHASE_IDLE};
  UINT m_replyTimerId = 0;
  std::string m_backupFolder;
  std::string m_backupTarget;         // the set's file a backup receives
  CBackupSet m_backupSet;             // the files of the set received so far
  std::unique_ptr<CDCUSocket> m_commandSocket;
  std::unique_ptr<CDCUSocket> m_versionSocket;
  std::unique_ptr<CHComms> m_hostLink;
  std::unique_ptr<CDCUBase> m_blockLink;
  std::unique_ptr<THREAD_STATUS_DATA> m_replyRecord;
  std::unique_ptr<THREAD_STATUS_DATA> m_statusRecord;
  std::unique_ptr<CDaoThreadInit> m_daoInit;

  // The stand-ins' own.
  std::unique_ptr<QThread> m_thread;
  QTimer* m_progressTimer = nullptr; // children of this object, on its thread
  QTimer* m_replyTimer = nullptr;
  std::string m_putStagedName;       // what the scale was told to put
  int m_jobDepth = 0;                // a host job runs (its waits serve the queue)
  bool m_quitPending = false;
  std::atomic<int> m_exitCode{0};
  std::atomic<bool> m_threadEnding{false};
  CAppMessageTarget m_notifyTarget;  // the notify window, safe from this thread
  std::vector<std::unique_ptr<CDCUBase>> m_retiredLinks;
  std::size_t m_replyLength = 0;      // bytes of the reply record's text
  std::string m_identifyReply;        // the version reply being identified
  int m_lastSocketError = 0;
  bool m_jobReported = false;
  unsigned m_timerStarts = 0;         // counts starts and stops of either timer         // the running job has sent its final record
  CAutoResetEvent m_stopHandled;
};
