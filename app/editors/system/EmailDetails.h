// The e-mail details page of the system editor's alerts folder: the mail
// server (by LAN or dial-up), the login, and the addresses of the alert
// mails. It edits the settings' record, sends a test mail through the
// configured server, and saves the settings as an e-mail alert file or in
// the main frame's combined data file.
#pragma once
#include "app/editors/system/SystemPageBase.h"
#include "app/editors/system/TestMail.h"
#include "app/pages/PageContract.h"
#include "controls/print/PrintPrevPage.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <QDateTime>

#include <memory>
#include <string>

class CPrintInfo;
class QPainter;
class CIntegerEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CEmailDetails : public CPrintPrevPage, public CObject, public CPageContract, public CAlertPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CEmailDetails)
public:
  static constexpr int IDD = 106;
  static constexpr int IDC_CONNECTION_LABEL = 1590;
  static constexpr int IDC_LAN = 1591;
  static constexpr int IDC_DIALUP = 1592;
  static constexpr int IDC_SERVER = 1593;
  static constexpr int IDC_SERVER_LABEL = 1594;
  static constexpr int IDC_TELEPHONE = 1595;
  static constexpr int IDC_TELEPHONE_LABEL = 1596;
  static constexpr int IDC_AUTH_LABEL = 1598;
  static constexpr int IDC_AUTH = 1599;
  static constexpr int IDC_USER_LABEL = 1600;
  static constexpr int IDC_USER = 1601;
  static constexpr int IDC_PASSWORD_LABEL = 1602;
  static constexpr int IDC_PASSWORD = 1603;
  static constexpr int IDC_SEND_TO_LABEL = 1604;
  static constexpr int IDC_SEND_TO = 1605;
  static constexpr int IDC_COPY_TO_LABEL = 1606;
  static constexpr int IDC_COPY_TO = 1607;
  static constexpr int IDC_REPLY_TO_LABEL = 1608;
  static constexpr int IDC_REPLY_TO = 1609;
  static constexpr int IDC_PORT_LABEL = 1610;
  static constexpr int IDC_PORT = 1611;
  static constexpr int IDC_FROM_LABEL = 1612;
  static constexpr int IDC_FROM = 1613;
  static constexpr int IDC_SEND_EMAIL = 1651;
  static constexpr int IDC_RESET = 1652;
  static constexpr int IDC_PRINT = 57609;

  // Where the test mail's TLS choice and trusted certificates are kept.
  static constexpr const char* kMailSection = "E-mail";
  static constexpr const char* kRequireTlsEntry = "Require TLS";
  static constexpr const char* kCaFileEntry = "CA File";

  CEmailDetails();
  ~CEmailDetails() override;

  // ---- Page contract -------------------------------------------------------------
  void OnPageCreated() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // ---- What the settings call ----------------------------------------------------
  // The record was replaced: the controls show it.
  void SettingsLoaded();

  // ---- Controls and record ------------------------------------------------------
  void FillFromRecord();
  // FALSE (the user told why) when a value cannot be taken.
  BOOL Validate();
  void StoreToRecord();
  void EnableTelephone();
  QWidget* Control(int id) const;

  // ---- Commands and messages -----------------------------------------------------
  void OnSendEmail();
  void OnConnectionType();

  // The test message as the page's values make it.
  mailtest::MailMessage CreateTestMessage() const;
  mailtest::SmtpServer ServerSettings() const;
  // Tests point the page at a sender of their own.
  void SetSmtpSender(std::unique_ptr<mailtest::ISmtpSender> sender) { m_sender = std::move(sender); }

  // ---- The alert report (one page) ---------------------------------------------
  void OnPrintPreview();
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;

protected:
  bool event(QEvent* event) override;
  bool TakeValues() override;
  bool OnPrintCommand() override;
  void ShowSettings() override { FillFromRecord(); }

private:
  void BuildControls();
  void MarkChanged();

  std::unique_ptr<mailtest::ISmtpSender> m_sender;
  QRadioButton* m_lan = nullptr;
  QRadioButton* m_dialup = nullptr;
  QLineEdit* m_server = nullptr;
  CIntegerEdit* m_port = nullptr;
  // The port as the page last showed the record's: a port still so is no edit.
  QString m_shownPort;
  QLabel* m_telephoneLabel = nullptr;
  QLineEdit* m_telephone = nullptr;
  QComboBox* m_auth = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_from = nullptr;
  QLineEdit* m_sendTo = nullptr;
  QLineEdit* m_copyTo = nullptr;
  QLineEdit* m_replyTo = nullptr;
  QPushButton* m_sendButton = nullptr;
  QPushButton* m_resetButton = nullptr;
  QPushButton* m_printButton = nullptr;
  // When printing began, for the report's title.
  QDateTime m_printStarted;
  // Set while the page fills its controls itself.
  bool m_quiet = false;
};
