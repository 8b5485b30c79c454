/*
 * Shows a small window with a progress bar and a Cancel button while a conversion runs. The
 * controls are built once in the constructor; ShowForConvert then centres the window and ties it
 * to a converter, and CloseWindow only hides it, so it can be shown again. Cancel, Escape and the
 * close box all lead to OnCancel, which asks the user and passes a yes to the converter. The
 * window itself stays up until CloseWindow is called.
 */
#include "convert/framework/ProcessDialog.h"

#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/widgets/GradProgressCtrl.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString Translated(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

// The window's resource size, 143 x 45 dialog units of the 8-point dialog font.
constexpr int kWidth = 215;
// With base units of 6 x 13 pixels, 143 * 6 / 4 = 214.5 and 45 * 13 / 8 = 73.1, rounded to 215 x
// 73.
constexpr int kHeight = 73;

} // namespace

QString CProcessDialog::ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

// Widgets need a QApplication, not just a core application, and its own thread; a console run or a
// worker thread gets false.
bool CProcessDialog::CanCreate()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

CProcessDialog::CProcessDialog(QWidget* parent) : QDialog(parent)
{
  OnInitDialog();
}

CProcessDialog::~CProcessDialog() = default;

void CProcessDialog::OnInitDialog()
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  setModal(false);
  // Top-most, so the work's window does not hide it while the user waits.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(Translated(4, "pleaseWaitProc", 6009));

  m_progress = new CGradProgressCtrl(this);
  m_progress->setObjectName(ControlName(IDC_PROGRESS));
  m_progress->setMinimumHeight(15);

  m_cancel = new QPushButton(Translated(9, "cancel", 6718), this);
  m_cancel->setObjectName(ControlName(IDCANCEL));
  // Keeps Enter from pressing Cancel by accident.
  m_cancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  resize(kWidth, kHeight);

  connect(m_cancel, &QPushButton::clicked, this, &CProcessDialog::OnCancel);
}

int CProcessDialog::ShowForConvert(CFileConvert* owner)
{
  if (!CanCreate() || thread() != QThread::currentThread())
    return 0;
  setWindowTitle(Translated(4, "pleaseWaitProc", 6009));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  m_owner = owner;
  show();
  raise();
  return 1;
}

void CProcessDialog::CloseWindow()
{
  hide();
}

void CProcessDialog::OnCancel()
{
  // The second button, No, is the default, so a stray Enter lets the work go on.
  const int answer = TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_DEFBUTTON2);
  if (answer == TZ_IDYES && m_owner)
    m_owner->QuitProcessing();
}

// QDialog calls this on Escape; leaving out the base call keeps the window open.
void CProcessDialog::reject()
{
  OnCancel();
}

void CProcessDialog::closeEvent(QCloseEvent* event)
{
  event->ignore();
  OnCancel();
}
