/*
 * Shows the transfer window and enforces its time limit with a single-shot timer that is restarted
 * for each tick. startVideo sets texts and tick count, then starts the timer; Timer1_Timer counts
 * down and reports the failure at the end. Each way of closing passes through halt, which may run
 * twice for one close and does no harm then.
 */
#include "servicetool/maintenance/animform.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/maintenance/FileCopyAnimation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kMisc = QStringLiteral("MISC");

// Operations 1 and 4 get the programming texts and limits; any other number is treated as a
// recall.
bool programs(int softwareOperation) { return softwareOperation == 1 || softwareOperation == 4; }

} // namespace

animform::animform(QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
  , m_Anim1(new FileCopyAnimation(this))
  , m_lblProgOrRecall(new QLabel(this))
{
  setObjectName(QStringLiteral("animform"));
  setModal(false);
  m_lblProgOrRecall->setObjectName(QStringLiteral("lblProgOrRecall"));
  m_lblProgOrRecall->setAlignment(Qt::AlignCenter);
  m_lblProgOrRecall->setTextFormat(Qt::PlainText);
  m_Timer1.setObjectName(QStringLiteral("Timer1"));
  m_Timer1.setSingleShot(true);
  connect(&m_Timer1, &QTimer::timeout, this, &animform::Timer1_Timer);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 16);
  layout->setSpacing(12);
  layout->addWidget(m_Anim1, 0, Qt::AlignHCenter);
  layout->addWidget(m_lblProgOrRecall);
  setWindowTitle(language::loadTransferProgressTexts());
}

void animform::startVideo(int softwareOperation, bool modemEnabled)
{
  // A call during a running transfer starts the limit afresh, so the pending tick must not count
  // against the new total.
  m_Timer1.stop();
  m_Anim1->play();
  if (programs(softwareOperation)) {
    m_lblProgOrRecall->setText(language::text(kMisc, QStringLiteral("programWait"), 302));
    setWindowTitle(language::text(kMisc, QStringLiteral("softProgram"), 302));
    // With 30-second ticks, 10 ticks give 5 minutes and the modem's 120 give an hour.
    m_ticksLeft = modemEnabled ? programTicksModem : programTicks;
  } else {
    m_lblProgOrRecall->setText(language::text(kMisc, QStringLiteral("recallWait"), 304));
    setWindowTitle(language::text(kMisc, QStringLiteral("SoftRecall"), 305));
    // Recalls get half of that: 5 ticks are two and a half minutes, 60 are half an hour.
    m_ticksLeft = modemEnabled ? recallTicksModem : recallTicks;
  }
  // A window already open keeps its place and size; only its texts and count change.
  if (!isVisible()) {
    adjustSize();
    if (m_mainWindow)
      Module3::centreForm(this, m_mainWindow);
    show();
  }
  QCoreApplication::processEvents();
  // A status reply handled among those events may have closed the window already.
  if (isVisible())
    m_Timer1.start(m_tickMs);
}

void animform::stopVideo()
{
  halt();
  close();
}

void animform::hideEvent(QHideEvent* event)
{
  // However the window goes (a reply, the time-out, a disconnect, its frame),
  // nothing of it keeps running.
  halt();
  QDialog::hideEvent(event);
}

void animform::halt()
{
  m_Timer1.stop();
  m_Anim1->stop();
}

void animform::Timer1_Timer()
{
  if (--m_ticksLeft > 0) {
    m_Timer1.start(m_tickMs);
    return;
  }
  // Stops the animation before the message appears, so it does not suggest a transfer still under
  // way.
  halt();
  showMessage(language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("tftpFail"), 1500),
              MsgIcon::Critical, language::text(kMisc, QStringLiteral("transferFail"), 306));
  close();
}
