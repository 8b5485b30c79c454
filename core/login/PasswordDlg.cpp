/*
 * Builds the controls for logging on or for changing a level's name and password, and carries
 * their contents to CLoginModel, which decides. OK runs accept, which copies the controls into the
 * string members, calls the handler for the mode and then wipes the password members. The handlers
 * close the dialog only on kAccepted; any other outcome shows a message and leaves it open for
 * another try. StartupLogin wraps this for program start and passes the resulting level to the
 * application object.
 */
#include "core/login/PasswordDlg.h"

#include "core/app/AppCore.h"
#include "core/app/DDXMessages.h"
#include "core/login/PasswordStore.h"
#include "core/widgets/WaitCursor.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kDialogCategory = 25;
constexpr int kMessageCategory = 3;
constexpr int kNameCategory = 4;

QString Text(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

// Typed passwords stay in memory no longer than needed.
void Forget(std::string& secret)
{
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

} // namespace

QString CPasswordDlg::ControlName(int id) { return DialogControlName(id); }

CPasswordDlg::CPasswordDlg(QWidget* parent, int mode) : QDialog(parent), m_model(mode)
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  setWindowTitle(Text(kDialogCategory, "Password", 8200));
  const bool change = m_model.GetMode() == CLoginModel::kChangeMode;
  // The level must be known before the names are listed below, because in change mode the list
  // holds only the current level's name. Without an application object the model stays at level 0.
  if (change)
    if (const CAppCore* app = AfxGetAppCore())
      m_model.SetCurrentMode(app->GetCurrentAccessLevel());

  const auto label = [this](int id, const char* key, UINT defaultId) {
    auto* control = new QLabel(Text(kDialogCategory, key, defaultId), this);
    control->setObjectName(ControlName(id));
    return control;
  };
  QLabel* userLabel = label(IDC_USER_NAME_LABEL, "userName", 8205);
  QLabel* passwordLabel = label(IDC_PASSWORD_LABEL, "enterPassword", 8201);
  QLabel* confirmLabel = label(IDC_CONFIRM_LABEL, "confirmPassword", 8202);

  // A fixed list to choose from when logging on; a name to type when changing.
  m_pUserCombo = new QComboBox(this);
  m_pUserCombo->setObjectName(ControlName(IDC_USER_NAME));
  m_pUserCombo->setEditable(change);
  // Keeps Enter in the editable box from adding the typed name to the list as a new entry.
  m_pUserCombo->setInsertPolicy(QComboBox::NoInsert);
  // Entries go in unsorted and in the model's order, since Login later takes the combo's index as
  // the list entry.
  for (const std::string& name : m_model.GetListedNames())
    m_pUserCombo->addItem(QString::fromStdString(name));
  const int selection = m_model.GetInitialSelection();
  m_pUserCombo->setCurrentIndex(selection < m_pUserCombo->count() ? selection : 0);

  m_pPasswordEdit = new QLineEdit(this);
  m_pPasswordEdit->setObjectName(ControlName(IDC_PASSWORD));
  m_pPasswordEdit->setEchoMode(QLineEdit::Password);
  auto* confirmEdit = new QLineEdit(this);
  confirmEdit->setObjectName(ControlName(IDC_CONFIRM));
  confirmEdit->setEchoMode(QLineEdit::Password);
  userLabel->setBuddy(m_pUserCombo);
  passwordLabel->setBuddy(m_pPasswordEdit);
  confirmLabel->setBuddy(confirmEdit);
  // At login the confirmation stays visible but disabled; its empty text is still exchanged and is
  // not used by OnLoginOK.
  if (!change) {
    confirmLabel->setEnabled(false);
    confirmEdit->setEnabled(false);
  }

  auto* ok = new QPushButton(Text(kDialogCategory, "ok", 8203), this);
  ok->setObjectName(ControlName(IDC_OK));
  ok->setDefault(true);
  auto* cancel = new QPushButton(Text(kDialogCategory, "cancel", 8204), this);
  cancel->setObjectName(ControlName(IDC_CANCEL));
  // Both slots are virtual and overridden here, so the buttons run the overrides that read the
  // controls or set the level to -1.
  connect(ok, &QPushButton::clicked, this, &CPasswordDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CPasswordDlg::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(userLabel, 0, 0);
  grid->addWidget(m_pUserCombo, 0, 1);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(m_pPasswordEdit, 1, 1);
  grid->addWidget(confirmLabel, 2, 0);
  grid->addWidget(confirmEdit, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // A quarter wider than the layout asks for: a hint of 400 pixels gives a minimum of 500.
  setMinimumWidth(sizeHint().width() * 5 / 4);

  // Must come before UpdateData, which writes m_strUserName into the combo; an empty member would
  // blank the name shown.
  if (change)
    m_strUserName = m_pUserCombo->currentText().toStdString();
  // Puts the values in the controls and sets the controls' length limits.
  UpdateData(this, FALSE, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
  m_pPasswordEdit->setFocus(Qt::OtherFocusReason);
}

// Covers the ways out on which accept did not reach its own wiping, such as a failed data exchange
// followed by Cancel.
CPasswordDlg::~CPasswordDlg()
{
  Forget(m_strPassword);
  Forget(m_strConfirm);
}

// One routine serves both directions: members to controls at construction, controls to members on
// OK. The user name takes part only in change mode, as at login the combo's index identifies the
// level.
void CPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
  DDV_MaxChars2(pDX, m_strPassword, CPasswordStore::kMaxPasswordChars);
  DDX_Text(pDX, IDC_CONFIRM, m_strConfirm);
  DDV_MaxChars2(pDX, m_strConfirm, CPasswordStore::kMaxPasswordChars);
  if (m_model.GetMode() == CLoginModel::kChangeMode) {
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDV_MaxChars2(pDX, m_strUserName, CPasswordStore::kMaxUserNameChars);
  }
}

int CPasswordDlg::StartupLogin(QWidget* parent)
{
  CPasswordDlg dialog(parent, CLoginModel::kLoginMode);
  // The dialog object already exists here but is shown only when the result is -1. After a cancel
  // the level is still -1, so the application's access level is left unchanged.
  int level = dialog.m_model.LevelWithoutLogin();
  if (level < 0)
    level = dialog.exec() == QDialog::Accepted ? dialog.GetCurrentMode() : -1;
  if (level >= 0)
    if (CAppCore* app = AfxGetAppCore())
      app->SetCurrentAccessLevel(level);
  return level;
}

void CPasswordDlg::accept()
{
  // A failed exchange or length check ends the attempt with the dialog still open and the model
  // not asked.
  if (!UpdateData(this, TRUE, [this](CDataExchange* pDX) { DoDataExchange(pDX); }))
    return;
  if (m_model.GetMode() == CLoginModel::kChangeMode)
    OnChangeOK();
  else
    OnLoginOK();
  // Only the members are wiped, not the edit fields; the next OK fills the members again from the
  // controls.
  Forget(m_strPassword);
  Forget(m_strConfirm);
}

void CPasswordDlg::reject()
{
  // Set before the base call, which emits the signals that tell listeners the dialog is done, so
  // they already read -1.
  m_model.SetCurrentMode(-1);
  QDialog::reject();
}

void CPasswordDlg::OnLoginOK()
{
  CLoginModel::Outcome outcome;
  {
    // The inner scope ends the wait cursor before a message box can appear; checking a password is
    // slow on purpose.
    CWaitCursor wait;
    outcome = m_model.Login(m_pUserCombo->currentIndex(), m_strPassword);
  }
  // The base class is named explicitly because a plain accept() would call this class's override
  // again and submit a second time.
  if (outcome == CLoginModel::Outcome::kAccepted)
    QDialog::accept();
  else
    Refuse(GetLangString(kMessageCategory, "incorrectPassword", 5560), m_pPasswordEdit);
}

void CPasswordDlg::OnChangeOK()
{
  using Outcome = CLoginModel::Outcome;
  Outcome outcome;
  {
    CWaitCursor wait;
    outcome = m_model.Change(m_strUserName, m_strPassword, m_strConfirm);
  }
  switch (outcome) {
  case Outcome::kAccepted:
    TzMessageBox(GetLangString(kMessageCategory, "passwordChanged", 5561), TZ_MB_OK);
    QDialog::accept();
    return;
  case Outcome::kNameReserved:
    Refuse(GetLangString(kNameCategory, "nameReserved", 6116), m_pUserCombo);
    return;
  case Outcome::kNameEmpty:
    Refuse(GetLangString(kDialogCategory, "userNameEmpty", 8206), m_pUserCombo);
    return;
  case Outcome::kNameTooLong:
    // The general "text too long" message has a %1 placeholder, which is filled with the length
    // limit of user names.
    Refuse(QString::fromStdString(FormatDDXMessage(AFX_IDP_PARSE_STRING_SIZE))
             .replace(QStringLiteral("%1"), QString::number(CPasswordStore::kMaxUserNameChars))
             .toStdString(),
           m_pUserCombo);
    return;
  case Outcome::kNotSaved:
    // Nothing the user typed is at fault here, so the focus is not sent to a field as Refuse would
    // do.
    TzMessageBox(GetLangString(kDialogCategory, "settingsNotSaved", 8207), TZ_MB_OK | TZ_MB_ICONSTOP);
    return;
  // Change reports differing passwords as kMismatch and does not return kWrongPassword; that case
  // is listed so that the switch covers the whole enum. The user starts again at the first
  // password field.
  case Outcome::kMismatch:
  case Outcome::kWrongPassword:
    Refuse(GetLangString(kMessageCategory, "incorrectPassword", 5560), m_pPasswordEdit);
    return;
  }
}

void CPasswordDlg::Refuse(const std::string& text, QWidget* focus)
{
  TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONWARNING);
  focus->setFocus(Qt::OtherFocusReason);
  // A line edit gets its text selected so that typing replaces it. For the user combo the cast
  // gives null and only the focus moves.
  if (auto* edit = qobject_cast<QLineEdit*>(focus))
    edit->selectAll();
}
