// The engine of the file manager: its data-kind list, the grid of chosen
// scales with a status each, and the runs that send the editors' data to
// every scale in turn or receive one scale's data for the editors. The
// frame, the documents, the converter and the scale connections are
// injected; the dialog is a window over this.
#pragma once
#include "Tz418L2_export.h"
#include "keyboard/filemanager/FileManagerPorts.h"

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
  static constexpr int kProgressMs = 2000;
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
  // 1 when the work has ended, 0 while the send loop goes on.
  int OnHostFinalStatus(int result, int extra);
  // Whether the dialog may close now (a running host transfer asks first).
  bool OnCancel();
  // The watchdog's period (tests shorten it).
  void SetWatchdogPeriod(int ms) { m_watchdogMs = ms; }

  // ---- IFileManagerEvents --------------------------------------------------------
  void OnFinalStatus(int result) override;
  void OnHostProgress(int done, int total, const std::string& command) override;
  void OnLinkStep(int code, long value, unsigned long bytesDone) override;

Q_SIGNALS:
  void StatusChanged(int row);
  void ProgressChanged();
  // Transfer controls: false while a transfer runs.
  void ControlsEnabled(bool enabled);
  // The dialog ends (a receive or a save is over).
  void Finished();

private:
  int GetVersionIndexAndEndian(const std::string& ip, ScaleVersion& version);
  int SendGridIP();
  int ConvertAndTransfer(const std::string& ip, const ScaleVersion& version);
  void PromptMoreScales(const std::string& ip, int code);
  void EndTransfer();
  void EndOldDCUTransfer();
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
  int m_ticks = 0;
  long long m_transferSize = 0;
  int m_watchdogMs = kWatchdogMs;
  QTimer* m_watchdog;
  QTimer* m_progressTimer;
};
