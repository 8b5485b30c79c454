// The file manager's engine with stand-ins for the frame, documents,
// converter and scales: the data-kind list, the per-scale send loop and its
// outcomes, the watchdog, receiving, and Save File.
#include "keyboard/filemanager/FileManagerModel.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace fmtest;

namespace {

// Takes the key and id first and the category last, the reverse of GetLangString, so that the
// default of 4 can cover the row outcomes. Texts from other categories, such as 15 for "sending"
// and "receiving", are fetched directly.
std::string Status(const char* key, UINT id, int category = 4) { return GetLangString(category, key, id); }

// GoogleTest builds a new fixture for each test, so records, versions, recorded sends and prompts
// start fresh. A loop or a second block inside one test shares them and has to reset what it
// counts.
class FileManagerModelTest : public testing::Test {
protected:
  // The model works on the fixture's own fakes, which is how a test steers it and reads back what
  // it did. Models are locals of the test body, so they are gone before the fakes are destroyed.
  std::unique_ptr<CFileManagerModel> Make(bool send, DATATYPE type)
  {
    return std::make_unique<CFileManagerModel>(send, type, frame, docs, converter, comms);
  }
  // A block-file scale, or a host one, of the editors' generation.
  void AddScale(const std::string& ip, bool host = false, int version = 6)
  {
    // The two trailing fields, an error number and an unknown-version flag, keep their defaults
    // here. The test of scales that cannot be asked fills them in itself.
    comms.versions[ip] = ScaleVersion{version, host, 0, 'N'};
  }
  // Copies the statuses in grid order, so one comparison checks the whole grid, including rows the
  // run never reached, which stay empty.
  static std::vector<std::string> Statuses(const CFileManagerModel& model)
  {
    std::vector<std::string> out;
    for (const auto& scale : model.Scales())
      out.push_back(scale.status);
    return out;
  }

  FakeFrame frame;
  FakeDocs docs;
  FakeConverter converter;
  FakeComms comms;
  // Stands in for the message boxes. A test that sets no answer relies on the default reply
  // letting the run go on, as HostOutcomes does after a refused table.
  tztest::RecordingPrompt prompt;
};

int FileTypeCase(unsigned flags) { return FileTypeOfFlags(flags); }

} // namespace

TEST(FileManagerKindsTest, FlagsGiveTheLetterOfTheirLowestKind)
{
  // Bit 0x01 has no letter and gives -1, as no flags do. With several bits the lowest one that has
  // a letter wins: 0x18 is 0x08 and 0x10, giving 'B', and 0xF4 lacks 0x02, so 0x04 gives 'F'.
  const struct {
    unsigned flags;
    int letter;
  } cases[] = {{0x00, -1}, {0x01, -1}, {0x02, 'P'}, {0x06, 'P'}, {0x04, 'F'}, {0x08, 'B'}, {0x18, 'B'},
               {0x10, 'L'}, {0x20, 'C'}, {0x40, 'E'}, {0x80, 'G'}, {0xF6, 'P'}, {0xF4, 'F'}};
  for (const auto& c : cases)
    EXPECT_EQ(FileTypeCase(c.flags), c.letter) << std::hex << c.flags;
  // The filter index falls back to 1 for no kind and for a number that is no kind at all.
  EXPECT_EQ(FileFilterIndexOf(DATA_KEYBOARDS), 10);
  EXPECT_EQ(FileFilterIndexOf(DATA_NONE), 1);
  EXPECT_EQ(FileFilterIndexOf(999), 1);
  // Carcass has codes but no row.
  ASSERT_NE(FindDataKind(DATA_CARCASS), nullptr);
  // The lookup succeeds although the entry has no key, so a non-null result does not mean that
  // there is a text to show for the kind.
  EXPECT_EQ(FindDataKind(DATA_CARCASS)->key, nullptr);
  EXPECT_EQ(FindDataKind(DATA_NONE), nullptr);
}

TEST_F(FileManagerModelTest, TheFirstGenerationOfferedIsTheFirstThatHoldsTheKind)
{
  // The index depends on both the kind and the scale type. PLUs and formats start at the first
  // version of their type, while the other three kinds have fixed, later starts.
  const struct {
    DATATYPE type;
    int scaleType;
    int first;
  } cases[] = {
    {DATA_NUTRITION, 0, 14},
    {DATA_EMAIL, 2, 17},
    {DATA_KEYBOARDS, 0, 18},
    {DATA_PLU, 0, GetFirstVersionIndex(0)},
    {DATA_FORMATS, 2, GetFirstVersionIndex(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    WriteProfileInt("Settings", "Scale Type", c.scaleType);
    EXPECT_EQ(Make(true, c.type)->GetVersionStartIndex(), c.first);
  }
}

// Nothing checked: the editors' default generation, a version index like
// every other the model passes on.
TEST_F(FileManagerModelTest, WithNothingCheckedTheGenerationIsTheSetUpsEditorVersion)
{
  // Two generations away from the ends of the range, so neither a clamp to the first or last
  // version nor a fixed default could satisfy both rounds.
  for (const int generation : {GetFirstVersionIndex(0) + 12, GetLastVersionIndex(0) - 2}) {
    SCOPED_TRACE(generation);
    WriteProfileInt("Settings", "Scale Type", 0);
    // The setting is stored relative to the first Q-series index, while the model must give back
    // an absolute version index. Without the base added again, the expectation on version would
    // miss by exactly that offset.
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    std::unique_ptr<CFileManagerModel> model = Make(true, DATA_PLU);
    // Making the model for PLUs checks that row, so the rows have to be cleared by hand to reach
    // the state under test.
    for (std::size_t row = 0; row < model->Rows().size(); ++row)
      model->SetRowChecked(static_cast<int>(row), false);
    // Starting from -1 shows that both outputs are really written, since 0 is a valid scale type
    // and would hide an untouched variable.
    int version = -1;
    int scaleType = -1;
    model->GetCurrentVersionAndScaleType(version, scaleType);
    EXPECT_EQ(version, generation);
    EXPECT_EQ(scaleType, 0);
  }
}

TEST_F(FileManagerModelTest, ReceivingChecksAndLocksEveryRow)
{
  auto model = Make(false, DATA_PLU);
  // The all-data row comes first, followed by six rows for single kinds. Other tests rely on this
  // order when they use row 0 as the override and row 6 as the last kind.
  ASSERT_EQ(model->Rows().size(), 7u);
  EXPECT_EQ(model->Rows().front().type, DATA_ALL);
  for (size_t i = 0; i < model->Rows().size(); ++i) {
    EXPECT_TRUE(model->Rows()[i].checked) << i;
    EXPECT_EQ(model->Rows()[i].enabled, i == 0) << i;
  }
  EXPECT_TRUE(model->MoreThanOneType());
  EXPECT_EQ(model->GetTransferType(), DATA_ALL);
  EXPECT_EQ(model->GetDataSelectedPattern(), kAllDataFlags);
  // A locked row does not change.
  model->SetRowChecked(2, false);
  EXPECT_TRUE(model->Rows()[2].checked);
}

TEST_F(FileManagerModelTest, SendingChecksItsKindAndChangedKindsAndTheAllRowOverrides)
{
  // Has to be set before the model is made: the changed PLUs are already checked when the rows are
  // first read, next to the logos asked for.
  docs.changed[DATA_PLU] = true;
  auto model = Make(true, DATA_LOGOS);
  const auto checked = [&model](DATATYPE type) {
    for (const auto& row : model->Rows())
      if (row.type == type)
        return row.checked;
    return false;
  };
  EXPECT_FALSE(checked(DATA_ALL));
  EXPECT_TRUE(checked(DATA_LOGOS));
  EXPECT_TRUE(checked(DATA_PLU));
  EXPECT_FALSE(checked(DATA_FORMATS));
  // 0x12 is 0x02 for PLUs plus 0x10 for logos, the two checked rows.
  EXPECT_EQ(model->GetDataSelectedPattern(), 0x12u);
  model->SetRowChecked(0, true);
  for (const auto& row : model->Rows())
    EXPECT_TRUE(row.checked);
  // Unchecking the all-data row brings back the choice made before it, logos and PLUs, and does
  // not clear the grid. The other rows can be changed again too.
  model->SetRowChecked(0, false);
  EXPECT_TRUE(checked(DATA_LOGOS));
  EXPECT_TRUE(checked(DATA_PLU));
  EXPECT_FALSE(checked(DATA_KEYBOARDS));
  EXPECT_TRUE(model->Rows()[6].enabled);
  // An open data file makes a send one of all data.
  frame.dataFile = "/x/shop.mdb";
  EXPECT_EQ(Make(true, DATA_LOGOS)->GetType(), DATA_ALL);
  // A model stops the frame when made and starts it again when destroyed. The temporary above is
  // gone at the end of its statement and the first model still lives, so there are two stops and
  // one start.
  EXPECT_EQ(frame.stops, frame.starts + 1); // one is still open
}

TEST_F(FileManagerModelTest, ANewRunClearsEveryRowsStatusTheLastToo)
{
  // A kind without records has nothing to convert, so a send test has to give its kind at least
  // one.
  docs.records[DATA_PLU] = 3;
  AddScale("127.0.44.1");
  AddScale("127.0.44.2");
  auto model = Make(true, DATA_PLU);
  model->SetScales({"127.0.44.1", "127.0.44.2"});
  model->OnSend();
  // Result 6 ends a send to a block-file scale as complete; the host scales in this file end with
  // 0. The second scale's send starts inside this call, so the next call already reports on that
  // one.
  comms.events->OnFinalStatus(6, 0);
  comms.events->OnFinalStatus(6, 0);
  EXPECT_EQ(Statuses(*model), (std::vector<std::string>{Status("complete", 6060), Status("complete", 6060)}));
  model->InitForSendReceive();
  EXPECT_EQ(Statuses(*model), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(model->GetCurrentRow(), 0u);
}

TEST_F(FileManagerModelTest, ThreeScalesWhereTheSecondIsDeclinedGoCompleteSkippedComplete)
{
  docs.records[DATA_PLU] = 2;
  AddScale("127.0.44.1");
  AddScale("127.0.44.2", false, 3); // another generation: the user is asked
  AddScale("127.0.44.3");
  // Answers the generation question for the second scale, whose version 3 differs from the 6 of
  // the others.
  prompt.Answer(TZ_IDNO);
  auto model = Make(true, DATA_PLU);
  model->SetScales({"127.0.44.1", "127.0.44.2", "127.0.44.3"});
  model->OnSend();
  // Scales are served one at a time: the second is not touched until the first reports its final
  // status.
  ASSERT_EQ(comms.sends.size(), 1u);
  EXPECT_TRUE(model->IsBusy());
  comms.events->OnFinalStatus(6, 0);
  // One final status carries the run past the declined scale: it completes the first, asks about
  // the second, marks it skipped and starts the third.
  ASSERT_EQ(comms.sends.size(), 2u);
  EXPECT_EQ(comms.sends[1].ip, "127.0.44.3");
  EXPECT_EQ(comms.sends[1].bytes, converter.bytes);
  comms.events->OnFinalStatus(6, 0);
  EXPECT_EQ(Statuses(*model),
            (std::vector<std::string>{Status("complete", 6060), Status("skipped", 6064), Status("complete", 6060)}));
  EXPECT_FALSE(model->IsBusy());
  // One question only: the declined one.
  EXPECT_EQ(prompt.Calls().size(), 1u);
  // Each conversion went to the scale's generation; its temporary file is gone.
  ASSERT_EQ(converter.jobs.size(), 2u);
  EXPECT_EQ(converter.jobs[0].fileType, 'P');
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(converter.jobs[0].path)));
}

TEST_F(FileManagerModelTest, AWatchdogTimeOutFailsTheScaleWithTheTimeOutTextAndTheRunGoesOn)
{
  docs.records[DATA_PLU] = 2;
  AddScale("127.0.44.1");
  AddScale("127.0.44.2");
  auto model = Make(true, DATA_PLU);
  model->SetWatchdogPeriod(50);
  model->SetScales({"127.0.44.1", "127.0.44.2"});
  model->OnSend();
  // The first scale never says anything more: the watchdog ends it.
  ASSERT_TRUE(tztest::WaitUntil([&] { return comms.sends.size() == 2; }, 5000));
  EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + HostErrorMsg(-1111));
  EXPECT_EQ(model->Scales()[1].status, GetLangString(15, "sending", 6447));
  // By now the second scale is the current one, so this result completes it and leaves the first
  // scale's failure alone.
  comms.events->OnFinalStatus(6, 0);
  EXPECT_EQ(model->Scales()[1].status, Status("complete", 6060));
}

TEST_F(FileManagerModelTest, RefusedRemoteCodeAsksWhetherToGoOnAndAbortEndsTheRun)
{
  docs.records[DATA_KEYBOARDS] = 1;
  AddScale("127.0.44.1");
  AddScale("127.0.44.2");
  // The start itself is refused, so the question comes up within OnSend and no final status has to
  // be played in.
  comms.startResult = -13;
  prompt.Answer(TZ_IDCANCEL);
  auto model = Make(true, DATA_KEYBOARDS);
  model->SetScales({"127.0.44.1", "127.0.44.2"});
  model->OnSend();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "remoteCommandError", 5566));
  EXPECT_EQ(prompt.Calls()[0].caption, "127.0.44.1");
  // The refused start still counts as a send. The single query shows that the second scale was not
  // even asked for its version after the abort.
  EXPECT_EQ(comms.sends.size(), 1u);
  EXPECT_EQ(comms.queried.size(), 1u);
  EXPECT_FALSE(model->IsBusy());
}

TEST_F(FileManagerModelTest, HostOutcomes)
{
  docs.records[DATA_PLU] = 1;
  AddScale("127.0.44.1", true);
  AddScale("127.0.44.2", true);
  {
    // A refused table: the scale lacks data. Its row names why, the report
    // lists the tables, and the user is asked whether to go on.
    comms.tableError = -1108;
    auto model = Make(true, DATA_PLU);
    model->SetScales({"127.0.44.1", "127.0.44.2"});
    model->OnSend();
    // The transfer ends with 0, which is success for a host scale, yet the scale fails because the
    // table error outweighs the final status.
    comms.events->OnFinalStatus(0, 0);
    EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + HostErrorMsg(-1108));
    EXPECT_EQ(comms.reports, std::vector<std::string>{"127.0.44.1"});
    // The order matters: first the general notice that not all data went over, then the reason
    // under the scale's address.
    ASSERT_EQ(prompt.Calls().size(), 2u);
    EXPECT_EQ(prompt.Calls()[0].text, GetLangString(30, "notAllData", 9026));
    EXPECT_EQ(prompt.Calls()[1].text, HostErrorMsg(-1108));
    EXPECT_EQ(prompt.Calls()[1].caption, "127.0.44.1");
    ASSERT_EQ(comms.sends.size(), 2u);
    EXPECT_EQ(comms.sends[1].ip, "127.0.44.2");
  }
  {
    // The scales added above are kept, but the table error and the recorded sends belong to the
    // first block and would spoil this run.
    comms.tableError = 0;
    comms.sends.clear();
    auto model = Make(true, DATA_PLU);
    model->SetScales({"127.0.44.1", "127.0.44.2"});
    model->OnSend();
    comms.events->OnFinalStatus(0, 0);
    comms.events->OnFinalStatus(0, 0);
    EXPECT_EQ(Statuses(*model), (std::vector<std::string>{Status("complete", 6060), Status("complete", 6060)}));
  }
}

// A scale that cannot be served fails with its own reason, and the run goes
// on with the next one when the user says so.
TEST_F(FileManagerModelTest, AScaleThatCannotBeAskedFailsWithItsReasonAndTheRunGoesOn)
{
  // The three -14 cases differ in their Winsock error number alone, and the two -3 cases in the
  // last flag alone. The reason must therefore come from those fields, not from the version
  // result.
  const struct {
    const char* what;
    ScaleVersion version;
    std::string reason;
  } cases[] = {
    {"refused", {-14, false, 0, 'N', 10061, false}, Status("connectionRefused", 6455)},
    {"timed out", {-14, false, 0, 'N', 10060, false}, Status("noAnswerInTime", 6456)},
    {"unreachable", {-14, false, 0, 'N', 10065, false}, GetLangString(3, "noRouteToHost", 5608)},
    {"silent on the query", {-3, false, 0, 'N', 0, false}, Status("noAnswerInTime", 6456)},
    {"an unknown version", {-3, false, 0, 'N', 0, true}, GetLangString(3, "unsupportedVersion", 5525)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rounds share one fixture, so the versions and the recorded sends and queries are cleared
    // before each of them.
    docs.records[DATA_PLU] = 1;
    comms.versions.clear();
    comms.sends.clear();
    comms.queried.clear();
    comms.versions["127.0.44.9"] = c.version;
    AddScale("127.0.44.1");
    // A prompt of its own for each round takes over the questions from the fixture's, so the call
    // count starts at zero every time.
    tztest::RecordingPrompt asked;
    auto model = Make(true, DATA_PLU);
    model->SetScales({"127.0.44.9", "127.0.44.1"});
    model->OnSend();
    ASSERT_EQ(asked.Calls().size(), 1u);
    EXPECT_EQ(asked.Calls()[0].text, c.reason);
    EXPECT_EQ(asked.Calls()[0].caption, "127.0.44.9");
    EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + c.reason);
    // The failing scale is first in the list, so a send to the second proves that the run went on,
    // and the count proves that nothing was sent to the first.
    ASSERT_EQ(comms.sends.size(), 1u);
    EXPECT_EQ(comms.sends[0].ip, "127.0.44.1");
    comms.events->OnFinalStatus(6, 0);
    EXPECT_EQ(model->Scales()[1].status, Status("complete", 6060));
    EXPECT_FALSE(model->IsBusy());
  }
}

TEST_F(FileManagerModelTest, ConversionAsksForWhatIsCheckedAndThereIs)
{
  QTemporaryDir dir;
  const std::string path = QString(dir.path() + "/out.dat").toStdString();
  docs.records[DATA_PLU] = 4;
  {
    // The all-data row with only PLUs: the PLU section, written as a system file.
    auto model = Make(true, DATA_ALL);
    std::string target = path;
    // The fourth argument is the target version, 7 here. The flags come out as 0x02 because kinds
    // without records are left out, but the type stays 'S' as the all-data row was chosen.
    EXPECT_EQ(model->ConvertEditorData(target, 6, 0, 7, 0, true), 0);
    ASSERT_EQ(converter.jobs.size(), 1u);
    EXPECT_EQ(converter.jobs[0].flags, 0x02u);
    EXPECT_EQ(converter.jobs[0].fileType, 'S');
    EXPECT_EQ(converter.jobs[0].targetVersion, 7);
  }
  {
    // A single checked kind with nothing in it: nothing is made.
    docs.gathered.clear();
    auto model = Make(true, DATA_FORMATS);
    model->SetRecordChoice(RECORDS_SELECTED);
    std::string target;
    // The result is -10 and the target stays empty, so no temporary file name is handed out. The
    // job count is still the 1 of the block above.
    EXPECT_EQ(model->ConvertEditorData(target, 6, 0, 6, 0, false), -10);
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(converter.jobs.size(), 1u);
    // The documents were asked before the model gave up, and the record choice was passed on to
    // them.
    EXPECT_EQ(docs.gathered, (std::vector<std::pair<int, int>>{{DATA_FORMATS, RECORDS_SELECTED}}));
  }
  {
    converter.result = -3;
    auto model = Make(true, DATA_PLU);
    std::string target = path;
    // The converter's own failure comes back unchanged, so callers can tell it from the model's
    // -10 for nothing to convert.
    EXPECT_EQ(model->ConvertEditorData(target, 6, 0, 99, 0, false), -3);
  }
}

TEST_F(FileManagerModelTest, SavingKeyboardsAsXmlLoadsTheFileOnlyWhenItWasWritten)
{
  auto model = Make(true, DATA_KEYBOARDS);
  EXPECT_TRUE(model->SaveFile("/tmp/k.kbd", CFileManagerModel::kXmlKeyboardFilter, 0, 0));
  ASSERT_EQ(frame.loads.size(), 1u);
  EXPECT_EQ(frame.loads[0].path, "/tmp/k.kbd");
  EXPECT_FALSE(frame.loads[0].received);
  // XML keyboards are written by the documents, not by the converter.
  EXPECT_TRUE(converter.jobs.empty());
  docs.xmlResult = false;
  // The return value is true even when the write fails. Only the missing second load tells the two
  // cases apart, so callers cannot take true as proof of a written file.
  EXPECT_TRUE(model->SaveFile("/tmp/k2.kbd", CFileManagerModel::kXmlKeyboardFilter, 0, 0));
  EXPECT_EQ(frame.loads.size(), 1u);
}

TEST_F(FileManagerModelTest, SavingASystemFileRemembersItAndLoadsIt)
{
  QTemporaryDir dir;
  const std::string path = QString(dir.path() + "/all.mdb").toStdString();
  docs.records[DATA_PLU] = 1;
  docs.records[DATA_LOGOS] = 1;
  auto model = Make(true, DATA_ALL);
  EXPECT_TRUE(model->SaveFile(path, 3, 7, 0));
  EXPECT_EQ(GetProfileString(CFileManagerModel::kSettingsSection, CFileManagerModel::kDataFileEntry, ""), path);
  ASSERT_EQ(frame.loads.size(), 1u);
  EXPECT_EQ(frame.loads[0].path, path);
  // A failed conversion says why and loads nothing.
  converter.result = -6;
  // Again true despite the failure: the user learns of it from the prompt, which shows the
  // converter's own text.
  EXPECT_TRUE(model->SaveFile(path, 3, 7, 0));
  EXPECT_EQ(frame.loads.size(), 1u);
  ASSERT_FALSE(prompt.Calls().empty());
  EXPECT_EQ(prompt.Calls().back().text, "converter said no");
}

TEST_F(FileManagerModelTest, AReceiveHandsTheFileToTheFrameAndEnds)
{
  AddScale("127.0.44.1");
  prompt.Answer(TZ_IDYES);
  auto model = Make(false, DATA_NONE);
  model->SetScales({"127.0.44.1"});
  bool finished = false;
  // The connection is direct, so the flag is already set when OnFinalStatus returns and no event
  // loop is needed.
  QObject::connect(model.get(), &CFileManagerModel::Finished, [&] { finished = true; });
  model->OnReceive();
  ASSERT_EQ(comms.receives.size(), 1u);
  // A receive made for no particular kind asks the scale for all data.
  EXPECT_EQ(comms.receives[0].type, DATA_ALL);
  EXPECT_EQ(comms.receiveFlags, kAllDataFlags);
  EXPECT_EQ(model->Scales()[0].status, GetLangString(15, "receiving", 6448));
  {
    // The fake link transfers nothing, so the test plays the scale and fills the file the model
    // named. The inner scope closes the file, which flushes it, before the final status makes the
    // model hand it on.
    QFile file(QString::fromStdString(comms.receiveFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from the scale");
  }
  comms.events->OnFinalStatus(0, 0);
  EXPECT_TRUE(finished);
  ASSERT_EQ(frame.loads.size(), 1u);
  EXPECT_EQ(frame.loads[0].path, comms.receiveFile);
  EXPECT_TRUE(frame.loads[0].received);
  // The bytes are compared from the frame's copy because the file itself no longer exists at this
  // point.
  EXPECT_EQ(frame.loadedBytes, "from the scale");
  // The temporary file goes once the editors have it.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(comms.receiveFile)));
}

TEST_F(FileManagerModelTest, ReceiveFailures)
{
  prompt.Answer(TZ_IDYES);
  {
    // A scale whose port refuses the connection.
    auto model = Make(false, DATA_NONE);
    // This address was never given to AddScale, and the fake link answers for it as a refused
    // connection.
    model->SetScales({"127.0.44.5"});
    model->OnReceive();
    EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + Status("connectionRefused", 6455));
    EXPECT_EQ(prompt.Calls().back().text, Status("connectionRefused", 6455));
    EXPECT_TRUE(comms.receives.empty());
  }
  {
    // The link's watchdog during a receive.
    AddScale("127.0.44.1");
    auto model = Make(false, DATA_NONE);
    model->SetScales({"127.0.44.1"});
    model->OnReceive();
    // Plays in the watchdog's result directly instead of waiting for a timer. It yields the same
    // text as -1111, which the send test reaches through a real time-out.
    model->OnHostFinalStatus(CFileManagerModel::kWatchdogResult, 0);
    EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + HostErrorMsg(-1111));
    EXPECT_EQ(prompt.Calls().back().text, HostErrorMsg(-1111));
    EXPECT_TRUE(frame.loads.empty());
  }
}

TEST_F(FileManagerModelTest, ACriticalHostResultFailsTheScaleWithItsTextAndAbortEndsTheRun)
{
  docs.records[DATA_PLU] = 1;
  AddScale("127.0.44.1", true);
  AddScale("127.0.44.2", true);
  prompt.Answer(TZ_IDCANCEL);
  auto model = Make(true, DATA_PLU);
  model->SetScales({"127.0.44.1", "127.0.44.2"});
  model->OnSend();
  // The handler is called directly to see its return value, which is 1 for this result.
  EXPECT_EQ(model->OnHostFinalStatus(-1116, 0), 1);
  EXPECT_EQ(model->Scales()[0].status, Status("failed", 6061) + " - " + HostErrorMsg(-1116));
  // After an abort the scales not yet reached keep an empty status; "skipped" is for a scale the
  // user declined.
  EXPECT_TRUE(model->Scales()[1].status.empty());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, HostErrorMsg(-1116));
  EXPECT_EQ(prompt.Calls()[0].caption, "127.0.44.1");
  EXPECT_EQ(comms.sends.size(), 1u);
  EXPECT_FALSE(model->IsBusy());
}

TEST_F(FileManagerModelTest, CancelDuringARunAsksFirstAndKeepsTheGrid)
{
  docs.records[DATA_PLU] = 1;
  AddScale("127.0.44.1", true);
  AddScale("127.0.44.2", true);
  AddScale("127.0.44.3", true);
  auto model = Make(true, DATA_PLU);
  // Nothing runs: the dialog closes without a question.
  EXPECT_TRUE(model->OnCancel());
  EXPECT_TRUE(prompt.Calls().empty());
  model->SetScales({"127.0.44.1", "127.0.44.2", "127.0.44.3"});
  model->OnSend();
  // Completes the first scale, so the cancel below falls in the middle of the second and the grid
  // ends with three different outcomes.
  comms.events->OnFinalStatus(0, 0);
  comms.running = true;
  model->OnHostProgress(1, 4, "PLU");
  // 1 of 4 gives 25 percent.
  EXPECT_EQ(model->GetProgress(), 25);
  EXPECT_EQ(model->GetProgressText(), "PLU");
  prompt.Answer(TZ_IDNO);
  EXPECT_FALSE(model->OnCancel());
  EXPECT_EQ(comms.cancels, 0);
  prompt.Answer(TZ_IDYES);
  // Still false after a Yes: the dialog has to stay until the job reports its end. Both the link
  // and the converter are told to stop, since either could be at work.
  EXPECT_FALSE(model->OnCancel());
  EXPECT_EQ(comms.cancels, 1);
  EXPECT_EQ(converter.stops, 1);
  // While it stops, a second click asks nothing.
  EXPECT_FALSE(model->OnCancel());
  EXPECT_EQ(prompt.Calls().size(), 2u);
  // The job ends as cancelled: the grid says which scale holds what.
  comms.running = false;
  // The cancelled result ends the whole run. The second scale may hold part of the data and says
  // so, the third was never begun, and the send count stays at 2.
  comms.events->OnFinalStatus(-105, 0);
  EXPECT_EQ(Statuses(*model), (std::vector<std::string>{Status("complete", 6060), Status("cancelledPartial", 6454), ""}));
  EXPECT_FALSE(model->IsBusy());
  EXPECT_EQ(comms.sends.size(), 2u);
  EXPECT_TRUE(model->OnCancel());
  EXPECT_EQ(prompt.Calls().size(), 2u);
}

TEST_F(FileManagerModelTest, HostProgressWithoutATotalStepsAndWraps)
{
  auto model = Make(true, DATA_PLU);
  // With a total of 0 there is no percentage to work out, so each call moves the bar by one: 100
  // calls reach 100, and the next one wraps to 0.
  for (int i = 0; i < 100; ++i)
    model->OnHostProgress(i, 0, "X");
  EXPECT_EQ(model->GetProgress(), 100);
  model->OnHostProgress(0, 0, "X");
  EXPECT_EQ(model->GetProgress(), 0);
}
