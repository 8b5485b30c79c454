/*
 * Asks for the start-up password and reports whether it was accepted. loadPasswordForm first
 * repairs a damaged store, then runs a dialog modally. The OK button and Enter in the box both
 * reach cmdOK_Click, which closes the dialog on a match and otherwise leaves it open for another
 * try. The outcome travels in m_passwordAccepted, read once exec has returned, so a way of closing
 * that leaves the flag alone counts as a refusal.
 */
#include "servicetool/core/passForm.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/frmMain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The labels, box and buttons have the dialog as parent and are deleted with it. The main window
// is also kept in m_mainWindow for centring, and may be null.
passForm::passForm(QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
  , m_lblEnterPass(new QLabel(this))
  , m_lblQueryPass(new QLabel(this))
  , m_TxtPassword(new QLineEdit(this))
  , m_cmdOK(new QPushButton(this))
  , m_cmdCancel(new QPushButton(this))
{
  setObjectName(QStringLiteral("passForm"));
  m_lblEnterPass->setObjectName(QStringLiteral("lblEnterPass"));
  m_lblQueryPass->setObjectName(QStringLiteral("lblQueryPass"));
  m_TxtPassword->setObjectName(QStringLiteral("TxtPassword"));
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  QFont heading = m_lblEnterPass->font();
  heading.setBold(true);
  m_lblEnterPass->setFont(heading);
  m_TxtPassword->setEchoMode(QLineEdit::Password);
  // The style property takes a character code: 42 shows each typed character as an asterisk.
  m_TxtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // Enter in the box is the OK button's work; no button is the default, so
  // one Enter never checks twice.
  m_cmdOK->setAutoDefault(false);
  m_cmdCancel->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_lblEnterPass, 0, 0, 1, 2);
  layout->addWidget(m_lblQueryPass, 1, 0, 1, 2);
  layout->addWidget(m_TxtPassword, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  layout->addLayout(buttons, 3, 0, 1, 2);

  connect(m_cmdOK, &QPushButton::clicked, this, &passForm::cmdOK_Click);
  connect(m_cmdCancel, &QPushButton::clicked, this, &passForm::cmdCancel_Click);
  connect(m_TxtPassword, &QLineEdit::returnPressed, this, &passForm::cmdOK_Click);

  // Last, because it fills in the texts and then sizes the dialog around the finished layout.
  Form_Load();
}

void passForm::Form_Load()
{
  setWindowTitle(language::text(QStringLiteral("FORM_PASSWORD"), QStringLiteral("enterPassword"), 550));
  m_lblEnterPass->setText(windowTitle());
  m_lblQueryPass->setText(
      language::text(QStringLiteral("FORM_PASSWORD"), QStringLiteral("queryPassword"), 551));
  m_cmdOK->setText(language::text(QStringLiteral("FORM_PORT_DEPT"), QStringLiteral("okPrompt"), 1055));
  m_cmdCancel->setText(
      language::text(QStringLiteral("FORM_PORT_DEPT"), QStringLiteral("cancelPrompt"), 1056));
  // Text lengths depend on the language, so the size is fitted after the last text is set.
  adjustSize();
}

void passForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Centring waits until the dialog is shown, when Form_Load has already settled its size; without
  // a main window Qt's own placement stands.
  if (m_mainWindow)
    Module3::centreForm(this, m_mainWindow);
  m_TxtPassword->setFocus();
}

bool passForm::loadPasswordForm(QWidget* mainWindow)
{
  // A store that lost its record would refuse every password: the default
  // takes its place, and the engineer is told why the old one no longer works.
  if (PasswordStore::restoreIfDamaged(PasswordStore::startupPassword)) {
    // The cast gives null for a null or different kind of window; the store is repaired all the
    // same, just without the notice.
    if (auto* main = qobject_cast<frmMain*>(mainWindow))
      main->appendMainWindow(language::text(QStringLiteral("FORM_PASSWORD"), QStringLiteral("passwordRestored"), 552) +
                             QStringLiteral("\r\n"));
  }
  passForm dialog(mainWindow);
  dialog.m_passwordAccepted = false;
  dialog.exec();
  // The flag decides, not the result of exec: it turns true in cmdOK_Click alone, just before
  // accept().
  return dialog.m_passwordAccepted;
}

void passForm::cmdOK_Click()
{
  if (PasswordStore::verify(PasswordStore::startupPassword, m_TxtPassword->text())) {
    m_passwordAccepted = true;
    accept();
    return;
  }
  const QString section = QStringLiteral("ERROR_MESSAGES");
  showMessage(language::text(section, QStringLiteral("passwordError"), 823), MsgIcon::Critical,
              language::text(section, QStringLiteral("justErrorText"), 802));
  m_TxtPassword->setFocus();
}

void passForm::cmdCancel_Click()
{
  m_passwordAccepted = false;
  reject();
}
