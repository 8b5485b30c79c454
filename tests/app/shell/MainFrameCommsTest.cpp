// The frame's connection set-up and its timers: the Communications command
// takes the sheet's medium, the delayed prompt shows only when the settings
// ask for it, a lost dial-up line falls back to no connection, and the
// backup check slows down after its first tick.
#include "app/network/CommsSetupPropSheet.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/AppConnectBalloon.h"
#include "app/road/DataRoad.h"
#include "app/shell/MainFrame.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

// Runs handle on the communications sheet once it shows; bounded, so a sheet
// that never shows cannot hang the test.
class SheetDriver : public QObject {
public:
  // The driver must exist before the sheet is opened: the modal sheet holds up the caller, and
  // only a timer already running can still act from inside its event loop.
  explicit SheetDriver(std::function<void(CCommsSetupPropSheet*)> handle) : m_handle(std::move(handle))
  {
    connect(&m_poll, &QTimer::timeout, this, [this] {
      if (auto* sheet = qobject_cast<CCommsSetupPropSheet*>(QApplication::activeModalWidget())) {
        // Polling stops before the handler runs, so events the handler lets through cannot call it
        // a second time for the same sheet.
        m_poll.stop();
        seen = true;
        m_handle(sheet);
      } else if (++m_ticks > 1000) {
        // At 10 ms a tick the wait ends after about ten seconds; seen then stays false and the
        // test reports it.
        m_poll.stop();
      }
    });
    m_poll.start(10);
  }
  bool seen = false;

private:
  std::function<void(CCommsSetupPropSheet*)> m_handle;
  QTimer m_poll;
  int m_ticks = 0;
};

// Builds a frame from the settings as they stand, so a test writes the ones it needs beforehand. A
// failed load is recorded but the frame is still returned, since a function with a result cannot
// use ASSERT.
std::unique_ptr<CMainFrame> MakeFrame()
{
  auto frame = std::make_unique<CMainFrame>();
  EXPECT_TRUE(frame->LoadFrame());
  return frame;
}

} // namespace

class MainFrameCommsTest : public tztest::ShellTest {};

TEST_F(MainFrameCommsTest, CommunicationsTakesTheSheetsMediumOnOkOnly)
{
  auto frame = MakeFrame();
  ASSERT_EQ(frame->m_nMedia, CMainFrame::kMediaLan);
  {
    // The sheet gets a different medium before it is cancelled; a frame that took the choice
    // whatever the result would fail the checks below.
    SheetDriver cancel([](CCommsSetupPropSheet* sheet) {
      sheet->SetMedia(CCommsSetupPropSheet::kMediaNothing);
      sheet->EndDialog(TZ_IDCANCEL);
    });
    // OnCommand returns only once the sheet has closed, so seen can be checked without waiting.
    frame->OnCommand(CMainFrame::ID_OPTIONS_COMMS);
    EXPECT_TRUE(cancel.seen);
  }
  EXPECT_EQ(frame->m_nMedia, CMainFrame::kMediaLan) << "a cancelled sheet changes nothing";
  // The link kind moves together with the medium: both stay on the LAN here, and both become none
  // after OK.
  EXPECT_EQ(frame->m_nLinkKind, CMainFrame::kMediaLan);
  EXPECT_TRUE(frame->GetCommand(CMainFrame::ID_FILE_SEND)->isEnabled());
  {
    SheetDriver ok([](CCommsSetupPropSheet* sheet) {
      sheet->SetMedia(CCommsSetupPropSheet::kMediaNothing);
      sheet->EndDialog(TZ_IDOK);
    });
    frame->OnCommand(CMainFrame::ID_OPTIONS_COMMS);
    EXPECT_TRUE(ok.seen);
  }
  EXPECT_EQ(frame->m_nMedia, CMainFrame::kMediaNone);
  EXPECT_EQ(frame->m_nLinkKind, CMainFrame::kMediaNone);
  EXPECT_EQ(GetProfileInt("Communications", "Media", -1), CMainFrame::kMediaNone) << "the sheet stored it";
  EXPECT_EQ(frame->GetConnectionPaneText().toStdString(), GetLangString(4, "noConnection", 6035));
  EXPECT_FALSE(frame->GetCommand(CMainFrame::ID_FILE_SEND)->isEnabled());
}

TEST_F(MainFrameCommsTest, TheDelayedPromptShowsOnlyWhenTheSettingsAskForIt)
{
  // The stored value works the opposite way to its entry's name: 1 keeps the prompt away, 0 lets
  // it show.
  for (const int dontDisplay : {1, 0}) {
    SetUp();
    WriteProfileInt("Communications", "Prompt At Start", dontDisplay);
    auto frame = MakeFrame();
    QTimer* timer = frame->GetStartupPromptTimer();
    ASSERT_NE(timer, nullptr);
    // The timer runs in both rounds; the setting decides what happens when it fires, not whether
    // it starts.
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), CMainFrame::kStartupPromptDelayMs);
    SheetDriver driver([](CCommsSetupPropSheet* sheet) { sheet->EndDialog(TZ_IDCANCEL); });
    // Not 2 s of the test's time: the prompt is due now.
    timer->start(0);
    if (dontDisplay) {
      EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return !timer->isActive(); }));
      // An inactive timer only shows that it fired. These further rounds of events give a sheet
      // opened by mistake the chance to reach the driver.
      for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      EXPECT_FALSE(driver.seen);
    } else {
      EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return driver.seen; }));
    }
  }
}

TEST_F(MainFrameCommsTest, ThePromptDueDuringTheStartUpReopenWaitsForTheLoadToEnd)
{
  WriteProfileInt("Communications", "Prompt At Start", 0);
  // A picture is the data file: the road hands it to the logo loader as it is.
  QTemporaryDir folder;
  const QString picture = folder.filePath(QStringLiteral("shop.bmp"));
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(picture, "BMP"));
  // The reopen takes its file from this entry, so it is stored before the frame is made and
  // activated.
  WriteProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, picture.toStdString());

  auto frame = MakeFrame();
  CDataRoad* road = CDataRoad::Of(frame.get());
  ASSERT_NE(road, nullptr);
  bool loading = false;
  bool promptedWhileLoading = false;
  bool loaded = false;
  // The load lets events run long enough for the prompt to come due.
  road->SetKindLoader('L', [&](CFileConvert&, bool, bool) {
    loading = true;
    // The timer comes due in the rounds below, while loading is still true. A prompt that did not
    // wait would open there, and the driver would note it.
    frame->GetStartupPromptTimer()->start(0);
    for (int i = 0; i < 30; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    loading = false;
    loaded = true;
    return 1;
  });
  SheetDriver driver([&](CCommsSetupPropSheet* sheet) {
    promptedWhileLoading = loading;
    sheet->EndDialog(TZ_IDCANCEL);
  });
  // The reopen runs inside this call, which is why loaded is checked straight after it. The driver
  // is already polling by then, ready to close a prompt that comes too early.
  frame->ActivateFrame(-1);
  EXPECT_TRUE(loaded);
  // The prompt has to be put off, not dropped: it must still appear after the load.
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return driver.seen; }));
  EXPECT_FALSE(promptedWhileLoading);
}

TEST_F(MainFrameCommsTest, ALostDialUpLineFallsBackToNoConnection)
{
  WriteProfileInt("Communications", "Media", CMainFrame::kMediaModem);
  auto frame = MakeFrame();
  EXPECT_TRUE(frame->m_modemTimer.IsTicking());
  // There is no dial-up layer, so the first check finds the line gone.
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return frame->m_nMedia == CMainFrame::kMediaNone; }));
  // The check stops with the fall-back, so the loss is not reported again at every tick.
  EXPECT_FALSE(frame->m_modemTimer.IsTicking());
  EXPECT_EQ(frame->GetConnectionPaneText().toStdString(), GetLangString(4, "noConnection", 6035));
  const auto calls = m_prompt.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().text, GetLangString(26, "rasDisconnected", 8522));
  EXPECT_FALSE(frame->GetCommand(CMainFrame::ID_FILE_RECEIVE)->isEnabled());
}

TEST_F(MainFrameCommsTest, TheFirstBackupTickSlowsTheCheckToTenMinutes)
{
  auto frame = MakeFrame();
  EXPECT_TRUE(frame->m_backupTimer.IsTicking());
  EXPECT_EQ(frame->m_backupTimer.GetTimeout(), 60000);
  // The tick is sent by hand instead of waiting out the first minute; the interval goes from 60000
  // ms to 600000 ms.
  SendAppMessage(frame.get(), WM_BACKUP_TICK, 0, 0);
  EXPECT_EQ(frame->m_backupTimer.GetTimeout(), 600000);
  // While a backup runs the tick is ignored.
  frame->m_backupTimer.SetTimeout(60000);
  // The interval was put back to one minute first, so a tick that was not ignored would show as
  // 600000 again.
  frame->m_bBackupBusy = 1;
  SendAppMessage(frame.get(), WM_BACKUP_TICK, 0, 0);
  EXPECT_EQ(frame->m_backupTimer.GetTimeout(), 60000);
  frame->m_bBackupBusy = 0;
}

TEST_F(MainFrameCommsTest, ModemCommandSaysDialUpIsNotAvailable)
{
  auto frame = MakeFrame();
  // Only the Q series offers the modem.
  WriteProfileInt("Settings", "Scale Type", 1);
  // The menu state does not follow the setting by itself here; it is refreshed after the write.
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommand(CMainFrame::ID_MODEM)->isEnabled());
  WriteProfileInt("Settings", "Scale Type", 0);
  frame->OnCommand(CMainFrame::ID_MODEM);
  // Exactly one message also shows that making the frame raised none.
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text, GetLangString(26, "dialUpNotAvailable", 8530));
}

TEST_F(MainFrameCommsTest, TheConnectNoteFollowsAWorkersCalls)
{
  QWidget window;
  window.setGeometry(50, 50, 400, 300);
  window.show();
  CAppConnectBalloon balloon([&window] { return &window; });
  std::thread worker([&] { balloon.Show("127.0.0.3"); });
  // The main thread handles no events while it joins, so Show must return without waiting for it.
  // The note itself appears once events run again.
  worker.join();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return balloon.Current() != nullptr; }));
  EXPECT_TRUE(balloon.Current()->Text().contains(QStringLiteral("127.0.0.3")));
  std::thread closer([&] { balloon.Close(); });
  closer.join();
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] {
    // Deferred deletes are delivered by hand, because processing events outside a running event
    // loop does not carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return balloon.Current() == nullptr;
  }));
}

TEST_F(MainFrameCommsTest, AboutBoxShowsTheVersion)
{
  // The version belongs to the whole process, so it is put back at the end for the tests that
  // follow.
  const QString saved = QCoreApplication::applicationVersion();
  for (const QString& version : {QStringLiteral("7.0.12"), QString()}) {
    QCoreApplication::setApplicationVersion(version);
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle().toStdString(), GetLangString(5, "aboutTz418", 6500));
    const auto* label = about.findChild<QLabel*>(QStringLiteral("IDC_1140"));
    ASSERT_NE(label, nullptr);
    // With no version the label is empty, rather than the word "Version" with nothing after it.
    EXPECT_EQ(label->text(), version.isEmpty() ? QString() : QStringLiteral("Version 7.0.12"));
    const auto* ok = about.findChild<QPushButton*>(QStringLiteral("IDC_1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text().toStdString(), GetLangString(5, "ok", 6502));
  }
  QCoreApplication::setApplicationVersion(saved);
}
