// The main frame's side of sending and receiving data files: one connection
// to the selected scale at a time. The scale is asked over TCP which
// generation it speaks; a host-protocol generation gets the progress dialog,
// whose worker connects by itself; any other the block-file link over that
// TCP connection, or over the serial line, stepped by WM_DCU_MESSAGE to this
// object. The progress dialog reports here too. The two remote commands
// (delete all logos, restore a fixed keyboard) take the same road.
#pragma once
#include "app/transfer/ProgressOwner.h"
#include "convert/framework/EditLimits.h"
#include "core/datafile/FileFormat.h"
#include "platform/types/WinTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CDCUBase;
class CDCUProgress;
class CDCUSocket;
class QTimer;

class CDataTransfer : public QWidget, public IProgressOwner {
  Q_OBJECT
public:
  // Connection kinds.
  static constexpr int kNoConnection = -1;
  static constexpr int kSerialLink = 0;
  static constexpr int kTcpLink = 1;
  static constexpr int kHostProtocol = 5;
  // Media, as the frame keeps them.
  static constexpr int kMediaLan = 1;
  static constexpr int kMediaModem = 3;
  static constexpr UINT kHostPort = 28673;
  static constexpr UINT kLinkPort = 28672;
  // The remote DCU code that deletes every logo of the scale.
  static constexpr long kDeleteLogosCode = 15;

  // The timers' periods; hidden settings in "Communications" may shorten them.
  static constexpr const char* kTimerSection = "Communications";
  static constexpr const char* kRemoteReplyEntry = "Remote Reply Time";
  static constexpr const char* kFirstDataEntry = "First Data Time";
  static constexpr const char* kEndPauseEntry = "Transfer End Pause";
  static constexpr int kRemoteReplyMs = 60000;
  static constexpr int kFirstDataMs = 10000;
  static constexpr int kEndPauseMs = 1000;

  // Where the transfer reaches the frame: its connection settings, and the
  // frame's record of the open progress dialog (null when it goes), and the
  // editors' limits that say which fixed keyboards there are.
  struct Frame {
    std::function<int()> media;
    std::function<std::string()> scaleIP;
    std::function<void(QWidget*)> setProgress;
    std::function<EDIT_LIMITS()> editorLimits;
  };

  // The transfer of frame, made once.
  static CDataTransfer* Attach(QWidget* frame, Frame hooks);
  static CDataTransfer* Of(const QWidget* frame);
  ~CDataTransfer() override;

  // ---- Commands --------------------------------------------------------------
  void OnSend();
  void OnReceive();
  void OnDeleteLogos();
  void OnRestoreKeyboards();
  // The kind of connection (-1: none, the reason shown); versionIndex and
  // scaleType are filled when the scale was asked.
  int OpenConnection(int& versionIndex, int* scaleType);
  void CloseConnection();
  // false when the file cannot go (the user told why).
  BOOL SendFile(const std::string& path, fileFormat format, bool deleteAfter, bool forceUpdate);
  void ReceiveFile(const std::string& path);
  LRESULT OnDCUMessage(WPARAM code, LPARAM value);

  // ---- IProgressOwner ----------------------------------------------------------
  std::string GetScaleAddressText() const override;
  bool IsTcpConnectionOpen() const override;

  // ---- State, for the frame and tests ----------------------------------------
  int GetLinkKind() const { return m_linkKind; }
  CDCUBase* GetLink() const { return m_link.get(); }
  CDCUSocket* GetSocket() const { return m_socket.get(); }
  CDCUProgress* GetProgress() const;
  QTimer* GetRemoteReplyTimer() const { return m_remoteReply; }
  QTimer* GetFirstDataTimer() const { return m_firstData; }

protected:
  bool event(QEvent* event) override;

private:
  CDataTransfer(QWidget* frame, Frame hooks);
  void SetProgress(CDCUProgress* progress);
  void DestroyProgress();
  void OnRemoteReplyTimeOut();
  void OnFirstDataTimeOut();
  void SendRemoteCode(LPARAM code);
  // Starts a remote command in a progress dialog of its own (host protocol).
  void StartRemoteCommand(int versionIndex, int code);
  void EndBlockTransfer(WPARAM code, LPARAM count);

  QWidget* m_frame;
  Frame m_hooks;
  std::unique_ptr<CDCUSocket> m_socket;
  std::unique_ptr<CDCUBase> m_link;
  QPointer<QWidget> m_progress; // a CDCUProgress
  int m_linkKind = 2;
  BYTE m_fileKind = 0;
  QTimer* m_remoteReply = nullptr;
  QTimer* m_firstData = nullptr;
};
