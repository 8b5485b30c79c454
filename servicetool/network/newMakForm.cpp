/*
 * Takes a new MAC address whose maker's part is fixed, so only the three board bytes are typed.
 * The constructor shows the board part of the shared text iputil::newMacText(). btnOk_Click
 * verifies the password unless production mode waives it, lets the check rebuild the shared text,
 * then saves that text and accepts. m_macAccepted carries the outcome: it starts true only in
 * production mode, is set by a successful OK, and is cleared by a wrong password or by reject().
 */
#include "servicetool/network/newMakForm.h"

#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A whole text has a colon before, between and after its six pairs of digits: 6 * 2 + 7 = 19.
constexpr qsizetype macTextLength = 19;
// The board bytes "12:34:56" within ":02:54:5A:12:34:56:".
constexpr qsizetype boardStart = 10;
// Three pairs and the two colons between them: 3 * 2 + 2 = 8. With the 10 characters ahead and the
// closing colon that makes the 19 above.
constexpr qsizetype boardLength = 8;

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = QString())
{
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  if (!name.isEmpty())
    label->setObjectName(name);
  return label;
}

} // namespace

newMakForm::newMakForm(bool productionMode, QWidget* parent)
  : QDialog(parent)
  , m_passwordGiven(productionMode)
{
  setObjectName(QStringLiteral("newMakForm"));
  setWindowTitle(QStringLiteral("Enter New Ethernet  MAC. Address"));
  setModal(true);

  auto* frame = new QGroupBox(QStringLiteral("Enter New Ethernet MAC. Address"), this);
  frame->setObjectName(QStringLiteral("frmNewMak"));
  // ":02:54:5A:" is shown as "02:54:5A:", ahead of the typed bytes.
  const QString oui = FixedAddresses::ouiPrefix.mid(1);
  m_txtMakNo = new QLineEdit(frame);
  m_txtMakNo->setObjectName(QStringLiteral("txtMakNo"));
  m_txtMakNo->setMaxLength(boardLength);
  auto* frameLayout = new QGridLayout(frame);
  frameLayout->addWidget(plainLabel(QStringLiteral("Maker's ID"), frame, QStringLiteral("lblMakerId")), 0, 0);
  frameLayout->addWidget(plainLabel(QStringLiteral("Board"), frame, QStringLiteral("lblBoardPart")), 0, 1);
  frameLayout->addWidget(plainLabel(oui, frame, QStringLiteral("lblOui")), 1, 0);
  frameLayout->addWidget(m_txtMakNo, 1, 1);
  frameLayout->addWidget(plainLabel(QStringLiteral("Example      03:02:01"), frame, QStringLiteral("lblExample")),
                         2, 1);

  m_lblMacWaffle = plainLabel(
      QStringLiteral("Under Normal operation it should not be necessary to update the MAC. address, therefore a "
                     "password is required  before the new MAC address can be programmed into the Scale."),
      this, QStringLiteral("lblMacWaffle"));
  m_lblMacWaffle->setWordWrap(true);

  m_TxtPassword = new QLineEdit(this);
  m_TxtPassword->setObjectName(QStringLiteral("TxtPassword"));
  m_TxtPassword->setEchoMode(QLineEdit::Password);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(plainLabel(QStringLiteral("Enter Password"), this, QStringLiteral("lblPassword")));
  passwordRow->addWidget(m_TxtPassword, 1);

  m_btnOk = new QPushButton(QStringLiteral("OK"), this);
  m_btnOk->setObjectName(QStringLiteral("btnOk"));
  m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Enter belongs to the two text boxes, never to a default button.
  m_btnOk->setAutoDefault(false);
  m_btnCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_btnOk);
  buttons->addWidget(m_btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(m_lblMacWaffle);
  layout->addLayout(passwordRow);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(m_btnOk, &QPushButton::clicked, this, &newMakForm::btnOk_Click);
  connect(m_btnCancel, &QPushButton::clicked, this, &newMakForm::btnCancel_Click);
  // Enter in the board box moves on to the password instead of submitting. In production mode that
  // box is disabled, so the focus stays where it is.
  connect(m_txtMakNo, &QLineEdit::returnPressed, m_TxtPassword, [this] { m_TxtPassword->setFocus(); });
  connect(m_TxtPassword, &QLineEdit::returnPressed, this, &newMakForm::btnOk_Click);

  // Production mode: the password counts as given. The program keeps only its
  // hash, so the box cannot be filled; it is shown empty and disabled.
  m_macAccepted = m_passwordGiven;
  if (m_passwordGiven) {
    m_TxtPassword->setEnabled(false);
    m_TxtPassword->setPlaceholderText(QStringLiteral("(accepted)"));
    m_lblMacWaffle->hide();
  }

  // A reference, so the reset below changes the shared text itself. Any text that is not 19
  // characters long, an empty one included, is replaced by one with the board part 00:00:00, so
  // that mid() below finds a full board part.
  QString& mac = iputil::newMacText();
  if (mac.size() != macTextLength)
    mac = FixedAddresses::ouiPrefix + QStringLiteral("00:00:00:");
  m_txtMakNo->setText(mac.mid(boardStart, boardLength));
  m_txtMakNo->selectAll();
  m_txtMakNo->setFocus();
  // Comes after the explanation may have been hidden, so the dialog shrinks to what is really
  // shown.
  adjustSize();
}

void newMakForm::btnOk_Click()
{
  // In production mode the password box is not read at all. Otherwise a wrong password is reported
  // before the address is checked, and the dialog stays open with the typed board bytes untouched.
  if (!m_passwordGiven && !PasswordStore::verify(PasswordStore::macPassword, m_TxtPassword->text())) {
    showMessage(QStringLiteral("The Password is not correct"), MsgIcon::Critical, QStringLiteral("Password Error"));
    m_TxtPassword->setFocus();
    m_macAccepted = false;
    return;
  }
  // The check rebuilds the address as it goes; a rejected text must not
  // leave a half-built one behind.
  const QString previous = iputil::newMacText();
  // Only the board part is passed on, in upper case: 0a:1b:2c is checked as 0A:1B:2C.
  if (!iputil::checkMacText(m_txtMakNo->text().toUpper())) {
    iputil::newMacText() = previous;
    m_txtMakNo->setFocus();
    return;
  }
  // Calls newMacText() again because a passed check has just put the new address there; previous
  // still holds the old one.
  ServiceSettings::saveSetting(ServiceSettings::IpStores, ServiceSettings::newMakString, iputil::newMacText());
  m_macAccepted = true;
  accept();
}

void newMakForm::btnCancel_Click() { reject(); }

// Overridden because Escape and the window's close button also end here, not only Cancel. Without
// it, leaving the dialog that way in production mode would keep the true set by the constructor.
void newMakForm::reject()
{
  m_macAccepted = false;
  QDialog::reject();
}
