// The engine of the file manager: its data-kind list, the grid of chosen
// scales with a status each, and the runs that send the editors' data to
// every scale in turn or receive one scale's data for the editors. The
// frame, the documents, the converter and the scale connections are
// injected; the dialog is a window over this.
//
// A send run serves every scale of the grid: a scale that fails gets its row
// "Failed" with the reason and the question whether to go on with the next;
// one failed scale never ends the run by itself. Every transfer is bounded
// (CTransferWatch). A cancelled run leaves each row complete, "Cancelled:
// partial data" or not served (empty), on screen until the dialog closes.
#pragma once
#include "Tz418L2_export.h"
#include "keyboard/filemanager/FileManagerPorts.h"
#include "keyboard/filemanager/TransferWatch.h"

#include <QObject>

#include <string>
#include <vector>

class QTimer;

class TZ418L2_EXPORT CFileManagerModel : public QObject, public IFileManagerEvents {
  Q_OBJECT
public:
  // Link modes: 0 serial, 1 block-file link over TCP, 2 none, 3 modem,
  // 5 host command protocol.
  static constexpr int kLinkSerial = 0;
  static constexpr int kLinkTcp = 1;
  static constexpr int kLinkNone = 2;
  static constexpr int kLinkHost = 5;
  static constexpr int kWatchdogMs = 5000;
  // The progress display turns this often, so what it shows is never more
  // than two seconds old.
  static constexpr int kProgressMs = 1000;
  // The block-file watchdog's result.
  static constexpr int kWatchdogResult = -1111;
  // The save filter of the key-layout XML file.
  static constexpr int kXmlKeyboardFilter = 11;
  // Where a saved system data file is remembered for the next start.
  static constexpr const char* kSettingsSection = "Editors Settings";
  static constexpr const char* kDataFileEntry = "Database File";

  struct Row {
    DATATYPE type;
    bool checked = false;
    bool enabled = true;
  };
  struct Scale {
    std::string ip;
    std::string status;
  };

  CFileManagerModel(bool send, DATATYPE type, IFileManagerFrame& frame, IFileManagerDocs& docs,
                    IFileManagerConverter& converter, IFileManagerComms& comms, QObject* parent = nullptr);
  ~CFileManagerModel() override;

  bool IsSending() const { return m_send; }
  DATATYPE GetType() const { return m_type; }
  int GetLinkMode() const { return m_linkMode; }
  bool IsConnectable() const { return m_medium != kLinkNone; }
  bool IsNetworked() const { return IsConnectable() && m_medium != kLinkSerial; }
  std::string GetCurrentScaleIP() const { return m_currentScaleIP; }

  // ---- Data-kind list ----------------------------------------------------------
  const std::vector<Row>& Rows() const { return m_rows; }
  void HandleListCheckboxes(bool allChecked);
  // A row's check box changed by the user.
  void SetRowChecked(int row, bool checked);
  int GetSingleCheckedType() const;
  bool MoreThanOneType() const;
  unsigned GetDataSelectedPattern() const;
  bool AllDataRequired() const;
  // DATA_ALL with more than one kind, else the first checked kind.
  int GetTransferType() const;
  // The first generation that holds the dialog's kind: nutrient definitions,
  // e-mail alerts and keyboards came later than the rest of the family.
  int GetVersionStartIndex() const;
  int GetRecordChoice() const { return m_choice; }
  void SetRecordChoice(int choice) { m_choice = choice; }
  bool DataHasChanged(int type) const { return m_docs.HasChanged(type); }

  // ---- Scale grid -----------------------------------------------------------
  void SetScales(const std::vector<std::string>& ips);
  const std::vector<Scale>& Scales() const { return m_scales; }
  // 0-based; Scales().size() when past the last.
  size_t GetCurrentRow() const { return m_current; }
  std::string GetCurrentIP() const;
  void SetStatusText(const std::string& text);
  void ClearAllStatusText();
  void InitForSendReceive();
  bool IsBusy() const { return m_busy; }
  int GetProgress() const { return m_progress; }
  const std::string& GetProgressText() const { return m_progressText; }

  // ---- Editor data and conversion ----------------------------------------------
  void GetCurrentVersionAndScaleType(int& versionIndex, int& scaleType) const;
  // 0; -10 nothing to write, -5 no temporary name, -6, -3. path is filled
  // with a temporary name when empty.
  int ConvertEditorData(std::string& path, int editorVersion, int editorScaleType, int targetVersion,
                        int targetScaleType, bool overwrite);
  // Save File after the user chose the generation, filter and path; true when
  // the dialog is to close.
  bool SaveFile(const std::string& path, int filterIndex, int targetVersion, int targetScaleType);
  bool LoadFile();
  std::string GetErrorString(int code) const;

  // ---- Transfers ---------------------------------------------------------------
  void OnSend();
  void OnReceive();
  // 1 when the work has ended, 0 while the send loop goes on. extra: the link
  // error of a block-file link's failure.
  int OnHostFinalStatus(int result, int extra);
  // Whether the dialog may close now. While a transfer runs the user is asked
  // whether to cancel it; a cancelled run stops, and the dialog stays with
  // its grid until it is closed.
  bool OnCancel();
  // The bounds of a transfer (tests shorten them).
  void SetWatchdogPeriod(int ms);
  void SetTransferBounds(const CTransferWatch::Bounds& bounds) { m_watch->SetBounds(bounds); }
  const CTransferWatch::Bounds& GetTransferBounds() const { return m_watch->GetBounds(); }

  // ---- IFileManagerEvents --------------------------------------------------------
  void OnFinalStatus(int result, int linkError) override;
  void OnHostProgress(int done, int total, const std::string& command) override;
  void OnLinkStep(int code, long value) override;

Q_SIGNALS:
  void StatusChanged(int row);
  // The row of the scale being served (-1: none).
  void CurrentRowChanged(int row);
  void ProgressChanged();
  // Transfer controls: false while a transfer runs.
  void ControlsEnabled(bool enabled);
  // The dialog ends (a receive or a save is over).
  void Finished();

private:
  // A scale that could not be served, or a cancel met on the way.
  static constexpr int kScaleFailed = -20;
  static constexpr int kRunCancelled = -21;

  int GetVersionIndexAndEndian(const std::string& ip, ScaleVersion& version);
  // Why the version query gave no index.
  std::string VersionFailure(const ScaleVersion& version) const;
  // Serves the scales from the current row on until a transfer has started
  // (0) or the run is over (1).
  int ServeScales();
  // 0 when the scale's transfer has started; -14 declined, -10 nothing to
  // send, kRunCancelled, else kScaleFailed with the reason.
  int SendGridIP(std::string& reason);
  int ConvertAndTransfer(const std::string& ip, const ScaleVersion& version, std::string& reason);
  // Why a transfer could not be started.
  std::string StartFailure(int code) const;
  // The outcome of the scale served: its row, and false when the run ends
  // here (a cancel, or the user's abort).
  bool JudgeScale(int result, int extra);
  std::string HostOutcome(int result);
  std::string LinkOutcome(int result, int extra) const;
  // The user's answer to a failed scale: true to go on with the next one.
  bool PromptMoreScales(const std::string& ip, const std::string& reason);
  int EndReceive(int result, int extra);
  void OnWatchExpired(CTransferWatch::Expiry why);
  void StartTransferWatch(bool host);
  // Whether some of the current scale's data had gone when it was cancelled.
  bool PartlyTransferred() const { return m_bytesDone > 0 || m_hostDone > 0; }
  std::string CancelledStatus() const;
  void ShowTransferProgress();
  // The scale's transfer is over: its link, file and progress go.
  void FinishScale();
  void EndRun();
  void EndTransfer();
  void SetBusy(bool busy);
  void SetProgress(int position, const std::string& text);
  void RemoveTempFile();
  int GatherKind(int type, unsigned& available);

  bool m_send;
  DATATYPE m_type;
  IFileManagerFrame& m_frame;
  IFileManagerDocs& m_docs;
  IFileManagerConverter& m_converter;
  IFileManagerComms& m_comms;
  int m_medium;
  int m_linkMode;
  std::string m_currentScaleIP;
  char m_endian;
  int m_scaleType = 0;
  int m_choice = RECORDS_ALL;
  std::vector<Row> m_rows;
  std::vector<Scale> m_scales;
  size_t m_current = 0;
  ScaleVersion m_version;
  std::string m_file;
  char m_lastFileType = 0;
  bool m_tempFile = false;
  bool m_busy = false;
  bool m_progressSeen = false;
  int m_progress = 0;
  std::string m_progressText;
  unsigned long m_bytesDone = 0;
  unsigned long m_bytesShown = 0;
  long long m_transferSize = 0;
  int m_hostDone = 0;
  int m_hostTotal = 0;
  bool m_cancelRequested = false;
  std::string m_boundReason; // a bound gave the host job up: why
  CTransferWatch* m_watch;
  QTimer* m_progressTimer;
};
