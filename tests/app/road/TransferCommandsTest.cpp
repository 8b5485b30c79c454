// Send and Receive from the main frame's menu against simulated scales on
// loopback addresses, with real files: a block-file generation goes over the
// block link on the version connection, a host-protocol generation through
// the progress dialog's worker; the link's failures, a cancel before the
// first data, the time-outs for a remote code's answer and for the first data.
#include "app/transfer/DataFileHelpers.h"
#include "comms/link/DCUBase.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "comms/report/HostErrorMsg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/TransferTestSupport.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/SeriesTable.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

using namespace producttest;
using namespace roadtest;
namespace bl = fakescale::blocklink;

namespace {

// The host-protocol tests use this one number to find the records the scale has kept and to set
// the status it replies with, so both must name the table that Scale installs.
constexpr int kPluTable = 13;
// The remote code the scale must have on record beside the file once the PLU button has been
// pressed in a send.
constexpr int kPluSendCode = 2;

// A scale that also keeps a PLU table of series.
class Scale : public LoopbackScale {
public:
  // 91 becomes the third byte of the loopback address, as in 127.x.91.2, and belongs to this test
  // file alone. Another file using the same byte could meet these scales when shards run side by
  // side.
  Scale(const QByteArray& protocol, bool host) : LoopbackScale(protocol, host, 91)
  {
    // The table starts without entries, so a host receive finds PLUs only if the same test sent
    // some first. The test of a scale without PLUs rests on this.
    scale.SetSeriesTable(kPluTable, fakescale::SeriesTable{});
  }
};

// A file that cannot be opened gives the same empty result as an empty one, so a comparison means
// something only where one side is known to hold data, such as a file whose writing was asserted.
QByteArray ReadBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sent file as the scale sees it: the mode letter in the header and the
// first check byte (an XOR) made to match.
QByteArray AsSent(QByteArray file, char letter)
{
  // One byte stands before the header, so the letter's index within the header is shifted by one.
  const qsizetype letterAt = 1 + bl::kModeLetterIndex;
  // The check byte is the one right after the first ETB that follows the letter, so it covers the
  // block the letter is in.
  const qsizetype checkAt = file.indexOf(bl::ETB, letterAt) + 1;
  // XOR with the old letter takes it out of the check and XOR with the new one puts that in. Going
  // from 'N' (0x4E) to 'U' (0x55), for example, changes the check by 0x1B. This must come before
  // the letter is overwritten, because it reads the old one.
  file[checkAt] = static_cast<char>(file[checkAt] ^ file[letterAt] ^ letter);
  file[letterAt] = letter;
  return file;
}

class TransferCommandsTest : public TransferTest {
protected:
  void SetUp() override
  {
    TransferTest::SetUp();
    // Without a pause at the end, WaitForEnd does not have to sit one out after each transfer. It
    // is written after the base set-up and before any transfer starts.
    WriteProfileInt(CDataTransfer::kTimerSection, CDataTransfer::kEndPauseEntry, 0);
  }

  // Matches part of a message, for texts that carry a count the test does not work out.
  bool SaidSomethingWith(const std::string& part) const
  {
    const std::vector<std::string> said = Messages();
    return std::any_of(said.begin(), said.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }
  // Gives the flags of the first prompt with exactly this text, or 0 if there was none. An icon
  // check on a message that never came therefore fails too.
  unsigned FlagsOf(const std::string& text) const
  {
    for (const auto& call : m_prompt.Calls())
      if (call.text == text)
        return call.flags;
    return 0;
  }

  // The command, then the progress dialog it opened.
  CDCUProgress* Start(UINT id, const std::string& path)
  {
    // The file choice is handed over with the command because the file dialog opens while the
    // command runs. If the command is refused there is no progress dialog and the result is null,
    // so callers assert it before going on.
    Run(id, {ChooseFile(path)});
    return Progress();
  }

  // A data button pressed as the user would.
  static void Press(CDCUProgress* progress, DataTypeRow row)
  {
    QPushButton* button = progress->GetDataButton(row);
    // A failed assertion leaves only this helper, not the test that called it; the test then goes
    // on to WaitForEnd with nothing pressed.
    ASSERT_TRUE(button->isEnabled());
    button->click();
  }

  // The end means that both the dialog and the block link are gone; in host mode there is no link,
  // so the dialog alone decides. It is true at once when nothing was started, which is why tests
  // first assert that the dialog opened.
  bool WaitForEnd(int ms = 30000)
  {
    return tztest::WaitUntil([this] { return !Progress() && !Transfer()->GetLink(); }, ms);
  }

  static std::string CancelQuestion() { return GetLangString(30, "cancelTransfer", 9011); }
};

} // namespace

TEST_F(TransferCommandsTest, ABlockFileGenerationSendsAndReceivesOverTheBlockLink)
{
  Scale scale("P0400", false);
  UseScale(scale);
  const std::string source = File("shop.plu");
  ASSERT_TRUE(WritePluFile(source, gen::k00400, SampleProducts()));
  // Kept for two uses: the expected bytes of the send, and later the file the scale offers for the
  // receive.
  const QByteArray sent = ReadBytes(source);

  // Send: the link on the version connection, the PLU button asks the scale to take it.
  CDCUProgress* progress = Start(CMainFrame::ID_FILE_SEND, source);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(Transfer()->GetLinkKind(), CDataTransfer::kTcpLink);
  EXPECT_FALSE(progress->IsHostMode());
  EXPECT_EQ(m_frame->GetProgressDialog(), progress);
  // The file's kind is the one button left.
  EXPECT_FALSE(progress->GetDataButton(kRowLabel)->isEnabled());
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(m_frame->GetProgressDialog(), nullptr);
  // Asserted rather than expected, since front() on an empty list would be undefined.
  ASSERT_EQ(scale.scale.ReceivedBlockFilesByCode().size(), 1);
  EXPECT_EQ(scale.scale.ReceivedBlockFilesByCode().front().remoteCode, kPluSendCode);
  EXPECT_EQ(scale.scale.ReceivedBlockFilesByCode().front().bytes, AsSent(sent, 'U'));
  EXPECT_TRUE(SaidSomethingWith(GetLangString(9, "charsSent", 6705))) << testing::PrintToString(Messages());

  // Receive into a name without extension: the file comes whole and is named after its kind.
  scale.scale.SetBlockFile(sent);
  const std::string target = File("fromscale");
  progress = Start(CMainFrame::ID_FILE_RECEIVE, target);
  ASSERT_NE(progress, nullptr);
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  // The scale counts over both transfers: one remote message for the send's button and one for the
  // receive's.
  EXPECT_EQ(scale.scale.RemoteMessages().size(), 2);
  const std::string named = target + GetExtensionOfDataKind('P');
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
  EXPECT_TRUE(SameRecords(ReadPluFile(named), ReadPluFile(source)));
  const std::string received = std::to_string(sent.size()) + " " + GetLangString(9, "charsReceived", 6706);
  EXPECT_TRUE(Said(received)) << testing::PrintToString(Messages());
  EXPECT_EQ(FlagsOf(received) & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONINFORMATION));
  // Nothing is loaded into the editor by a receive.
  EXPECT_TRUE(m_product->GetRecords().empty());
}

TEST_F(TransferCommandsTest, AFileTheLinkCannotCarryIsRefusedAndNothingGoes)
{
  Scale scale("P0400", false);
  UseScale(scale);
  const std::string database = File("shop6000.mdb");
  ASSERT_TRUE(WritePluFile(database, gen::kP6000, SampleProducts()));

  Run(CMainFrame::ID_FILE_SEND, {ChooseFile(database)});
  EXPECT_TRUE(Said(GetLangString(3, "fileNeedsConverting", 5529))) << testing::PrintToString(Messages());
  EXPECT_EQ(Progress(), nullptr);
  EXPECT_EQ(Transfer()->GetLink(), nullptr);
  EXPECT_EQ(Transfer()->GetSocket(), nullptr);
  // The condition is never true, so this waits the full 200 ms with events running. Anything
  // wrongly sent would have time to reach the scale before the checks that it got nothing.
  tztest::WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());
  EXPECT_TRUE(scale.scale.ReceivedBlockFiles().isEmpty());
}

TEST_F(TransferCommandsTest, AHostGenerationSendsAndReceivesThroughTheProgressDialog)
{
  Scale scale("P6000", true);
  UseScale(scale);
  const std::string source = File("shop.mdb");
  ASSERT_TRUE(WritePluFile(source, gen::kP6000, SampleProducts()));

  CDCUProgress* progress = Start(CMainFrame::ID_FILE_SEND, source);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(Transfer()->GetLinkKind(), CDataTransfer::kHostProtocol);
  EXPECT_TRUE(progress->IsHostMode());
  // The version connection is closed: the worker makes its own.
  EXPECT_EQ(Transfer()->GetSocket(), nullptr);
  EXPECT_EQ(Transfer()->GetLink(), nullptr);
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(Said(HostErrorMsg(0))) << testing::PrintToString(Messages());
  EXPECT_GE(scale.scale.RecordKeys(kPluTable).size(), 3);

  const std::string target = File("back.mdb");
  progress = Start(CMainFrame::ID_FILE_RECEIVE, target);
  ASSERT_NE(progress, nullptr);
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(SameRecords(ReadPluFile(target), ReadPluFile(source)));
}

TEST_F(TransferCommandsTest, AScaleWithoutPLUsSaysSoAndWritesNothing)
{
  Scale scale("P6000", true);
  UseScale(scale);
  // An earlier file of the name stays as it was, with its copy beside it.
  const std::string target = File("store.mdb");
  ASSERT_TRUE(WritePluFile(target, gen::kP6000, SampleProducts()));
  const QByteArray before = ReadBytes(target);
  // Yes to replacing it.
  m_prompt.Answer(TZ_IDYES);

  CDCUProgress* progress = Start(CMainFrame::ID_FILE_RECEIVE, target);
  ASSERT_NE(progress, nullptr);
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  const std::string none = HostErrorMsg(-1203);
  EXPECT_TRUE(Said(none)) << testing::PrintToString(Messages());
  EXPECT_EQ(FlagsOf(none) & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONINFORMATION));
  // An empty scale is told as information, not as a transfer that lost records.
  EXPECT_FALSE(Said(GetLangString(30, "notAllData", 9026)));
  EXPECT_EQ(ReadBytes(target), before);
  EXPECT_EQ(ReadBytes(target + ".bak"), before);
  EXPECT_TRUE(m_product->GetRecords().empty());
  EXPECT_FALSE(m_product->IsModified());
}

TEST_F(TransferCommandsTest, RefusedRecordsEndInNotAllDataWithTheReport)
{
  Scale scale("P6000", true);
  UseScale(scale);
  // The connection works as usual; only the replies for the PLU table carry this failure status.
  scale.scale.SetReplyStatus(kPluTable, -1200);
  const std::string source = File("full.mdb");
  ASSERT_TRUE(WritePluFile(source, gen::kP6000, SampleProducts()));

  CDCUProgress* progress = Start(CMainFrame::ID_FILE_SEND, source);
  ASSERT_NE(progress, nullptr);
  std::size_t reported = 0;
  // Set before the button is pressed, so that it is in place when the worker ends. It writes to a
  // local of the test, which stays alive because the test waits for the end.
  progress->SetReportViewer([&](const CommsErrorMap& failures) { reported = failures.size(); });
  Press(progress, kRowPLU);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(Said(GetLangString(30, "notAllData", 9026))) << testing::PrintToString(Messages());
  EXPECT_GT(reported, 0u);
}

// The scale answers the start and then sends nothing: the file's first half
// holds no whole block.
class StalledReceiveTest : public TransferCommandsTest {
protected:
  CDCUProgress* StartStalled(Scale& scale)
  {
    UseScale(scale);
    scale.scale.SetBlockFile(bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00400 v4.00"), {bl::BlockData(900, 3)}));
    CDCUProgress* progress = Start(CMainFrame::ID_FILE_RECEIVE, File("stalled.plu"));
    if (!progress)
      return nullptr;
    // Injected only after the dialog is open, so that the version query is answered normally, and
    // before the button press that starts the file.
    scale.scale.InjectBlockFault(fakescale::BlockFault::StallMidFile);
    Press(progress, kRowPLU);
    const std::string collecting = GetLangString(9, "collectingData", 6703);
    // The dialog is looked up afresh at each poll, as it may close meanwhile. Reaching this status
    // shows that the scale has answered the start and the wait for data has begun.
    EXPECT_TRUE(tztest::WaitUntil([&] { return Progress() && Progress()->GetStatusText() == collecting; }, 10000));
    return Progress();
  }
};

TEST_F(StalledReceiveTest, ACancelBeforeTheFirstDataEndsWithoutAQuestion)
{
  Scale scale("P0400", false);
  CDCUProgress* progress = StartStalled(scale);
  ASSERT_NE(progress, nullptr);
  auto* cancel = progress->findChild<QPushButton*>(DialogControlName(CDCUProgress::IDC_CANCEL));
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_FALSE(Said(CancelQuestion())) << testing::PrintToString(Messages());
}

TEST_F(StalledReceiveTest, NoDataInTimeIsToldAndTheTransferStaysOpenForACancel)
{
  // Shortened before the transfer starts, so that the missing data is noticed well within the 10
  // seconds the test waits.
  WriteProfileInt(CDataTransfer::kTimerSection, CDataTransfer::kFirstDataEntry, 200);
  Scale scale("P0400", false);
  CDCUProgress* progress = StartStalled(scale);
  ASSERT_NE(progress, nullptr);
  const std::string timedOut = GetLangString(3, "timedOutBeforeNextChar", 5586);
  ASSERT_TRUE(tztest::WaitUntil([&] { return Said(timedOut); }, 10000)) << testing::PrintToString(Messages());
  // The same dialog is still there: the time-out is told but does not end the transfer, unlike the
  // missing answer to a remote code.
  EXPECT_EQ(Progress(), progress);
  EXPECT_NE(Transfer()->GetLink(), nullptr);
  EXPECT_TRUE(progress->IsWaitingForCommand());
  progress->OnCancel();
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_FALSE(Said(CancelQuestion()));
}

TEST_F(TransferCommandsTest, ARemoteCodeWithoutAnswerTimesOutAndCloses)
{
  WriteProfileInt(CDataTransfer::kTimerSection, CDataTransfer::kRemoteReplyEntry, 200);
  Scale scale("P0400", false);
  UseScale(scale);
  CDCUProgress* progress = Start(CMainFrame::ID_FILE_RECEIVE, File("silent.plu"));
  ASSERT_NE(progress, nullptr);
  scale.scale.InjectBlockFault(fakescale::BlockFault::Silent);
  Press(progress, kRowPLU);
  // Checked straight after the click, before the test waits with events running, so the press
  // itself must have started the timer.
  EXPECT_TRUE(Transfer()->GetRemoteReplyTimer()->isActive());
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_TRUE(Said(GetLangString(3, "remoteCommandError", 5566))) << testing::PrintToString(Messages());
  // The scale did get the code, and it was not sent again after the time-out.
  EXPECT_EQ(scale.scale.RemoteMessages().size(), 1);
}

TEST_F(TransferCommandsTest, AScaleThatCannotBeServedIsToldAndNothingStaysOpen)
{
  struct Case {
    const char* what;
    QByteArray protocol;
    bool hostPort;
    QByteArray reply; // empty: the generation's own
    const char* key;
    UINT textId;
  };
  // In the second case only the block-link port listens, although the version reply names a host
  // generation; the failure therefore comes after a good version query.
  const Case cases[] = {
    {"a reply longer than any version reply", "P0400", false, QByteArray(2000, 'V'), "unsupportedVersion", 5525},
    {"a host generation whose host port refuses", "P6000", false, {}, "cantConnectNet", 5538},
  };
  const std::string source = File("shop.plu");
  ASSERT_TRUE(WritePluFile(source, gen::k00400, SampleProducts()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scale, and so a new address, for each case, while the program and its list of messages
    // carry on. That is why the last message is the one compared.
    Scale scale(c.protocol, c.hostPort);
    if (!c.reply.isEmpty())
      scale.scale.SetVersionReply(c.reply);
    UseScale(scale);
    Run(CMainFrame::ID_FILE_SEND, {ChooseFile(source)});
    const std::string told = GetLangString(3, c.key, c.textId);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), told);
    EXPECT_EQ(FlagsOf(told) & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONSTOP));
    EXPECT_EQ(Transfer()->GetLinkKind(), CDataTransfer::kNoConnection);
    EXPECT_EQ(Transfer()->GetSocket(), nullptr);
    EXPECT_EQ(Transfer()->GetLink(), nullptr);
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());
  }
}
