// File identification: one table of files of every kind, generation and
// family, and of damaged and foreign files, each with what
// GetFileVersionIndex and GetFileDetails say of it.
#include "core/datafile/FileDetails.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/datafile/XmlFileKind.h"
#include "platform/utl/BlkDetails.h"
#include "tests/core/datafile/IdentFixtures.h"

#include <QFile>

#include <array>
#include <functional>
#include <random>

namespace {

using tztest::FirmwareDraft;
using Details = std::array<std::string, kFileDetailsCount>;

// Each row pairs a recipe for one small file with the answers expected for it. Check runs the
// recipe, which writes the file into the fixture's temporary folder, and passes the path to
// GetFileVersionIndex, then the same bytes to GetBlockBytesVersionIndex, then the path to
// GetFileDetails. The answers are compared out-value by out-value. Outs are seeded with marker
// values first, so a row can say that a call left one alone as well as what it wrote. The last
// tests call the functions directly, for missing paths, allowed-letter lists, XML kinds and
// version comparison.
constexpr char kUntouchedKind = '?';
// Negative, so it cannot pass for one of the scale types 0 to 4 used in the tables. A row that
// expects it says the call gave up before writing a scale type, which is a different answer from
// kUnrecognisedScaleType.
constexpr int kUntouchedType = -77;

// Rows are filled in by position, so a field added or moved here shifts the meaning of the values
// in the tables below.
struct IdentCase {
  const char* name;
  // Writes the file and returns its path. It runs inside Check and not while the table is built,
  // so a row's file appears just before it is examined.
  std::function<std::string()> make;
  // Holds either an index into the version tables or one of the DCUERR codes, since the function
  // returns both through one value.
  int versionIndex; // GetFileVersionIndex, every letter allowed
  // Stays kUntouchedKind where the version lookup names no kind, even if GetFileDetails does. A
  // key layout is such a file: '?' here, 'G' in detailsKind.
  char kind;        // its data-kind letter out
  int scaleType;    // its scale type out
  // Its meaning depends on the format: the scale type for block and XML data files, 0 for
  // databases that are read, and a constant of its own for bitmaps, firmware and files not
  // recognised.
  int detailsResult;
  fileFormat format;
  // In order: kind, family or product, version, processor. An empty {} stands for four empty
  // strings.
  Details details;
  // Files without a data kind expect 0 here although Check seeds '?', so GetFileDetails has to
  // clear this out itself. GetFileVersionIndex leaves its own letter alone in those rows.
  char detailsKind; // GetFileDetails's data-kind letter out
};

class FileIdentification : public tztest::IdentFiles {
protected:
  // The size must be at least 1, because the first byte is overwritten after filling.
  static std::string RandomBytes(std::size_t size)
  {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(418);
    std::string bytes(size, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random() & 0xFF);
    bytes[0] = 'R'; // not SOH, not "<?xml", not "BM", not "PK"
    return bytes;
  }

  // The file's bytes kept in memory tell what the file tells when they are
  // a block file's, and nothing when they are another kind's.
  static void CheckInMemory(const std::string& path, const IdentCase& c)
  {
    QFile file(QString::fromStdString(path));
    // A failed ASSERT leaves this function only. Check then carries on with the GetFileDetails
    // part of the row.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray read = file.readAll();
    const std::vector<BYTE> bytes(read.begin(), read.end());
    char kind = kUntouchedKind;
    int scaleType = kUntouchedType;
    const int index = GetBlockBytesVersionIndex(bytes, nullptr, &kind, &scaleType);
    // Two groups must agree with the path version: files under 29 bytes, which are judged by
    // length alone, and files that start with SOH (0x01). An empty file gives DCUERR_ZERO_LENGTH
    // both ways. The length is tested first so that an empty vector is never indexed.
    if (bytes.size() < 29 || bytes[0] == 0x01) {
      EXPECT_EQ(index, c.versionIndex);
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(scaleType, c.scaleType);
    } else {
      // A database or XML file has a version index by path, 18 or 30 for instance, but its bytes
      // in memory are refused as a type.
      EXPECT_EQ(index, DCUERR_UNSUPPORTED_FILETYPE);
    }
  }

  // The steps share the one file that make wrote; the kind and scale type are compared after the
  // first call, before GetFileDetails gets its own outs.
  void Check(const IdentCase& c)
  {
    // Adds the row's name to a failure message, which would otherwise point at the same lines for
    // all rows.
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    char kind = kUntouchedKind;
    int scaleType = kUntouchedType;
    EXPECT_EQ(GetFileVersionIndex(path, nullptr, &kind, &scaleType), c.versionIndex);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(scaleType, c.scaleType);
    CheckInMemory(path, c);

    std::vector<std::string> details;
    char detailsKind = kUntouchedKind;
    // Seeded with something other than fileFormatOther, so a row that expects fileFormatOther also
    // shows that the out was written.
    fileFormat format = fileFormatFirmwareBlock;
    EXPECT_EQ(GetFileDetails(path, details, &detailsKind, &format), c.detailsResult);
    // Stops here if the list has another length, because the next line reads four entries by
    // index.
    ASSERT_EQ(details.size(), std::size_t(kFileDetailsCount));
    EXPECT_EQ(Details({details[0], details[1], details[2], details[3]}), c.details);
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(detailsKind, c.detailsKind);
  }
};

TEST_F(FileIdentification, BlockDataFilesOfEachKindGenerationAndScaleType)
{
  // Returns a recipe that holds copies of the arguments. The copies are needed because the recipe
  // runs later, in Check, when the parameters of this helper are gone.
  const auto codec = [this](const char* name, char letter, int scaleType, int index) {
    return [=, this] { return CodecBlockFile(name, letter, scaleType, index); };
  };
  // The ten letters each appear at least once, with the Q and HN series taking turns. The last
  // number given to codec is the generation written, and it normally comes back as the version
  // index: 14 gives 14 and "v4.00". For scale types 3 and 4 the lookup answers
  // kOlderModelVersionIndex instead, while the details still read the version from the header:
  // generation 3 shows as "v0.02".
  const IdentCase cases[] = {
    {"PLU Q", codec("a.dat", 'P', 0, 2), 2, 'P', 0, 0, fileFormatBlockData, {"PLU data", "Q series", "v0.01c", ""}, 'P'},
    {"wizard HN", codec("b.dat", 'A', 1, 8), 8, 'A', 1, 1, fileFormatBlockData, {"Wizard data", "HN series", "v3.00", ""}, 'A'},
    {"carcass Q", codec("c.dat", 'B', 0, 14), 14, 'B', 0, 0, fileFormatBlockData, {"Carcass data", "Q series", "v4.00", ""}, 'B'},
    {"nutrients HN", codec("d.dat", 'C', 1, 14), 14, 'C', 1, 1, fileFormatBlockData, {"Nutrient definitions", "HN series", "v4.00", ""}, 'C'},
    {"machine Q", codec("e.dat", 'D', 0, 5), 5, 'D', 0, 0, fileFormatBlockData, {"Machine data", "Q series", "v0.04", ""}, 'D'},
    {"e-mail HN", codec("f.dat", 'E', 1, 10), 10, 'E', 1, 1, fileFormatBlockData, {"E-mail alerts", "HN series", "v3.20", ""}, 'E'},
    {"formats Q", codec("g.dat", 'F', 0, 11), 11, 'F', 0, 0, fileFormatBlockData, {"Label formats", "Q series", "v3.30", ""}, 'F'},
    {"keyboards HN", codec("h.dat", 'G', 1, 12), 12, 'G', 1, 1, fileFormatBlockData, {"Keyboards", "HN series", "v3.40", ""}, 'G'},
    {"logos Q", codec("i.dat", 'L', 0, 13), 13, 'L', 0, 0, fileFormatBlockData, {"Logos", "Q series", "v3.50", ""}, 'L'},
    {"system HN", codec("j.dat", 'S', 1, 9), 9, 'S', 1, 1, fileFormatBlockData, {"System data", "HN series", "v3.10", ""}, 'S'},
    {"JR5573", codec("k.dat", 'P', 3, 3), kOlderModelVersionIndex, 'P', 3, 3, fileFormatBlockData, {"PLU data", "JR55-JR73", "v0.02", ""}, 'P'},
    {"JR8845", codec("l.dat", 'F', 4, 6), kOlderModelVersionIndex, 'F', 4, 4, fileFormatBlockData, {"Label formats", "JR Corbel", "v0.05", ""}, 'F'},
    {"LK has no block-file family name", codec("m.dat", 'P', 2, 14), 14, 'P', 2, 2, fileFormatBlockData, {"PLU data", "?", "v4.00", ""}, 'P'},
  };
  for (const auto& c : cases)
    Check(c);
}

TEST_F(FileIdentification, BlockDataFilesReadByteByByte)
{
  using tztest::BlockFileBytes;
  using tztest::DcuHeader;
  // Bytes of 0x80 and above in the header travel escaped; undone, the
  // fields stand where they belong.
  std::string escaped = DcuHeader('S', "Veldra Q", "00320 v3.20");
  // Offset 12 lies behind the product name, which ends at offset 9. In the file this byte becomes
  // three, DLE "8" "0", so without unescaping the version field would be read two bytes off its
  // place at offset 39.
  escaped[12] = '\x80';
  // Offsets 52 and 54 lie behind the version text, which ends at offset 49, so the row still
  // expects "v3.20". 0xA5 is written as DLE ":" "5", because ":" is the character ten places after
  // "0".
  escaped[52] = '\xA5';
  escaped[54] = '\xFF';
  // The version field keeps its zero bytes. The details then show "No version", not an empty text.
  const std::string noVersion = DcuHeader('L', "Veldra HN", "");
  // A version that is not known still leaves kind and scale type readable, but a bad product or
  // letter stops the lookup before either is written. The version text is shown from its "v" on,
  // so "00999 v9.99" gives "v9.99", and "P0400", which has none, is shown whole. The truncated row
  // keeps 40 bytes: SOH, then 37 header bytes of which one takes three, so it ends before the
  // version field at offset 39.
  const IdentCase cases[] = {
    {"escaped header bytes", [&] { return Raw("esc.dat", BlockFileBytes(escaped)); }, 10, 'S', 0, 0,
     fileFormatBlockData, {"System data", "Q series", "v3.20", ""}, 'S'},
    {"version without v", [&] { return Raw("nov.dat", BlockFileBytes(DcuHeader('P', "Veldra Q", "P0400"))); },
     DCUERR_UNSUPPORTED_VERSION, 'P', 0, 0, fileFormatBlockData, {"PLU data", "Q series", "P0400", ""}, 'P'},
    {"empty version", [&] { return Raw("empty.dat", BlockFileBytes(noVersion)); }, DCUERR_UNSUPPORTED_VERSION, 'L',
     1, 1, fileFormatBlockData, {"Logos", "HN series", "No version", ""}, 'L'},
    {"unknown version", [&] { return Raw("unv.dat", BlockFileBytes(DcuHeader('P', "Veldra Q", "00999 v9.99"))); },
     DCUERR_UNSUPPORTED_VERSION, 'P', 0, 0, fileFormatBlockData, {"PLU data", "Q series", "v9.99", ""}, 'P'},
    {"unknown product", [&] { return Raw("unp.dat", BlockFileBytes(DcuHeader('P', "Weigh-O-Matic", "00400 v4.00"))); },
     DCUERR_NOT_VALID_FILE, kUntouchedKind, kUntouchedType, 0, fileFormatOther, {}, 0},
    {"wrong letter", [&] { return Raw("wl.dat", BlockFileBytes(DcuHeader('X', "Veldra Q", "00400 v4.00"))); },
     DCUERR_NOT_VALID_FILE, kUntouchedKind, kUntouchedType, 0, fileFormatOther, {}, 0},
    {"truncated header", [&] { return Raw("tr.dat", BlockFileBytes(escaped).substr(0, 40)); },
     DCUERR_NOT_VALID_FILE, kUntouchedKind, kUntouchedType, 0, fileFormatOther, {}, 0},
    // An interrupted write: the header reads, the file is not recognised.
    {"no closing ETX", [&] { return Raw("cut.dat", BlockFileBytes(DcuHeader('P', "Veldra Q", "00400 v4.00"), false)); },
     14, 'P', 0, kFileDetailsNotRecognised, fileFormatOther, {}, 0},
  };
  for (const auto& c : cases)
    Check(c);
}

TEST_F(FileIdentification, DatabaseAndXmlDataFiles)
{
  // Databases and XML files show the product name as stored, "Veldra HN", where block files show
  // "HN series". A database with an unknown product fails the version lookup but still has its
  // record listed; an XML file with one tells nothing. Key layouts have no version index, and the
  // details name them instead, with the padding of the family name trimmed: "LK Family Scale     "
  // comes back without its trailing spaces.
  const IdentCase cases[] = {
    {"database PLU HN", [&] { return DatabaseFile("p.db", 'P', "P5200", "Veldra HN"); }, 18, 'P', 1, 0,
     fileFormatDatabase, {"PLU data", "Veldra HN", "P5200", ""}, 'P'},
    {"database system Q", [&] { return DatabaseFile("s.db", 'S', "P4000", "Veldra Q"); }, 15, 'S', 0, 0,
     fileFormatDatabase, {"System data", "Veldra Q", "P4000", ""}, 'S'},
    {"database unknown version", [&] { return DatabaseFile("v.db", 'F', "P4500", "Veldra HN"); },
     DCUERR_UNSUPPORTED_VERSION, 'F', 1, 0, fileFormatDatabase, {"Label formats", "Veldra HN", "P4500", ""}, 'F'},
    {"database unknown product", [&] { return DatabaseFile("u.db", 'P', "P5200", "Weigh-O-Matic"); },
     DCUERR_NOT_VALID_FILE, kUntouchedKind, kUntouchedType, 0, fileFormatDatabase,
     {"PLU data", "Weigh-O-Matic", "P5200", ""}, 'P'},
    {"database without version record", [&] { return DatabaseFileWithoutRecord("n.db"); }, DCUERR_NOT_VALID_FILE,
     kUntouchedKind, kUntouchedType, kFileDetailsNotRecognised, fileFormatOther, {}, 0},
    {"XML PLU LK", [&] { return XmlDataFile("p.xml", 'P', 30, "Veldra LK"); }, 30, 'P', 2, 2, fileFormatXmlData,
     {"PLU data", "Veldra LK", "v75.01", ""}, 'P'},
    {"XML machine Q", [&] { return XmlDataFile("d.xml", 'D', 24, "Veldra Q"); }, 24, 'D', 0, 0, fileFormatXmlData,
     {"Machine data", "Veldra Q", "v70.00", ""}, 'D'},
    {"XML unknown product", [&] { return XmlDataFile("u.xml", 'P', 30, "Weigh-O-Matic"); }, DCUERR_NOT_VALID_FILE,
     kUntouchedKind, kUntouchedType, 0, fileFormatOther, {}, 0},
    {"key layout LK", [&] { return KeyLayoutFile("k.xml", "LK Family Scale     "); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, 2, fileFormatKeyLayout, {"Keyboards", "LK Family Scale", "1.0.0.0", ""}, 'G'},
    {"key layout of no family", [&] { return KeyLayoutFile("k2.xml", ""); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, kNoScaleFamily, fileFormatKeyLayout, {"Keyboards", "", "1.0.0.0", ""}, 'G'},
  };
  for (const auto& c : cases)
    Check(c);
}

TEST_F(FileIdentification, BitmapsWorkbooksAndFirmware)
{
  // Fields left alone keep the draft's defaults, which is where "10-04217" and "PPC855T" in the
  // expected details come from. The protocol set here shows up in none of them.
  FirmwareDraft application;
  application.second = "HN app";
  application.version = "v62.00";
  application.protocol = "P6200";
  // The family is not set, yet this row expects "Q Series Scale" where the application row, with
  // the same family, expects "HN Family Scale".
  FirmwareDraft boot;
  boot.kind = 1;
  boot.cpu = "PPC801";
  boot.first = "09-00120";
  // Family 7 is what sets this draft apart from the boot loader's default family, and the row
  // expects "LK Family Scale".
  FirmwareDraft uboot;
  uboot.kind = 4;
  uboot.family = 7;
  uboot.cpu = "NS9360";
  uboot.first = "LK-1 series";
  // With kind 9 the first text is empty and the result is kBlkUnknownImage, but family, part
  // number and processor are still told.
  FirmwareDraft unknownKind;
  unknownKind.kind = 9;
  FirmwareDraft package;
  package.kind = 3;
  package.cpu = "NS9360";
  package.first = "10-05000";
  package.second = "LK-2 series";

  // The version lookup gives the same three answers in all these rows, so GetFileDetails alone
  // tells the files apart. A second text goes in brackets behind the first: "10-05000" and "LK-2
  // series" give "10-05000 (LK-2 series)". Packages return kDetailsBootProgram just as boot
  // loaders do, so callers need the format to separate them. The package's processor keeps its
  // padding, "NS9360  ", unlike the u-boot image's "NS9360".
  const IdentCase cases[] = {
    {"bitmap", [&] { return Bitmap("logo.bmp"); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, kDetailsBitmap, fileFormatOther, {"Bitmap file", "", "", ""}, 0},
    {"workbook", [&] { return Workbook("totals.xlsx"); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, 0, fileFormatSpreadsheet, {"Spreadsheet workbook", "", "12", ""}, 0},
    {"application image", [&] { return Firmware("app.blk", application); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, kDetailsApplication, fileFormatFirmwareBlock,
     {"Application program (HN app)", "HN Family Scale", "10-04217 (v62.00)", "PPC855T"}, 0},
    {"boot loader image", [&] { return Firmware("boot.blk", boot); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, kDetailsBootProgram, fileFormatFirmwareBlock,
     {"Boot program", "Q Series Scale", "09-00120", "PPC801"}, 0},
    {"u-boot image", [&] { return Firmware("lk.uboot", uboot); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, kDetailsBootProgram, fileFormatFirmwareBlock,
     {"Boot program", "LK Family Scale", "LK-1 series", "NS9360"}, 0},
    {"image of an unknown kind", [&] { return Firmware("x.blk", unknownKind); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, kBlkUnknownImage, fileFormatFirmwareBlock,
     {"", "HN Family Scale", "10-04217", "PPC855T"}, 0},
    {"package", [&] { return Firmware("lk.prx", package); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, kDetailsBootProgram, fileFormatFirmwarePackage,
     {"Application package", "Veldra Family (LK Model)", "10-05000 (LK-2 series)", "NS9360  "}, 0},
    // A package that is not whole is still a package, but tells nothing more.
    {"package cut short", [&] { return Raw("cut.prx", tztest::FirmwareImageBytes(package).substr(0, 520)); },
     DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind, kUnrecognisedScaleType, kDetailsBootProgram,
     fileFormatFirmwarePackage, {}, 0},
  };
  for (const auto& c : cases)
    Check(c);
}

TEST_F(FileIdentification, EmptyShortAndForeignFiles)
{
  // Starts from a default draft, so the flipped bit is the one difference from an image built as
  // the fixture means it.
  std::string damagedImage = tztest::FirmwareImageBytes(FirmwareDraft{});
  damagedImage[45] ^= 1; // the header checksum no longer holds
  // The length 16 takes in the literal's closing zero byte, which belongs to the SQLite signature.
  // With the padding the file is 256 bytes long.
  const std::string foreignSqlite = std::string("SQLite format 3", 16) + std::string(240, '\0');
  // The limit lies between 28 and 29 bytes. At 28 the file is too short to judge:
  // DCUERR_NOT_VALID_FILE, scale type untouched, details not recognised. At 29 the content is
  // looked at: DCUERR_UNSUPPORTED_FILETYPE, kUnrecognisedScaleType, details result 0. Foreign
  // files with a familiar start, SQLite or XML, end like random bytes.
  const IdentCase cases[] = {
    {"empty", [&] { return Raw("empty", ""); }, DCUERR_ZERO_LENGTH, kUntouchedKind, kUntouchedType,
     kFileDetailsNotRecognised, fileFormatOther, {}, 0},
    {"28 bytes", [&] { return Raw("short", std::string(28, 'x')); }, DCUERR_NOT_VALID_FILE, kUntouchedKind,
     kUntouchedType, kFileDetailsNotRecognised, fileFormatOther, {}, 0},
    {"29 bytes of text", [&] { return Raw("text", std::string(29, 'x')); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, 0, fileFormatOther, {}, 0},
    {"random bytes", [&] { return Raw("random", RandomBytes(300)); }, DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind,
     kUnrecognisedScaleType, 0, fileFormatOther, {}, 0},
    {"foreign SQLite", [&] { return Raw("foreign.db", foreignSqlite); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, 0, fileFormatOther, {}, 0},
    {"foreign XML", [&] { return Raw("page.xml", "<?xml version=\"1.0\"?>\n<html><body>not ours</body></html>\n"); },
     DCUERR_UNSUPPORTED_FILETYPE, kUntouchedKind, kUnrecognisedScaleType, 0, fileFormatOther, {}, 0},
    {"damaged firmware header", [&] { return Raw("bad.blk", damagedImage); }, DCUERR_UNSUPPORTED_FILETYPE,
     kUntouchedKind, kUnrecognisedScaleType, 0, fileFormatOther, {}, 0},
  };
  for (const auto& c : cases)
    Check(c);
}

TEST_F(FileIdentification, MissingAndUnreadablePaths)
{
  // Filled beforehand to show that a failed call replaces old content with empty entries.
  std::vector<std::string> details{"old"};
  // The null arguments also show that a caller may leave out the letter list and both outs.
  EXPECT_EQ(GetFileVersionIndex(Path("none.dat"), nullptr, nullptr, nullptr), DCUERR_FILE_NOT_OPENED);
  EXPECT_EQ(GetFileDetails(Path("none.dat"), details, nullptr, nullptr), kFileDetailsMissing);
  EXPECT_EQ(details, std::vector<std::string>(kFileDetailsCount));
  // A folder exists but cannot be read as a file.
  EXPECT_EQ(GetFileVersionIndex(m_dir.path().toStdString(), nullptr, nullptr, nullptr), DCUERR_FILE_NOT_OPENED);
  // The details tell a missing path from one that cannot be read; the version lookup above gives
  // one code for both.
  EXPECT_EQ(GetFileDetails(m_dir.path().toStdString(), details, nullptr, nullptr), kFileDetailsUnreadable);
}

// A letter missing from the list turns the result into an error, but kind and scale type are still
// filled in, so a caller can say what the refused file is. An empty list refuses the block file,
// whereas a null list, as used in Check, allows each letter.
TEST_F(FileIdentification, OnlyTheAllowedDataKindsAreAccepted)
{
  const std::string block = CodecBlockFile("p.dat", 'P', 0, 14);
  const std::string database = DatabaseFile("s.db", 'S', "P6400", "Veldra HN");
  const std::string xml = XmlDataFile("l.xml", 'L', 32, "Veldra LK");
  const struct {
    // A reference, so the path strings above must outlive the table.
    const std::string& path;
    const char* allowed;
    int expected;
  } cases[] = {
    {block, "ABCDEFGLPS", 14}, {block, "P", 14}, {block, "S", DCUERR_UNSUPPORTED_FILETYPE},
    {block, "", DCUERR_UNSUPPORTED_FILETYPE}, {database, "S", 23}, {database, "PL", DCUERR_UNSUPPORTED_FILETYPE},
    {xml, "L", 32}, {xml, "ABCDEFGPS", DCUERR_UNSUPPORTED_FILETYPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " allowed " + c.allowed);
    // Zero here, not the usual marker, so that the check below fails if the letter was not
    // written.
    char kind = 0;
    int scaleType = kUntouchedType;
    EXPECT_EQ(GetFileVersionIndex(c.path, c.allowed, &kind, &scaleType), c.expected);
    // The file is still told for what it is.
    EXPECT_NE(kind, 0);
    // The seed is -77, so zero or more means that the call wrote a scale type.
    EXPECT_GE(scaleType, 0);
  }
}

TEST_F(FileIdentification, IsValidXMLTellsKeyLayoutsFromDataFiles)
{
  EXPECT_EQ(IsValidXML(KeyLayoutFile("k.xml", "HN Family Scale     ")), fileFormatKeyLayout);
  EXPECT_EQ(IsValidXML(XmlDataFile("d.xml", 'S', 27, "Veldra HN")), fileFormatXmlData);
  // The root element is right but has no FamilyName attribute, and that is enough to refuse it. An
  // attribute that is present but empty is accepted, as the key layout of no family shows.
  EXPECT_EQ(IsValidXML(Raw("nofamily.xml", "<?xml version=\"1.0\"?><TzKeyboardList FileType=\"71\" Version=\"1\"/>")),
            fileFormatOther);
  // Our root without our namespace is someone else's document.
  EXPECT_EQ(IsValidXML(Raw("ns.xml", "<?xml version=\"1.0\"?><Root Protocol=\"P7000\" FamilyName=\"Veldra Q\" "
                                     "FileType=\"PLUData\"/>")),
            fileFormatOther);
  // A file that is not XML gets fileFormatOther as well, not an error of its own.
  EXPECT_EQ(IsValidXML(Bitmap("b.bmp")), fileFormatOther);
}

// The first argument is the target and the second the file: target 4 with file 5 would mean
// converting back, which is refused, and target 6 with file 5 gives 0, meaning go ahead.
TEST(VerifyVersions, EqualOlderAndNewerTargets)
{
  EXPECT_EQ(VerifyVersions(5, 5), DCUERR_FILE_UP_TO_DATE);
  EXPECT_EQ(VerifyVersions(4, 5), DCUERR_NO_CONVERT_BACK);
  EXPECT_EQ(VerifyVersions(6, 5), 0);
}

} // namespace
