// The family base's XML data files: the root header of a file saved by the
// program or received from a scale, the load, save, receive and send frames
// with their results, and the sharing of one document between the families.
#include "convert/framework/Conv.h"
#include "convert/framework/Hostbase.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

namespace {

// Takes the XML save, load, receive and send frames of CHostbase through a scripted family whose
// hooks write an empty element or only log their name, then fail or return as g_script says. The
// same class fills two slots of one converter: family runs the frames, and other shows what
// reaches its neighbours. Files are written to disk and read back, as program information or as
// raw text, and the log shows which hook a frame chose. After a failure the tests look for the old
// file's content, for leftover files and for a closed reader or writer. SetUp and TearDown reset
// the global script and restore the application version.
enum class Fail { None, Xml, Cancel };

// Each result belongs to one hook, so a test can fail a load without touching a send. A set fail
// comes before all of them, because the hooks call MaybeFail before they return.
struct XmlScript {
  Fail fail = Fail::None;
  int loadResult = 0;
  int convertResult = 0;
  int receiveResult = 0;
  int sendResult = 0;
  std::vector<std::string> log;
};
XmlScript g_script;

class CTestXmlFamily : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTestXmlFamily)
public:
  // The two saves write differently named elements, so both the file and the log tell which one
  // the frame chose.
  void UpgradeSave() override { Section("Up"); }
  void DowngradeSave() override { Section("Down"); }
  int LoadFile() override { return Step("LoadFile", g_script.loadResult); }
  int ConvertFile() override { return Step("ConvertFile", g_script.convertResult); }
  // Writes its element into the document the frame has opened, so a result that reports failure
  // comes after data were already written.
  int ReceiveAllData(int) override
  {
    Section("Received");
    return g_script.receiveResult;
  }
  int SendAllData() override { return Step("SendAllData", g_script.sendResult); }
  // What a writer does after each entry, and the user's cancel.
  void EntryWritten() { XmlUIUpdate(); }
  void Cancel() { StopFileProcessing(); }

private:
  // The element is complete before the scripted failure, so a frame that fails has a begun file to
  // get rid of.
  void Section(const char* name)
  {
    g_script.log.push_back(name);
    Writer().StartElement(name);
    Writer().EndElement();
    MaybeFail();
  }
  int Step(const char* name, int result)
  {
    // Logged before the failure, which lets a test tell a hook that ran and failed from one that
    // was never reached.
    g_script.log.push_back(name);
    MaybeFail();
    return result;
  }
  void MaybeFail()
  {
    if (g_script.fail == Fail::Xml)
      AfxThrowXmlException(CXmlException::kWriteFailed);
    if (g_script.fail == Fail::Cancel) {
      // A cancel takes the real way: the request is set and the next update notices it and throws.
      // The cancel cases depend on this single update looking at once.
      StopFileProcessing();
      XmlUIUpdate();
    }
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestXmlFamily, CHostbase)

constexpr int kIndex = 26; // P7200

class HostbaseXmlTest : public tztest::DataFileTest {
protected:
  void SetUp() override
  {
    g_script = XmlScript{};
    // The application version belongs to the whole process, so it is kept here and put back in
    // TearDown; otherwise later tests would see the last one set.
    m_savedVersion = QCoreApplication::applicationVersion();
    ConvFamilyClasses classes;
    classes.formats = TZ_RUNTIME_CLASS(CTestXmlFamily);
    classes.logos = TZ_RUNTIME_CLASS(CTestXmlFamily);
    // The converter is made by its position in the chain, which is looked up from the index and
    // need not equal it.
    conv = CreateConverterAt(GetChainPositionOfIndex(kIndex), classes);
    ASSERT_NE(conv, nullptr);
    // This text appears in brackets after the source name of a received file.
    conv->SetConnectedScaleVersion("V2.10.3");
    conv->Initialise(kIndex, 0, 11, 2, 255);
    conv->SetHeaderParamsAll('P', 2, kIndex);
    family = conv->GetFamily(FamilySlot::Formats);
    other = conv->GetFamily(FamilySlot::Logos);
    ASSERT_NE(family, nullptr);
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override
  {
    QCoreApplication::setApplicationVersion(m_savedVersion);
    g_script = XmlScript{};
  }

  static XMLPROGRAMINFO Info(const std::string& path)
  {
    XMLPROGRAMINFO info;
    // Only a non-fatal check is possible in a function that returns a value. After a failed read
    // the caller's comparisons run on whatever info then holds.
    EXPECT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, nullptr, 0)) << path;
    return info;
  }
  static std::string AppName() { return QCoreApplication::applicationName().toStdString(); }
  static std::string Short(int index, VERTYPE kind)
  {
    const char* text = GetAVersionShort(index, kind);
    // A std::string must not be built from a null pointer, so a version without text becomes an
    // empty string.
    return text != nullptr ? text : "";
  }

  // A good file of this generation at name.
  std::string SavedFile(const std::string& name)
  {
    const std::string path = Path(name);
    // Needs a script that does not fail, so tests call it before they set one. The log is cleared
    // to leave only the entries of the frame under test.
    EXPECT_TRUE(family->XmlOpenFileToSaveTo(path.c_str(), nullptr, false));
    g_script.log.clear();
    return path;
  }

  std::unique_ptr<CConv_00001> conv;
  CHostbase* family = nullptr;
  CHostbase* other = nullptr;
  QString m_savedVersion;
};

} // namespace

TEST_F(HostbaseXmlTest, AFileSavedByTheProgramNamesTheProgramsVersion)
{
  // Dots, commas, spaces and tabs separate the numbers, and empty parts are skipped: " 7..1 ,2\t9"
  // gives 7, 1 and 2, and the fourth number is dropped. Missing parts become 0, as does everything
  // from the x on in "3.x.4". A text that does not start with a number gives no version, only the
  // name.
  const struct {
    const char* version;
    std::string source;
  } cases[] = {
    {"7.0.12", AppName() + " (v7.0.12)"},
    {"2, 1, 0, 7", AppName() + " (v2.1.0)"},
    {"5", AppName() + " (v5.0.0)"},
    {" 7..1 ,2\t9", AppName() + " (v7.1.2)"},
    {"3.x.4", AppName() + " (v3.0.0)"},
    {"", AppName()},
    {"beta", AppName()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
    // The same name in each round, so every save after the first replaces an existing file.
    const std::string path = Path("own.xml");
    ASSERT_TRUE(family->XmlOpenFileToSaveTo(path.c_str(), nullptr, false));
    const XMLPROGRAMINFO info = Info(path);
    EXPECT_EQ(info.fileSource, c.source);
    EXPECT_EQ(info.version, Short(kIndex, VERTYPE_VERSION));
    EXPECT_EQ(info.protocol, Short(kIndex, VERTYPE_PROTOCOL));
    EXPECT_EQ(info.fileType, 'P');
    EXPECT_EQ(info.familyName, family->GetProdName());
    EXPECT_FALSE(info.familyName.empty());
    EXPECT_EQ(info.langTag, CXmlWriter::GetLanguageString());
    // Only the shape can be checked, because the value is the time of the save.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                  .match(QString::fromStdString(info.createDate))
                  .hasMatch())
      << info.createDate;
    const std::string text = ReadRaw(path);
    EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_NE(text.find("standalone=\"no\""), std::string::npos);
    EXPECT_NE(text.find("<Up/>"), std::string::npos) << "the family's section, inside the root";
  }
  // One "Up" for each case: a save without downgrade calls UpgradeSave once and nothing else.
  EXPECT_EQ(g_script.log, std::vector<std::string>(std::size(cases), "Up"));
  EXPECT_EQ(std::set<std::string>{"own.xml"}, Entries());
}

TEST_F(HostbaseXmlTest, TheProgramsNameIsRecognisedWhateverItsCase)
{
  QCoreApplication::setApplicationVersion(QStringLiteral("7.1.2"));
  const std::string path = Path("case.xml");
  const std::string upper = QString::fromStdString(AppName()).toUpper().toStdString();
  // Written without the save frame, so the test opens the file, closes the root element that
  // XmlSetupFileRootHeader started and closes the writer itself.
  ASSERT_TRUE(family->Writer().Open(path.c_str()));
  family->XmlSetupFileRootHeader('P', upper.c_str());
  family->Writer().EndElement();
  ASSERT_TRUE(family->Writer().Close());
  // The name is compared without regard to case but written as it was given, with the program's
  // version after it.
  EXPECT_EQ(Info(path).fileSource, upper + " (v7.1.2)");
}

TEST_F(HostbaseXmlTest, AFileReceivedFromAScaleNamesTheScaleAndItsVersion)
{
  // The processor type decides only the name. The version is the one set on the converter in
  // SetUp, and it follows even an unknown name.
  const struct {
    const char* cpu;
    const char* source;
  } cases[] = {
    {"PPC855T ", "Scale (V2.10.3)"},
    {"X86     ", "Simulator (V2.10.3)"},
    {"Z80", "Unknown (V2.10.3)"},
  };
  CHComms comms;
  comms.SetTargetEndian('H');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpu);
    comms.SetCPUType(c.cpu);
    const std::string path = Path("received.xml");
    EXPECT_EQ(family->XmlOnHostReceiveAll(&comms, path.c_str()), 0);
    EXPECT_EQ(Info(path).fileSource, c.source);
    EXPECT_NE(ReadRaw(path).find("<Received/>"), std::string::npos);
    // The receive takes the byte order over from the link, where it was set before the loop.
    EXPECT_EQ(family->GetOutputEndian(), 'H');
    EXPECT_EQ(family->GetComms(), &comms);
    EXPECT_FALSE(family->Writer().IsOpen());
  }
}

TEST_F(HostbaseXmlTest, AFileWrittenWhileDowngradingNamesTheGenerationBelow)
{
  const std::string path = Path("down.xml");
  ASSERT_TRUE(family->XmlOpenFileToSaveTo(path.c_str(), nullptr, true));
  const XMLPROGRAMINFO info = Info(path);
  // A downgrading save labels the file with index 25 in place of 26.
  EXPECT_EQ(info.version, Short(kIndex - 1, VERTYPE_VERSION));
  EXPECT_EQ(info.protocol, Short(kIndex - 1, VERTYPE_PROTOCOL));
  // Makes sure the two generations differ in their protocol; if they did not, the comparison above
  // would prove nothing.
  EXPECT_NE(info.protocol, Short(kIndex, VERTYPE_PROTOCOL));
  EXPECT_EQ(g_script.log, std::vector<std::string>{"Down"});
  // The downgrade stays set after the save, so version texts keep naming the lower generation
  // until it is switched off.
  EXPECT_EQ(family->GetConvVersionString(VERTYPE_PROTOCOL), Short(kIndex - 1, VERTYPE_PROTOCOL));
  family->SetDowngrade(0);
  EXPECT_EQ(family->GetConvVersionString(VERTYPE_VERSION), Short(kIndex, VERTYPE_VERSION));
}

TEST_F(HostbaseXmlTest, AFailedSaveLeavesTheOldFile)
{
  // All three return false, and the converter's error tells them apart: -11 for a failure, 0 for a
  // user's cancel.
  const struct {
    const char* what;
    Fail fail;
    bool missingFolder;
    int error;
  } cases[] = {
    {"XML error", Fail::Xml, false, -11},
    {"cancel", Fail::Cancel, false, 0},
    {"folder missing", Fail::None, true, -11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case writes no file of its own; the old.xml checked below is the one left by the
    // round before, so it cannot come first.
    const std::string path = c.missingFolder ? Path("none/old.xml") : WriteRaw("old.xml", "old content");
    g_script.fail = c.fail;
    // Cleared in each round, or the -11 of the first case would still stand when the cancel is
    // checked.
    conv->SetError(0);
    EXPECT_FALSE(family->XmlOpenFileToSaveTo(path.c_str(), nullptr, false));
    EXPECT_EQ(conv->GetError(), c.error);
    EXPECT_EQ(ReadRaw(Path("old.xml")), "old content");
    EXPECT_EQ(std::set<std::string>{"old.xml"}, Entries()) << "no temporary file left";
    EXPECT_FALSE(family->Writer().IsOpen());
  }
}

// A quick loop's updates look at messages, progress and cancel at a pace,
// and a cancel is still noticed within a few of them.
TEST_F(HostbaseXmlTest, ACancelIsNoticedWithinTheUpdatesPace)
{
  auto& writer = dynamic_cast<CTestXmlFamily&>(*family);
  // Many quick updates first, so that the pacing has settled and no longer looks at every call
  // when the cancel comes.
  for (int i = 0; i < 100000; ++i)
    writer.EntryWritten();
  writer.Cancel();
  // Counts the updates that passed without noticing; the one that throws is not counted. The loop
  // has an upper bound, so a cancel that is never noticed fails the test and does not hang it.
  int calls = 0;
  EXPECT_THROW(
    for (; calls <= CCallPacer::kMostCallsPerLook; ++calls) writer.EntryWritten(), CCancelException);
  // Strictly less means that the throwing update was at the latest number kMostCallsPerLook after
  // the cancel.
  EXPECT_LT(calls, CCallPacer::kMostCallsPerLook);
}

TEST_F(HostbaseXmlTest, ALoadReadsItsOwnGenerationOrConvertsTheOneBefore)
{
  // Saved before any case sets a failure, and without downgrade, so the file names index 26.
  const std::string good = SavedFile("good.xml");
  const std::string garbage = WriteRaw("garbage.xml", "this is not XML");
  const std::string empty = WriteRaw("empty.xml", "");
  // The same good file goes to LoadFile with the flag true and to ConvertFile with it false, so
  // the flag decides here. An empty log means that the file was refused before any hook was
  // called.
  const struct {
    const char* what;
    std::string path;
    bool downgrade;
    Fail fail;
    int loadResult;
    int result;
    std::vector<std::string> log;
  } cases[] = {
    {"own generation", good, true, Fail::None, 0, 0, {"LoadFile"}},
    {"generation before", good, false, Fail::None, 0, 0, {"ConvertFile"}},
    {"family's own failure", good, true, Fail::None, 3, 3, {"LoadFile"}},
    {"XML error", good, true, Fail::Xml, 0, kLoadDataError, {"LoadFile"}},
    {"cancel", good, false, Fail::Cancel, 0, CDCUFile::kCancelled, {"ConvertFile"}},
    {"missing file", Path("missing.xml"), true, Fail::None, 0, kLoadDataError, {}},
    {"not XML", garbage, true, Fail::None, 0, kLoadDataError, {}},
    {"empty file", empty, true, Fail::None, 0, kLoadDataError, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_script.log.clear();
    g_script.fail = c.fail;
    g_script.loadResult = c.loadResult;
    EXPECT_EQ(family->XmlOpenFileToLoadFrom(c.path.c_str(), nullptr, c.downgrade), c.result);
    EXPECT_EQ(g_script.log, c.log);
    EXPECT_FALSE(family->Reader().IsOpen());
  }
}

TEST_F(HostbaseXmlTest, AFailedReceiveReportsItsResultAndLeavesTheOldFile)
{
  // The short reply throws nothing: the family returns normally after writing its element, and the
  // result alone must keep the old file in place.
  const struct {
    const char* what;
    Fail fail;
    int receiveResult;
    int result;
  } cases[] = {
    {"short reply", Fail::None, kHostShortReply, kHostShortReply},
    {"XML error", Fail::Xml, 0, kHostUnsupported},
    {"cancel", Fail::Cancel, 0, CCancelException::kHostMsgUserCancelled},
  };
  CHComms comms;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteRaw("old.xml", "old content");
    g_script.fail = c.fail;
    g_script.receiveResult = c.receiveResult;
    EXPECT_EQ(family->XmlOnHostReceiveAll(&comms, path.c_str()), c.result);
    EXPECT_EQ(ReadRaw(path), "old content");
    EXPECT_EQ(std::set<std::string>{"old.xml"}, Entries());
  }
  // The script succeeds again, so the error can only come from the folder that does not exist.
  g_script = XmlScript{};
  EXPECT_EQ(family->XmlOnHostReceiveAll(&comms, Path("none/new.xml").c_str()), kHostUnsupported);
}

TEST_F(HostbaseXmlTest, ASendReadsTheFileAndPassesTheFamilysResult)
{
  const std::string good = SavedFile("good.xml");
  // The family's own result passes through, while an XML error and a file that cannot be opened
  // share one code. The empty log of the missing file shows that nothing was sent for it.
  const struct {
    const char* what;
    std::string path;
    Fail fail;
    int sendResult;
    int result;
    std::vector<std::string> log;
  } cases[] = {
    {"sent", good, Fail::None, 0, 0, {"SendAllData"}},
    {"refused by the scale", good, Fail::None, -1130, -1130, {"SendAllData"}},
    {"XML error", good, Fail::Xml, 0, kHostUnsupported, {"SendAllData"}},
    {"cancel", good, Fail::Cancel, 0, CCancelException::kHostMsgUserCancelled, {"SendAllData"}},
    {"missing file", Path("missing.xml"), Fail::None, 0, kHostUnsupported, {}},
  };
  CHComms comms;
  comms.SetTargetEndian('N');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_script.log.clear();
    g_script.fail = c.fail;
    g_script.sendResult = c.sendResult;
    EXPECT_EQ(family->XmlOnHostSendAll(&comms, c.path.c_str()), c.result);
    EXPECT_EQ(g_script.log, c.log);
    // Holds for the missing file too, so the byte order is taken from the link even when the send
    // fails.
    EXPECT_EQ(family->GetOutputEndian(), 'N');
    EXPECT_FALSE(family->Reader().IsOpen());
  }
}

TEST_F(HostbaseXmlTest, TheOtherFamiliesShareTheOpenDocumentUntilItIsTakenBack)
{
  tztest::MessageRecorder window;
  CHComms comms;
  // Set on this family alone before it attaches, so what the other one shows below must have come
  // with AttachToOther.
  family->SetHostParams(&window, 2);
  family->SetComms(&comms);

  const std::string path = Path("shared.xml");
  ASSERT_TRUE(family->Writer().Open(path.c_str()));
  family->XmlSetupFileRootHeader('S', "test");
  // The first argument picks the writer (false) or the reader (true), the second shares it (true)
  // or takes it back (false).
  family->AttachToOther(false, true);
  ASSERT_TRUE(other->Writer().IsOpen());
  EXPECT_EQ(other->GetComms(), &comms);
  EXPECT_EQ(other->GetHostWindow().Get(), &window);
  EXPECT_EQ(other->GetOverwriteOption(), 2);
  other->Writer().StartElement("FromOther");
  other->Writer().EndElement();
  // Taken back before the root is closed, so the other family can no longer write into a document
  // that is being finished.
  family->AttachToOther(false, false);
  EXPECT_FALSE(other->Writer().IsOpen());
  family->Writer().EndElement();
  ASSERT_TRUE(family->Writer().Close());
  EXPECT_NE(ReadRaw(path).find("<FromOther/>"), std::string::npos);

  ASSERT_TRUE(family->Reader().Open(path.c_str(), nullptr, 0));
  // The document is already one node in when it is shared, so the other family reads on from there
  // and not from the start.
  family->XmlReadNodeUIUpdate();
  family->AttachToOther(true, true);
  ASSERT_TRUE(other->Reader().IsOpen());
  other->XmlReadNodeUIUpdate(); // reading through either advances both
  family->AttachToOther(true, false);
  EXPECT_FALSE(other->Reader().IsOpen());
  // Taking the reader back ends only the other family's access; the owner's document stays open
  // until it is closed here.
  EXPECT_TRUE(family->Reader().IsOpen());
  // The end of the document is an XML error.
  EXPECT_THROW(
    {
      for (int i = 0; i < 100; ++i)
        family->XmlReadNodeUIUpdate();
    },
    CXmlException);
  family->Reader().Close();
  EXPECT_FALSE(family->INeedSharedData());
}

TEST_F(HostbaseXmlTest, HostSettingsReachEveryOtherFamily)
{
  tztest::MessageRecorder window;
  CHComms comms;
  // Unlike AttachToOther, this passes on the values given here and leaves the caller's own
  // settings as they were.
  family->SetHostParamsOther(&comms, &window, 9, 3);
  EXPECT_EQ(other->GetComms(), &comms);
  EXPECT_EQ(other->GetHostWindow().Get(), &window);
  EXPECT_EQ(other->GetSendID(), 9);
  EXPECT_EQ(other->GetOverwriteOption(), 3);
  EXPECT_EQ(family->GetComms(), nullptr) << "not the family itself";
  EXPECT_EQ(family->GetSendID(), 0);
}

TEST_F(HostbaseXmlTest, AnXmlGenerationsFileIsRecognised)
{
  const std::string good = SavedFile("good.xml");
  // 1 means an XML file. A missing or unrecognisable file gives a negative value, so a caller must
  // not treat every non-zero result as XML.
  EXPECT_EQ(CHostbase::VersionIsNewXmlFormat(good.c_str()), 1);
  EXPECT_LT(CHostbase::VersionIsNewXmlFormat(Path("missing.xml").c_str()), 0);
  EXPECT_LT(CHostbase::VersionIsNewXmlFormat(WriteRaw("junk.bin", "junk").c_str()), 0);
}
