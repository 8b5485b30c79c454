// The multi-scale upgrade against simulated scales that fetch their new
// application through a real TFTP server: in parallel and in sequence, with
// a scale that never answers, a connection check that drops a scale, a
// cancel while a scale programs its flash, and bad status records.
#include "tests/app/upgrade/UpgradeTestSupport.h"

#include "app/upgrade/UpgradeDlg.h"
#include "app/upgrade/UpgradeGrid.h"
#include "comms/workers/UpgradeThread.h"
#include "comms/workers/WorkerMessages.h"
#include "core/app/AppCore.h"
#include "platform/messages/CopyData.h"
#include "tests/fakescale/TextCommandFirmware.h"
#include "tests/support/RecordingPrompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

using namespace tztest;
using fakescale::ScaleImage;

// A category, key and id name one text here. The tests compare what the user sees with these texts
// instead of fixed English words.
std::string Text(int category, const char* key, UINT id)
{
  return GetLangString(category, key, id);
}

QString State(JobState state)
{
  return CUpgradeGrid::StateText(state);
}

// Matches the whole text against the calls recorded so far, not just the latest. A test that needs
// to know what was asked after a certain point takes the count first, as questionsBefore does
// below.
bool Asked(const RecordingPrompt& prompt, const std::string& text)
{
  const auto calls = prompt.Calls();
  return std::any_of(calls.begin(), calls.end(), [&](const RecordingPrompt::Call& c) { return c.text == text; });
}

// A file that cannot be opened gives an empty array, so the later comparison with a scale's
// application image fails there and not here.
QByteArray FileBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The caption of the Cancel button is the sign of the end: once the upgrade has run out, it reads
// as the "finished" text. The waits in these tests poll it while events are handled.
bool Finished(const CUpgradeDlg& dialog)
{
  return dialog.CancelButton()->text().toStdString() == Text(17, "finished", 7654);
}

// The job states of a grid row, columns 1 to 4.
std::vector<QString> RowStates(const CUpgradeDlg& dialog, int row)
{
  std::vector<QString> states;
  for (int column = 1; column <= 4; ++column)
    states.push_back(dialog.Grid()->CellText(row, column));
  return states;
}

// Each test starts with a prompt that answers Yes, and those that need a No change the answer
// later. The prompt is declared before the bench, so it is destroyed after it and is still there
// while the sheet and tree go down.
class UpgradeDlgTest : public ::testing::Test {
protected:
  void SetUp() override { prompt.Answer(TZ_IDYES); }

  RecordingPrompt prompt;
  UpgradeBench bench;
};

TEST_F(UpgradeDlgTest, ThreeScalesUpgradeInParallelAndInSequenceWhileOneNeverAnswers)
{
  const QByteArray image = FileBytes(bench.WriteAppFile(std::string(400, 'N')));
  // Runs the same upgrade twice on one bench, in parallel first. Scales, tree content and dialog
  // are renewed in each pass, while the sheet, the prompt and its list of calls carry over.
  for (const int gang : {1, 0}) {
    SCOPED_TRACE(gang ? "gang" : "one after another");
    // The tree still holds pointers to the records of the scales destroyed here. FillTree must
    // therefore run before the next dialog is built.
    bench.scales.clear();
    bench.AddScales(3);
    // The middle scale of the grid takes its job and then never answers.
    std::vector<SimulatedScale*> byAddress;
    for (auto& s : bench.scales)
      byAddress.push_back(s.get());
    // Sorts by the numeric address, the order expected of the grid. Sorted as text, an address
    // ending in .10 would come before one ending in .9, and the row numbers below would name the
    // wrong scales.
    std::sort(byAddress.begin(), byAddress.end(),
              [](SimulatedScale* a, SimulatedScale* b) { return a->scale.Address().toIPv4Address() <
                                                                b->scale.Address().toIPv4Address(); });
    byAddress[1]->NeverAnswerTftp();
    bench.FillTree();
    bench.sheet->m_bGang = gang;
    // Remembers how many questions were asked before this pass, so that the check after the
    // upgrade looks at this pass alone.
    const std::size_t questionsBefore = prompt.Calls().size();

    CUpgradeDlg dialog(bench.sheet.get());
    dialog.OnInitDialog();
    dialog.show();
    // FillTree put the scales in with the last one first, so matching rows show that the dialog
    // sorted them itself. Row 1 pairs with byAddress[0], since grid rows for scales count from 1.
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(dialog.Grid()->CellText(row, 0).toStdString(), byAddress[std::size_t(row - 1)]->Ip());
    dialog.OnStartUpgrade();
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return dialog.GetMode() == CUpgradeDlg::kUpgrading; }));
    // Gang: every scale's application job runs at once; else only the first.
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(dialog.Grid()->CellText(row, 3), State(gang || row == 1 ? JobState::Active : JobState::Ready));

    if (gang) {
      // The grid in the middle of an upgrade.
      WaitUntil([&] {
        return dialog.Grid()->GetJobState(1, 3) == JobState::Complete &&
               dialog.Grid()->GetJobState(2, 3) == JobState::Active;
      }, 30000);
      // Leaves a picture of the half-done grid beside the test program for a person to look at.
      // Neither the wait before it nor the save is checked, so a missed moment does not fail the
      // test.
      dialog.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/upgradegrid.png"));
    }
    // The middle scale has a TFTP timeout of 20000 ms, so the upgrade cannot be expected to end
    // quickly. On failure the dialog's log is printed to show how far it got.
    ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }, 90000)) << dialog.LogEdit()->toPlainText().toStdString();

    // Columns 1 to 4 in order. The bench turns backup and restore off, which skips columns 1 and
    // 4, and the test writes just an application file, which leaves column 2 with nothing to do.
    const std::vector<QString> done = {State(JobState::Skipped), State(JobState::Skipped),
                                       State(JobState::Complete), State(JobState::Skipped)};
    const std::vector<QString> silent = {State(JobState::Skipped), State(JobState::Skipped),
                                         State(JobState::Failed), State(JobState::Skipped)};
    EXPECT_EQ(RowStates(dialog, 1), done);
    EXPECT_EQ(RowStates(dialog, 2), silent);
    EXPECT_EQ(RowStates(dialog, 3), done);
    EXPECT_EQ(byAddress[0]->scale.Firmware().Image(ScaleImage::Application), image);
    EXPECT_EQ(byAddress[2]->scale.Firmware().Image(ScaleImage::Application), image);
    // This is the image the scale was constructed with, so a failed fetch must leave the old
    // application in place.
    EXPECT_EQ(byAddress[1]->scale.Firmware().Image(ScaleImage::Application), "old application");
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.LogEdit()->toPlainText().contains(QString::fromStdString(byAddress[1]->Ip())));
    // Only one after another does a failed programming with scales to come ask.
    const std::vector<RecordingPrompt::Call> calls = prompt.Calls();
    // Starts behind the questions of earlier passes. Without the offset, a question from one pass
    // could be taken for one of the next.
    const bool asked = std::any_of(calls.begin() + std::ptrdiff_t(questionsBefore), calls.end(),
                                   [](const RecordingPrompt::Call& c) {
                                     return c.text == Text(3, "failedToProgram", 5610);
                                   });
    EXPECT_EQ(asked, gang == 0);
    EXPECT_EQ(bench.sheet->m_nRescan, 1);
    // Finished: Cancel closes at once.
    const std::size_t before = prompt.Calls().size();
    dialog.OnCancel();
    EXPECT_EQ(prompt.Calls().size(), before);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
}

TEST_F(UpgradeDlgTest, FailedProgrammingAnsweredNoStopsTheUpgradeWithEveryScaleEnded)
{
  bench.WriteAppFile(std::string(3000, 'M'));
  bench.AddScales(2);
  // Finds the scale with the lower address, because that one lands in row 1 and is upgraded first.
  // The fault must hit it, so that another scale is still to come when the question is asked.
  SimulatedScale* first = bench.scales[0]->scale.Address().toIPv4Address() <
                              bench.scales[1]->scale.Address().toIPv4Address()
                            ? bench.scales[0].get()
                            : bench.scales[1].get();
  first->scale.Firmware().InjectTftpError();
  bench.FillTree();
  // Replaces the Yes from SetUp before the dialog runs. With Yes the upgrade would go on to the
  // second scale, as the sequential pass of the test above shows.
  prompt.Answer(TZ_IDNO);
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  dialog.OnStartUpgrade();
  ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));
  EXPECT_TRUE(Asked(prompt, Text(3, "failedToProgram", 5610)));
  EXPECT_EQ(dialog.Grid()->CellText(1, 3), State(JobState::Failed));
  // The second scale never began: it ends skipped, and got no image.
  EXPECT_EQ(RowStates(dialog, 2), std::vector<QString>(4, State(JobState::Skipped)));
  // Looks at the commands the other scale received. None may start with :FILENAME:, which shows
  // that it was not even told of an image, a stronger result than an unchanged application.
  const auto commands = (first == bench.scales[0].get() ? bench.scales[1] : bench.scales[0])->scale.ReceivedCommands();
  EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                           [](const QByteArray& c) { return c.startsWith(":FILENAME:"); }));
}

TEST_F(UpgradeDlgTest, AScaleOfUnknownDataVersionSkipsItsBackupAndTheOthersDoNotWaitForIt)
{
  // Backup and restore on, one scale after another. The data come from a
  // source elsewhere, so the known scale's backup ends at once; the other
  // scale's data version is unknown, so its backup is skipped. Both count as
  // backed up, and every scale is upgraded in turn.
  const QByteArray image = FileBytes(bench.WriteAppFile("new"));
  bench.AddScales(2);
  SimulatedScale* unknown = bench.scales[1].get();
  // The other scale keeps P0400 from its constructor, so the protocol is the one difference
  // between the two.
  unknown->SetProtocol("P0001");
  bench.FillTree();
  bench.sheet->m_bBackupRestore = 1;
  bench.sheet->m_strDataSource = "10.9.9.9";
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  dialog.OnStartUpgrade();
  ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); })) << dialog.LogEdit()->toPlainText().toStdString();
  const int unknownRow = dialog.FindRow(unknown->Ip());
  // The two scales fill rows 1 and 2, so subtracting from 3 gives the other row: 3 - 1 = 2 and 3 -
  // 2 = 1.
  const int knownRow = 3 - unknownRow;
  EXPECT_EQ(RowStates(dialog, unknownRow), (std::vector<QString>{State(JobState::Skipped), State(JobState::Skipped),
                                                                 State(JobState::Complete), State(JobState::Skipped)}));
  EXPECT_EQ(dialog.Grid()->CellText(knownRow, 1), State(JobState::Complete));
  EXPECT_EQ(dialog.Grid()->CellText(knownRow, 3), State(JobState::Complete));
  // Its restore ran and ended, whichever way (there was no backup to restore).
  const JobState restore = dialog.Grid()->GetJobState(knownRow, 4);
  EXPECT_TRUE(restore == JobState::Complete || restore == JobState::Failed);
  for (auto& s : bench.scales)
    EXPECT_EQ(s->scale.Firmware().Image(ScaleImage::Application), image);
}

TEST_F(UpgradeDlgTest, ConnectionCheckDropsAnUnreachableScaleAndAStartAgainUpgradesTheRest)
{
  const QByteArray image = FileBytes(bench.WriteAppFile(std::string(2000, 'R')));
  bench.AddScales(1);
  bench.AddMissingScale();
  bench.FillTree();
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  dialog.OnStartUpgrade();
  // The start button goes grey when a start is accepted. Its return, with the mode still at
  // checking, means that the connection check has ended and no upgrade has begun.
  ASSERT_TRUE(WaitUntil([&] { return dialog.StartButton()->isEnabled(); }));
  EXPECT_TRUE(Asked(prompt, Text(3, "failedToConnect", 5556)));
  EXPECT_EQ(dialog.GetMode(), CUpgradeDlg::kChecking);
  EXPECT_EQ(dialog.Grid()->ScaleCount(), 1);
  EXPECT_EQ(dialog.ScalesPresent(), 1);

  // The second start works with the one scale that is left, without a new dialog or a new tree.
  dialog.OnStartUpgrade();
  ASSERT_TRUE(WaitUntil([&] { return Finished(dialog); }));
  EXPECT_EQ(dialog.Grid()->CellText(1, 3), State(JobState::Complete));
  EXPECT_EQ(bench.scales[0]->scale.Firmware().Image(ScaleImage::Application), image);
}

TEST_F(UpgradeDlgTest, DroppingTheOnlyScaleClosesTheDialogWithNoScaleLeft)
{
  bench.WriteAppFile("x");
  bench.AddMissingScale();
  bench.FillTree();
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  // The dialog must be shown first. A dialog that was never shown is not visible either, and the
  // wait below would end at once without proving anything.
  dialog.show();
  dialog.OnStartUpgrade();
  ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.ScalesPresent(), 0);
  EXPECT_EQ(dialog.IsFinished(), 1);
  // The dropped scale has to leave the tree as well as the grid, since the tree outlives the
  // dialog.
  EXPECT_EQ(bench.tree->CountScales(), 0);
}

TEST_F(UpgradeDlgTest, ScalesRunningTheBootLoaderAreOnlyRestartedWhenTheUserAgrees)
{
  bench.WriteAppFile("x");
  for (const int answer : {TZ_IDNO, TZ_IDYES}) {
    // Fresh scales for each answer: a restart command is looked up in the list a scale has
    // received, so scales kept from an earlier pass could bring old commands along.
    bench.scales.clear();
    bench.AddScales(2);
    for (auto& s : bench.scales)
      s->scale.Firmware().SetProgram(fakescale::ScaleProgram::BootLoader);
    bench.FillTree();
    prompt.Answer(answer);
    CUpgradeDlg dialog(bench.sheet.get());
    dialog.OnInitDialog();
    dialog.OnStartUpgrade();
    ASSERT_TRUE(WaitUntil([&] { return dialog.StartButton()->isEnabled(); }));
    // The question opens with the number of scales found in the wrong mode, here both of them.
    EXPECT_TRUE(Asked(prompt, "2 " + Text(3, "wrongMode", 5558)));
    const auto restarted = [&](const SimulatedScale& s) {
      const auto commands = s.scale.ReceivedCommands();
      return std::any_of(commands.begin(), commands.end(),
                         [](const QByteArray& c) { return c.startsWith(":REBOOTWARM:"); });
    };
    for (auto& s : bench.scales) {
      if (answer == TZ_IDYES) {
        // After a Yes the command may reach the scale later than the start button comes back, so
        // it is waited for, up to 20000 ms.
        EXPECT_TRUE(WaitUntil([&] { return restarted(*s); }, 20000));
      } else {
        // Handles the events already waiting, so that a restart command on its way would be
        // counted before the check that there is none.
        QCoreApplication::processEvents();
        EXPECT_FALSE(restarted(*s));
        EXPECT_EQ(dialog.Grid()->CellBack(dialog.FindRow(s->Ip()), 0),
                  CUpgradeGrid::FromColorRef(CUpgradeGrid::kWrongModeBack));
      }
    }
    // Whatever the answer, the application job has not started: agreeing restarts the scales but
    // does not upgrade them in the same run.
    EXPECT_EQ(dialog.Grid()->CellText(1, 3), State(JobState::Ready));
  }
}

TEST_F(UpgradeDlgTest, CancelWhileAScaleProgramsItsFlashAsksAndLetsTheFlashFinish)
{
  // An image large enough that its fetch is still running when Cancel comes.
  const QByteArray image = FileBytes(bench.WriteAppFile(std::string(12 * 1024 * 1024, 'F')));
  bench.AddScales(2);
  bench.FillTree();
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  dialog.show();
  dialog.OnStartUpgrade();
  // Row 1 is the first to program its flash, so its address picks the worker to watch.
  const std::string firstIp = dialog.Grid()->CellText(1, 0).toStdString();
  // The worker pointer is tested first because there may be none for the address at this moment.
  // The cancel below has meaning only in the phase that programs the application.
  ASSERT_TRUE(WaitUntil([&] {
    CUpgradeThread* worker = dialog.WorkerOf(firstIp);
    return worker && worker->GetPhase() == UPHASE_PROGRAM_APP;
  }));

  // A No must leave everything as it was: the dialog is still open and is not waiting to close.
  prompt.Answer(TZ_IDNO);
  dialog.OnCancel();
  EXPECT_TRUE(Asked(prompt, Text(4, "areYouSure", 6001)));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.IsClosing());

  prompt.Answer(TZ_IDYES);
  dialog.OnCancel();
  EXPECT_TRUE(dialog.IsCancelled());
  // An assertion that stops the test, because the checks after it make sense only if the flash was
  // still running. In that state the dialog stays open with Cancel disabled, so it cannot be asked
  // twice.
  ASSERT_TRUE(dialog.IsClosing()) << "the flash ended before the cancel";
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, 120000));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  SimulatedScale* first = bench.scales[0]->Ip() == firstIp ? bench.scales[0].get() : bench.scales[1].get();
  SimulatedScale* second = first == bench.scales[0].get() ? bench.scales[1].get() : bench.scales[0].get();
  // Compared inside EXPECT_TRUE, so a mismatch does not print two images of 12 MB each.
  EXPECT_TRUE(first->scale.Firmware().Image(ScaleImage::Application) == image);
  EXPECT_EQ(dialog.Grid()->CellText(1, 3), State(JobState::Complete));
  // The scale that had not begun was left alone.
  EXPECT_EQ(second->scale.Firmware().Image(ScaleImage::Application), "old application");
  EXPECT_EQ(dialog.Grid()->CellText(2, 3), State(JobState::Ready));
}

TEST_F(UpgradeDlgTest, CancelWithNoFlashRunningAsksAndClosesAtOnce)
{
  bench.WriteAppFile("x");
  bench.AddScales(2);
  bench.FillTree();
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();
  dialog.show();
  dialog.OnStartUpgrade();
  // No events are handled between the start and the cancel, so both workers exist but no scale has
  // reached its flash.
  ASSERT_EQ(dialog.WorkerCount(), 2U);
  dialog.OnCancel();
  EXPECT_TRUE(Asked(prompt, Text(4, "areYouSure", 6001)));
  // Checked without a wait: with no flash to protect, OnCancel itself closes the dialog before it
  // returns.
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.IsClosing());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(UpgradeDlgTest, OnlyWholeStatusRecordsOfKnownScalesAreTaken)
{
  bench.WriteAppFile("x");
  bench.AddScales(1);
  bench.FillTree();
  CUpgradeDlg dialog(bench.sheet.get());
  dialog.OnInitDialog();

  THREAD_STATUS_DATA record{};
  record.dwTag = WM_THREAD_STATUS;
  record.dwStatus = USTAT_MESSAGE;
  // Filling the whole field leaves no end mark, so the dialog must stop at the field's size. The
  // result is also an address that belongs to no scale.
  std::memset(record.szAddress, '9', sizeof record.szAddress);  // no NUL
  std::memset(record.szText, 'T', sizeof record.szText);        // no NUL
  const COPYDATASTRUCT unknown{0, sizeof record, &record};
  // A whole record with the right tag is accepted even when its address is unknown. It just adds
  // nothing to the log.
  EXPECT_TRUE(dialog.OnCopyData(&unknown));
  EXPECT_TRUE(dialog.LogEdit()->toPlainText().isEmpty());

  const std::string ip = bench.scales[0]->Ip();
  // Cleared before the copy, so that the shorter address is followed by zeros and not by leftover
  // nines.
  std::memset(record.szAddress, 0, sizeof record.szAddress);
  std::memcpy(record.szAddress, ip.data(), ip.size());
  struct Case {
    const char* what;
    DWORD size;
    DWORD tag;
    bool taken;
  };
  const Case cases[] = {
    {"short", sizeof record - 1, WM_THREAD_STATUS, false},
    {"wrong tag", sizeof record, WM_THREAD_STATUS + 1, false},
    {"whole, unterminated text", sizeof record, WM_THREAD_STATUS, true},
  };
  dialog.OnStartUpgrade();  // the scale has its worker now
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the log between cases, because the checks below count what a single record added.
    dialog.OnClearWindow();
    record.dwTag = c.tag;
    const COPYDATASTRUCT block{0, c.size, &record};
    EXPECT_EQ(dialog.OnCopyData(&block) != FALSE, c.taken);
    const QString log = dialog.LogEdit()->toPlainText();
    if (c.taken) {
      // The text ends at its field: the line holds at most 4999 of its bytes.
      EXPECT_EQ(log.count(QLatin1Char('T')), int(sizeof record.szText) - 1);
    } else {
      EXPECT_TRUE(log.isEmpty());
    }
  }
}

TEST(UpgradeDlgPhases, PhasesMapToTheirJobColumns)
{
  // Pairs of phase and expected column, chosen around the edges of each range. For example 4 gives
  // 0, 5 and 7 give 1, and 8 gives 0 again, while 20 and 21 lie side by side in columns 3 and 4.
  // Column 0 means that the phase belongs to no job.
  const std::pair<int, int> cases[] = {{4, 0},  {5, 1},  {7, 1},  {8, 0},  {11, 2}, {14, 2}, {15, 0},
                                       {16, 3}, {20, 3}, {21, 4}, {23, 4}, {24, 0}, {25, 0}};
  for (const auto& [phase, column] : cases)
    EXPECT_EQ(CUpgradeDlg::PhaseColumn(phase), column) << phase;
}

} // namespace
