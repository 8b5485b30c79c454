// The property listing that one scale sends about itself: the dialog
// connects to the scale's text-command port, sends ":CONNECT:", waits for the
// greeting, sends ":PROPERTY:" and shows the reply up to "END PROPERTY".
// Every step has a time limit; any failure shows "errorNoInfo".
#pragma once
#include "platform/types/WinTypes.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

class CDCUSocket;
class QPlainTextEdit;
class QPushButton;

class CScaleDetailsDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr UINT IDD = 110;
  static constexpr int IDC_TEXT = 1222;
  static constexpr int IDC_GET_AGAIN = 1305;
  static constexpr int IDC_CLEAR_WINDOW = 1351;
  static constexpr int IDC_CLOSE = 2;

  static constexpr int kConnectDelayMs = 500;
  static constexpr int kReplyTimeoutMs = 5000;
  static constexpr char kPropertyCommand[] = ":PROPERTY:";
  static constexpr char kListingEnd[] = "END PROPERTY";
  // A listing that grows beyond this without its end marker is not one.
  static constexpr std::size_t kMaxListing = 1 << 20;

  CScaleDetailsDlg(const std::string& address, QWidget* parent = nullptr);
  ~CScaleDetailsDlg() override;

  // Runs the dialog modally; the request starts when it is shown.
  int DoModal();

  // Caption, texts, then the first connection; once, when first shown.
  void OnInitDialog();
  void Connect();
  void OnTimer(int timerId);
  // One received chunk (count 0: the scale closed the connection).
  LRESULT OnSocketData(const char* data, int count);
  void OnGetAgain();
  void OnClearWindow();
  void ShowNoInfo();

  // The scale's text-command port (simulated scales listen elsewhere).
  void SetCommandPort(UINT port) { m_nPort = port; }
  // The wait for the greeting and for the listing (tests shorten it).
  void SetReplyTimeout(int ms) { m_nReplyTimeout = ms; }

  const std::string& GetText() const { return m_strText; }
  bool IsBusy() const;
  QPlainTextEdit* GetTextControl() const { return m_textCtrl; }

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  enum class Stage { Idle, Connecting, AwaitGreeting, AwaitListing };

  void EnableButtons(bool enable);
  void ShowText();
  bool SendText(const char* command);

  std::string m_strAddress;
  std::string m_strText;
  std::string m_received;
  std::unique_ptr<CDCUSocket> m_pSocket;
  int m_nRetry = 0;
  UINT m_nPort;
  int m_nReplyTimeout = kReplyTimeoutMs;
  Stage m_stage = Stage::Idle;
  bool m_initialised = false;
  QTimer m_connectTimer;  // timer 1
  QTimer m_replyTimer;    // timer 2
  QPlainTextEdit* m_textCtrl = nullptr;
  QPushButton* m_getAgain = nullptr;
  QPushButton* m_clearWindow = nullptr;
  QPushButton* m_close = nullptr;
};
