/*
 * Shows library questions as message boxes and gives the answer back as a TZ_ID number.
 * ShowMessage gets the call onto the object's own thread, Show runs the box that MakeBox builds,
 * and ResultOf translates the button pressed. MakeBox uses the same translation to find the
 * default button, so a new button type must be added to both.
 */
#include "app/shell/WindowedPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <memory>

CWindowedPrompt::CWindowedPrompt() = default;

CWindowedPrompt::~CWindowedPrompt() = default;

QMessageBox* CWindowedPrompt::MakeBox(const std::string& text, const std::string& caption, unsigned flags)
{
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The icon bits hold one number, not a set of switches, so they are masked out and compared
  // whole. An unknown number leaves the box without an icon.
  switch (flags & TZ_MB_ICONMASK) {
  case TZ_MB_ICONSTOP: icon = QMessageBox::Critical; break;
  case TZ_MB_ICONQUESTION: icon = QMessageBox::Question; break;
  case TZ_MB_ICONWARNING: icon = QMessageBox::Warning; break;
  case TZ_MB_ICONINFORMATION: icon = QMessageBox::Information; break;
  default: break;
  }
  QMessageBox::StandardButtons buttons;
  switch (flags & TZ_MB_TYPEMASK) {
  case TZ_MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
  case TZ_MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  case TZ_MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
  case TZ_MB_RETRYCANCEL: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
  default: buttons = QMessageBox::Ok; break;
  }
  auto* box = new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                              QApplication::activeWindow());
  box->setObjectName(QStringLiteral("TzMessageBox"));
  // The default is known as a result number, not as a button, so each button is translated and
  // compared. With TZ_MB_YESNO and a default of TZ_IDNO, the No button gets it.
  const int defaultResult = DefaultPromptResult(flags);
  for (QAbstractButton* button : box->buttons())
    if (ResultOf(box->standardButton(button), flags) == defaultResult)
      box->setDefaultButton(qobject_cast<QPushButton*>(button));
  return box;
}

int CWindowedPrompt::ResultOf(int standardButton, unsigned flags)
{
  switch (standardButton) {
  case QMessageBox::Ok: return TZ_IDOK;
  case QMessageBox::Cancel: return TZ_IDCANCEL;
  case QMessageBox::Yes: return TZ_IDYES;
  case QMessageBox::No: return TZ_IDNO;
  case QMessageBox::Retry: return TZ_IDRETRY;
  default:
    // Closed without a button: what Escape gives in a box of these buttons.
    switch (flags & TZ_MB_TYPEMASK) {
    case TZ_MB_YESNO: return TZ_IDNO;
    case TZ_MB_OK: return TZ_IDOK;
    default: return TZ_IDCANCEL;
    }
  }
}

int CWindowedPrompt::Show(const std::string& text, const std::string& caption, unsigned flags)
{
  std::unique_ptr<QMessageBox> box(MakeBox(text, caption, flags));
  box->exec();
  // clickedButton() may be null when no button ended the box; NoButton then sends ResultOf to its
  // closing rule.
  const QAbstractButton* clicked = box->clickedButton();
  return ResultOf(clicked ? box->standardButton(const_cast<QAbstractButton*>(clicked)) : QMessageBox::NoButton,
                  flags);
}

int CWindowedPrompt::ShowMessage(const std::string& text, const std::string& caption, unsigned flags)
{
  // On the object's own thread the box must be run directly: a blocking queued call to the same
  // thread would wait for itself for ever.
  if (QThread::currentThread() == thread())
    return Show(text, caption, flags);
  // Another thread waits for the user's answer on the main thread.
  int result = DefaultPromptResult(flags);
  // The lambda may use the caller's locals by reference because the call returns after it has run.
  // If the call can't be made, the default result stands in for an answer.
  if (!QMetaObject::invokeMethod(
        this, [&] { result = Show(text, caption, flags); }, Qt::BlockingQueuedConnection))
    return DefaultPromptResult(flags);
  return result;
}
