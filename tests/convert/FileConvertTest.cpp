// The front door's roads, driven through converters whose families are one
// small probe: it keeps a text, writes it in the storage of each generation
// (block file, database, XML) and records what the facade asks of it. So the
// roads are tested apart from the real families: loads, conversions up and
// down, saves from a bucket, failures and cancels in any pass, damaged files,
// the wait dialog, backups, temporary files and the host routes.
#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"
#include "convert/framework/ProcessDialog.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/widgets/GradProgressCtrl.h"
#include "platform/dao/DaoException.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the probes do and saw, for one test.
struct ProbeScript {
  // The default of -1 matches none of the generations the tests write, so no save fails unless a
  // test asks for it.
  int failSaveAt = -1; // output index whose save fails
  int failError = 0;   // converter error that failure leaves (0: none)
  // Both hooks get the generation of the file being read or written, which is not always the index
  // of the converter that does it.
  std::function<void(int readIndex)> onLoad;
  std::function<void(int outIndex)> onSave;
  // One entry per probe load: the converter that read, and 1 if it read the generation before its
  // own or 0 if it read its own.
  struct Load {
    int converterIndex;
    int convert;
  };
  std::vector<Load> loads;
  // A copy of the probe's state at the moment of the call, so a test can tell what the facade had
  // set before it started the transfer and not only what is set afterwards.
  struct HostCall {
    std::string op;
    FamilySlot slot;
    std::string path;
    int overwrite;
    int fileType;
    int scaleType;
    int sendId;
    int period;
    bool clear;
    int selection;
  };
  std::vector<HostCall> host;
};

// The probes are created through their runtime class, without constructor arguments, so a test
// cannot hand them anything directly. This one static object is the channel in both directions;
// the fixture resets it around each test, and tests with several cases reset it between them.
ProbeScript& Script()
{
  static ProbeScript script;
  return script;
}

} // namespace

// One family class for every place of a converter.
class CFacadeProbe : public CHostbase {
  TZ_DECLARE_DYNCREATE(CFacadeProbe)
public:
  std::string m_data;
  // -1 stands for no selection made, so a recorded 0 would be a period that was really passed.
  int m_period = -1;
  bool m_clear = false;

  // A probe is not told which place it fills, so it looks for itself among the owner's families.
  // Without an owner, or if it is not found, the answer is Count, which is no real place.
  FamilySlot Slot() const
  {
    for (int s = 0; s < static_cast<int>(FamilySlot::Count); ++s)
      if (GetOwner() && GetOwner()->GetFamily(static_cast<FamilySlot>(s)) == this)
        return static_cast<FamilySlot>(s);
    return FamilySlot::Count;
  }

  // Block files: one block of the probe's text, a PLU record in the PLU
  // place and wizard data elsewhere.
  void SendDataBlock() override
  {
    if (Slot() != FamilySlot::PLU) {
      OpenBlock('R');
      SendString(m_data);
      return;
    }
    // A PLU record block holds digits only.
    OpenBlock('8');
    // The text goes out character by character, so a test that fills the PLU place has to use
    // digits only, such as "4711".
    for (char digit : m_data)
      SendAsciiChar(static_cast<BYTE>(digit));
  }
  // Blocks of other kinds are passed over with true, so they do not count as a failed load; only
  // the two kinds written by SendDataBlock are taken.
  bool LoadQSeriesBlock(const QSeriesBlock& block) override
  {
    if (block.kind != QSeriesBlockKind::WizardData && block.kind != QSeriesBlockKind::PLURecord)
      return true;
    const char* text = reinterpret_cast<const char*>(block.data);
    // strnlen stops at the end of the block, so text without a terminator is not read past its
    // length.
    m_data.assign(text, strnlen(text, block.length));
    Loaded(block.convert);
    return true;
  }

  // Converter N sits between generations N - 1 and N. Going up it reads N - 1 and writes N, going
  // down it reads N and writes N - 1. So converter 20 writes 20, or 19 with downgrade set;
  // OpenFileToLoadFrom works out its index the opposite way.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override
  {
    const int out = GetVersionIndex() - (downgrade ? 1 : 0);
    // The hook runs before the scripted failure and before a byte is written, so it also sees the
    // pass that is about to fail.
    if (Script().onSave)
      Script().onSave(out);
    if (out == Script().failSaveAt) {
      // Without a converter error the probe only returns 0, and the facade has to find a code
      // itself; the tests expect -11 then and the converter's own code otherwise.
      if (Script().failError != 0)
        GetOwner()->SetError(Script().failError);
      return 0;
    }
    // The two questions sort the generations into three storages: no host link support means a
    // block file, support without XML a database, and the rest XML. The XML test has to come
    // second, as it only separates the last two.
    if (!DCUHostCommsSupport(out))
      return StoreFMTData(path, progress, downgrade);
    if (!xmlFileSupport(out))
      return SaveDatabase(path, out);
    return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
  }

  // There is no branch for block files here, because their content reaches the probe through
  // LoadQSeriesBlock. A generation without XML is therefore read as a database.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override
  {
    const int in = GetVersionIndex() - (downgrade ? 0 : 1);
    if (xmlFileSupport(in))
      return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
    // The convert flag is the reverse of downgrade: a step down reads the converter's own
    // generation, so there is nothing to convert on reading.
    return LoadDatabase(path, downgrade ? 0 : 1);
  }

  // XML: one element with the text.
  void UpgradeSave() override { WriteProbe(); }
  void DowngradeSave() override { WriteProbe(); }
  int LoadFile() override { return ReadProbe(0); }
  // LoadFile passes 0 for a file of the converter's own generation, ConvertFile 1 for one of the
  // generation before.
  int ConvertFile() override { return ReadProbe(1); }

  // Host link: every operation is recorded.
  int OnHostReceiveAll(CHComms*, const char* path) override { return Host("receive", path); }
  int OnHostSendAll(CHComms*, const char* path) override { return Host("send", path); }
  int OnHostNutriReceiveAll(CHComms*, const char* path) override { return Host("nutriReceive", path); }
  int OnHostNutriSendAll(CHComms*, const char* path) override { return Host("nutriSend", path); }
  int OnHostEmailAlertReceiveAll(CHComms*, const char* path) override { return Host("emailReceive", path); }
  int OnHostEmailAlertSendAll(CHComms*, const char* path) override { return Host("emailSend", path); }
  int OnHostCarcassReceiveAll(CHComms*, const char* path) override { return Host("carcassReceive", path); }
  int OnHostCarcassSendAll(CHComms*, const char* path) override { return Host("carcassSend", path); }
  int DeleteData(CHComms*, int selection) override { return Host("delete", "", selection); }
  // The selection is only stored here; the next host operation copies it into its record, so it
  // has to be set before the transfer starts.
  void SetTotalsSelection(int period, bool clearAfterRead) override
  {
    m_period = period;
    m_clear = clearAfterRead;
  }

private:
  // Subtracting the flag gives the generation of the file: converter 5 with convert 1 has read
  // generation 4, with convert 0 generation 5.
  void Loaded(int convert)
  {
    Script().loads.push_back({GetVersionIndex(), convert});
    if (Script().onLoad)
      Script().onLoad(GetVersionIndex() - convert);
  }

  int SaveDatabase(const char* path, int out)
  {
    CFileSystem& fs = GetOwner()->FileSystem();
    try {
      fs.CreateDB(path, kDatabaseLocale, kDatabaseOptions);
      // The text travels in the version record itself, so the probe's database needs no table, and
      // LoadDatabase gets the text back from the program info.
      fs.SetVersionDetails(GetOwner()->GetFileTypeLetter(), GetAVersionShort(out, VERTYPE_PROTOCOL),
                           GetProdName().c_str(), 45, m_data.c_str());
      fs.CommitDB();
      return 1;
    } catch (const CDaoException&) {
      // The file system belongs to the converter, not to the probe, so it is closed here rather
      // than left open for whoever uses it next.
      fs.Close();
      return 0;
    }
  }

  int LoadDatabase(const char* path, int convert)
  {
    CFileSystem& fs = GetOwner()->FileSystem();
    CFileSystem::DBFILEVERSION record{};
    const int read = fs.GetProgramInfo(path, &record);
    // Closed before the result is looked at, so the file is released on the failing path as well.
    fs.Close();
    if (read != 1)
      return kLoadDataError;
    m_data.assign(record.szText, strnlen(record.szText, sizeof record.szText));
    // Loaded comes before QueryUserQuit, so a Cancel pressed inside the onLoad hook is noticed in
    // the same pass. The exception is turned into a return code here and does not leave the probe.
    Loaded(convert);
    try {
      QueryUserQuit();
    } catch (const CCancelException&) {
      return kCancelled;
    }
    return 0;
  }

  void WriteProbe()
  {
    Writer().StartElement("Probe");
    Writer().Attribute("Data", m_data.c_str(), nullptr);
    Writer().EndElement();
  }

  int ReadProbe(int convert)
  {
    // The loop has no end test of its own: in a file without a Probe element it is
    // XmlReadNodeUIUpdate that has to end the reading. The damaged-file test expects -2 for that
    // case.
    while (Reader().GetValidElementName() != "Probe")
      XmlReadNodeUIUpdate();
    m_data = Reader().Attribute("Data", "");
    Loaded(convert);
    // As in the database load, the update follows Loaded, so the hook has already run when it is
    // called.
    XmlUIUpdate();
    return 0;
  }

  int Host(const char* op, const char* path, int selection = 0)
  {
    // A null path is recorded as an empty string, since building a std::string from a null pointer
    // is undefined.
    Script().host.push_back({op, Slot(), path ? path : "", GetOverwriteOption(), GetFileType(), GetScaleType(),
                             GetSendID(), m_period, m_clear, selection});
    return 0;
  }
};

TZ_IMPLEMENT_DYNCREATE(CFacadeProbe, CHostbase)

namespace {

// A facade whose converters hold a probe in every family place.
class ProbeFacade : public CFileConvert {
public:
  using CFileConvert::CFileConvert;

  int weightAsked = 0;

protected:
  // The converter is built at its real place in the chain, so version questions and limits are the
  // real ones; only the family classes are replaced by the probe. An index without a place gives
  // null, and the last member of the class set stays empty.
  std::unique_ptr<CConv_00001> MakeConverter(int versionIndex) override
  {
    const int position = GetChainPositionOfIndex(versionIndex);
    if (position < 0)
      return nullptr;
    const CRuntimeClass* probe = TZ_RUNTIME_CLASS(CFacadeProbe);
    return CreateConverterAt(position, ConvFamilyClasses{probe, probe, probe, probe, probe, probe, probe, probe, std::nullopt});
  }
  // Stands in for the question to the user: the calls are counted, and the fixed answer 4 can be
  // followed through the facade to the families.
  DWORD AskWeightConversion() override
  {
    ++weightAsked;
    return 4;
  }
};

// Null comes back both for an empty place and for a family that is not a probe, because
// dynamic_cast passes null through.
CFacadeProbe* Probe(const CFileConvert& facade, FamilySlot slot)
{
  return dynamic_cast<CFacadeProbe*>(facade.GetFamily(slot));
}

// A missing family gives a readable text instead of a null pointer, so a comparison fails with a
// message and does not crash.
std::string WizardText(const CFileConvert& facade)
{
  const CFacadeProbe* probe = Probe(facade, FamilySlot::Wizard);
  return probe ? probe->m_data : "<no wizard family>";
}

// The text is captured by value because the filler is called later, when the string passed in may
// already be gone. A converter without a probe in the slot is left alone.
CFileConvert::BucketFiller Fill(const std::string& text, FamilySlot slot = FamilySlot::Wizard)
{
  return [text, slot](CConv_00001& converter) {
    if (auto* probe = dynamic_cast<CFacadeProbe*>(converter.GetFamily(slot)))
      probe->m_data = text;
  };
}

struct Identity {
  int index;
  char letter;
  int scaleType;
};

Identity Identify(const std::string& path)
{
  // The start values are not those of a wizard file, so an output argument that was not written
  // shows up in the checks of letter and scale type.
  Identity id{0, 0, -1};
  id.index = GetFileVersionIndex(path, nullptr, &id.letter, &id.scaleType);
  return id;
}

class FileConvert : public tztest::DataFileTest {
protected:
  // The script is static and outlives a test. Hooks in it may hold references to locals of the
  // finished test, so it is cleared on both sides.
  void SetUp() override { Script() = ProbeScript{}; }
  void TearDown() override { Script() = ProbeScript{}; }

  // A wizard data file of generation index holding text, written quietly.
  std::string WriteProbeFile(const std::string& name, int index, const std::string& text, char letter = 'A',
                             FamilySlot slot = FamilySlot::Wizard)
  {
    // Editor generation and target are the same here, so the file is written directly, without a
    // conversion pass.
    ProbeFacade facade(std::string(), Path(name), index, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    EXPECT_EQ(facade.SaveBucketToFile(static_cast<BYTE>(letter), index, 0, Fill(text, slot)), 1)
      << "last error " << facade.GetLastError();
    EXPECT_EQ(Identify(Path(name)).index, index);
    // Drops what the helper itself caused, so a test sees only its own loads. Hooks and failure
    // settings are not reset, which is why tests set them after calling this helper.
    Script().loads.clear();
    return Path(name);
  }

  // The text of a wizard file, loaded in its own generation.
  static std::string ReadProbeFile(const std::string& path)
  {
    // No target is named, so the file is read by the converter of its own generation. Only the
    // letter A is accepted. The read adds to Script().loads, so tests check their own loads first.
    ProbeFacade facade(path, true);
    if (facade.Create("A") != 1)
      return "<load failed " + std::to_string(facade.GetLastError()) + ">";
    return WizardText(facade);
  }
};

// ---- Saving from a bucket ---------------------------------------------------

TEST_F(FileConvert, BucketSaveWritesTheEditorsGenerationAndStepsToTheTarget)
{
  const struct {
    int editor;
    int target;
  } cases[] = {
    {4, 4},   // no pass
    {14, 4},  // block files only
    {24, 14}, // XML, database, block file
    {32, 4},  // the whole chain down
    // A target newer than the editor: the passes step up.
    {10, 20},
  };
  for (const auto& c : cases) {
    // Both numbers go into the name, so no case overwrites the file of another and the count at
    // the end holds.
    const std::string out = Path("bucket" + std::to_string(c.editor) + "-" + std::to_string(c.target));
    ProbeFacade facade(std::string(), out, c.target, 0, 'N');
    facade.SuppressDialogs(1);
    const std::string text = "text" + std::to_string(c.editor);
    // The bucket is filled once, in the editor's generation; the passes then carry it one
    // generation at a time. From 32 to 4 that is 28 steps down, through all three storages.
    ASSERT_EQ(facade.SaveBucketToFile('A', c.editor, 0, Fill(text)), 1)
      << c.editor << " -> " << c.target << " error " << facade.GetLastError();
    const Identity id = Identify(out);
    EXPECT_EQ(id.index, c.target) << c.editor << " -> " << c.target;
    EXPECT_EQ(id.letter, 'A');
    EXPECT_EQ(id.scaleType, 0);
    EXPECT_EQ(ReadProbeFile(out), text) << c.editor << " -> " << c.target;
  }
  // Only the saved files are left in the folder.
  EXPECT_EQ(Entries().size(), std::size(cases));
}

TEST_F(FileConvert, BucketSaveReportsItsRealResult)
{
  // Real converters, but no family is registered for wizard data yet in this
  // library, or the probe refuses: either way the save fails and says so.
  const std::string out = WriteRaw("kept", "old bytes");
  ProbeFacade probeFacade(std::string(), out, 4, 0, 'N');
  probeFacade.SuppressDialogs(1);
  // Generation 10 is the editor's own, so the very first write fails and no pass is started.
  Script().failSaveAt = 10;
  EXPECT_EQ(probeFacade.SaveBucketToFile('A', 10, 0, Fill("x")), 0);
  EXPECT_EQ(probeFacade.GetLastError(), -11);

  // Letters that no generation's converter saves fail as well.
  Script() = ProbeScript{};
  // The script was reset just above, so this failure comes from the letter and not from the probe.
  EXPECT_EQ(probeFacade.SaveBucketToFile('Z', 10, 0, Fill("x")), 0);
  EXPECT_NE(probeFacade.GetLastError(), 0);
  EXPECT_EQ(ReadRaw(out), "old bytes");
  // Backups are still on in this facade, so the single entry also shows that a failed save leaves
  // no .bak behind.
  EXPECT_EQ(Entries(), (std::set<std::string>{"kept"}));
}

// ---- Loading and converting -----------------------------------------------

TEST_F(FileConvert, LoadConvertsUpAndDownToTheTarget)
{
  // The pairs mix long ways with single steps. From 23 to 24 one converter reads a database and
  // writes XML; 14 to 15 and 15 to 14 cross the same border in both directions.
  const struct {
    int from;
    int target;
    bool downgrading;
  } cases[] = {
    {4, 32, false}, {14, 15, false}, {23, 24, false}, {32, 4, true}, {20, 14, true}, {15, 14, true},
  };
  for (const auto& c : cases) {
    const std::string in = WriteProbeFile("in" + std::to_string(c.from), c.from, "wizard" + std::to_string(c.from));
    const std::string before = ReadRaw(in);
    const std::string out = Path("out" + std::to_string(c.from) + "-" + std::to_string(c.target));
    ProbeFacade facade(in, out, c.target, 0, 'N');
    facade.SuppressDialogs(1);
    // The first argument 0 demands a real conversion; with 1, a file already at the target is
    // accepted too, as the next test shows.
    ASSERT_EQ(facade.Create(0, conv::kAllDataKinds), 1)
      << c.from << " -> " << c.target << " error " << facade.GetLastError();
    EXPECT_EQ(facade.GetLastError(), 0);
    EXPECT_EQ(facade.IsConverted(), 1);
    EXPECT_EQ(facade.IsDowngrading(), c.downgrading ? 1 : 0);
    EXPECT_EQ(Identify(out).index, c.target);
    // Up: each converter reads the generation before; down: its own.
    for (const auto& load : Script().loads)
      EXPECT_EQ(load.convert, c.downgrading ? 0 : 1) << "converter " << load.converterIndex;
    // The families of the last converter hold the data; the file has it too.
    EXPECT_EQ(WizardText(facade), "wizard" + std::to_string(c.from));
    EXPECT_EQ(ReadProbeFile(out), "wizard" + std::to_string(c.from));
    EXPECT_EQ(ReadRaw(in), before) << "the input is only read";
    // ReadProbeFile has added loads with convert 0, which would break the check for an upward case
    // if they were kept.
    Script().loads.clear();
  }
}

TEST_F(FileConvert, AFileAlreadyAtTheTargetIsNotConvertedUnlessAsked)
{
  const std::string in = WriteProbeFile("same", 10, "same");
  const std::string before = ReadRaw(in);

  ProbeFacade refused(in, Path("refused"), 10, 0, 'N');
  refused.SuppressDialogs(1);
  // Refused with -8 before a probe reads anything, because file and target are both generation 10
  // and the first argument is 0.
  EXPECT_EQ(refused.Create(0, conv::kAllDataKinds), 0);
  EXPECT_EQ(refused.GetLastError(), -8);
  EXPECT_TRUE(Script().loads.empty()) << "nothing is read";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("refused"))));

  // A reload reads the file as its own generation's, not as the one before.
  ProbeFacade reload(in, in, 10, 0, 'N');
  reload.SuppressDialogs(1);
  reload.DisableBackups();
  ASSERT_EQ(reload.Create(1, conv::kAllDataKinds), 1) << reload.GetLastError();
  EXPECT_EQ(reload.IsConverted(), 0);
  // Fatal, since the loop below would pass without checking anything if nothing had been loaded.
  ASSERT_FALSE(Script().loads.empty());
  for (const auto& load : Script().loads)
    EXPECT_EQ(load.convert, 0);
  EXPECT_EQ(Identify(in).index, 10);
  EXPECT_EQ(ReadProbeFile(in), "same");
  EXPECT_EQ(Entries(), (std::set<std::string>{"same"}));
}

TEST_F(FileConvert, LoadInItsOwnGenerationKeepsTheFilesScaleType)
{
  const std::string in = WriteProbeFile("own", 20, "own");
  // This constructor takes no target and no scale type, so index 20 and scale type 0 below can
  // only come from the file.
  ProbeFacade facade(in, true);
  ASSERT_EQ(facade.Create("A"), 1) << facade.GetLastError();
  EXPECT_EQ(facade.GetConverterIndex(), 20);
  EXPECT_EQ(facade.GetCurrentScaleType(), 0);
  // The downgrade flag is 1 although nothing is converted: it makes converter 20 read generation
  // 20 instead of 19.
  EXPECT_EQ(facade.GetDowngrade(), 1);
  EXPECT_EQ(WizardText(facade), "own");

  // An empty input name leaves no file to take a generation from, so Create fails.
  ProbeFacade empty(std::string(), true);
  EXPECT_EQ(empty.Create("A"), 0);
}

TEST_F(FileConvert, AFailedPassLeavesTheFileAsItWas)
{
  const struct {
    const char* what;
    // The way runs from 14 down to 4, so 14 is the first file written, 9 lies in the middle and 4
    // is the result itself.
    int failAt;
    int error;
    // An error set by the converter is kept, as -7 in the second case; the facade's -11 is only
    // used when none was left.
    int expected;
    DCUERROR shown; // what the user is told
  } cases[] = {
    {"the editor's save", 14, 0, -11, DCUERR_TARGET_NOT_WRITTEN},
    {"a block-file pass", 9, -7, -7, DCUERR_KIND_NOT_IN_TARGET},
    {"the last pass", 4, 0, -11, DCUERR_TARGET_NOT_WRITTEN},
  };
  for (const auto& c : cases) {
    const std::string out = WriteRaw("target", "old bytes");
    Script().failSaveAt = c.failAt;
    Script().failError = c.error;
    ProbeFacade facade(std::string(), out, 4, 0, 'N');
    facade.SuppressDialogs(1);
    EXPECT_EQ(facade.SaveBucketToFile('A', 14, 0, Fill("new")), 0) << c.what;
    EXPECT_EQ(facade.GetLastError(), c.expected) << c.what;
    EXPECT_EQ(facade.GetErrorToShow(), c.shown) << c.what;
    EXPECT_EQ(ReadRaw(out), "old bytes") << c.what;
    // Backups are on, so this also rules out a .bak of the old target.
    EXPECT_EQ(Entries(), (std::set<std::string>{"target"})) << c.what;
  }

  // The conversion of an existing file, on its own.
  Script() = ProbeScript{};
  const std::string file = WriteProbeFile("file", 14, "kept");
  const std::string before = ReadRaw(file);
  // Set only after the file has been written; the helper saves through the same probes.
  Script().failSaveAt = 9;
  ProbeFacade facade(std::string(), file, 4, 0, 'N');
  facade.SuppressDialogs(1);
  // MatchTargetVersion converts the named file in place. Generations 13 to 10 are written before
  // the pass to 9 fails, yet the file itself must still hold its old bytes.
  EXPECT_EQ(facade.MatchTargetVersion(file), 0);
  EXPECT_EQ(facade.GetLastError(), -11);
  EXPECT_EQ(ReadRaw(file), before);
  // The second name is left over from the loop above, which works in the same folder.
  EXPECT_EQ(Entries(), (std::set<std::string>{"file", "target"}));
}

TEST_F(FileConvert, CancelInAnyPassLeavesNothingBehind)
{
  const struct {
    const char* what;
    int from;
    int target;
    int cancelAt; // generation of the file being read when the user cancels
  } cases[] = {
    {"the first block-file load", 4, 32, 4},
    {"a block-file pass", 4, 32, 8},
    {"a database pass", 4, 32, 18},
    {"an XML pass", 4, 32, 28},
    {"the first database load", 16, 20, 16},
    {"the first XML load", 25, 30, 25},
    {"a pass down", 32, 4, 12},
  };
  for (const auto& c : cases) {
    // The hook of the case before holds a reference to a facade that no longer exists, so it has
    // to go before the helper below uses the probes again.
    Script() = ProbeScript{};
    const std::string in = WriteProbeFile("in", c.from, "cancel me");
    const std::string before = ReadRaw(in);
    const std::string out = WriteRaw("out", "old out");

    ProbeFacade facade(in, out, c.target, 0, 'N');
    // Only backups are switched off. Dialogs stay on, because the test needs the Cancel button of
    // the process dialog.
    facade.DisableBackups();
    tztest::RecordingPrompt prompt;
    // The answer to the question that follows the click: Yes confirms the cancel.
    prompt.Answer(TZ_IDYES);
    // The click comes from inside the load, so the user's cancel falls into a chosen pass. With
    // cancelAt 18 on the way from 4 to 32, it is converter 19 that is reading. Reads of other
    // generations return at once.
    Script().onLoad = [&facade, &c](int readIndex) {
      if (readIndex != c.cancelAt || !facade.GetProcessDialog())
        return;
      auto* cancel =
        facade.GetProcessDialog()->findChild<QPushButton*>(CProcessDialog::ControlName(CProcessDialog::IDCANCEL));
      ASSERT_NE(cancel, nullptr);
      QTest::mouseClick(cancel, Qt::LeftButton);
    };
    EXPECT_EQ(facade.Create(0, conv::kAllDataKinds), 0) << c.what;
    EXPECT_EQ(facade.GetLastError(), -1) << c.what;
    EXPECT_EQ(facade.GetErrorToShow(), DCUERR_USER_CANCELLED) << c.what;
    // Exactly one question: once confirmed, the cancel must not be asked about again while the
    // road is left.
    EXPECT_EQ(prompt.Calls().size(), 1u) << c.what;
    ASSERT_NE(facade.GetProcessDialog(), nullptr) << c.what;
    // The dialog object still exists after the failure, so its visibility can be checked; it is
    // only hidden.
    EXPECT_FALSE(facade.GetProcessDialog()->isVisible()) << "a failed road closes its dialog: " << c.what;
    EXPECT_EQ(ReadRaw(in), before) << c.what;
    EXPECT_EQ(ReadRaw(out), "old out") << c.what;
    EXPECT_EQ(Entries(), (std::set<std::string>{"in", "out"})) << c.what;
  }
}

TEST_F(FileConvert, ACancelConfirmedWhileAFileIsWrittenStillStops)
{
  // The probe's saves check no cancel: the stop the user confirmed while the
  // editor's file or the last pass is written must not be lost.
  for (const int cancelAt : {14, 9, 4}) {
    Script() = ProbeScript{};
    const std::string out = WriteRaw("out", "old out");
    ProbeFacade facade(std::string(), out, 4, 0, 'N');
    facade.DisableBackups();
    tztest::RecordingPrompt prompt;
    prompt.Answer(TZ_IDYES);
    Script().onSave = [&facade, cancelAt](int outIndex) {
      if (outIndex == cancelAt && facade.GetProcessDialog())
        facade.GetProcessDialog()->OnCancel();
    };
    EXPECT_EQ(facade.SaveBucketToFile('A', 14, 0, Fill("stop")), 0) << cancelAt;
    // Even with cancelAt 4, where the probe goes on to write the last file completely, the result
    // is a cancel and the old output stays.
    EXPECT_EQ(facade.GetLastError(), -1) << cancelAt;
    EXPECT_EQ(prompt.Calls().size(), 1u) << cancelAt;
    EXPECT_EQ(ReadRaw(out), "old out") << cancelAt;
    EXPECT_EQ(Entries(), (std::set<std::string>{"out"})) << cancelAt;
  }
}

TEST_F(FileConvert, CancelAnsweredNoKeepsTheConversionGoing)
{
  const std::string in = WriteProbeFile("in", 4, "keep going");
  const std::string out = Path("out");
  ProbeFacade facade(in, out, 32, 0, 'N');
  facade.DisableBackups();
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDNO);
  int asked = 0;
  Script().onLoad = [&facade, &asked](int readIndex) {
    // Going from 4 to 32 the converters read generations 4 to 31, so the button is pressed at 7,
    // 14, 21 and 28, more than the two asked for below.
    if (readIndex % 7 != 0 || !facade.GetProcessDialog())
      return;
    ++asked;
    QTest::mouseClick(
      facade.GetProcessDialog()->findChild<QPushButton*>(CProcessDialog::ControlName(CProcessDialog::IDCANCEL)),
      Qt::LeftButton);
  };
  ASSERT_EQ(facade.Create(0, conv::kAllDataKinds), 1) << facade.GetLastError();
  EXPECT_GT(asked, 2);
  // Each click asks again, so an answer of No neither sticks nor blocks a later cancel.
  EXPECT_EQ(prompt.Calls().size(), static_cast<std::size_t>(asked));
  EXPECT_EQ(Identify(out).index, 32);
  // The hook is still set, but this reads generation 32, which is no multiple of 7, so it returns
  // before touching the dialog.
  EXPECT_EQ(ReadProbeFile(out), "keep going");
}

// ---- Wait dialog, backups and temporary files -------------------------------

TEST_F(FileConvert, AQuietFacadeShowsNoDialogAndMakesNoBackup)
{
  for (const bool quiet : {true, false}) {
    Script() = ProbeScript{};
    const std::string in = WriteProbeFile(quiet ? "quiet" : "shown", 4, "data");
    const std::string out = Path(quiet ? "quiet.out" : "shown.out");
    // A target that is there before: the one file a backup is made of.
    WriteProbeFile(quiet ? "quiet.out" : "shown.out", 32, "older");
    const std::string older = ReadRaw(out);
    tztest::RecordingPrompt prompt;
    // The one flag decides about both dialog and backup; the target name is given separately
    // afterwards.
    ProbeFacade facade(in, quiet);
    facade.SetOutName(out);
    ASSERT_EQ(facade.Create(0, conv::kAllDataKinds), 1) << facade.GetLastError();
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(in + ".bak"))) << "the source is only read";
    // The older target is copied only when the facade is not quiet.
    EXPECT_EQ(QFile::exists(QString::fromStdString(out + ".bak")), !quiet);
    if (!quiet) {
      EXPECT_EQ(ReadRaw(out + ".bak"), older);
    }
    EXPECT_EQ(ReadProbeFile(out), "data");
    if (quiet) {
      EXPECT_EQ(facade.GetProcessDialog(), nullptr);
    } else {
      ASSERT_NE(facade.GetProcessDialog(), nullptr);
      // After a success the dialog stays open, unlike after a failure or a cancel, where the road
      // closes it.
      EXPECT_TRUE(facade.GetProcessDialog()->isVisible());
      // The last generation worked on is named on the bar.
      EXPECT_EQ(facade.GetProcessDialog()->GetProgress()->GetWindowText(),
                GetAVersionLong(facade.GetTargetIDX()));
      // The facade's progress bar is the one inside the dialog, not a second control.
      EXPECT_EQ(facade.GetProgress(), facade.GetProcessDialog()->GetProgress());
    }
  }
}

TEST_F(FileConvert, SavingUnderANewNameLeavesNoBackupAndOverANameKeepsTheOldFile)
{
  const auto save = [this](const std::string& text) {
    ProbeFacade facade(std::string(), Path("saved"), 10, 0, 'N');
    // This turns off the dialogs only. Backups have their own switch and stay on, which the second
    // save depends on.
    facade.SuppressDialogs(1);
    EXPECT_EQ(facade.SaveBucketToFile('A', 10, 0, Fill(text)), 1) << facade.GetLastError();
  };
  const std::string path = Path("saved");
  save("first");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".bak"))) << "nothing was there before";
  // Taken before the second save, because that save replaces the file these bytes are compared
  // with.
  const std::string first = ReadRaw(path);
  save("second");
  EXPECT_EQ(ReadRaw(path + ".bak"), first);
  EXPECT_EQ(ReadProbeFile(path), "second");
  // Reading it back makes no copy either.
  EXPECT_EQ(ReadRaw(path + ".bak"), first);
}

TEST_F(FileConvert, ALoadWithoutOutNameGoesThroughATemporaryFile)
{
  // TMPDIR points to an empty folder of the test's own, so a temporary file left behind can be
  // told from those of other programs.
  QTemporaryDir temporaryFolder;
  ASSERT_TRUE(temporaryFolder.isValid());
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temporaryFolder.path().toLocal8Bit());

  const std::string in = WriteProbeFile("in", 4, "via temp");
  ProbeFacade facade(in, std::string(), 20, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  // The result is kept and checked only after the environment has been restored, since a failing
  // ASSERT leaves the test at once and would leave TMPDIR changed for the tests after it.
  const int result = facade.Create(0, conv::kAllDataKinds);
  // Listed while the facade still exists, so the files must be gone at the end of Create and not
  // just when the facade is destroyed.
  const QStringList left =
    QDir(temporaryFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // A null array means that the variable was not set, which is different from set but empty; it is
  // then removed again instead of being set to nothing.
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);

  ASSERT_EQ(result, 1) << facade.GetLastError();
  EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
  // The temporary name is not left in the facade as if the caller had chosen it.
  EXPECT_TRUE(facade.GetOutName().empty());
  EXPECT_EQ(WizardText(facade), "via temp");
  EXPECT_EQ(facade.GetConverterIndex(), 20);
  EXPECT_EQ(Entries(), (std::set<std::string>{"in"}));
}

TEST_F(FileConvert, AFileLoadedForTheEditorsInTheirGenerationIsNotWrittenAgain)
{
  // The editors' load: no out-name, the file's own generation allowed. No
  // file is written: not the one of the editors' generation, whose families
  // hold the data, nor one of a pass that takes a file to it.
  const struct {
    int fileIndex;
    int saves;
  } cases[] = {{20, 0}, {19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileIndex);
    const std::string in = WriteProbeFile("editors" + std::to_string(c.fileIndex), c.fileIndex, "for the editors");
    std::vector<int> saved;
    // Set after the helper has written its file, so only saves made by Create are counted.
    Script().onSave = [&saved](int out) { saved.push_back(out); };
    ProbeFacade facade(in, std::string(), 20, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    ASSERT_EQ(facade.Create(1, conv::kAllDataKinds), 1) << facade.GetLastError();
    // The hook refers to a vector local to this round, so it is removed before the round ends.
    Script().onSave = nullptr;
    // A vector of c.saves copies of 20; with 0 saves it is empty, so a save of any generation
    // fails the check.
    EXPECT_EQ(saved, std::vector<int>(static_cast<std::size_t>(c.saves), 20));
    // A file of generation 19 counts as converted although nothing was written: converter 20 has
    // read it and holds the data.
    EXPECT_EQ(facade.IsConverted(), c.fileIndex == 20 ? 0 : 1);
    EXPECT_EQ(facade.GetConverterIndex(), 20);
    EXPECT_EQ(facade.GetLastError(), 0);
    EXPECT_TRUE(facade.GetOutName().empty());
    EXPECT_EQ(WizardText(facade), "for the editors");
    EXPECT_EQ(Identify(in).index, c.fileIndex);
  }
}

// ---- Damaged and unusable files -------------------------------------------

// The bytes of a block file: SOH, the 55-byte header, one block, ETX and
// the check byte (header and block plain ASCII).
std::string BlockFile(const char* product, const char* version, const std::string& block)
{
  // The 55 bytes start as zeros, so the product and version texts copied in below end with a
  // terminator as long as they do not fill their places. The version begins at offset 39 and has
  // 16 bytes.
  std::string header(55, '\0');
  header[0] = '\x60';
  header[1] = 'A';
  std::memcpy(&header[2], product, std::strlen(product));
  header.replace(23, 16, "0000070320240905");
  std::memcpy(&header[39], version, std::strlen(version));
  std::string body = header + "\x02" + block + "\x03";
  // The check byte is the XOR of everything after SOH: header, STX, block and ETX. SOH is added
  // afterwards and must stay out of it, or the file would count as damaged.
  char check = 0;
  for (char ch : body)
    check = static_cast<char>(check ^ ch);
  return "\x01" + body + check;
}

TEST_F(FileConvert, DamagedFilesGiveTheirErrorAndStayAsTheyWere)
{
  const std::string good = WriteProbeFile("good", 4, "a fairly long wizard text to cut in half");
  // The truncated case keeps half of these bytes plus 30. With a 55-byte header and 40 characters
  // of text, the cut falls behind the header and before the end, so the header is still readable.
  const std::string goodBytes = ReadRaw(good);
  const std::string xml = WriteProbeFile("good.xml", 26, "xml");
  // The element is renamed, so the XML stays well formed and only the section is missing. Both
  // words have five letters, and the loop ends because the new word does not contain the old one.
  std::string xmlBroken = ReadRaw(xml);
  for (std::size_t at = xmlBroken.find("Probe"); at != std::string::npos; at = xmlBroken.find("Probe"))
    xmlBroken.replace(at, 5, "Other");
  std::string badCheck = goodBytes;
  // XOR with a nonzero value changes the byte whatever it was, so the check is certain to be
  // wrong.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x55);

  const struct {
    const char* name;
    std::optional<std::string> bytes; // none: no file
    const char* letters;
    // The code callers get from GetLastError. The cut file and the wrong check byte both give -1
    // here, the same number as a cancel, but the user is shown -2.
    int error;
    DCUERROR shown; // a damaged block file keeps -1 for its callers, not for the user
    const char* versionFound = ""; // what the message names besides
  } cases[] = {
    {"missing", std::nullopt, conv::kAllDataKinds, -11, -11},
    {"empty", std::string(), conv::kAllDataKinds, -5, -5},
    {"short", std::string("\x01garbage"), conv::kAllDataKinds, -2, -2},
    {"garbage", std::string(200, 'x'), conv::kAllDataKinds, -7, -7},
    {"unknown version", BlockFile("Veldra Q", "v99.99", "R0data"), conv::kAllDataKinds, -6, -6, "v99.99"},
    {"truncated", goodBytes.substr(0, goodBytes.size() / 2 + 30), conv::kAllDataKinds, -1, -2},
    {"wrong check byte", badCheck, conv::kAllDataKinds, -1, -2},
    {"letter not accepted", goodBytes, "PS", -7, -7},
    {"XML without its section", xmlBroken, conv::kAllDataKinds, -2, -2},
  };
  for (const auto& c : cases) {
    const std::string path = c.bytes ? WriteRaw(c.name, *c.bytes) : Path(c.name);
    const std::string out = Path(std::string(c.name) + ".out");
    ProbeFacade facade(path, out, 20, 0, 'N');
    facade.SuppressDialogs(1);
    EXPECT_EQ(facade.Create(0, c.letters), 0) << c.name;
    EXPECT_EQ(facade.GetLastError(), c.error) << c.name;
    EXPECT_EQ(facade.GetErrorToShow(), c.shown) << c.name;
    // The text is handed back through the pointer, so it can be compared with the message built
    // from the shown code and the version found.
    std::string told;
    facade.DisplayLastError(&told);
    EXPECT_EQ(told, GetDCUErrorMessage(c.shown, c.versionFound)) << c.name;
    if (c.bytes) {
      EXPECT_EQ(ReadRaw(path), *c.bytes) << c.name;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.name;
  }
}

TEST_F(FileConvert, CreateFileTypeRefusesAReadOnlyOutName)
{
  const std::string out = WriteRaw("readonly", "keep");
  QFile::setPermissions(QString::fromStdString(out), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  ProbeFacade refused(std::string(), out, 20, 0, 'N');
  // The refusal comes before a converter is made, which is why the conversion class is still null
  // below.
  EXPECT_FALSE(refused.CreateFileType('A'));
  EXPECT_EQ(refused.GetLastError(), -11);
  EXPECT_EQ(refused.GetErrorToShow(), DCUERR_TARGET_NOT_WRITTEN);
  EXPECT_EQ(refused.GetConversionClass(), nullptr);
  // Made writable again, so the second facade differs from the first only in the permission of the
  // same file.
  QFile::setPermissions(QString::fromStdString(out), QFile::ReadOwner | QFile::WriteOwner);

  ProbeFacade made(std::string(), out, 20, 0, 'N');
  ASSERT_TRUE(made.CreateFileType('A'));
  ASSERT_NE(made.GetConversionClass(), nullptr);
  EXPECT_EQ(made.GetConverterIndex(), 20);
  EXPECT_EQ(made.GetFileType(), 'A');
}

TEST_F(FileConvert, ATargetFolderThatCannotBeWrittenIsNamedAsSuch)
{
  const std::string in = WriteProbeFile("in", 4, "kept");
  // The file itself would be convertible; only the parent folder of the output does not exist.
  const std::string out = Path("no such folder") + "/out";
  ProbeFacade facade(in, out, 20, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  EXPECT_EQ(facade.Create(0, conv::kAllDataKinds), 0);
  EXPECT_EQ(facade.GetLastError(), -11);
  EXPECT_EQ(facade.GetErrorToShow(), DCUERR_TARGET_NOT_WRITTEN);
  EXPECT_EQ(Entries(), (std::set<std::string>{"in"}));
}

TEST_F(FileConvert, FilesCreatedInStepsReachTheTarget)
{
  // CreateFileType, the family filled, CreateFileA: written at the target.
  ProbeFacade steps(std::string(), Path("steps"), 20, 0, 'N');
  steps.SuppressDialogs(1);
  ASSERT_TRUE(steps.CreateFileType('A'));
  // CreateFileType has made the converter, so its families can be filled now; CreateFileA then
  // writes what they hold.
  Probe(steps, FamilySlot::Wizard)->m_data = "in steps";
  ASSERT_EQ(steps.CreateFileA(), 1) << steps.GetLastError();
  EXPECT_EQ(Identify(Path("steps")).index, 20);
  EXPECT_EQ(ReadProbeFile(Path("steps")), "in steps");

  // SetFileOutput with the caller's progress bar, then SaveDataToFile.
  CGradProgressCtrl bar;
  ProbeFacade output(std::string(), Path("output"), 26, 0, 'N');
  // The call makes the facade quiet and turns backups off by itself, which the next two checks pin
  // down.
  output.SetFileOutput('A', &bar, false);
  EXPECT_EQ(output.AreDialogsSuppressed(), 1);
  EXPECT_EQ(output.AreBackupsDisabled(), 1);
  Probe(output, FamilySlot::Wizard)->m_data = "output";
  ASSERT_TRUE(output.SaveDataToFile()) << output.GetLastError();
  EXPECT_EQ(Identify(Path("output")).index, 26);
  EXPECT_EQ(ReadProbeFile(Path("output")), "output");

  // A save that fails reports it.
  Script().failSaveAt = 26;
  ProbeFacade failing(std::string(), Path("failing"), 26, 0, 'N');
  // A null progress bar is accepted here, so a caller without one can use this road as well.
  failing.SetFileOutput('A', nullptr, true);
  EXPECT_FALSE(failing.SaveDataToFile());
  EXPECT_EQ(failing.GetLastError(), -11);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("failing"))));
}

TEST_F(FileConvert, WeightUnitIsAskedForPLUDataCrossingTheWeightGeneration)
{
  // The question needs three things together: PLU data, a way that crosses the first scaled-weight
  // generation, and dialogs allowed. The last three rows each take one of them away.
  const struct {
    char letter;
    FamilySlot slot;
    int from;
    int target;
    bool quiet;
    bool asked;
  } cases[] = {
    {'P', FamilySlot::PLU, 14, kFirstScaledWeightVersionIndex, false, true},
    {'P', FamilySlot::PLU, 14, kFirstScaledWeightVersionIndex, true, false},
    {'P', FamilySlot::PLU, 4, 10, false, false},
    {'A', FamilySlot::Wizard, 14, kFirstScaledWeightVersionIndex, false, false},
  };
  for (const auto& c : cases) {
    Script() = ProbeScript{};
    // Digits, because the text is also used as the content of a PLU block.
    const std::string in = WriteProbeFile("weights", c.from, "4711", c.letter, c.slot);
    ProbeFacade facade(in, Path("weights.out"), c.target, 0, 'N');
    facade.DisableBackups();
    facade.SuppressDialogs(c.quiet ? 1 : 0);
    ASSERT_EQ(facade.Create(0, conv::kAllDataKinds), 1) << facade.GetLastError();
    // Once per conversion, even though several converters take part in it.
    EXPECT_EQ(facade.weightAsked, c.asked ? 1 : 0) << c.letter << c.from << "->" << c.target;
    // In a quiet run nobody is asked and the flag stays 0.
    EXPECT_EQ(facade.GetCvnSpecifics(), c.asked ? 4u : 0u);
    // The flag reaches the families.
    EXPECT_EQ(Probe(facade, c.slot)->GetCVNSpecifics(), c.asked ? 4u : 0u);
    EXPECT_EQ(Probe(facade, c.slot)->m_data, "4711");
  }
}

// ---- Host routes ---------------------------------------------------------

TEST_F(FileConvert, HostOperationsReachTheirFamilyOrAnswerAbsent)
{
  const int kAbsent = kHostKindAbsent;
  const struct {
    const char* what;
    int index;
    int scaleType;
    // The operations have different names and arguments, so each row wraps its call in a function
    // that takes only the facade.
    std::function<int(CFileConvert&)> op;
    // What the facade answers, not the probe. The probe returns 0 for a delete as well, and the
    // facade turns that into kHostDataDeleted or kHostDataReset.
    int result;
    const char* probeOp; // the probe's operation, null when none runs
    // Carcass, nutrient and e-mail data have no place of their own and go through the System
    // family, so the operation name is needed besides the slot.
    FamilySlot slot;
  } cases[] = {
    {"PLU receive", 20, 0, [](CFileConvert& f) { return f.OnHostPLUReceiveAll(); }, 0, "receive", FamilySlot::PLU},
    {"wizard receive", 26, 0, [](CFileConvert& f) { return f.OnHostWizardReceiveAll(); }, 0, "receive",
     FamilySlot::Wizard},
    {"system receive", 20, 0, [](CFileConvert& f) { return f.OnHostSystemReceiveAll(); }, 0, "receive",
     FamilySlot::System},
    {"machine receive", 20, 0, [](CFileConvert& f) { return f.OnHostMachineReceiveAll(); }, 0, "receive",
     FamilySlot::Machine},
    {"labels receive", 20, 0, [](CFileConvert& f) { return f.OnHostLabelsReceiveAll(); }, 0, "receive",
     FamilySlot::Formats},
    {"carcass receive", 20, 0, [](CFileConvert& f) { return f.OnHostCarcassReceiveAll(); }, 0, "carcassReceive",
     FamilySlot::System},
    {"nutrients, Q output", 24, 0, [](CFileConvert& f) { return f.OnHostNutriReceiveAll(); }, 0, "nutriReceive",
     FamilySlot::System},
    {"nutrients, LK output", 26, 2, [](CFileConvert& f) { return f.OnHostNutriReceiveAll(); }, kAbsent, nullptr,
     FamilySlot::System},
    {"e-mail alerts from P5000", 17, 0, [](CFileConvert& f) { return f.OnHostEmailAlertReceiveAll(); }, 0,
     "emailReceive", FamilySlot::System},
    {"e-mail alerts before P5000", 16, 0, [](CFileConvert& f) { return f.OnHostEmailAlertReceiveAll(); }, kAbsent,
     nullptr, FamilySlot::System},
    {"logos, Q output", 14, 0, [](CFileConvert& f) { return f.OnHostLogosReceiveAll(); }, 0, "receive",
     FamilySlot::Logos},
    {"logos, HN output", 14, 1, [](CFileConvert& f) { return f.OnHostLogosReceiveAll(); }, kAbsent, nullptr,
     FamilySlot::Logos},
    {"keyboards before P5200", 17, 0, [](CFileConvert& f) { return f.OnHostKeyboardReceiveAll(); }, kAbsent, nullptr,
     FamilySlot::Keyboards},
    {"keyboards from P5200", 18, 0, [](CFileConvert& f) { return f.OnHostKeyboardReceiveAll(); }, 0, "receive",
     FamilySlot::Keyboards},
    {"totals before P5000", 16, 0, [](CFileConvert& f) { return f.OnHostTotalsReceiveAll(196609); }, kAbsent,
     nullptr, FamilySlot::Totals},
    {"PLU send", 20, 0, [](CFileConvert& f) { return f.OnHostPLUSendAll(); }, 0, "send", FamilySlot::PLU},
    {"wizard send", 20, 0, [](CFileConvert& f) { return f.OnHostWizardSendAll(); }, 0, "send", FamilySlot::Wizard},
    {"machine send", 20, 0, [](CFileConvert& f) { return f.OnHostMachineSendAll(); }, 0, "send",
     FamilySlot::Machine},
    {"labels send", 20, 0, [](CFileConvert& f) { return f.OnHostLabelsSendAll(); }, 0, "send", FamilySlot::Formats},
    {"carcass send", 20, 0, [](CFileConvert& f) { return f.OnHostCarcassSendAll(); }, 0, "carcassSend",
     FamilySlot::System},
    {"nutrient send, LK output", 26, 2, [](CFileConvert& f) { return f.OnHostNutriSendAll(); }, kAbsent, nullptr,
     FamilySlot::System},
    {"nutrient send", 20, 0, [](CFileConvert& f) { return f.OnHostNutriSendAll(); }, 0, "nutriSend",
     FamilySlot::System},
    {"logos send", 20, 0, [](CFileConvert& f) { return f.OnHostLogosSendAll(); }, 0, "send", FamilySlot::Logos},
    {"e-mail send", 20, 0, [](CFileConvert& f) { return f.OnHostEmailAlertSendAll(); }, 0, "emailSend",
     FamilySlot::System},
    {"keyboard send", 20, 0, [](CFileConvert& f) { return f.OnHostKeyboardSendAll(); }, 0, "send",
     FamilySlot::Keyboards},
    {"keyboard send before P5200", 16, 0, [](CFileConvert& f) { return f.OnHostKeyboardSendAll(); }, kAbsent,
     nullptr, FamilySlot::Keyboards},
    {"logos delete", 20, 0, [](CFileConvert& f) { return f.OnHostLogosDeleteAll(); }, kHostDataDeleted, "delete",
     FamilySlot::Logos},
    {"keyboard reset", 20, 0, [](CFileConvert& f) { return f.OnHostKeyboardReset(30); }, kHostDataReset, "delete",
     FamilySlot::Keyboards},
  };
  for (const auto& c : cases) {
    Script() = ProbeScript{};
    // No connection is needed, since the probe records the call without using the link. Scale type
    // 1 stands for HN output and 2 for LK output in these rows.
    ProbeFacade facade(nullptr, Path("host"), nullptr, c.scaleType, 0);
    facade.LoadConversionClass(c.index);
    EXPECT_EQ(c.op(facade), c.result) << c.what;
    // A kind that is absent must be answered by the facade alone, without a call to the family.
    if (!c.probeOp) {
      EXPECT_TRUE(Script().host.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(Script().host.size(), 1u) << c.what;
    const auto& call = Script().host[0];
    EXPECT_EQ(call.op, c.probeOp) << c.what;
    EXPECT_EQ(call.slot, c.slot) << c.what;
    // A delete has no file, so the probe records an empty path for it.
    if (call.op != "delete") {
      EXPECT_EQ(call.path, Path("host")) << c.what;
    }
  }

  // Without a converter nothing is there to transfer.
  ProbeFacade none(nullptr, Path("host"), nullptr, 0, 0);
  EXPECT_EQ(none.OnHostPLUReceiveAll(), kAbsent);
  EXPECT_EQ(none.OnHostLogosDeleteAll(), kAbsent);
}

TEST_F(FileConvert, HostReceivePreparesEveryFamilyAndSendKeepsTheFileMode)
{
  ProbeFacade facade(nullptr, Path("host"), nullptr, 1, 0);
  facade.LoadConversionClass(20);
  // Scale type 1 at index 20 leads to action 5, which the converter must still have after the
  // receive below.
  ASSERT_EQ(facade.GetConvAction(), 5);
  ASSERT_EQ(facade.OnHostPLUReceiveAll(), 0);
  const auto receive = Script().host.at(0);
  EXPECT_EQ(receive.overwrite, 1);
  EXPECT_EQ(receive.fileType, 'P');
  EXPECT_EQ(receive.scaleType, 1);
  EXPECT_EQ(facade.GetConversionClass()->GetFileTypeLetter(), 'P');
  EXPECT_EQ(facade.GetConversionClass()->GetAction(), 5);
  EXPECT_EQ(facade.GetConversionClass()->GetDataKindFlags(), 255);
  // All families are prepared with the index, not only the PLU family that did the transfer.
  for (CHostbase* family : facade.GetConversionClass()->Families())
    EXPECT_EQ(family->GetVersionIndex(), 20);

  // A receive of totals: the period is in the high word, bit 0 clears.
  ASSERT_EQ(facade.OnHostTotalsReceiveAll(196609), 0);
  // 196609 is 3 * 65536 + 1: period 3 in the high word and bit 0 set.
  EXPECT_EQ(Probe(facade, FamilySlot::Totals)->m_period, 3);
  EXPECT_TRUE(Probe(facade, FamilySlot::Totals)->m_clear);
  ASSERT_EQ(facade.OnHostTotalsReceiveAll(2 * 65536), 0);
  EXPECT_EQ(Probe(facade, FamilySlot::Totals)->m_period, 2);
  // Bit 0 is not set in 2 * 65536, and the clear flag of the call before must not remain.
  EXPECT_FALSE(Probe(facade, FamilySlot::Totals)->m_clear);

  // A system send carries the send id; sends keep the codec's file mode.
  Script() = ProbeScript{};
  ProbeFacade keep(nullptr, Path("host"), nullptr, 0, 1);
  keep.LoadConversionClass(20);
  ASSERT_EQ(keep.OnHostSystemSendAll(7), 0);
  EXPECT_EQ(Script().host.at(0).sendId, 7);
  // The last constructor argument 1 gives overwrite option 0. The send leaves it so, while the
  // receive above ran with 1.
  EXPECT_EQ(Script().host.at(0).overwrite, 0);
}

TEST_F(FileConvert, StoppingReachesTheCodecAndEveryFamily)
{
  // A stop request is only visible through the exception that QueryUserQuit throws, so the helper
  // turns it into a bool. The facade and the families are both codecs and can be asked alike.
  const auto stopped = [](CDCUFile& codec) {
    try {
      codec.QueryUserQuit();
    } catch (const CCancelException&) {
      return true;
    }
    return false;
  };
  ProbeFacade facade(nullptr, Path("host"), nullptr, 0, 0);
  facade.LoadConversionClass(20);
  facade.StopHostTransfer();
  // Stopping a transfer reaches the families but not the facade; QuitProcessing below stops both.
  EXPECT_FALSE(stopped(facade));
  for (CHostbase* family : facade.GetConversionClass()->Families())
    EXPECT_TRUE(stopped(*family));

  facade.QuitProcessing();
  EXPECT_TRUE(stopped(facade));
  for (CHostbase* family : facade.GetConversionClass()->Families())
    EXPECT_TRUE(stopped(*family));
}

TEST_F(FileConvert, EditorLimitsAreTheConvertersWholeRecord)
{
  ProbeFacade facade(nullptr, Path("x"), nullptr, 2, 0);
  EDIT_LIMITS limits{};
  // Without a converter there is no record to copy, so the call reports false.
  EXPECT_FALSE(facade.GetEditorLimits(&limits));
  facade.LoadConversionClass(40);
  EXPECT_EQ(facade.GetConverterIndex(), GetMaxVersionIndex()) << "clamped to the newest generation";
  ASSERT_TRUE(facade.GetEditorLimits(&limits));
  // Compared field by field through the table, because padding bytes in the record need not be
  // equal.
  for (int field = 0; field < kEditLimitFieldCount; ++field)
    EXPECT_EQ(GetEditLimit(limits, static_cast<EditLimitField>(field)),
              GetEditLimit(facade.GetConversionClass()->Limits(), static_cast<EditLimitField>(field)))
      << GetEditLimitField(static_cast<EditLimitField>(field)).name;
  // The record holds the index after clamping, not the 40 that was asked for.
  EXPECT_EQ(limits.versionIndex, GetMaxVersionIndex());
  EXPECT_EQ(limits.maxLabelFormats, 15) << "LK output";
  EXPECT_FALSE(facade.GetEditorLimits(nullptr));
}

TEST(FileConvertConstruction, ConstructorsSetTheirState)
{
  CFileConvert made(24, 2);
  EXPECT_EQ(made.GetCurrentScaleType(), 2);
  EXPECT_EQ(made.GetConverterIndex(), 24);
  // Index 24 with scale type 2 gives the LK action 11.
  EXPECT_EQ(made.GetConvAction(), 11);
  ASSERT_NE(made.GetConversionClass(), nullptr);
  EXPECT_EQ(made.GetOutputEndian(), 'N');

  CFileConvert clamped(99, 0);
  EXPECT_EQ(clamped.GetConverterIndex(), GetMaxVersionIndex());

  CFileConvert named("in", "out", 12, 1, 'H');
  EXPECT_EQ(named.GetInName(), "in");
  EXPECT_EQ(named.GetOutName(), "out");
  EXPECT_EQ(named.GetTargetIDX(), 12);
  EXPECT_EQ(named.GetCurrentScaleType(), 1);
  EXPECT_EQ(named.GetOutputEndian(), 'H');
  // Naming files and a target does not make a converter yet; the constructor with an index alone
  // does.
  EXPECT_EQ(named.GetConversionClass(), nullptr);

  CFileConvert quiet("in", true);
  EXPECT_EQ(quiet.AreDialogsSuppressed(), 1);
  EXPECT_EQ(quiet.AreBackupsDisabled(), 1);
  // Quiet and overwriting the file name are opposites: the same flag that turns dialogs and
  // backups off turns this off too.
  EXPECT_FALSE(quiet.GetOverwriteFilename());
  CFileConvert loud("in", false);
  EXPECT_EQ(loud.AreDialogsSuppressed(), 0);
  EXPECT_TRUE(loud.GetOverwriteFilename());

  CFileConvert host(nullptr, "in", 26, 2);
  EXPECT_EQ(host.GetTargetIDX(), 26);
  EXPECT_EQ(host.GetConverterIndex(), 26);
  // With an index given, the converter is there right after construction; the next form has none
  // and needs LoadConversionClass first.
  ASSERT_NE(host.GetConversionClass(), nullptr);

  CFileConvert owned(nullptr, "in", nullptr, 1, 1);
  EXPECT_EQ(owned.GetOverwriteOption(), 0);
  EXPECT_EQ(owned.GetConversionClass(), nullptr);
  EXPECT_EQ(owned.GetCurrentScaleType(), 1);
}

} // namespace
