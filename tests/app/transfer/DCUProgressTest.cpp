// The transfer progress dialog in its three modes: what the main frame feeds
// it and what it asks of the main frame, host jobs on its own worker against
// a simulated scale, the cancel question, and closing while the worker is
// still busy.
#include "app/transfer/DCUProgress.h"

#include "app/gui/AppSwitches.h"
#include "app/transfer/TotalsCollectDlg.h"
#include "app/transfer/WorkerRetirement.h"
#include "platform/ddx/DataExchange.h"
#include "comms/report/HostErrorMsg.h"
#include "comms/workers/UpgradeThread.h"
#include "core/widgets/GradProgressCtrl.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/transfer/ProgressTestSupport.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace tztest;

constexpr WPARAM kCancelLink = CDCUProgress::kCancelLink;
constexpr WPARAM kEnd = CDCUProgress::kEndTransfer;

// The owner window records the requests a dialog sends and the prompt records the messages it
// shows, with answers set by the test. Dialogs are locals of the test bodies, so they are gone
// before the owner they point to.
class DCUProgressTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Workers made from now on wait only briefly for a silent scale.
    WriteProfileInt("Settings", "Worker Wait Percent", 2);
    WriteProfileInt("Settings", "DATA Response Time", 10);
    // The switch is static and would carry over into the next test, so it is cleared both before
    // and after each one.
    tzapp::CAppSwitches::SetDeveloperFlags(false);
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { tzapp::CAppSwitches::SetDeveloperFlags(false); }

  std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
  static int P6000() { return GetNearestProtocolIndex("P6000"); }
  std::unique_ptr<CDCUProgress> HostDialog(const P6000Scale& scale, int direction, const std::string& file)
  {
    // The address is not among the dialog's arguments. The dialog can get it only through the
    // owner, so it is set first.
    owner.address = scale.Address();
    return std::make_unique<CDCUProgress>(&owner, direction, file, P6000(), 0, FALSE, FALSE);
  }
  bool PromptSaid(const std::string& text) const
  {
    // The whole text must match; a message that merely contains it does not count.
    for (const auto& call : prompt.Calls())
      if (call.text == text)
        return true;
    return false;
  }
  static std::string Text(const QPushButton* button) { return button->text().toStdString(); }

  QTemporaryDir dir;
  ProgressOwnerWindow owner;
  RecordingPrompt prompt;
};

TEST_F(DCUProgressTest, BlockFileModeAsksTheOwnerAndCancelsWithoutAQuestionWhileWaiting)
{
  CDCUProgress dialog(&owner, CDCUProgress::kReceive, 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Transfer - Serial port"));
  EXPECT_EQ(dialog.GetStatusText(), "Waiting for command...");
  EXPECT_EQ(Text(dialog.GetDataButton(kRowPLU)), "Receive PLUs");
  EXPECT_EQ(dialog.GetWorker(), nullptr);
  // Kinds only the host protocol carries, and the developer's wizard button.
  for (DataTypeRow row : {kRowNutri, kRowEmail, kRowTotals, kRowKeyboard, kRowWizard})
    EXPECT_FALSE(dialog.GetDataButton(row)->isEnabled()) << row;
  EXPECT_TRUE(dialog.GetDataButton(kRowWizard)->isHidden());

  // A button becomes the scale's remote request; host-only kinds do nothing.
  dialog.OnPLU();
  dialog.OnNutri();
  dialog.EnableDataButtons(-1, CDCUProgress::kSend);
  dialog.OnLogo();
  // Three buttons were used but two requests arrived: OnNutri left none.
  ASSERT_EQ(owner.requests.size(), 2U);
  EXPECT_EQ(owner.requests[0], (std::pair<WPARAM, LPARAM>{13, 1}));
  EXPECT_EQ(owner.requests[1], (std::pair<WPARAM, LPARAM>{13, 10}));
  owner.requests.clear();

  dialog.OnCancel();
  // The request reaches the owner through the event loop, so the test has to process events before
  // it looks.
  ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }));
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kEnd});
  EXPECT_TRUE(prompt.Calls().empty());

  // Once the scale transfers, cancelling asks; only a yes cancels the link.
  owner.requests.clear();
  // This stands in for the scale starting its transfer; from here on OnCancel asks first.
  dialog.SetWaitingForCommand(false);
  // OnCancel asks and acts on the answer within the call, so the answer has to be ready
  // beforehand.
  prompt.Answer(TZ_IDNO);
  dialog.OnCancel();
  prompt.Answer(TZ_IDYES);
  dialog.OnCancel();
  // Time for a stray request to arrive. The single code below then shows that the No sent nothing,
  // and that the Yes sent kCancelLink without kEnd.
  Settle(100);
  EXPECT_EQ(prompt.Calls().size(), 2U);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kCancelLink});
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DCUProgressTest, TheMainFrameSelectsAndEnablesTheDataButtons)
{
  // With the TCP link open the title names the address instead of the serial port.
  owner.tcpOpen = true;
  owner.address = "127.0.0.9";
  CDCUProgress dialog(&owner, CDCUProgress::kSend, 1000);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Transfer - 127.0.0.9"));
  EXPECT_TRUE(dialog.GetDataButton(kRowTotals)->isHidden());
  EXPECT_EQ(Text(dialog.GetDataButton(kRowLabel)), "Send Labels");

  dialog.SelectDataTypeButton('Z'); // not a letter of the table
  EXPECT_TRUE(dialog.GetDataButton(kRowPLU)->isEnabled());
  // A letter from the table leaves just its own row enabled, here the labels.
  dialog.SelectDataTypeButton('F');
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    EXPECT_EQ(dialog.GetDataButton(row)->isEnabled(), row == kRowLabel) << row;
  // -1 lifts the selection: the nutrition button, switched off by 'F', is enabled again.
  dialog.EnableDataButtons(-1, CDCUProgress::kReceive);
  EXPECT_TRUE(dialog.GetDataButton(kRowNutri)->isEnabled());
  dialog.EnableDataButtons(2003, CDCUProgress::kReceive);
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    EXPECT_EQ(dialog.GetDataButton(row)->isEnabled(), row == kRowSystem) << row;
  // -2 turns off even the system button, the one that 2003 had left enabled.
  dialog.EnableDataButtons(-2, CDCUProgress::kReceive);
  EXPECT_FALSE(dialog.GetDataButton(kRowSystem)->isEnabled());
  // The direction follows the second argument of EnableDataButtons; this dialog was made for
  // sending.
  EXPECT_EQ(dialog.GetDirection(), CDCUProgress::kReceive);
}

TEST_F(DCUProgressTest, TheProgressTextFollowsModeTotalAndDeveloperFlag)
{
  // 1000 bytes after one 2-second tick.
  const struct {
    // A total of 0 means the size is unknown, so a plain count or rate is shown. Otherwise 1000 of
    // 4000 gives 25%, and 1000 bytes in 2 seconds give the 500 Bytes/S that only the developer
    // sees, and only in block file mode.
    bool host;
    DWORD total;
    bool developer;
    const char* expected;
  } cases[] = {
    {true, 4000, false, "Block 1000 of 4000"},
    {false, 4000, true, "25% (500 Bytes/S)"},
    {false, 4000, false, "25%"},
    {true, 0, false, "1000 data blocks received"},
    {false, 0, true, "500 Bytes/S"},
    {false, 0, false, "1000 characters received"},
  };
  // No scale answers there: a started job soon ends, after the checks.
  owner.address = ProgressLoopbackAddress().toString().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::unique_ptr<CDCUProgress> dialog;
    if (c.host) {
      // A host send's total is its file's size.
      QFile file(QString::fromStdString(Path("plu.dat")));
      // WriteOnly empties the file left by the case before, so its size is exactly this case's
      // total.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(static_cast<int>(c.total), 'x'));
      file.close();
      dialog = std::make_unique<CDCUProgress>(&owner, c.total ? CDCUProgress::kSend : CDCUProgress::kReceive,
                                              Path("plu.dat"), P6000(), 0, FALSE, FALSE);
      // The job has to be started for the total to be taken from the file. The receive case starts
      // none and keeps 0.
      if (c.total)
        dialog->OnPLU();
      EXPECT_EQ(dialog->GetTotal(), c.total);
    } else {
      dialog = std::make_unique<CDCUProgress>(&owner, CDCUProgress::kReceive, c.total);
    }
    dialog->SetDeveloperFlag(c.developer);
    dialog->SetWaitingForCommand(false);
    dialog->SetBytesTransferred(1000);
    // Nothing is shown before the first tick.
    dialog->UpdateProgressText();
    // The bytes are already set, but without a tick there is no elapsed time to work out a rate
    // from.
    EXPECT_EQ(dialog->GetProgressCtrl()->GetWindowText(), "");
    // Calling the handler directly counts a full tick without waiting for the real timer.
    dialog->OnTimer();
    EXPECT_EQ(dialog->GetProgressCtrl()->GetWindowText(), c.expected);
    // A tick without new bytes leaves the text alone.
    dialog->OnTimer();
    // The second tick is counted, yet the rate stays at 500 and does not drop to the 250 that 1000
    // bytes over 4 seconds would make.
    EXPECT_EQ(dialog->GetTickCount(), 2U);
    EXPECT_EQ(dialog->GetProgressCtrl()->GetWindowText(), c.expected);
  }
}

TEST_F(DCUProgressTest, HostProgressWithoutATotalCreepsAndStartsAgainAfter100)
{
  CDCUProgress dialog(&owner, CDCUProgress::kReceive, 0);
  EXPECT_TRUE(dialog.IsWaitingForCommand());
  // The high word is the block reached and the low word the number of blocks: 3 of 4 puts the bar
  // at 75. The first update also ends the waiting state.
  EXPECT_EQ(dialog.OnHostCommsUpdate((3u << 16) | 4u, 0), 1);
  EXPECT_EQ(dialog.GetProgressCtrl()->GetPos(), 75);
  EXPECT_FALSE(dialog.IsWaitingForCommand());
  dialog.GetProgressCtrl()->SetPos(98);
  const int expected[] = {99, 100, 0, 1};
  for (int pos : expected) {
    // The low word is 0, so there is no total to divide by. Each update moves the bar one step
    // whatever the block number, and after 100 it goes back to 0.
    dialog.OnHostCommsUpdate(5u << 16, 0);
    EXPECT_EQ(dialog.GetProgressCtrl()->GetPos(), pos);
  }
  // The high word of the second argument carries a network command number, whose text replaces the
  // progress text.
  dialog.OnHostCommsUpdate(0, static_cast<LPARAM>(17) << 16);
  EXPECT_EQ(dialog.GetProgressCtrl()->GetWindowText(), CHComms::GetNetCmdString(17));
}

TEST_F(DCUProgressTest, AHostReceiveRunsOneJobOnTheDialogsWorker)
{
  // The dialog takes the developer flag when it is built, so the switch must be on before
  // HostDialog is called.
  tzapp::CAppSwitches::SetDeveloperFlags(true);
  P6000Scale scale;
  auto dialog = HostDialog(scale, CDCUProgress::kReceive, Path("wizard.dat"));
  ASSERT_NE(dialog->GetWorker(), nullptr);
  EXPECT_TRUE(dialog->IsDeveloper());
  EXPECT_FALSE(dialog->GetDataButton(kRowWizard)->isHidden());
  EXPECT_EQ(Text(dialog->GetDataButton(kRowWizard)), "Wizard Receive");
  // 'A' is the wizard row's letter, so the PLU button goes off while the wizard stays enabled.
  dialog->SelectDataTypeButton('A');
  EXPECT_TRUE(dialog->GetDataButton(kRowWizard)->isEnabled());
  EXPECT_FALSE(dialog->GetDataButton(kRowPLU)->isEnabled());

  QTest::mouseClick(dialog->GetDataButton(kRowWizard), Qt::LeftButton);
  EXPECT_EQ(dialog->GetStatusText(), "Collecting data...");
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    EXPECT_FALSE(dialog->GetDataButton(row)->isEnabled()) << row;
  dialog->OnPLU(); // a second job is not started
  ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }));
  // A second job would end with a kEnd of its own; the pause gives it time to show up before the
  // codes are compared.
  Settle(200);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kEnd});
  // The dialog hides itself at the end of the job but is not deleted; the test still owns it.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(PromptSaid(HostErrorMsg(0)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("wizard.dat"))));
  EXPECT_EQ(scale.scale.ReceivedPackets().size() > 0, true);
}

TEST_F(DCUProgressTest, AFailedTableShowsTheReportAndAPlainResultOnlyItsText)
{
  P6000Scale source;
  {
    // A real receive makes the wizard file that the second half sends. The block destroys this
    // dialog before the sending one is made.
    auto receive = HostDialog(source, CDCUProgress::kReceive, Path("wizard.dat"));
    tzapp::CAppSwitches::SetDeveloperFlags(true);
    // This dialog was built while the switch was still off, so it has to be told separately. The
    // sending dialog below picks the switch up by itself.
    receive->SetDeveloperFlag(true);
    receive->OnWizard();
    ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }));
  }
  // Without this the kEnd of the receive would satisfy the wait for the send at once.
  owner.requests.clear();
  P6000Scale full;
  // This scale answers the wizard table with an error status, so the job runs to its end with
  // exactly one failed table.
  full.scale.SetReplyStatus(kWizardTable, -1201);
  auto send = HostDialog(full, CDCUProgress::kSend, Path("wizard.dat"));
  std::vector<int> reported;
  // The viewer takes the place of the report window and notes the failed tables. It must have run
  // by the time kEnd arrives, since the list is checked right after.
  send->SetReportViewer([&](const CommsErrorMap& map) {
    for (const auto& [table, status] : map)
      reported.push_back(table);
  });
  send->OnWizard();
  EXPECT_EQ(send->GetStatusText(), "Sending data...");
  EXPECT_GT(send->GetTotal(), 0U);
  ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }));
  EXPECT_EQ(reported, std::vector<int>{kWizardTable});
  EXPECT_TRUE(PromptSaid("Not all data was transferred. The report lists what failed."));
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kEnd});
}

TEST_F(DCUProgressTest, TotalsAreReceivedOnlyAfterTheChoiceAndTheFileGoesWithTheDialog)
{
  owner.address = ProgressLoopbackAddress().toString().toStdString();
  QFile file(QString::fromStdString(Path("totals.xls")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto dialog = std::make_unique<CDCUProgress>(&owner, CDCUProgress::kReceive, Path("totals.xls"), P6000(), 0, TRUE,
                                               FALSE);
  ASSERT_TRUE(dialog->GetDataButton(kRowTotals)->isEnabled());
  LPARAM wanted = 0;
  int asked = 0;
  // The chooser plays the totals dialog: it returns false, as if cancelled, while wanted is 0, and
  // otherwise hands over the job argument.
  dialog->SetTotalsChooser([&](LPARAM& argument) {
    ++asked;
    argument = wanted;
    return wanted != 0;
  });
  dialog->OnTotals(); // the choice was cancelled
  EXPECT_EQ(asked, 1);
  // A cancelled choice leaves the dialog ready for another try: the button stays enabled and the
  // status still waits.
  EXPECT_TRUE(dialog->GetDataButton(kRowTotals)->isEnabled());
  EXPECT_EQ(dialog->GetStatusText(), "Waiting for command...");
  // The period, 2, goes in the high word and the clear-after choice in the low word, which makes
  // 131073.
  wanted = (2 << 16) | 1;
  dialog->OnTotals();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialog->GetStatusText(), "Collecting data...");
  EXPECT_FALSE(dialog->GetDataButton(kRowTotals)->isEnabled());
  // The dialog is destroyed right after the job was started, and the file must be gone even so.
  dialog.reset();
  EXPECT_FALSE(file.exists());
}

TEST(TotalsCollectDlg, TheChoicesMakeTheJobArgument)
{
  CTotalsCollectDlg dialog;
  EXPECT_EQ(dialog.GetJobArgument(), 0);
  // exec() blocks, so the choices are queued first and made from inside its event loop.
  QTimer::singleShot(0, &dialog, [&] {
    dialog.findChild<QRadioButton*>(DialogControlName(CTotalsCollectDlg::IDC_PERIOD_X2))->setChecked(true);
    dialog.findChild<QCheckBox*>(DialogControlName(CTotalsCollectDlg::IDC_CLEAR_AFTER))->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>(DialogControlName(1)), Qt::LeftButton);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_nPeriod, 2);
  EXPECT_EQ(dialog.GetJobArgument(), (2 << 16) | 1);
  // Cancelled, the choices stay as they were.
  QTimer::singleShot(0, &dialog, [&] {
    // The control really changes to the other period before the reject. That m_nPeriod is still 2
    // shows that the controls are read on accepting only.
    dialog.findChild<QRadioButton*>(DialogControlName(CTotalsCollectDlg::IDC_PERIOD_X))->setChecked(true);
    dialog.reject();
  });
  ASSERT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(dialog.m_nPeriod, 2);
}

TEST_F(DCUProgressTest, ARemoteCommandRunsAtOnceAndEndsWithItsFinalStatus)
{
  P6000Scale scale;
  owner.address = scale.Address();
  // This constructor takes neither direction nor file; the dialog comes up set to send.
  CDCUProgress dialog(&owner, P6000());
  EXPECT_EQ(dialog.GetDirection(), CDCUProgress::kSend);
  EXPECT_EQ(Text(dialog.GetDataButton(kRowPLU)), "Send PLUs");
  dialog.SendRemoteCommand(99); // not a remote command: nothing starts
  EXPECT_TRUE(dialog.GetDataButton(kRowPLU)->isEnabled());
  dialog.SendRemoteCommand(15);
  EXPECT_FALSE(dialog.GetDataButton(kRowPLU)->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }));
  // The pause would let a second kEnd or a second message arrive before both are counted.
  Settle(200);
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kEnd});
  ASSERT_EQ(prompt.Calls().size(), 1U);
  // The scale's answer to a delete: information, not an error.
  EXPECT_EQ(prompt.Calls()[0].text, HostErrorMsg(-109));
  // The flags also hold the button type, so the mask leaves only the icon bits to compare.
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONINFORMATION));
  EXPECT_FALSE(scale.scale.ReceivedPackets().isEmpty());
}

TEST_F(DCUProgressTest, CancelDuringATransferAsksAndOnlyAYesStopsTheWorker)
{
  tzapp::CAppSwitches::SetDeveloperFlags(true);
  P6000Scale scale;
  // The scale receives packets but does not answer, which keeps the job running while the cancel
  // question is tried out.
  scale.scale.InjectFault(fakescale::Fault::Silent, 100);
  auto dialog = HostDialog(scale, CDCUProgress::kReceive, Path("wizard.dat"));
  dialog->OnWizard();
  ASSERT_TRUE(WaitUntil([&] { return !scale.scale.ReceivedPackets().isEmpty(); }));
  // The worker's first report: the scale is transferring.
  PostAppMessage(dialog.get(), WM_HOST_COMMS_UPDATE, 1u << 16 | 10u, 0);
  // While the dialog still waits for a command, cancelling asks nothing, so this state has to be
  // reached first.
  ASSERT_TRUE(WaitUntil([&] { return !dialog->IsWaitingForCommand(); }));

  prompt.Answer(TZ_IDNO);
  dialog->OnCancel();
  // Time for a wrongly sent request to show: after a No the transfer goes on and the owner hears
  // nothing.
  Settle(300);
  EXPECT_TRUE(owner.requests.empty());
  ASSERT_EQ(prompt.Calls().size(), 1U);
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_TYPEMASK, unsigned(TZ_MB_YESNO));

  prompt.Answer(TZ_IDYES);
  dialog->OnCancel();
  ASSERT_TRUE(WaitUntil([&] { return !owner.requests.empty(); }, 10000));
  Settle(300);
  // In host mode a Yes stops the dialog's own worker and finishes with kEnd; kCancelLink is what
  // block file mode sends.
  EXPECT_EQ(owner.Codes(), std::vector<WPARAM>{kEnd});
  // The question, and the transfer's end with its result.
  EXPECT_EQ(prompt.Calls().size(), 3U);
  EXPECT_FALSE(PromptSaid(HostErrorMsg(0)));
}

TEST_F(DCUProgressTest, ClosingWithABusyWorkerEndsItsThreadFirst)
{
  tzapp::CAppSwitches::SetDeveloperFlags(true);
  // With a bound of 0 the wait runs out at once, so the thread is still busy when the dialog goes
  // and the worker is left to the list of retired workers.
  const struct {
    const char* what;
    DWORD bound;
  } ways[] = {
    {"waits for the thread", CDCUProgress::kWorkerStopBoundMs},
    {"hands the thread on when the wait runs out", 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    // The scale is declared before the dialog and outlives the wait below, so a worker that is
    // still running keeps its peer until it has ended.
    P6000Scale scale;
    scale.scale.InjectFault(fakescale::Fault::Silent, 100);
    owner.requests.clear();
    auto dialog = HostDialog(scale, CDCUProgress::kReceive, Path("busy.dat"));
    dialog->SetWorkerStopBound(way.bound);
    dialog->OnWizard();
    // Once a packet has arrived the worker is in the middle of its job; closing earlier could miss
    // the busy case.
    ASSERT_TRUE(WaitUntil([&] { return !scale.scale.ReceivedPackets().isEmpty(); }));
    ASSERT_TRUE(dialog->GetWorker()->IsRunning());
    dialog.reset();
    // Whichever way, the worker is freed only once its thread has ended.
    EXPECT_TRUE(WaitUntil([] { return PendingRetiredWorkers() == 0; }, 20000));
    Settle(100);
    // A worker that ends after its dialog was closed must not reach the owner or show a result.
    // The prompt is never cleared here, so its check covers both rounds.
    EXPECT_TRUE(owner.requests.empty());
    EXPECT_TRUE(prompt.Calls().empty());
  }
}

} // namespace
