/*
 * Carries out the scale connection's requests on the main window and in message boxes. Controls
 * are found by object name at each call and mostly used without a null check, so the window must
 * have built them under these names first. Texts are looked up in the language file when they are
 * needed. The one state kept here is the busy flag, which message boxes suspend while they are
 * open and the destructor clears.
 */
#include "servicetool/core/MainWindowSink.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace
{
MsgIcon PromptIcon(MessageIcon icon)
{
  switch (icon)
  {
  case MessageIcon::Error:
    return MsgIcon::Critical;
  case MessageIcon::Warning:
    return MsgIcon::Exclamation;
  case MessageIcon::Information:
    break;
  }
  return MsgIcon::Information;
}

} // namespace

// The circle is 18 pixels wide with a margin of 3 in the 24 pixel square, which leaves room for
// the outer half of the 2 pixel outline. The fill comes first because a new pixmap's content is
// undefined.
QPixmap MainWindowSink::LampPixmap(const QColor& colour)
{
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(160), 2));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(3, 3, 18, 18));
  // The painter must let go of the pixmap before it is returned.
  painter.end();
  return pixmap;
}

MainWindowSink::MainWindowSink(frmMain& window) : window_(window) {}

// The override cursor belongs to the whole application and would outlast this object if it were
// not taken back.
MainWindowSink::~MainWindowSink()
{
  SetBusyCursor(false);
}

QIcon MainWindowSink::ConnectButtonPicture(bool connected)
{
  // A lamp: green while connected, grey otherwise.
  return QIcon(LampPixmap(connected ? QColor(40, 170, 60) : QColor(150, 150, 150)));
}

QString MainWindowSink::Lookup(const LangText& text)
{
  return text.multiLine ? language::multiLineText(text.section, text.key, text.defaultId)
                        : language::text(text.section, text.key, text.defaultId);
}

void MainWindowSink::ShowMessage(MessageIcon icon, const LangText& text, const LangText& title)
{
  ShowMessageText(icon, Lookup(text), title);
}

// Puts the earlier busy state back once showMessage returns, so a caller in the middle of a long
// task need not set its cursor again.
void MainWindowSink::ShowMessageText(MessageIcon icon, const QString& text, const LangText& title)
{
  // The user must see the box: no hourglass over it.
  const bool wasBusy = busy_;
  SetBusyCursor(false);
  showMessage(text, PromptIcon(icon), Lookup(title));
  SetBusyCursor(wasBusy);
}

void MainWindowSink::AppendToMessageWindow(const QString& text)
{
  window_.appendMainWindow(text);
}

void MainWindowSink::ClearMessageWindow()
{
  window_.messages().clear();
}

// Builds the caption anew from the product title each time, so addresses do not pile up. An empty
// address leaves the title alone.
void MainWindowSink::SetCaptionAddress(const QString& address)
{
  const QString title = language::productTitle();
  window_.setWindowTitle(address.isEmpty() ? title : title + u' ' + address);
}

void MainWindowSink::ShowConnectButton(bool connected)
{
  auto* button = window_.findChild<QPushButton*>(QStringLiteral("cmdConnect"));
  button->setText(connected ? language::text(QStringLiteral("GENERAL_TAB"), QStringLiteral("disconnect"), 18)
                            : language::text(QStringLiteral("GENERAL_TAB"), QStringLiteral("connect"), 17));
  // A picture hook set on the window takes precedence and also learns whether the modem is
  // enabled; without one the plain lamp is used.
  const auto& picture = window_.hooks().connectButtonPicture;
  button->setIcon(picture ? picture(connected, window_.modemEnabled) : ConnectButtonPicture(connected));
}

void MainWindowSink::UpdateInterfaceMenu(bool connected)
{
  // LAN or modem cannot change under an open connection.
  for (int i = 0; i < 2; ++i)
    window_.findChild<QAction*>(QStringLiteral("mnuInterface_%1").arg(i))->setEnabled(!connected);
}

// Repeated calls with the same value do nothing: two calls with true push one cursor, and a single
// false takes it back. Without this check a second false could remove an override set elsewhere.
void MainWindowSink::SetBusyCursor(bool busy)
{
  // The override cursors stack; one level is ours at most.
  if (busy == busy_)
    return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The progress window is found among the application's top-level widgets by its object name, so no
// pointer to it is held and nothing happens when none is open.
void MainWindowSink::StopProgressWindow()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("animform") && w->isVisible())
      w->close();
}

void MainWindowSink::ClearWhichExe()
{
  window_.findChild<QLabel*>(QStringLiteral("lblWhichEXE"))->clear();
}

void MainWindowSink::SelectConnectionTab()
{
  window_.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(frmMain::GENERAL_TAB);
  window_.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->setFocus();
}
