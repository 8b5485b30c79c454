// The multi-scale upgrade: one worker per scale, a connection check of every
// scale, then for each scale the jobs data backup, boot-loader update,
// application update and data restore, one scale after another or all at
// once (gang), with the state of every job of every scale in a grid.
//
// Every scale ends with a final state (its chain completes, a job fails, or
// the upgrade is stopped), and the upgrade is complete when every scale has
// one. Cancel asks first; a scale whose flash memory is being programmed is
// left to finish before the dialog closes. Workers are stopped with a bound
// and a worker whose thread will not end is never freed.
#pragma once
#include "comms/workers/ThreadStatus.h"
#include "platform/types/WinTypes.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CUpdateWizSheet;
class CUpgradeGrid;
class CUpgradeThread;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
struct COPYDATASTRUCT;

// One scale's worker and the last record it sent.
struct THREAD_STATUS {
  CUpgradeThread* pThread = nullptr;
  std::string strIP;
  int nPhase = 0;
  int nStatus = 0;
  int nDataLink = 2;
  // Ours: the connection check answered, the scale's chain ended, a job runs.
  bool bChecked = false;
  bool bEnded = false;
  bool bJobRunning = false;
  bool bChecking = false;  // its connection check has not reported yet
};

class CUpgradeDlg : public QDialog {
  Q_OBJECT
public:
  enum Mode { kIdle = 0, kChecking = 1, kUpgrading = 4 };
  // Waits for one worker to end when stopping.
  static constexpr DWORD kStopWaitMs = 15000;

  explicit CUpgradeDlg(CUpdateWizSheet* sheet);
  ~CUpgradeDlg() override;

  // Runs the dialog; it ends only through Cancel (QDialog::Rejected).
  int DoModal();
  BOOL OnInitDialog();
  void OnStartUpgrade();
  void OnClearWindow();
  // Cancel: asks unless finished; stops the workers (a flash in progress is
  // let finish first) and closes.
  void OnCancel();
  // A worker's status record; TRUE when handled.
  BOOL OnCopyData(const COPYDATASTRUCT* block);

  // The grid column of a worker phase; 0 for none.
  static int PhaseColumn(int phase);
  int FindRow(const std::string& address) const;

  // State, for the wizard and tests.
  int ScalesPresent() const { return m_nScalesPresent; }
  int IsFinished() const { return m_bFinished; }
  bool IsCancelled() const { return m_byCancelled != 0; }
  int GetMode() const { return m_nMode; }
  // True while Cancel waits for a flash in progress.
  bool IsClosing() const { return m_closing; }
  CUpgradeGrid* Grid() const { return m_grid; }
  QPlainTextEdit* LogEdit() const { return m_log; }
  QPushButton* StartButton() const { return m_start; }
  QPushButton* CancelButton() const { return m_cancel; }
  // The worker of an address, or null.
  CUpgradeThread* WorkerOf(const std::string& address) const;
  std::size_t WorkerCount() const { return m_statusMap.size(); }
  // Workers whose threads would not end yet: kept until they do, never freed while they run.
  static std::size_t AbandonedWorkerCount();

protected:
  bool event(QEvent* event) override;
  void reject() override;

private:
  void InitGrid();
  bool CreateWorkers();
  void StopWorkers();
  void ConnectAll();
  bool EvaluateConnections();
  void OnJobStatus(THREAD_STATUS& entry, int row);
  void StartBackup(THREAD_STATUS& entry, int row);
  void StartBootUpdate(THREAD_STATUS& entry, int row);
  void StartAppUpdate(THREAD_STATUS& entry, int row);
  void StartRestore(THREAD_STATUS& entry, int row);
  void NextScale();
  void FlashCell(int column, int row);

  // Ours.
  THREAD_STATUS* EntryOfRow(int row);
  void Post(THREAD_STATUS& entry, UINT job, WPARAM wParam = 0);
  void BackupCounted(int row);
  void ScaleEnded(THREAD_STATUS& entry, int row);
  void EndUpgrade();
  void SkipRest(int row, int fromColumn);
  void AppendLog(const QString& text);
  void SetTitle(const char* key, UINT id);
  void CloseAsCancel();
  void FinishClosingWhenFlashed();
  int ScaleCount() const;

  int m_nScalesPresent = 0;
  int m_bFinished = 0;
  std::map<DWORD, std::unique_ptr<THREAD_STATUS>> m_statusMap;
  QPushButton* m_start = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_clear = nullptr;
  QPlainTextEdit* m_log = nullptr;
  CUpgradeGrid* m_grid = nullptr;
  BYTE m_byCancelled = 0;
  int m_nCurrentRow = 0;
  int m_nPending = 0;
  int m_nReplies = 0;
  int m_nMode = kIdle;
  CUpdateWizSheet* m_pSheet;
  QTreeWidget* m_pScaleTree;
  std::unique_ptr<THREAD_STATUS_DATA> m_pStatus;

  bool m_initialised = false;
  bool m_stopping = false;  // records are not taken while workers stop
  bool m_ended = false;     // the upgrade ended: records mark cells only
  bool m_closing = false;   // Cancel waits for flashes in progress
};
