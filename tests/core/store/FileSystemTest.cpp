// The store of the database data files: a file is complete or not there,
// the old file survives every failed or abandoned save, what a killed save
// left is cleared by the next one, tables and rows of host records read back
// byte for byte, and the version record keeps its 162-byte layout.
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "tests/core/store/HostRowRecordset.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using tztest::HostRowRecordset;
using Bytes = std::vector<BYTE>;
// The tests create their files with this one locale text, so differences between files come from
// tables, rows and properties.
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// Runs the call and returns the error code of the CDaoException it throws, or 0 when it returns
// normally. An exception of another type is not caught here and fails the test that made the call.
template <typename Call> long ErrorOf(Call&& call)
{
  try {
    call();
  } catch (const CDaoException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

// Reads two digits at a time, so "5000" gives 0x50, 0x00. Testing i + 1 against the size drops an
// odd last digit and lets an empty text give an empty result, where size() - 1 would wrap round.
Bytes FromHex(const std::string& hex)
{
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Copies the record's memory as it lies, unused bytes included, so that comparing two results
// checks the layout and the zero filling as well as the texts.
Bytes RecordBytes(const CFileSystem::DBFILEVERSION& record)
{
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  return Bytes(bytes, bytes + sizeof record);
}

// Each test works on real files in its own data folder. SaveFile makes a committed file whose
// single row carries a command number, and ReadCommands gives that number back, so a test can tell
// by the number which save is now at a path.
class FileSystemTest : public tztest::DataFileTest {
protected:
  // A complete data file at path: one PLU row with command.
  void SaveFile(const std::string& path, short command)
  {
    // The calls follow the order a save needs: create, version record, tables and rows,
    // permissions, commit. Until CommitDB returns 1 nothing stands at path. A failed ASSERT leaves
    // this helper only; the calling test runs on.
    CFileSystem fs;
    ASSERT_EQ(fs.CreateDB(path.c_str(), kLocale, 32), 1);
    fs.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, "");
    CDaoTableDef table(&fs);
    HostRowRecordset::CreateTable(table, "PLU Data", false);
    HostRowRecordset rs(&fs);
    rs.Open(&table);
    rs.AddRow(command, {1, 2, 3});
    fs.SetDatabasePermissions();
    ASSERT_EQ(fs.CommitDB(), 1);
  }

  // The PLU commands of the file at path.
  std::vector<short> ReadCommands(const std::string& path)
  {
    CFileSystem fs;
    // The third argument, 1, opens the file read-only, so checking a file cannot change it.
    fs.OpenDB(path.c_str(), 0, 1, "");
    CDaoTableDef table(&fs);
    table.Open("PLU Data");
    HostRowRecordset rs(&fs);
    rs.Open(&table);
    std::vector<short> commands;
    // Open already stands on the first row and MoveNext loads the following one into the members,
    // so the command is taken before moving on. A table without rows gives an empty list.
    for (; !rs.IsEOF(); rs.MoveNext())
      commands.push_back(rs.m_nCommand);
    return commands;
  }

  // Keeps the text and flags of the messages the store puts up. Tests compare them with the
  // failure they caused, or check that the list is empty where the store should stay silent.
  tztest::RecordingPrompt m_prompt;
};

TEST_F(FileSystemTest, SavedFileReadsBackTableByTableAndByteForByte)
{
  const std::string path = Path("SYSTEM.dat");
  // The pattern puts a zero at each index divisible by 7 and the low byte of the index elsewhere:
  // index 7 holds 0, index 8 holds 8, index 257 holds 1. Code that took the data for a
  // zero-terminated text would lose bytes, and 4000 bytes make the value far longer than the
  // others here.
  Bytes big(4000);
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<BYTE>(i % 7 == 0 ? 0 : i);
  // Data made of zeros alone must keep its length of 3 and not come back as empty or null.
  const Bytes zeros = {0x00, 0x00, 0x00};
  {
    CFileSystem fs;
    ASSERT_EQ(fs.CreateDB(path.c_str(), kLocale, 32), 1);
    EXPECT_EQ(fs.GetFileName(), path);
    fs.SetVersionDetails('S', "5.20", "TZ418 Q Series", 45, "");
    CDaoTableDef plu(&fs);
    HostRowRecordset::CreateTable(plu, "PLU Data", false);
    HostRowRecordset pluRows(&fs);
    pluRows.Open(&plu);
    pluRows.AddRow(13, zeros);
    pluRows.AddRow(13, big);
    CDaoTableDef keys(&fs);
    HostRowRecordset::CreateTable(keys, "Keyboard Data", true);
    HostRowRecordset keyRows(&fs);
    keyRows.Open(&keys);
    keyRows.AddRow(120, {0x00, 0x7F}, {0x00});
    fs.SetDatabasePermissions();
    ASSERT_EQ(fs.CommitDB(), 1);
    // A successful commit also closes the store, so the file has to be opened again before it can
    // be read.
    EXPECT_FALSE(fs.IsOpen());
  }
  EXPECT_TRUE(IsDaoDataFile(path.c_str()));

  CFileSystem fs;
  ASSERT_EQ(fs.OpenDB(path.c_str(), 0, 1, ""), 1);
  ASSERT_EQ(fs.GetTableDefCount(), 3); // the system table and two data tables
  CDaoTableDefInfo info;
  // Index 0 belongs to the system table, so the data tables start at 1, in the order they were
  // created.
  fs.GetTableDefInfo(1, info);
  EXPECT_EQ(info.m_strName, "PLU Data");
  fs.GetTableDefInfo(2, info);
  EXPECT_EQ(info.m_strName, "Keyboard Data");

  CDaoTableDef plu(&fs);
  plu.Open("PLU Data");
  // A table made without second data has 8 fields. The keyboard table below was made with it and
  // has 9, the extra one being Data2 at index 8.
  EXPECT_EQ(plu.GetFieldCount(), 8);
  HostRowRecordset pluRows(&fs);
  pluRows.Open(&plu);
  ASSERT_EQ(pluRows.GetRecordCount(), 2);
  EXPECT_EQ(pluRows.m_nCommand, 13);
  // The 3 and the "N" come from AddRow's call of SetRecordHeader. AddRow passes no source or
  // destination, so the 100 and 255 checked next are what the row class fills in by itself.
  EXPECT_EQ(pluRows.m_nCVN, 3);
  EXPECT_EQ(pluRows.m_strEndian, "N");
  EXPECT_EQ(pluRows.m_nSrcID, 100);
  EXPECT_EQ(pluRows.m_nDestID, 255);
  EXPECT_EQ(pluRows.m_lDataSize, 3);
  EXPECT_EQ(pluRows.m_Data, zeros);
  pluRows.MoveNext();
  EXPECT_EQ(pluRows.m_Data, big);
  EXPECT_EQ(pluRows.m_lDataSize, 4000);
  // Data2 must be absent from the 8-field table, not present and empty, so asking for it by name
  // is an error.
  EXPECT_EQ(ErrorOf([&] { pluRows.GetFieldValue("Data2"); }), CDaoException::kItemNotFound);

  CDaoTableDef keys(&fs);
  keys.Open("Keyboard Data");
  EXPECT_EQ(keys.GetFieldCount(), 9);
  CDaoFieldInfo field;
  keys.GetFieldInfo(2, field);
  EXPECT_EQ(field.m_strName, "Endian");
  EXPECT_EQ(field.m_nType, dbText);
  EXPECT_EQ(field.m_lSize, 1);
  keys.GetFieldInfo(8, field);
  EXPECT_EQ(field.m_strName, "Data2");
  EXPECT_EQ(field.m_nType, dbLongBinary);
  HostRowRecordset keyRows(&fs);
  keyRows.Open(&keys);
  EXPECT_EQ(keyRows.m_Data, (Bytes{0x00, 0x7F}));
  EXPECT_EQ(keyRows.m_Data2, (Bytes{0x00}));

  BYTE type = 0;
  BYTE value = 0;
  std::string version, product, writtenAt;
  // GetVersionDetails is given the path itself, so the store is closed first and the call has to
  // open the file again.
  fs.Close();
  ASSERT_EQ(fs.GetVersionDetails(path.c_str(), type, version, product, writtenAt, value), 1);
  EXPECT_EQ(type, 'S');
  EXPECT_EQ(version, "5.20");
  EXPECT_EQ(product, "TZ418 Q Series");
  // SetVersionDetails is given no time, so the text differs from run to run and only its presence
  // can be checked here.
  EXPECT_FALSE(writtenAt.empty());
  EXPECT_EQ(value, 45);
}

// Pins each byte of the record against a fixed dump. Other tests build their expected record with
// MakeVersionRecord itself and so would not notice if a field moved.
TEST_F(FileSystemTest, VersionRecordHasItsFixedLayout)
{
  // The places add up to the size: 1 letter, 16 text, 16 version, 21 product, 100 time, 1 value
  // and 7 closing bytes make 162. The value therefore lies at 154, and the 0x0809 at 156 is stored
  // low byte first, as 09 08.
  const Bytes golden = FromHex("50000000000000000000000000000000"  //   0 letter, text
                               "00352E32300000000000000000000000"  //  16 version at 17
                               "00545A34313820512053657269657300"  //  32 product at 33
                               "00000000000031322F31322F32303236"  //  48 time at 54
                               "2031383A323200000000000000000000"  //  64
                               "00000000000000000000000000000000"  //  80
                               "00000000000000000000000000000000"  //  96
                               "00000000000000000000000000000000"  // 112
                               "00000000000000000000000000000000"  // 128
                               "000000000000000000002D0009080000"  // 144 value 45, 0x0809
                               "0000");                            // 160
  ASSERT_EQ(golden.size(), 162u);
  // The time is passed in as a text, which keeps the result independent of the clock.
  EXPECT_EQ(RecordBytes(CFileSystem::MakeVersionRecord('P', "5.20", "TZ418 Q Series", 45, "", "12/12/2026 18:22")),
            golden);
}

TEST_F(FileSystemTest, VersionRecordRoundTripsByteExact)
{
  const std::string path = Path("round.dat");
  SaveFile(path, 1);
  CFileSystem fs;
  CFileSystem::DBFILEVERSION record;
  ASSERT_EQ(fs.GetProgramInfo(path.c_str(), &record), 1);
  // GetProgramInfo leaves the store open on the file it read, so a caller that goes on to
  // something else has to close it.
  EXPECT_TRUE(fs.IsOpen()); // opened by the call, and left open
  // Everything but the time is what the save passed; the time is a text in its place.
  const std::string written(record.szDateTime, strnlen(record.szDateTime, sizeof record.szDateTime));
  EXPECT_FALSE(written.empty());
  // Strictly smaller, because the time must leave room for its terminating zero within the field.
  EXPECT_LT(written.size(), sizeof record.szDateTime);
  // The time read from the file is put into the expected record, so the remaining bytes can be
  // compared exactly although the moment of the save is unknown.
  EXPECT_EQ(RecordBytes(record),
            RecordBytes(CFileSystem::MakeVersionRecord('P', "5.20", "TZ418 Q Series", 45, "", written)));
  // The save passed an empty text, so its 16 bytes must be zero throughout, with nothing left over
  // behind the first one.
  EXPECT_EQ(Bytes(record.szText, record.szText + 16), Bytes(16, 0));
}

// A text that is too long is cut to one byte less than its place, and the last byte stays zero.
// Without the cut it would run into the next field: 40 characters written at offset 1 would reach
// over the version at 17 and into the product at 33.
TEST_F(FileSystemTest, LongTextsAreCutInsideTheirPlaces)
{
  const std::string long40(40, 'x');
  const auto record = CFileSystem::MakeVersionRecord('L', long40.c_str(), long40.c_str(), 7, long40.c_str(),
                                                     std::string(150, 't'));
  const Bytes bytes = RecordBytes(record);
  // Takes a slice by offset and size and keeps the zeros in it, so the comparisons cover the
  // terminator too.
  auto text = [&](std::size_t offset, std::size_t size) {
    return std::string(bytes.begin() + offset, bytes.begin() + offset + size);
  };
  EXPECT_EQ(text(1, 16), std::string(15, 'x') + '\0');
  EXPECT_EQ(text(17, 16), std::string(15, 'x') + '\0');
  EXPECT_EQ(text(33, 21), std::string(20, 'x') + '\0');
  EXPECT_EQ(text(54, 100), std::string(99, 't') + '\0');
  EXPECT_EQ(bytes[154], 7);
  // The length is given because the text starts with a zero and would otherwise be empty. These
  // bytes being right also shows that the 150-character time did not run past offset 153.
  EXPECT_EQ(text(155, 7), std::string("\0\x09\x08\0\0\0\0", 7));
}

TEST_F(FileSystemTest, VersionDetailsReadNoFurtherThanTheirPlaces)
{
  // A record from another writer with no terminating zeros anywhere.
  const std::string path = Path("full.dat");
  {
    CFileSystem fs;
    fs.CreateDB(path.c_str(), kLocale, 32);
    // The property is written directly, not through SetVersionDetails, which would have put
    // terminating zeros in the fields.
    fs.CreateProperty(CFileSystem::strVersion, dbLongBinary, COleVariant(Bytes(162, 'A')), TRUE);
    fs.CommitDB();
  }
  CFileSystem fs;
  BYTE type = 0;
  BYTE value = 0;
  std::string version, product, writtenAt;
  ASSERT_EQ(fs.GetVersionDetails(path.c_str(), type, version, product, writtenAt, value), 1);
  EXPECT_EQ(type, 'A');
  // Each text ends at the width of its place, 16, 21 and 100 characters. A reader that looked for
  // a zero would run on into the next field and past the end of the record.
  EXPECT_EQ(version, std::string(16, 'A'));
  EXPECT_EQ(product, std::string(21, 'A'));
  EXPECT_EQ(writtenAt, std::string(100, 'A'));
  EXPECT_EQ(value, 'A');
}

// Reading the version of a file that has none, or a broken one, is an ordinary result of 0 and
// neither an exception nor a message. A record that is too long is still usable: its first 162
// bytes count.
TEST_F(FileSystemTest, FilesWithoutAUsableRecordGiveNothing)
{
  struct Case {
    const char* what;
    std::string path;
    int result;
  };
  // Makes a committed file with the given value as its version property. An empty variant stands
  // for no property at all, which is a different case from a property of the wrong size.
  auto withProperty = [&](const char* name, const COleVariant& property) {
    const std::string path = Path(name);
    CFileSystem fs;
    fs.CreateDB(path.c_str(), kLocale, 32);
    if (!property.IsEmpty())
      fs.CreateProperty(CFileSystem::strVersion, dbLongBinary, property, TRUE);
    fs.CommitDB();
    return path;
  };
  // A data file with a record whose pages behind the first are spoiled: it
  // opens, and fails only when the record is read.
  auto damaged = [&](const char* name, bool cut) {
    const std::string path = withProperty(name, COleVariant(Bytes(162, 'P')));
    std::string bytes = ReadRaw(path);
    // The file's header holds the page size at offsets 16 and 17, high byte first: 0x10, 0x00
    // gives 4096. The casts to BYTE keep a value above 0x7F from turning negative in the sum.
    const std::size_t page = (static_cast<BYTE>(bytes[16]) << 8) | static_cast<BYTE>(bytes[17]);
    // With a single page there would be nothing behind the first to spoil, and the case would
    // check nothing.
    EXPECT_GE(bytes.size(), 2 * page);
    if (cut)
      bytes.resize(page);
    else
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(page), bytes.end(), '\xA5');
    return WriteRaw(name, bytes);
  };
  std::filesystem::create_directory(Path("folder.dat"));
  // The marks stand on both sides of the limit: 161 is the last byte that belongs to the record,
  // and 162 the first that must not be copied.
  Bytes longer(200, 0);
  longer[0] = 'E';
  longer[161] = 0x5A;
  longer[162] = 0xFF;
  const std::vector<Case> cases = {
    {"text file", WriteRaw("notes.txt", "not a database"), 0},
    {"missing file", Path("missing.dat"), 0},
    {"folder in place of the file", Path("folder.dat"), 0},
    {"pages behind the first spoiled", damaged("spoiled.dat", false), 0},
    {"cut after its first page", damaged("cut.dat", true), 0},
    {"no version property", withProperty("none.dat", COleVariant()), 0},
    {"record of 161 bytes", withProperty("short.dat", COleVariant(Bytes(161, 'P'))), 0},
    {"record that is a text", withProperty("text.dat", COleVariant("P")), 0},
    {"record of 200 bytes", withProperty("long.dat", COleVariant(longer)), 1},
  };
  for (const Case& c : cases) {
    const std::string before = ReadRaw(c.path);
    CFileSystem fs;
    CFileSystem::DBFILEVERSION record;
    // Filled with a value no case expects, so zeros found after a failed call were written by that
    // call.
    std::memset(&record, 0xCC, sizeof record);
    EXPECT_EQ(fs.GetProgramInfo(c.path.c_str(), &record), c.result) << c.what;
    const Bytes expected = c.result ? Bytes(longer.begin(), longer.begin() + 162) : Bytes(162, 0);
    EXPECT_EQ(RecordBytes(record), expected) << c.what;
    // Looking at a file must not alter it, not even a damaged one that might invite a repair.
    EXPECT_EQ(ReadRaw(c.path), before) << c.what;

    BYTE type = 'z';
    std::string version = "kept";
    std::string product, writtenAt;
    BYTE value = 9;
    fs.Close();
    // On failure the two calls differ: GetProgramInfo clears the caller's record, while
    // GetVersionDetails leaves the caller's variables as they were. A caller of the latter has to
    // look at the result, since old values remain.
    if (c.result == 0) {
      EXPECT_EQ(fs.GetVersionDetails(c.path.c_str(), type, version, product, writtenAt, value), 0) << c.what;
      EXPECT_EQ(type, 'z');
      EXPECT_EQ(version, "kept");
      EXPECT_EQ(value, 9);
    }
  }
  // Opening for reading must not create an empty file under a name that did not exist.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("missing.dat"))));
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(FileSystemTest, SecondVersionRecordIsRefusedAndClosedStoreWritesNone)
{
  CFileSystem closed;
  closed.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, ""); // nothing open: nothing happens

  CFileSystem fs;
  fs.CreateDB(Path("twice.dat").c_str(), kLocale, 32);
  fs.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, "");
  // The record is added as a new property and never replaced, so a save may call SetVersionDetails
  // once only.
  EXPECT_EQ(ErrorOf([&] { fs.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, ""); }),
            CDaoException::kAlreadyExists);
}

TEST_F(FileSystemTest, AbandonedSaveLeavesTheOldFileAndNoTrace)
{
  const std::string path = Path("PLU.dat");
  SaveFile(path, 1);
  const std::string before = ReadRaw(path);
  // The folder's names are compared as well as the file's bytes, because a temporary file left
  // behind would not show in the file itself.
  const auto entries = Entries();

  // Each way a save can end without CommitDB.
  auto startSave = [&](CFileSystem& fs) {
    // Leaves a save under way with a row of command 2, while the file at path holds command 1.
    // Seeing 2 later would mean that uncommitted data got through.
    fs.CreateDB(path.c_str(), kLocale, 32);
    EXPECT_TRUE(fs.IsCreating());
    EXPECT_EQ(ReadRaw(path), before); // nothing touched while writing
    CDaoTableDef table(&fs);
    HostRowRecordset::CreateTable(table, "PLU Data", false);
    HostRowRecordset rs(&fs);
    rs.Open(&table);
    rs.AddRow(2, {9});
  };
  {
    CFileSystem fs;
    startSave(fs); // destroyed without commit
  }
  EXPECT_EQ(ReadRaw(path), before);
  EXPECT_EQ(Entries(), entries);
  {
    CFileSystem fs;
    startSave(fs);
    fs.Close();
    EXPECT_FALSE(fs.IsCreating());
    // After Close there is no save left to finish, and CommitDB says so with 0 instead of
    // throwing.
    EXPECT_EQ(fs.CommitDB(), 0);
  }
  EXPECT_EQ(ReadRaw(path), before);
  EXPECT_EQ(Entries(), entries);
  {
    CFileSystem fs;
    startSave(fs);
    // Opening a file gives up the save under way. The commit after it must not put the
    // half-written file over path, even though the store is open again.
    fs.OpenDB(path.c_str(), 0, 1, ""); // another file opened before commit
    EXPECT_EQ(fs.CommitDB(), 0);
  }
  EXPECT_EQ(ReadRaw(path), before);
  EXPECT_EQ(Entries(), entries);
  EXPECT_EQ(ReadCommands(path), (std::vector<short>{1}));

  // A committed save replaces it, and leaves nothing beside it.
  SaveFile(path, 2);
  EXPECT_EQ(ReadCommands(path), (std::vector<short>{2}));
  EXPECT_EQ(Entries(), entries);
}

TEST_F(FileSystemTest, NamesAreCreatedAsGiven)
{
  // The names cover no extension, a usual one, a blank inside and several dots. None may gain an
  // extension or, like "PLUFILE.", a closing dot.
  for (const std::string name : {"PLUFILE", "plu.dat", "Label Formats.mdb", "two.dots.here"}) {
    const std::string path = Path(name);
    SaveFile(path, 1);
    EXPECT_EQ(Entries().count(name), 1u) << name;
    EXPECT_EQ(Entries().count(name + "."), 0u) << name;
    EXPECT_EQ(ReadCommands(path), (std::vector<short>{1})) << name;
  }
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(FileSystemTest, ReadOnlyOrFolderTargetIsRefusedBeforeAnythingIsMade)
{
  const std::string readOnly = Path("locked.dat");
  SaveFile(readOnly, 1);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const std::string before = ReadRaw(readOnly);
  const std::string folder = Path("folder");
  std::filesystem::create_directory(folder);
  const auto entries = Entries();

  for (const std::string& path : {readOnly, folder}) {
    CFileSystem fs;
    // The refusal comes from CreateDB, before any rows are written, so the user does not lose a
    // long save at its end.
    EXPECT_EQ(ErrorOf([&] { fs.CreateDB(path.c_str(), kLocale, 32); }), CDaoException::kFileError) << path;
    EXPECT_FALSE(fs.IsOpen());
    EXPECT_FALSE(fs.IsCreating());
  }
  EXPECT_EQ(ReadRaw(readOnly), before);
  EXPECT_EQ(Entries(), entries);
  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // rfind with position 0 looks at the start of the text only, so this asks whether the message
  // begins with the path and a blank line. The system's text behind it is left open.
  EXPECT_EQ(calls[0].text.rfind(readOnly + "\n\n", 0), 0u) << calls[0].text;
  EXPECT_EQ(calls[0].flags, TZ_MB_OK); // no icon
  EXPECT_EQ(calls[1].text.rfind(folder + "\n\n", 0), 0u) << calls[1].text;
}

TEST_F(FileSystemTest, FailedRenameKeepsWhatIsAtTheTarget)
{
  const std::string path = Path("PLU.dat");
  CFileSystem fs;
  fs.CreateDB(path.c_str(), kLocale, 32);
  fs.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, "");
  // Meanwhile a folder with content took the name.
  std::filesystem::create_directory(path);
  // A file cannot be renamed over a folder, so the commit fails at its last step. The file inside
  // shows that the store did not clear the folder away to make room.
  WriteRaw("PLU.dat/inside.txt", "keep");
  EXPECT_EQ(ErrorOf([&] { fs.CommitDB(); }), CDaoException::kFileError);
  EXPECT_FALSE(fs.IsOpen());
  EXPECT_FALSE(fs.IsCreating());
  EXPECT_EQ(ReadRaw(Path("PLU.dat/inside.txt")), "keep");
  // The failed commit must also remove its own temporary file, so the folder that took the name is
  // the single entry left.
  EXPECT_EQ(Entries(), (std::set<std::string>{"PLU.dat"}));
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text.rfind(path + "\n\n", 0), 0u);
}

TEST_F(FileSystemTest, CreateWhereNoFileCanBeMadeTellsThePathAndTheSystemsTextAndMakesNothing)
{
  struct Case {
    const char* what;
    std::string path;
    int error;
  };
  WriteRaw("plain.txt", "a file, not a folder");
  std::vector<Case> cases = {
    {"missing folder", Path("no/such/folder/PLU.dat"), ENOENT},
    {"file in place of the folder", Path("plain.txt/PLU.dat"), ENOTDIR},
  };
  const std::string closed = Path("closed");
  if (geteuid() != 0) { // the permission bits do not stop root
    std::filesystem::create_directory(closed);
    ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
    cases.push_back({"folder without write permission", closed + "/PLU.dat", EACCES});
  }
  const auto entries = Entries();
  for (const Case& c : cases) {
    CFileSystem fs;
    // Caught here and not through ErrorOf, because the system's error number is checked besides
    // the store's own code.
    try {
      fs.CreateDB(c.path.c_str(), kLocale, 32);
      ADD_FAILURE() << c.what << ": created";
    } catch (const CDaoException& e) {
      EXPECT_EQ(e.GetErrorCode(), CDaoException::kFileError) << c.what;
      EXPECT_EQ(e.GetSystemError(), c.error) << c.what;
    }
    EXPECT_FALSE(fs.IsOpen()) << c.what;
    EXPECT_FALSE(fs.IsCreating()) << c.what;
    const auto calls = m_prompt.Calls();
    ASSERT_FALSE(calls.empty()) << c.what;
    // The whole message is known here: the path, a blank line and the system's text for the error
    // number.
    EXPECT_EQ(calls.back().text, c.path + "\n\n" + std::strerror(c.error)) << c.what;
    EXPECT_EQ(calls.back().flags, TZ_MB_OK) << c.what;
  }
  // One message for each case, so a failure is not reported twice on its way up.
  EXPECT_EQ(m_prompt.Calls().size(), cases.size());
  EXPECT_EQ(Entries(), entries);
  if (geteuid() != 0) {
    EXPECT_TRUE(std::filesystem::is_empty(closed));
  }
}

// A leftover is removed only if its name has the exact form for this target, its content is a data
// file or empty, it is not fresh, and no running save holds it. The files below each miss one of
// these conditions and must survive, beside three that meet them and must go.
TEST_F(FileSystemTest, NextSaveRemovesStaleTemporaryFilesOfItsTargetOnly)
{
  namespace fs = std::filesystem;
  const std::string path = Path("PLU.dat");
  // Returns the new name, so that the list of kept files can be built while the files are made.
  auto copyTo = [&](const std::string& from, const std::string& name) {
    fs::copy_file(from, Path(name));
    return name;
  };

  // What a save killed half-way leaves: its temporary file, taken from a live
  // save (nothing holds the copy), and a journal beside it as older saves
  // kept one on disk.
  const std::string killed = ".PLU.dat.0badf00d.tmp";
  {
    CFileSystem live;
    live.CreateDB(Path("live.dat").c_str(), kLocale, 32);
    CDaoTableDef table(&live);
    HostRowRecordset::CreateTable(table, "PLU Data", false);
    HostRowRecordset rs(&live);
    rs.Open(&table);
    rs.AddRow(7, {1, 2, 3});
    std::string temporary;
    // A temporary name is a dot, the target's name, a dot, eight characters and ".tmp". The prefix
    // and the length together pick it out without knowing the eight characters.
    for (const std::string& name : Entries())
      if (name.rfind(".live.dat.", 0) == 0 && name.size() == std::string(".live.dat.01234567.tmp").size())
        temporary = Path(name);
    ASSERT_FALSE(temporary.empty());
    // Copied while the save is still live, since the store removes its own file at the end of this
    // block. The copy carries the name of the other target, PLU.dat.
    copyTo(temporary, killed);
    WriteRaw(killed + "-journal", "a journal of a save that never finished");
  }
  const std::string empty = ".PLU.dat.0badf00e.tmp"; // killed before its first write
  WriteRaw(empty, "");

  SaveFile(Path("SYSTEM.dat"), 1);
  const std::string data = Path("SYSTEM.dat");
  WriteRaw(".PLU.dat.12345678.tmp", "named like ours, but not ours inside");
  // In order: wrong content, another target, capital hex digits, seven digits instead of eight,
  // something after ".tmp", no leading dot, and a different ending. Those copied from data are
  // real data files, so the name alone has to protect them.
  const std::vector<std::string> kept = {
    ".PLU.dat.12345678.tmp",
    copyTo(data, ".SYSTEM.dat.0badf00d.tmp"), // another target's
    copyTo(data, ".PLU.dat.0BADF00D.tmp"),
    copyTo(data, ".PLU.dat.0badf00.tmp"),
    copyTo(data, ".PLU.dat.0badf00d.tmp.bak"),
    copyTo(data, "PLU.dat.0badf00d.tmp"),
    copyTo(data, ".PLU.dat.0badf00d.tmp2"),
  };
  fs::create_directory(Path(".PLU.dat.87654321.tmp"));

  // A save of the same target that is still running: nothing written yet.
  CFileSystem running;
  // The running save's temporary name is not known beforehand, so it is found as the entry that
  // was not there before CreateDB.
  auto before = Entries();
  running.CreateDB(path.c_str(), kLocale, 32);
  std::string runningName;
  for (const std::string& name : Entries())
    if (!before.count(name))
      runningName = name;
  ASSERT_FALSE(runningName.empty());

  // Ageing the entries by an hour takes away the protection of being fresh. The running save's
  // file is aged too, so it can survive only because it is in use.
  for (const std::string& name : Entries())
    fs::last_write_time(Path(name), fs::file_time_type::clock::now() - std::chrono::hours(1));
  // Made a moment ago: it may belong to a save that has not locked it yet.
  const std::string young = copyTo(data, ".PLU.dat.0badf011.tmp");

  before = Entries();
  std::map<std::string, std::string> contents;
  for (const std::string& name : before)
    contents[name] = ReadRaw(Path(name));

  SaveFile(path, 2);
  EXPECT_EQ(ReadCommands(path), (std::vector<short>{2}));

  std::set<std::string> expected = before;
  // erase returns 1 only for a name that was present, which shows that the three files existed
  // before the save and did not vanish earlier.
  for (const std::string& gone : {killed, killed + "-journal", empty})
    EXPECT_EQ(expected.erase(gone), 1u) << gone;
  expected.insert("PLU.dat");
  EXPECT_EQ(Entries(), expected);
  for (const std::string& name : kept)
    EXPECT_TRUE(ReadRaw(Path(name)) == contents[name]) << name;
  EXPECT_TRUE(ReadRaw(Path(young)) == contents[young]);
  EXPECT_TRUE(fs::is_directory(Path(".PLU.dat.87654321.tmp")));

  // The running save was left alone and still completes.
  CDaoTableDef table(&running);
  HostRowRecordset::CreateTable(table, "PLU Data", false);
  HostRowRecordset rs(&running);
  rs.Open(&table);
  rs.AddRow(3, {4});
  // The running save commits last, so its row 3 replaces the file that SaveFile put there with row
  // 2.
  ASSERT_EQ(running.CommitDB(), 1);
  EXPECT_EQ(ReadCommands(path), (std::vector<short>{3}));
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(FileSystemTest, OpeningAFileThatIsNotADataFileChangesNothing)
{
  // The length of 7 keeps the zero in the middle and takes in the literal's closing zero: 02, P,
  // L, U, 00, 01, 00.
  const std::string path = WriteRaw("PLU.dat", std::string("\x02PLU\x00\x01", 7));
  CFileSystem fs;
  try {
    // Opened for writing, the harder case: the file must stay as it is although the store would be
    // allowed to change it.
    fs.OpenDB(path.c_str(), 0, 0, "");
    FAIL() << "opened";
  } catch (const CDaoException& e) {
    EXPECT_EQ(e.GetErrorCode(), CDaoException::kNotADataFile);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs.IsOpen());
  EXPECT_EQ(ReadRaw(path), std::string("\x02PLU\x00\x01", 7));
  EXPECT_EQ(Entries(), (std::set<std::string>{"PLU.dat"}));
}

TEST_F(FileSystemTest, FileOpenedReadOnlyTakesNoWrites)
{
  const std::string path = Path("PLU.dat");
  SaveFile(path, 1);
  const std::string before = ReadRaw(path);
  CFileSystem fs;
  fs.OpenDB(path.c_str(), 0, 1, "");
  CDaoTableDef table(&fs);
  table.Open("PLU Data");
  HostRowRecordset rs(&fs);
  rs.Open(&table);
  // The refusal comes at AddNew, before any field is filled, and not first at Update.
  EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), CDaoException::kReadOnly);
  EXPECT_EQ(ErrorOf([&] { fs.SetVersionDetails('P', "5.20", "x", 45, ""); }), CDaoException::kReadOnly);
  CDaoTableDef extra(&fs);
  // Create and CreateField only build the definition and go through on a read-only file; Append is
  // the step that would write it and must throw.
  extra.Create("Logo Data");
  extra.CreateField("Command", dbInteger, 2);
  EXPECT_THROW(extra.Append(), CDaoException);
  fs.Close();
  EXPECT_EQ(ReadRaw(path), before);
}

} // namespace
