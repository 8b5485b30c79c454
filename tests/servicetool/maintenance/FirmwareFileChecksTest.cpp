// The firmware file checks: the type of a file by its path and header, the
// CPU name and family, compatibility with the scale, and the restart into the
// other program against the simulated scale.
#include "tests/servicetool/ServiceWindowFixture.h"

#include "servicetool/core/FirmwareImageHeader.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/maintenance/FirmwareFileChecks.h"
#include "tests/fakescale/TextCommandReplies.h"

#include <QElapsedTimer>
#include <QtEndian>

namespace {

// Describes a test image by the header values that matter here. The defaults give an application
// image of family 2 for the PPC852T at 0x880000, so a test row names just what differs. Designated
// initialisers have to follow the order of these members.
struct FfcImage
{
  int family = 2;
  FirmwareImageHeader::Kind kind = FirmwareImageHeader::Application;
  const char* cpu = "PPC852T";
  quint32 loadAddress = 0x880000;
  const char* first = "";
  const char* second = "";
  quint32 headerWord = 512;
};

QByteArray ffcImageBytes(const FfcImage& image)
{
  FirmwareImageHeader header;
  header.loadAddress = image.loadAddress;
  header.family = uint8_t(image.family);
  header.kind = image.kind;
  header.cpuText = image.cpu;
  header.firstText = image.first;
  header.secondText = image.second;
  header.buildDate = "01.02.2024";
  QByteArray bytes = FirmwareImageHeader::makeImage(header, "payload");
  // The image comes with the standard header word, so a different one is patched in at byte 4
  // afterwards.
  if (image.headerWord != FirmwareImageHeader::headerWord) {
    // Another header word under a header that still checks.
    qToLittleEndian<quint32>(image.headerWord, bytes.data() + 4);
    // The checksum covers the header with its own field at byte 28 set to zero. It is computed on
    // a copy taken after the new word is in place, then written into the image. With the old
    // checksum the header would fail as a whole, and a test of the word would prove nothing.
    QByteArray head = bytes.left(FirmwareImageHeader::size);
    qToLittleEndian<quint32>(0, head.data() + 28);
    qToLittleEndian<quint32>(crc32Ieee(head), bytes.data() + 28);
  }
  return bytes;
}

class FirmwareFileChecks : public sttest::ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    usePrivateProgramFolder();
  }

  // The file at a path below the test's folder (folders made as needed).
  QString write(const QString& relative, const QByteArray& bytes)
  {
    const QString path = inFolder(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    sttest::writeFile(path, bytes);
    return path;
  }
};

// The names are looked for in the order .hex, .blk, .uboot, .prx, anywhere in the path and in
// upper or lower case. So app.hex.blk is refused, and lk.prx/app.uboot counts as uboot although
// .prx stands further left.
TEST_F(FirmwareFileChecks, TheFirstNameFoundAnywhereInThePathDecidesTheType)
{
  // Each file gets the same valid boot loader image, so different results can come from the path
  // alone, and a path taken as .blk gives BootLoaderImage.
  const QByteArray bootImage = ffcImageBytes({.kind = FirmwareImageHeader::BootLoader, .loadAddress = 0x800000});
  const struct
  {
    const char* path;
    int type;
  } cases[] = {
      {"app.hex", fileutil::NotValidFirmwareFile},
      {"APP.HEX", fileutil::NotValidFirmwareFile},
      {"old.hex/app.blk", fileutil::NotValidFirmwareFile},
      {"app.hex.blk", fileutil::NotValidFirmwareFile},
      {"app.blk", fileutil::BootLoaderImage},
      {"App.Blk", fileutil::BootLoaderImage},
      // Not by the last extension: the folder's ".blk" comes first.
      {"images.blk/app.uboot", fileutil::BootLoaderImage},
      {"images.blkx/app.prx", fileutil::BootLoaderImage},
      {"app.uboot", fileutil::UbootFile},
      {"lk.prx/app.uboot", fileutil::UbootFile},
      {"app.PRX", fileutil::PrxFile},
      {"app.bin", fileutil::NotValidFirmwareFile},
      {"blk", fileutil::NotValidFirmwareFile},
  };
  for (const auto& c : cases) {
    const QString path = write(QString::fromLatin1(c.path), bootImage);
    EXPECT_EQ(fileutil::getFirmwareFileType(path), c.type) << c.path;
  }
}

TEST_F(FirmwareFileChecks, BlkFilesAreClassifiedByFamilyCpuAndLoadAddress)
{
  using K = FirmwareImageHeader::Kind;
  const int boot = fileutil::BootLoaderImage, app = fileutil::ApplicationImage,
            none = fileutil::NotValidFirmwareFile;
  // In the first rows the load address decides, and one address can mean different things:
  // 0x800000 is the application on a PPC801 and the boot loader on a PPC855T. Family 1 sets the HN
  // images apart, whose application lies at 0x900000 instead of 0xA00000.
  const struct
  {
    const char* what;
    // Addresses and header words in the rows of families 5 to 7 test that they are ignored: type
    // 11 loads at 0x880000, the application address of the PPC852T, and is still a boot loader,
    // and a family 7 application passes with header word 7.
    FfcImage image;
    int type;
  } cases[] = {
      {"801 boot", {.cpu = "PPC801", .loadAddress = 0x400000}, boot},
      {"801 application", {.cpu = "PPC801", .loadAddress = 0x800000}, app},
      {"855T boot", {.cpu = "PPC855T", .loadAddress = 0x800000}, boot},
      {"855T application", {.cpu = "PPC855T", .loadAddress = 0xA00000}, app},
      {"855T at the HN address", {.cpu = "PPC855T", .loadAddress = 0x900000}, none},
      {"HN boot", {.family = 1, .cpu = "PPC855T", .loadAddress = 0x800000}, boot},
      {"HN application", {.family = 1, .cpu = "PPC855T", .loadAddress = 0x900000}, app},
      {"HN at the 855T address", {.family = 1, .cpu = "PPC855T", .loadAddress = 0xA00000}, none},
      {"852T boot", {.family = 3, .loadAddress = 0x800000}, boot},
      {"852T application", {.family = 4, .loadAddress = 0x880000}, app},
      {"852T elsewhere", {.loadAddress = 0x0}, none},
      {"unknown CPU", {.cpu = "MPC999", .loadAddress = 0x800000}, none},
      {"header word not 512", {.loadAddress = 0x880000, .headerWord = 256}, none},
      // Families 5 and 6: the firmware number's type, whatever the address.
      {"type 9", {.family = 5, .loadAddress = 0, .first = "09-00100", .headerWord = 1}, boot},
      {"type 10", {.family = 5, .loadAddress = 0, .first = "10-04217"}, app},
      {"type 11", {.family = 6, .loadAddress = 0x880000, .first = "11-00001"}, boot},
      {"type 12", {.family = 6, .loadAddress = 0x800000, .first = "12-00001"}, app},
      {"type 14", {.family = 6, .loadAddress = 0x880000, .first = "14-00001"}, none},
      {"no number", {.family = 5, .loadAddress = 0x880000}, none},
      // Family 7: the image's own kind.
      {"LK boot", {.family = 7, .kind = K::BootLoader, .loadAddress = 0}, boot},
      {"LK application", {.family = 7, .kind = K::Application, .loadAddress = 0, .headerWord = 7}, app},
      {"LK packaged", {.family = 7, .kind = K::Packaged, .loadAddress = 0x880000}, none},
  };
  for (const auto& c : cases) {
    const QString path = write(QStringLiteral("app.blk"), ffcImageBytes(c.image));
    EXPECT_EQ(fileutil::classifyBlkFile(path), c.type) << c.what;
  }

  // Not our image format: the classic header alone, without a CPU, decides nothing.
  QByteArray classic(600, '\0');
  // Address and header word are those of a boot loader, so a check of these two values alone would
  // accept the file.
  qToLittleEndian<quint32>(0x800000, classic.data());
  qToLittleEndian<quint32>(512, classic.data() + 4);
  EXPECT_EQ(fileutil::classifyBlkFile(write(QStringLiteral("classic.blk"), classic)), none);
  // A file too short for a header gives a result and not an error, unlike a file that cannot be
  // read.
  EXPECT_EQ(fileutil::classifyBlkFile(write(QStringLiteral("short.blk"), "abc")), none);
  EXPECT_EQ(fileutil::classifyBlkFile(write(QStringLiteral("empty.blk"), "")), none);
}

TEST_F(FirmwareFileChecks, AFileThatCannotBeReadThrows)
{
  // A folder passes a test for mere existence but cannot be read as a file; both paths must lead
  // to the same error number.
  const QString folderNamedLikeAnImage = inFolder(QStringLiteral("images.blk"));
  ASSERT_TRUE(QDir().mkpath(folderNamedLikeAnImage));
  for (const QString& path : {inFolder(QStringLiteral("missing.blk")), folderNamedLikeAnImage}) {
    // Caught by hand, because number and description are both checked, and the loop goes on to the
    // second path after a failure.
    try {
      fileutil::getFirmwareFileType(path);
      ADD_FAILURE() << "no error for " << qPrintable(path);
    } catch (const ServiceToolError& error) {
      EXPECT_EQ(error.Number(), fileutil::fileNotFoundError);
      EXPECT_TRUE(error.Description().contains(path));
    }
  }
  // Only a ".blk" is opened: other names are judged by the name alone.
  EXPECT_EQ(fileutil::getFirmwareFileType(inFolder(QStringLiteral("missing.uboot"))), fileutil::UbootFile);
}

TEST_F(FirmwareFileChecks, CpuNameAndTextsComeFromTheFile)
{
  const struct
  {
    FfcImage image;
    int family;
    // Apart from the family 1 row, the name is a field of 9 bytes: the CPU text, a zero byte, then
    // blanks. PPC801 has 6 characters and so gets 2 blanks, PPC855T gets 1. The rows give the
    // length because the text would otherwise end at the zero.
    QByteArray cpuName;
    QByteArray first, second;
  } cases[] = {
      {{.family = 1, .cpu = "PPC855T"}, 1, "HN 855T", "", ""},
      {{.family = 2, .cpu = "PPC855T"}, 2, QByteArray("PPC855T\0 ", 9), "", ""},
      {{.family = 7, .cpu = "PPC852T", .first = "LK-1 series", .second = "LK-APP 2.04"},
       7,
       QByteArray("PPC852T\0 ", 9),
       "LK-1 series",
       "LK-APP 2.04"},
      {{.family = 5, .cpu = "PPC801", .first = "10-04217"}, 5, QByteArray("PPC801\0  ", 9), "10-04217", ""},
  };
  for (const auto& c : cases) {
    const QString path = write(QStringLiteral("image.blk"), ffcImageBytes(c.image));
    // Filled beforehand to show that all three are written, empty texts included.
    QByteArray cpuName("old"), first("old"), second("old");
    EXPECT_EQ(Module3::getCpuTypeAndFamily(path, cpuName, first, second), c.family);
    EXPECT_EQ(cpuName, c.cpuName) << c.family;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  QByteArray cpuName, first, second;
  EXPECT_EQ(Module3::getCpuTypeAndFamily(write(QStringLiteral("text.blk"), "no image"), cpuName, first, second), 0);
  EXPECT_FALSE(cpuName.contains("PPC"));
  EXPECT_TRUE(first.isEmpty() && second.isEmpty());
}

// ---------------------------------------------------------------- with a window

class FirmwareFileChecksOnScale : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running without a folder for its files.
    ASSERT_TRUE(scratch.isValid());
  }

  QString image(const QString& name, const FfcImage& header)
  {
    const QString path = scratch.filePath(name);
    sttest::writeFile(path, ffcImageBytes(header));
    return path;
  }

  QTemporaryDir scratch;
};

TEST_F(FirmwareFileChecksOnScale, CompatibilityFollowsFamilyCpuAndFirmware)
{
  Start();
  const struct
  {
    const char* what;
    FfcImage file;
    // In the rows 10 stands for the PPC801, 5 for the PPC855T, 85 for the HN scale and 8 for the
    // PPC852T. The subtype matters for families 2 and 3, which need the equal number; family 4
    // passes even with 7.
    int cpuType, subType;
    // For family 7, a firmware text must equal one of the file's two texts, letter case included,
    // while firmware2 has only to contain one: v LKB 2 matches LKB. Empty texts must not take
    // part, since an empty text is contained in every other.
    QByteArray firmware, firmware2;
    bool compatible;
  } cases[] = {
      {"801 on 801", {.cpu = "PPC801"}, 10, 0, "", "", true},
      {"801 on 855T", {.cpu = "PPC801"}, 5, 0, "", "", false},
      {"855T on 855T", {.cpu = "PPC855T"}, 5, 0, "", "", true},
      {"HN file on HN scale", {.family = 1, .cpu = "PPC855T"}, 85, 0, "", "", true},
      {"HN file on 855T scale", {.family = 1, .cpu = "PPC855T"}, 5, 0, "", "", false},
      {"855T file on HN scale", {.cpu = "PPC855T"}, 85, 0, "", "", false},
      {"852T variant 3", {.family = 3}, 8, 3, "", "", true},
      {"852T variant 3 on 2", {.family = 3}, 8, 2, "", "", false},
      {"852T variant 2", {.family = 2}, 8, 2, "", "", true},
      {"852T variant 2 on 3", {.family = 2}, 8, 3, "", "", false},
      {"852T family 4 on any", {.family = 4}, 8, 7, "", "", true},
      {"852T file on 801", {.family = 4}, 10, 0, "", "", false},
      {"unknown scale", {.cpu = "PPC801"}, 0, 0, "", "", false},
      // Family 5: the scale's firmware must be of type 9 or 10.
      {"family 5, scale 10", {.family = 5, .first = "10-1"}, 8, 3, "10-04217", "", true},
      {"family 5, scale 9", {.family = 5, .first = "10-1"}, 8, 3, "09-00001", "", true},
      {"family 5, scale 12", {.family = 5, .first = "10-1"}, 8, 3, "12-00001", "", false},
      {"family 5, no firmware", {.family = 5, .first = "10-1"}, 8, 3, "", "", false},
      // Family 7: the series without a firmware number, else the texts.
      {"LK-1 without number", {.family = 7, .first = "LK-1 series", .second = "A"}, 8, 3, "", "", true},
      {"LK-2 without number", {.family = 7, .first = "LK-2 series", .second = "A"}, 8, 3, "", "", true},
      {"LK-3 without number", {.family = 7, .first = "LK-3 series", .second = "A"}, 8, 3, "", "", false},
      {"firmware is second", {.family = 7, .first = "LK-1 series", .second = "LKA-7"}, 8, 3, "LKA-7", "", true},
      {"firmware is first", {.family = 7, .first = "LKA-7", .second = "x"}, 8, 3, "LKA-7", "", true},
      {"firmware differs", {.family = 7, .first = "LK-1 series", .second = "LKA-7"}, 8, 3, "LKA-8", "", false},
      {"case matters", {.family = 7, .first = "lka-7"}, 8, 3, "LKA-7", "", false},
      {"firmware2 holds second", {.family = 7, .first = "A", .second = "LKB"}, 8, 3, "X", "v LKB 2", true},
      {"firmware2 holds first", {.family = 7, .first = "LKC", .second = "B"}, 8, 3, "X", "LKC", true},
      {"empty texts match nothing", {.family = 7}, 8, 3, "X", "anything", false},
  };
  for (const auto& c : cases) {
    const QString path = image(QStringLiteral("image.blk"), c.file);
    link().scaleCpuType = c.cpuType;
    link().scaleCpuSubType = c.subType;
    link().firmwareReplyText = c.firmware;
    link().firmware2ReplyText = c.firmware2;
    EXPECT_EQ(Module3::isFileCompatibleWithScale(*window, path), c.compatible) << c.what;
  }
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty()); // every type was known
}

TEST_F(FirmwareFileChecksOnScale, AnUnknownCpuTypeIsAskedFirst)
{
  scale.SetTextReply(":CPUTYPE:", fakescale::textreply::CpuWithFirmware(8, 3, "10-04217"));
  Start();
  ASSERT_TRUE(Connect());
  // Connecting asks for the CPU type too, so the type is set back to unknown and the command list
  // emptied; what arrives next comes from the check alone.
  link().scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
  scale.ClearReceivedCommands();
  EXPECT_TRUE(Module3::isFileCompatibleWithScale(*window, image(QStringLiteral("f5.blk"),
                                                                {.family = 5, .first = "10-00001"})));
  // One question is enough: the reply also brings the firmware number 10-04217, whose type 10
  // makes the family 5 file fit.
  EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>{":CPUTYPE:\0"_bytes});
  EXPECT_NE(link().scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
  EXPECT_EQ(link().firmwareReplyText, QByteArray("10-04217"));
}

TEST_F(FirmwareFileChecksOnScale, TheScaleRestartsIntoTheOtherProgramWhereTheFileNeedsIt)
{
  using fakescale::ScaleProgram;
  const FfcImage bootImage{.loadAddress = 0x800000};
  const FfcImage appImage{.loadAddress = 0x880000};
  const FfcImage lkAppImage{.family = 7, .kind = FirmwareImageHeader::Application};
  const struct
  {
    const char* what;
    // A restart is due when the file is of the same kind as the running program: a boot loader
    // image while the boot loader runs, or an application image while the application runs. With
    // different kinds nothing is sent. The LK row is the exception and goes on without a restart.
    ScaleProgram running;
    bool lk;
    FfcImage file;
    // How long the simulated scale takes to restart, in milliseconds; 0 in the rows that expect no
    // restart.
    int restartMs;
    QByteArray verb; // empty: no restart
    ScaleProgram after;
    // The mode is 1 for the application, 0 for the boot loader and 2 for the LK family.
    int exeModeAfter;
  } cases[] = {
      {"boot image, boot loader runs", ScaleProgram::BootLoader, false, bootImage, 2000, ":REBOOTWIDE:\0"_bytes,
       ScaleProgram::Application, 1},
      {"application image, application runs", ScaleProgram::Application, false, appImage, 2000,
       ":REBOOTNARROW:\0"_bytes, ScaleProgram::BootLoader, 0},
      // A restart longer than the wait: the reconnect's retries carry it.
      {"slow restart", ScaleProgram::Application, false, appImage, 4500, ":REBOOTNARROW:\0"_bytes,
       ScaleProgram::BootLoader, 0},
      {"boot image, application runs", ScaleProgram::Application, false, bootImage, 0, {},
       ScaleProgram::Application, 1},
      {"application image, boot loader runs", ScaleProgram::BootLoader, false, appImage, 0, {},
       ScaleProgram::BootLoader, 0},
      {"LK application", ScaleProgram::Application, true, lkAppImage, 0, {}, ScaleProgram::Application, 2},
  };
  Start();
  prompt.messages.clear();
  ScaleConnection::Timing timing = window->connection().GetTiming();
  // A short pause between connection attempts keeps the slow row from taking longer than needed.
  timing.retryPause = 0.25;
  window->connection().SetTiming(timing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The row before leaves the connection open, and the button ends it, so that the scale's
    // program and family change while nobody is connected.
    if (link().scaleConnected)
      window->cmdConnect_Click();
    scale.Firmware().SetProgram(c.running);
    scale.Firmware().SetLkFamily(c.lk);
    scale.Firmware().restartMs = c.restartMs;
    link().cpuReplyText.clear();
    ASSERT_TRUE(Connect());
    // The mode may arrive after the connection is up, hence the wait. The comparison yields 1 or
    // 0, which are the mode numbers of application and boot loader.
    ASSERT_TRUE(WaitFor([&] { return link().exeMode == (c.lk ? 2 : c.running == ScaleProgram::Application); }));
    scale.ClearReceivedCommands();
    const QString path = image(QStringLiteral("firmware.blk"), c.file);

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(fileutil::checkFileAgainstExeMode(*window, path), fileutil::fileCheckGoOn);
    EXPECT_TRUE(link().scaleConnected);
    EXPECT_EQ(scale.Firmware().Program(), c.after);
    if (c.verb.isEmpty()) {
      EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
      continue;
    }
    // Both waits have to pass in full, so this is a lower limit only.
    EXPECT_GE(elapsed.elapsed(), qint64((fileutil::restartWaitSeconds + fileutil::reconnectWaitSeconds) * 1000));
    const QList<QByteArray> expected{c.verb, ":CONNECT:\0"_bytes, ":WHICHEXE:\0"_bytes, ":CPUTYPE:\0"_bytes};
    // After the restart the connection is built anew and asks for program and CPU again, in this
    // order. The slow restart expects the same list, so attempts made while the scale is away must
    // leave nothing in it.
    EXPECT_EQ(scale.ReceivedCommands(), expected);
    EXPECT_EQ(link().exeMode, c.exeModeAfter);
    EXPECT_TRUE(prompt.messages.empty());
  }
}

TEST_F(FirmwareFileChecksOnScale, AnInvalidFileIsReportedOnceAndStops)
{
  Start();
  ASSERT_TRUE(Connect());
  scale.ClearReceivedCommands();
  prompt.messages.clear();
  // The header is valid; the name alone makes the file unusable.
  const QString path = image(QStringLiteral("firmware.hex"), {.loadAddress = 0x880000});
  EXPECT_EQ(fileutil::checkFileAgainstExeMode(*window, path), fileutil::fileCheckStop);
  ASSERT_EQ(prompt.messages.size(), 1u);
  const QString errors = QStringLiteral("ERROR_MESSAGES");
  // The path comes first, then the language text. Fetching that text through language::text keeps
  // the check independent of the language loaded.
  EXPECT_EQ(prompt.messages[0].text,
            path + QStringLiteral(" ") + language::text(errors, QStringLiteral("notValidFileformat"), 800));
  EXPECT_EQ(prompt.messages[0].title, language::text(errors, QStringLiteral("selectedFileError"), 801));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
  EXPECT_TRUE(link().scaleConnected);

  // .uboot and .prx files go on without a look at the scale.
  EXPECT_EQ(fileutil::checkFileAgainstExeMode(*window, image(QStringLiteral("a.uboot"), {})), fileutil::fileCheckGoOn);
  EXPECT_EQ(fileutil::checkFileAgainstExeMode(*window, image(QStringLiteral("a.prx"), {})), fileutil::fileCheckGoOn);
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(FirmwareFileChecksOnScale, ARestartWithoutAConnectionFailsToTheCaller)
{
  Start();
  // The default image is an application, and mode 1 says that the application runs, so a restart
  // is needed. With no connection open it fails, and the error is passed on instead of becoming
  // fileCheckStop.
  link().exeMode = 1;
  EXPECT_THROW(fileutil::checkFileAgainstExeMode(*window, image(QStringLiteral("app.blk"), {})), ServiceToolError);
  EXPECT_FALSE(link().scaleConnected);
}

TEST_F(FirmwareFileChecksOnScale, DisconnectAndWaitEndsTheConnection)
{
  Start();
  ASSERT_TRUE(Connect());
  scale.ClearReceivedCommands();
  fileutil::disconnectAndWait(*window);
  EXPECT_FALSE(link().scaleConnected);
  // The scale may notice the closed connection a little later than the window, hence the wait.
  EXPECT_TRUE(WaitFor([&] { return scale.TextConnectionCount() == 0; }));
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty()); // the scale is not told
}

} // namespace
