// Wizard data through the front door, end to end: the real converters and the
// real wizard family carry one record through every storage (block files,
// database, XML) up and down the generations, and the front door keeps the
// original file whole whatever goes wrong on the way.
#include "convert/framework/Conv.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/ProcessDialog.h"
#include "convert/wizard/WizardFamily.h"
#include "core/store/FileSystem.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/widgets/GradProgressCtrl.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tztest::InitialWizardValues;
using tztest::SameWizardValues;

// Every conversion here passes this set to Create; the plain loads pass just "A", the letter under
// which the wizard files are saved.
constexpr const char* kLetters = "ABCDEFGLPS";

// The values a file of generation lowest (or a walk through it) still has:
// the fields that generation carries, the family's start values elsewhere.
WIZARD_VALUES Carried(const WIZARD_VALUES& full, int lowest)
{
  // Fields that are not copied below keep the start values, so a comparison also catches a
  // conversion that leaves stale or random data in a field the old generation never had.
  WIZARD_VALUES v = InitialWizardValues();
  std::memcpy(v.m_szModemInit, full.m_szModemInit, sizeof v.m_szModemInit);
  std::memcpy(v.m_szModemUser, full.m_szModemUser, sizeof v.m_szModemUser);
  std::memcpy(v.m_szModemPassword, full.m_szModemPassword, sizeof v.m_szModemPassword);
  v.m_nNetworkMode = full.m_nNetworkMode;
  v.m_nNetworkNode = full.m_nNetworkNode;
  v.m_nPrinterMode = full.m_nPrinterMode;
  // Generation indexes are compared as ordered numbers and the tests add up: a walk whose lowest
  // point is 00320 keeps the sales mode and both motor steps, one that touched 00006 keeps only
  // the first motor step, and one that touched 00004 keeps none of the three.
  if (lowest >= tztest::kIndex00006) {
    v.m_nSalesMode = full.m_nSalesMode;
    v.m_nMotorSteps[0] = full.m_nMotorSteps[0];
  }
  if (lowest >= tztest::kIndex00320)
    v.m_nMotorSteps[1] = full.m_nMotorSteps[1];
  // The four running numbers need P6000 or later. P4100 fails this test, so a record that passed
  // through it is expected back with their start values.
  if (lowest >= tztest::kIndexP6000) {
    v.m_nTransactionNumber = full.m_nTransactionNumber;
    v.m_nCustomerNumber = full.m_nCustomerNumber;
    v.m_nConsecutiveLabel = full.m_nConsecutiveLabel;
    v.m_nConsecutiveSSCC = full.m_nConsecutiveSSCC;
  }
  return v;
}

// Null when the facade holds no wizard family, since dynamic_cast passes a null pointer through.
// The cast to the 00003 class serves files of all the generations used here. The pointer is used
// only while the facade lives; helpers that outlive it return a copy of the values.
const CWIZ_00003* Wizard(const CFileConvert& facade)
{
  return dynamic_cast<const CWIZ_00003*>(facade.GetFamily(FamilySlot::Wizard));
}

enum class Storage { Block, Database, Xml, Other };

// Judges by the leading bytes alone. The rfind calls with position 0 are prefix tests, so a
// signature further into the file does not count and anything unrecognised, an empty file
// included, is Other.
Storage StorageOf(const std::string& bytes)
{
  if (!bytes.empty() && bytes[0] == '\x01')
    return Storage::Block;
  if (bytes.rfind("SQLite format 3", 0) == 0)
    return Storage::Database;
  if (bytes.rfind("<?xml", 0) == 0)
    return Storage::Xml;
  return Storage::Other;
}

// The storage a generation should use, asked of the product's own support functions, to be held
// against what StorageOf finds on disk. The host communication question comes first, so a
// generation without it is Block whatever the XML answer; P4000 comes out as Database and P7000 as
// Xml.
Storage StorageOfIndex(int index)
{
  return !DCUHostCommsSupport(index) ? Storage::Block : xmlFileSupport(index) ? Storage::Xml : Storage::Database;
}

class FileConvertWizard : public tztest::DataFileTest {
protected:
  // A wizard file of generation index holding values, saved quietly.
  std::string WriteWizardFile(const std::string& name, int index, const WIZARD_VALUES& values)
  {
    CFileConvert facade(std::string(), Path(name), index, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    // The input name is empty because nothing is read: the callback gets the converter and puts
    // the values into its wizard family, and the save writes them out in the layout of the given
    // generation.
    const int saved = facade.SaveBucketToFile('A', index, 0, [&values](CConv_00001& converter) {
      if (auto* wizard = dynamic_cast<CWIZ_00003*>(converter.GetFamily(FamilySlot::Wizard)))
        wizard->Values() = values;
    });
    // A fatal assertion cannot be used in a function that returns a value, so a failed save is
    // recorded and the path is still returned; the calling test then goes on and fails on the file
    // itself.
    EXPECT_EQ(saved, 1) << "error " << facade.GetLastError();
    return Path(name);
  }

  // Converts in into a new file of generation target: the values the
  // facade's wizard family holds afterwards, none when it failed.
  std::optional<WIZARD_VALUES> Convert(const std::string& in, const std::string& out, int target)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    // Create answers 1 for a finished conversion and 0 otherwise. The failure is recorded here
    // with its error code, and the empty result lets the caller stop with its own ASSERT.
    if (facade.Create(0, kLetters) != 1) {
      ADD_FAILURE() << in << " -> " << target << ": error " << facade.GetLastError();
      return std::nullopt;
    }
    EXPECT_EQ(facade.GetLastError(), 0);
    if (!Wizard(facade))
      return std::nullopt;
    // The values are copied into the result before the local facade is destroyed, so callers
    // compare what was in memory after the conversion without reading the output file. Load does
    // the file's side of that check.
    return Wizard(facade)->Values();
  }

  // The values of a wizard file loaded in its own generation.
  static std::optional<WIZARD_VALUES> Load(const std::string& path)
  {
    // No target is named, so the values come back without a conversion, which makes this an
    // independent check on what Convert wrote.
    CFileConvert facade(path, true);
    if (facade.Create("A") != 1 || !Wizard(facade)) {
      ADD_FAILURE() << "loading " << path << ": error " << facade.GetLastError();
      return std::nullopt;
    }
    return Wizard(facade)->Values();
  }

  // Finds the button by its object name inside the wait dialog. Null when the facade has no
  // dialog, as with suppressed dialogs, or no such child, so callers check before they click.
  static QPushButton* CancelButton(const CFileConvert& facade)
  {
    return facade.GetProcessDialog()
             ? facade.GetProcessDialog()->findChild<QPushButton*>(CProcessDialog::ControlName(CProcessDialog::IDCANCEL))
             : nullptr;
  }
};

// One record: every field set, and an initialisation string whose "&K0"
// the step up to 00320 turns into "&K3".
WIZARD_VALUES Sample()
{
  WIZARD_VALUES v = tztest::SampleWizardValues();
  std::strcpy(v.m_szModemInit, "AT&K0 S0=1");
  return v;
}

TEST_F(FileConvertWizard, WalksUpThroughEveryStorageAndBackDown)
{
  // Each stop converts the file the previous stop wrote, so an error in one storage is carried
  // into all later ones. Every stop is checked four ways: values in memory, generation of the
  // file, storage format, and values after a fresh load.
  const WIZARD_VALUES start = Sample();
  const std::string first = WriteWizardFile("00003", tztest::kIndex00003, start);
  ASSERT_EQ(GetFileVersionIndex(first, "A", nullptr, nullptr), tztest::kIndex00003);

  // Up: 00003 -> P4000 (database) -> P7000 (XML) -> P7700.
  WIZARD_VALUES up = Carried(start, tztest::kIndex00003);
  // The replacement is as long as the text it overwrites, so exactly one character differs from
  // the sample. The change happens once, on the first leg, and later legs must leave it alone.
  std::strcpy(up.m_szModemInit, "AT&K3 S0=1");
  std::string from = first;
  for (const int stop : {tztest::kIndexP4000, tztest::kIndexP7000, tztest::kIndexP7700}) {
    const std::string out = Path("up" + std::to_string(stop));
    const auto converted = Convert(from, out, stop);
    ASSERT_TRUE(converted) << stop;
    EXPECT_TRUE(SameWizardValues(*converted, up)) << "facade at " << stop;
    EXPECT_EQ(GetFileVersionIndex(out, "A", nullptr, nullptr), stop);
    EXPECT_EQ(StorageOf(ReadRaw(out)), StorageOfIndex(stop)) << stop;
    const auto loaded = Load(out);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SameWizardValues(*loaded, up)) << "file at " << stop;
    from = out;
  }

  // And back down to 00003 through the same storages.
  for (const int stop : {tztest::kIndexP7000, tztest::kIndexP4000, tztest::kIndex00003}) {
    const std::string out = Path("down" + std::to_string(stop));
    const auto converted = Convert(from, out, stop);
    ASSERT_TRUE(converted) << stop;
    // The same expected values serve on the way down: the record started at 00003, so it has
    // nothing left to lose, and the step down does not turn "&K3" back into "&K0".
    EXPECT_TRUE(SameWizardValues(*converted, up)) << "facade at " << stop;
    EXPECT_EQ(GetFileVersionIndex(out, "A", nullptr, nullptr), stop);
    EXPECT_EQ(StorageOf(ReadRaw(out)), StorageOfIndex(stop)) << stop;
    const auto loaded = Load(out);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SameWizardValues(*loaded, up)) << "file at " << stop;
    from = out;
  }
}

TEST_F(FileConvertWizard, StepsDownLoseOnlyWhatTheOlderGenerationsLack)
{
  const WIZARD_VALUES full = Sample();
  std::string from = WriteWizardFile("P7700", tztest::kIndexP7700, full);
  // Kept outside the loop because the climb afterwards needs the oldest generation reached, which
  // is 00004 when the loop ends.
  int lowest = tztest::kIndexP7700;
  for (const int stop : {tztest::kIndexP7100, tztest::kIndexP6000, tztest::kIndexP4100, tztest::kIndex00400,
                         tztest::kIndex00320, tztest::kIndex00006, tztest::kIndex00004}) {
    lowest = stop;
    const std::string out = Path("stop" + std::to_string(stop));
    const auto converted = Convert(from, out, stop);
    ASSERT_TRUE(converted) << stop;
    // Going down leaves "&K0" as it was, so the string needs no adjustment here. P7100 and P6000
    // should lose nothing that Carried tracks, P4100 loses the running numbers, 00006 the second
    // motor step and 00004 the sales mode and the first motor step.
    EXPECT_TRUE(SameWizardValues(*converted, Carried(full, lowest))) << "down to " << stop;
    from = out;
  }
  // Up again in one conversion: what 00004 kept comes back whole.
  WIZARD_VALUES expected = Carried(full, lowest);
  // The climb from 00004 passes 00320, where the modem string is rewritten; the fields dropped on
  // the way down stay at their start values.
  std::strcpy(expected.m_szModemInit, "AT&K3 S0=1");
  const auto back = Convert(from, Path("back"), tztest::kIndexP7700);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameWizardValues(*back, expected));
}

TEST_F(FileConvertWizard, AFileAtTheTargetIsNotConverted)
{
  const std::string in = WriteWizardFile("at", tztest::kIndexP6000, Sample());
  const std::string before = ReadRaw(in);
  CFileConvert facade(in, Path("out"), tztest::kIndexP6000, 0, 'N');
  facade.SuppressDialogs(1);
  // Having nothing to do is also answered with 0, so a caller must tell it from a failure by the
  // error -8 and by IsConverted.
  EXPECT_EQ(facade.Create(0, kLetters), 0);
  EXPECT_EQ(facade.GetLastError(), -8);
  EXPECT_EQ(facade.IsConverted(), 1);
  EXPECT_EQ(ReadRaw(in), before);
  // Backups were not disabled here, so the single entry shows that neither an output nor a backup
  // is made when there is nothing to convert.
  EXPECT_EQ(Entries(), (std::set<std::string>{"at"}));
}

TEST_F(FileConvertWizard, AQuietFacadeMakesNoBackupAndShowsNoDialog)
{
  const std::string in = WriteWizardFile("in", tztest::kIndex00003, Sample());
  tztest::RecordingPrompt prompt;
  // Quietness comes from the constructor's flag alone: neither SuppressDialogs nor DisableBackups
  // is called, and the prompt recorder would note any question asked.
  CFileConvert facade(in, true);
  facade.SetOutName(Path("out"));
  ASSERT_EQ(facade.Create(0, kLetters), 1) << facade.GetLastError();
  EXPECT_EQ(facade.GetProcessDialog(), nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(Entries(), (std::set<std::string>{"in", "out"}));
}

TEST_F(FileConvertWizard, ALoadWithoutOutNameUsesAndDeletesATemporaryFile)
{
  QTemporaryDir temporaryFolder;
  ASSERT_TRUE(temporaryFolder.isValid());
  const QByteArray savedTmp = qgetenv("TMPDIR");
  // Points temporary files at a private folder, separate from the test's data folder, so that
  // leftovers in either place can be seen.
  qputenv("TMPDIR", temporaryFolder.path().toLocal8Bit());

  const std::string in = WriteWizardFile("in", tztest::kIndex00400, Sample());
  CFileConvert facade(in, std::string(), tztest::kIndexP7000, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  const int result = facade.Create(0, kLetters);
  // Listed while the facade is still alive, so the temporary file must already be gone when Create
  // returns and not merely when the facade is destroyed.
  const QStringList left =
    QDir(temporaryFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // Restored before the first assertion that follows, because a failing ASSERT leaves the test at
  // once and would hand the changed variable to later tests. A null array means it was not set
  // before, so it is removed instead of being set to empty text.
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);

  ASSERT_EQ(result, 1) << facade.GetLastError();
  EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(facade.GetOutName().empty());
  ASSERT_NE(Wizard(facade), nullptr);
  // The start at 00400 lies above 00320, so the modem string keeps "&K0" and only the running
  // numbers fall back to their start values.
  WIZARD_VALUES expected = Carried(Sample(), tztest::kIndex00400);
  EXPECT_TRUE(SameWizardValues(Wizard(facade)->Values(), expected));
  EXPECT_EQ(Entries(), (std::set<std::string>{"in"}));
}

TEST_F(FileConvertWizard, DamagedFilesGiveTheirErrorAndNeverCrash)
{
  const std::string block = ReadRaw(WriteWizardFile("block", tztest::kIndex00003, Sample()));
  std::string badCheck = block;
  // An exclusive or with a nonzero value is certain to change the byte, whatever the check byte
  // happens to be.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x5A);
  std::string unknownVersion = block;
  const std::string version = GetAVersionLong(tztest::kIndex00003);
  // Replaced by the same number of characters, so the file keeps its length and the positions of
  // everything behind the version. If the version text were not found, replace would throw and
  // fail the test.
  unknownVersion.replace(unknownVersion.find(version), version.size(), std::string(version.size(), '9'));
  const std::string xml = ReadRaw(WriteWizardFile("xml", tztest::kIndexP7100, Sample()));
  // A database file of P4000 whose wizard table is missing.
  const std::string noTable = Path("notable");
  {
    // Built below the converters, with valid version details, so the file is recognised as P4000
    // and the failure comes only when the wizard data is read. The inner scope ends before the
    // file is opened again.
    CFileSystem fs;
    fs.CreateDB(noTable.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    fs.SetVersionDetails('A', GetAVersionShort(tztest::kIndexP4000, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
    ASSERT_EQ(fs.CommitDB(), 1);
  }

  // The error tells how far the file got: -7 when its kind is not recognised, -6 when its version
  // is unknown, -1 when a block file fails to load and -2 when an XML or database file does.
  const struct {
    const char* name;
    std::optional<std::string> bytes; // none: the file is already there
    int target;
    int error;
  } cases[] = {
    {"truncated block file", block.substr(0, block.size() - 40), tztest::kIndexP6000, -1},
    {"wrong check byte", badCheck, tztest::kIndexP6000, -1},
    {"garbage", std::string(300, '\x7f'), tztest::kIndexP6000, -7},
    {"unknown version", unknownVersion, tztest::kIndexP6000, -6},
    {"truncated XML", xml.substr(0, xml.size() / 2), tztest::kIndexP7700, -2},
    {"notable", std::nullopt, tztest::kIndexP6000, -2},
  };
  for (const auto& c : cases) {
    const std::string path = c.bytes ? WriteRaw(c.name, *c.bytes) : Path(c.name);
    const std::string before = ReadRaw(path);
    const std::string out = Path(std::string(c.name) + ".out");
    CFileConvert facade(path, out, c.target, 0, 'N');
    facade.SuppressDialogs(1);
    EXPECT_EQ(facade.Create(0, kLetters), 0) << c.name;
    EXPECT_EQ(facade.GetLastError(), c.error) << c.name;
    EXPECT_EQ(ReadRaw(path), before) << c.name;
    // A failed conversion must not leave an output behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.name;
  }
}

TEST_F(FileConvertWizard, AShortWizardBlockIsRefusedNotReadAsZeros)
{
  // A 00330 file whose 'R' block ends after the printer mode: its true
  // length reaches the family, which refuses it.
  const std::string in = Path("short");
  {
    tztest::TestCodec codec;
    codec.SetHeaderParams('A', 0, tztest::kIndex00330);
    codec.SetVerName(GetAVersionLong(tztest::kIndex00330));
    codec.writer = [](tztest::TestCodec& c) {
      c.OpenBlock('R');
      c.SendBinaryToAscii(2, 3);
    };
    CFile file(in, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    // The file is closed right after the save, so all bytes are on disk before the version check
    // and the raw read below.
    ASSERT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
  }
  // The header has to be accepted first; otherwise the failures below would not show that the
  // short block is what is refused.
  ASSERT_EQ(GetFileVersionIndex(in, "A", nullptr, nullptr), tztest::kIndex00330);
  const std::string before = ReadRaw(in);

  CFileConvert load(in, true);
  EXPECT_EQ(load.Create("A"), 0);
  EXPECT_EQ(load.GetLastError(), -1) << "a failed load of a block file";
  // The last error -1 is also what a cancelled conversion gives, so only GetErrorToShow tells the
  // two apart.
  EXPECT_EQ(load.GetErrorToShow(), DCUERR_NOT_VALID_FILE) << "the file is damaged, not cancelled";

  CFileConvert convert(in, Path("out"), tztest::kIndexP7700, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  EXPECT_EQ(convert.Create(0, kLetters), 0);
  EXPECT_EQ(convert.GetLastError(), -1);
  EXPECT_EQ(convert.GetErrorToShow(), DCUERR_NOT_VALID_FILE);
  EXPECT_EQ(ReadRaw(in), before);
  EXPECT_EQ(Entries(), (std::set<std::string>{"short"}));
}

TEST_F(FileConvertWizard, ATextABlockFileCannotFrameGivesTheCodecsErrorNotOpenFailure)
{
  // Framing bytes in the initialisation string: the database and XML
  // generations carry them, the block files cannot.
  const struct {
    // The letter Z is no hexadecimal digit, so it ends the escape and the byte before it stays a
    // single character.
    const char* init;
    int from;
  } cases[] = {
    {"AT\x17Z", tztest::kIndexP4000},
    {"AT\x01Z", tztest::kIndexP6000},
    {"AT\x17Z", tztest::kIndexP7000},
  };
  for (const auto& c : cases) {
    // The framing byte is traced as a number, 23 or 1, because it cannot be printed as a
    // character.
    SCOPED_TRACE(testing::Message() << c.from << " " << static_cast<int>(c.init[2]));
    WIZARD_VALUES values = Sample();
    // The new text is shorter than the sample's, so without clearing the field the tail " S0=1"
    // would remain behind the terminator.
    std::memset(values.m_szModemInit, 0, sizeof values.m_szModemInit);
    std::strcpy(values.m_szModemInit, c.init);
    const std::string in = WriteWizardFile("in", c.from, values);
    const std::string before = ReadRaw(in);
    // An output from earlier stands in the way on purpose: a failed conversion must leave its
    // content alone. Every round writes the same two names again, so the folder check at the end
    // holds for each.
    const std::string out = WriteRaw("out", "old out");

    CFileConvert facade(in, out, tztest::kIndex00400, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    EXPECT_EQ(facade.Create(0, kLetters), 0);
    // Here the last error is itself the code to show, unlike the plain -1 of a block file that
    // fails to load.
    EXPECT_EQ(facade.GetLastError(), DCUERR_NOT_VALID_FILE);
    EXPECT_EQ(ReadRaw(in), before);
    EXPECT_EQ(ReadRaw(out), "old out");
    EXPECT_EQ(Entries(), (std::set<std::string>{"in", "out"}));
  }
}

// A facade that lets a test act as each pass's converter is built, after
// the pass's generation is named on the wait dialog's bar.
class WatchedFacade : public CFileConvert {
public:
  using CFileConvert::CFileConvert;
  // Called with the pass's generation index before its converter exists; left empty, the facade
  // behaves as the plain one.
  std::function<void(int versionIndex)> onPass;

protected:
  std::unique_ptr<CConv_00001> MakeConverter(int versionIndex) override
  {
    if (onPass)
      onPass(versionIndex);
    return CFileConvert::MakeConverter(versionIndex);
  }
};

TEST_F(FileConvertWizard, CancelDuringAConversionLeavesTheOriginalAndNoPartialFile)
{
  const struct {
    const char* what;
    int from;
    int target;
    int cancelAt; // the pass whose converter reads the file when the user cancels
  } cases[] = {
    {"the first load", tztest::kIndex00003, tztest::kIndexP7700, tztest::kIndex00004},
    {"a block-file pass", tztest::kIndex00003, tztest::kIndexP7700, 9},
    {"a database pass", tztest::kIndex00003, tztest::kIndexP7700, 18},
    {"an XML pass", tztest::kIndex00003, tztest::kIndexP7700, 28},
    {"the last pass", tztest::kIndex00003, tztest::kIndexP7700, tztest::kIndexP7700},
    {"a pass down", tztest::kIndexP7700, tztest::kIndex00003, 20},
  };
  for (const auto& c : cases) {
    const std::string in = WriteWizardFile("in", c.from, Sample());
    const std::string before = ReadRaw(in);
    const std::string out = WriteRaw("out", "old out");

    // Dialogs stay on, unlike in most tests here, because the test needs a real Cancel button to
    // click.
    WatchedFacade facade(in, out, c.target, 0, 'N');
    facade.DisableBackups();
    tztest::RecordingPrompt prompt;
    // Agrees to the question that the click brings up. The recorder has to exist and have its
    // answer before Create runs.
    prompt.Answer(TZ_IDYES);
    bool pressed = false;
    facade.onPass = [&](int versionIndex) {
      QPushButton* cancel = CancelButton(facade);
      // Acts once, at the chosen pass only. The flag is set before the click because the click is
      // handled at once, inside this call.
      if (pressed || !cancel || versionIndex != c.cancelAt)
        return;
      pressed = true;
      QTest::mouseClick(cancel, Qt::LeftButton);
    };

    EXPECT_EQ(facade.Create(0, kLetters), 0) << c.what;
    // Without this a changed pass order could let the case end without the cancel it is meant to
    // try.
    EXPECT_TRUE(pressed) << c.what;
    EXPECT_EQ(facade.GetLastError(), -1) << c.what;
    EXPECT_EQ(facade.GetErrorToShow(), DCUERR_USER_CANCELLED) << c.what;
    EXPECT_EQ(prompt.Calls().size(), 1u) << c.what;
    EXPECT_EQ(ReadRaw(in), before) << c.what;
    EXPECT_EQ(ReadRaw(out), "old out") << c.what;
    // Neither a backup nor a file of an intermediate generation may stay behind, whichever storage
    // the cancelled pass was using.
    EXPECT_EQ(Entries(), (std::set<std::string>{"in", "out"})) << c.what;
  }
}

// A facade that notes how many families each converter it makes holds.
class CountingFacade : public CFileConvert {
public:
  using CFileConvert::CFileConvert;
  // One entry for each converter made, in order, so the front is the first converter and the back
  // the last; a converter that could not be made counts as 0.
  std::vector<std::size_t> families;

protected:
  std::unique_ptr<CConv_00001> MakeConverter(int versionIndex) override
  {
    std::unique_ptr<CConv_00001> converter = CFileConvert::MakeConverter(versionIndex);
    // The count is taken after the base class has built the converter, so it shows what the facade
    // chose to put into it.
    families.push_back(converter ? converter->Families().size() : 0);
    return converter;
  }
};

TEST_F(FileConvertWizard, APassInTheMiddleOfALoadHoldsTheWizardsAloneAndTheLastHoldsEveryFamily)
{
  const std::string in = WriteWizardFile("in", tztest::kIndexP7700, Sample());
  // Runs the same conversion down to P4000 with the steps in memory or through files. Counts and
  // values are copied out because the facade ends with the call.
  const auto load = [&](bool inMemory, std::vector<std::size_t>& families) -> std::optional<WIZARD_VALUES> {
    CountingFacade facade(in, std::string(), tztest::kIndexP4000, 0, 'N');
    facade.SuppressDialogs(1);
    facade.SetStepInMemory(inMemory);
    if (facade.Create(0, kLetters) != 1 || !Wizard(facade)) {
      ADD_FAILURE() << "error " << facade.GetLastError();
      return std::nullopt;
    }
    families = facade.families;
    // The editors find every family in what the load leaves.
    EXPECT_NE(facade.GetFamily(FamilySlot::PLU), nullptr);
    EXPECT_NE(facade.GetFamily(FamilySlot::System), nullptr);
    return Wizard(facade)->Values();
  };
  std::vector<std::size_t> stepped;
  std::vector<std::size_t> throughFiles;
  const auto inMemory = load(true, stepped);
  const auto files = load(false, throughFiles);
  // Both results must exist before they are dereferenced, and a failed load has already recorded
  // its error.
  ASSERT_TRUE(inMemory && files);
  EXPECT_TRUE(SameWizardValues(*inMemory, *files));

  // The load's converter and the last pass's hold every family of their
  // generation, as through files, where every pass holds them all.
  ASSERT_GE(stepped.size(), 10u);
  // The lower bound on the passes makes sure there are middle ones to check; with too few the loop
  // at the end would run over nothing and pass.
  ASSERT_FALSE(throughFiles.empty());
  EXPECT_EQ(stepped.front(), throughFiles.front());
  EXPECT_EQ(stepped.back(), throughFiles.back());
  for (const std::size_t count : throughFiles)
    EXPECT_GE(count, 6u);
  // Skips the first and last entries: with ten passes it checks 1 to 8. Adding to the index
  // instead of subtracting from the size avoids unsigned wraparound on an empty list.
  for (std::size_t pass = 1; pass + 1 < stepped.size(); ++pass)
    EXPECT_EQ(stepped[pass], 1u) << pass;
}

TEST_F(FileConvertWizard, CancelAnsweredNoLetsTheConversionFinish)
{
  const std::string in = WriteWizardFile("in", tztest::kIndex00003, Sample());
  const std::string out = Path("out");
  WatchedFacade facade(in, out, tztest::kIndexP7700, 0, 'N');
  facade.DisableBackups();
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDNO);
  int asked = 0;
  facade.onPass = [&](int versionIndex) {
    // Once in each storage.
    if (versionIndex != 9 && versionIndex != 18 && versionIndex != 28)
      return;
    // A fatal assertion in a lambda leaves only the lambda, so the conversion would carry on and
    // the count of questions asked would then fail too.
    ASSERT_NE(CancelButton(facade), nullptr);
    ++asked;
    QTest::mouseClick(CancelButton(facade), Qt::LeftButton);
  };

  ASSERT_EQ(facade.Create(0, kLetters), 1) << facade.GetLastError();
  // Three clicks and three prompts show that each refusal lets the conversion go on and that a
  // later cancel is asked about afresh.
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(prompt.Calls().size(), 3u);
  EXPECT_TRUE(facade.GetProcessDialog()->isVisible());
  EXPECT_EQ(GetFileVersionIndex(out, "A", nullptr, nullptr), tztest::kIndexP7700);
  ASSERT_NE(Wizard(facade), nullptr);
  WIZARD_VALUES expected = Carried(Sample(), tztest::kIndex00003);
  std::strcpy(expected.m_szModemInit, "AT&K3 S0=1");
  EXPECT_TRUE(SameWizardValues(Wizard(facade)->Values(), expected));
}

// Wizard data from the simulated scale into a file, converted, and back.
class FileConvertWizardHost : public FileConvertWizard {
protected:
  static constexpr int kWizardTable = 17;
  // Generous: no case here waits for a silent scale, and a loaded machine may
  // answer slowly.
  static constexpr DWORD kReplyWait = 5000;

  void SetUp() override
  {
    ASSERT_TRUE(scale.StartHostProtocol(0));
    ASSERT_TRUE(ConnectToScale(comms, scale, kReplyWait));
    // Both ends and the packed records of ScaleRecord must agree on the byte order 'N', or equal
    // values would compare as different bytes.
    scale.SetByteOrder('N');
    comms.SetTargetEndian('N');
  }

  // The scale's record (after the command header's place) of a generation.
  static QByteArray ScaleRecord(int generation)
  {
    const std::vector<BYTE> record =
      reclayout::PackRecord(wizard::WizardLayout(), tztest::SampleWizardValues(), generation, 'N');
    // The bytes are copied, so the result outlives the local record. The length is reduced by the
    // same 21 as the start, which needs a record at least that long.
    return QByteArray(reinterpret_cast<const char*>(record.data()) + 21, static_cast<qsizetype>(record.size() - 21));
  }

  // Members are destroyed in reverse order, so the connection goes before the scale it talks to.
  fakescale::FakeScale scale;
  CHComms comms;
};

TEST_F(FileConvertWizardHost, ReceivedDataConvertsAndGoesBack)
{
  scale.SetTable(kWizardTable, ScaleRecord(wizard::kGenP6000));
  const std::string received = Path("received.xml");
  {
    CFileConvert facade(&comms, received, tztest::kIndexP7700, 0);
    // The host transfers answer 0 for success, the opposite of Create, which answers 1.
    ASSERT_EQ(facade.OnHostWizardReceiveAll(), 0);
  }
  EXPECT_EQ(GetFileVersionIndex(received, "A", nullptr, nullptr), tztest::kIndexP7700);
  const auto loaded = Load(received);
  ASSERT_TRUE(loaded);
  // The scale sends a P6000 record, which already holds all the fields compared, so nothing may
  // fall back to a start value on the way to P7700.
  EXPECT_TRUE(SameWizardValues(*loaded, tztest::SampleWizardValues()));

  // Down to P4000's database file, then to a scale of that generation.
  const std::string older = Path("older.mdb");
  ASSERT_TRUE(Convert(received, older, tztest::kIndexP4000));
  // Emptied first, so whatever the table holds afterwards was put there by the send and is not
  // left from the receive.
  scale.SetTable(kWizardTable, QByteArray());
  {
    CFileConvert facade(&comms, older, tztest::kIndexP4000, 0);
    ASSERT_EQ(facade.OnHostWizardSendAll(), 0);
  }
  // The expected bytes are packed straight from the sample in P4000's layout, so the record that
  // went through XML and a database must match one that never left memory.
  EXPECT_EQ(scale.Table(kWizardTable), ScaleRecord(wizard::kGenP4000));
  EXPECT_EQ(scale.RebootRequests(), 1);

  // A generation without wizard data has nothing to transfer.
  CFileConvert none(&comms, older, 3, 0);
  EXPECT_EQ(none.OnHostWizardSendAll(), -111);
  EXPECT_EQ(none.OnHostWizardReceiveAll(), -111);
}

} // namespace
