// The modeless "File Transfer" dialog of every transfer with one scale:
//  - block-file mode: the main frame feeds it the progress of a block-file
//    transfer, and a data-type button becomes a remote request that the main
//    frame sends to the scale;
//  - host mode: the dialog owns one per-scale worker and runs one host job
//    on it; the worker reports progress and its result to the dialog;
//  - remote-command mode: host mode without a file, for one remote command.
// It ends a transfer by asking its owner (WM_DCU_MESSAGE codes 11 and 12),
// which destroys it. Cancel never closes it by itself.
#pragma once
#include "app/transfer/DataTypeButtons.h"
#include "app/transfer/ProgressOwner.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/NetFileStat.h"
#include "platform/types/WinTypes.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CGradProgressCtrl;
class CUpgradeThread;
class QLabel;
class QPushButton;
class QTimer;

class CDCUProgress : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 2000 };
  static constexpr int IDC_PROGRESS = 1149;
  static constexpr int IDC_STATUS_TEXT = 1138;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int kTimerId = 1000;
  static constexpr int kTimerPeriodMs = 2000;
  // Requests to the owner (wParam of WM_DCU_MESSAGE).
  static constexpr WPARAM kCancelLink = 11;
  static constexpr WPARAM kEndTransfer = 12;
  static constexpr WPARAM kRemoteRequest = 13;
  // Directions.
  static constexpr int kReceive = 0;
  static constexpr int kSend = 1;
  // How long closing waits for the worker's thread.
  static constexpr DWORD kWorkerStopBoundMs = 20000;

  // Block-file mode: total is the file's size (0: unknown).
  CDCUProgress(QObject* owner, int direction, DWORD total);
  // Host mode.
  CDCUProgress(QObject* owner, int direction, const std::string& hostFile, int versionIndex, int scaleType,
               BOOL deleteFileAfter, BOOL forceUpdate);
  // Remote-command mode.
  CDCUProgress(QObject* owner, int versionIndex);
  ~CDCUProgress() override;

  // ---- What the main frame calls ------------------------------------------
  // Disables every data-type button but the letter's; other letters change nothing.
  void SelectDataTypeButton(char letter);
  // -1 enables all buttons, -2 disables all, a button id disables the others.
  void EnableDataButtons(int id, int direction);
  void SetBytesTransferred(DWORD count) { m_bytes = count; }
  // Remote-command mode: starts the host job of a remote DCU code.
  void SendRemoteCommand(int code);
  // Block-file mode: the scale issued its command, or the link waits again.
  void SetWaitingForCommand(bool waiting) { m_waitingForCommand = waiting; }
  bool IsWaitingForCommand() const { return m_waitingForCommand; }
  void SetStatusText(const std::string& text);
  // One data step of a block-file transfer: the bar creeps, wrapping at 100.
  void StepProgress();
  CGradProgressCtrl* GetProgressCtrl() const { return m_progress; }

  // ---- Handlers ------------------------------------------------------------
  void OnTimer();
  LRESULT OnHostCommsUpdate(WPARAM wParam, LPARAM lParam);
  LRESULT OnHostFinalStatus(WPARAM wParam, LPARAM lParam);
  void OnPLU();
  void OnSystem();
  void OnMachine();
  void OnLabel();
  void OnTotals();
  void OnLogo();
  void OnCarcass();
  void OnNutri();
  void OnEmail();
  void OnKeyboard();
  void OnWizard();
  void OnCancel();
  void UpdateProgressText();

  // ---- State, for the main frame and tests ---------------------------------
  int GetDirection() const { return m_direction; }
  bool IsHostMode() const { return m_hostMode; }
  bool IsDeveloper() const { return m_developer; }
  CUpgradeThread* GetWorker() const { return m_worker.get(); }
  QPushButton* GetDataButton(std::size_t row) const { return m_buttons[row]; }
  std::string GetStatusText() const { return m_statusText; }
  DWORD GetTotal() const { return m_total; }
  DWORD GetTickCount() const { return m_ticks; }
  const EDIT_LIMITS& GetLimits() const { return m_limits; }
  // Test and tool hooks: the modal report of failed tables and the totals
  // choice (false: cancelled). Both default to the modal dialogs.
  void SetReportViewer(std::function<void(const CommsErrorMap&)> viewer) { m_reportViewer = std::move(viewer); }
  void SetTotalsChooser(std::function<bool(LPARAM& argument)> chooser) { m_totalsChooser = std::move(chooser); }
  // Overrides the developer flag read at construction (before a job runs).
  void SetDeveloperFlag(bool on) { m_developer = on; }
  void SetWorkerStopBound(DWORD ms) { m_stopBoundMs = ms; }

protected:
  bool event(QEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Build();
  void OnInitDialog();
  void LoadLimits(int versionIndex, int scaleType);
  void OnDataTypeButton(std::size_t row);
  void StartHostJob(UINT job, LPARAM argument);
  void StartWorker();
  void PostToOwner(WPARAM code, LPARAM lParam);
  void SetButtonsEnabled(bool enable);
  std::string OwnerAddress() const;
  bool OwnerTcpOpen() const;
  // Holds the worker while the cancel question is on screen.
  void HoldWorker();
  void ReleaseWorker();
  void ShowFinal(int result);

  QPointer<QObject> m_owner;
  int m_direction = kReceive;
  int m_versionIndex = -1;
  int m_scaleType = 0;
  EDIT_LIMITS m_limits{};
  std::string m_statusText;
  CGradProgressCtrl* m_progress = nullptr;
  QLabel* m_status = nullptr;
  QPushButton* m_cancel = nullptr;
  std::array<QPushButton*, kDataTypeButtonCount> m_buttons{};
  bool m_waitingForCommand = true;
  bool m_hostMode = false;
  bool m_forceUpdate = false;
  bool m_deleteFileAfter = false;
  bool m_developer = false;
  std::unique_ptr<CUpgradeThread> m_worker;
  std::string m_hostFile;
  DWORD m_bytes = 0;
  DWORD m_lastBytes = 0;
  DWORD m_total = 0;
  DWORD m_ticks = 0;
  int m_idleTicks = 0;
  QTimer* m_timer = nullptr;

  // The stand-in's own.
  struct HoldGate;
  std::shared_ptr<HoldGate> m_hold;
  bool m_jobStarted = false;
  bool m_asking = false;
  bool m_finished = false;
  bool m_destroying = false;
  int m_deferredFinal = 0;
  bool m_finalDeferred = false;
  DWORD m_stopBoundMs = kWorkerStopBoundMs;
  std::function<void(const CommsErrorMap&)> m_reportViewer;
  std::function<bool(LPARAM&)> m_totalsChooser;
};
