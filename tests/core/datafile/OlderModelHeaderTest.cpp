// Recognition of the older lines' block data files by their short headers
// (24 characters JR5573, 29 JR8845), beside the 55-character one.
#include "core/datafile/FileStart.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/datafile/OlderModelHeader.h"
#include "tests/support/DataFileTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The result is 24 characters long with the defaults: mark and letter take 2, the name field 14,
// the date 8. Nothing checks the arguments, so a date of another length gives a header of another
// length. A NUL letter is kept, since a char is appended, not a C string.
std::string JR5573Header(char letter = 'P', const char* product = "Veldra JR5573", const char* date = "07032024")
{
  std::string header = std::string("\x60") + letter;
  std::string name(product);
  // Pads with NULs or cuts to 14. The default name has 13 characters, which leaves exactly one
  // NUL, at index 15, and the tests below cut the header around that place.
  name.resize(14, '\0');
  return header + name + date;
}

// Same start as the shorter header, then 12 digits of date and time and one version character: 2 +
// 14 + 12 + 1 = 29.
std::string JR8845Header(char letter = 'P', const char* product = "Veldra JR8845",
                         const char* dateTime = "070320240905", char version = '2')
{
  std::string header = std::string("\x60") + letter;
  std::string name(product);
  name.resize(14, '\0');
  return header + name + dateTime + version;
}

// A file around the header as it stands in the file (escapes already made):
// one block, closed.
std::string FileBytes(const std::string& headerInFile)
{
  // The literals stay apart because a hex escape takes in the hex digits that follow it: "\x0280"
  // would be one character too large for a char.
  std::string body = headerInFile + "\x02" + "80" + "000042";
  body += '\x03';
  // XOR over the header, the block and the closing 0x03; the leading 0x01 is left out.
  char check = 0;
  for (char c : body)
    check = static_cast<char>(check ^ c);
  return "\x01" + body + check;
}

struct Read {
  bool ok;
  BLOCKFILEHEADER header;
};

// ReadBlockFileHeader on exactly the file's bytes (a read past them trips the
// address sanitizer).
Read ReadHeader(const std::string& bytes)
{
  // A std::string keeps a NUL behind its last character, which would hide a read one past the end.
  // The vector ends with the last byte.
  const std::vector<BYTE> exact(bytes.begin(), bytes.end());
  Read r{false, {}};
  r.ok = ReadBlockFileHeader(exact.data(), exact.size(), r.header);
  return r;
}

} // namespace

TEST(OlderModelHeader, HeadersOfTheirLineAreRecognised)
{
  // The last case moves the letter, the date, the time and the version digit away from the
  // defaults.
  const struct {
    const char* name;
    std::string header;
    int scaleType;
    char kind;
  } cases[] = {
    {"JR5573 PLU", JR5573Header('P'), 3, 'P'},
    {"JR5573 system", JR5573Header('S'), 3, 'S'},
    {"JR8845 PLU", JR8845Header('P'), 4, 'P'},
    {"JR8845 formats, version 9", JR8845Header('F', "Veldra JR8845", "311219992359", '9'), 4, 'F'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadHeader(FileBytes(c.header));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.header.scaleType, c.scaleType);
    EXPECT_EQ(r.header.dataKind, c.kind);
    // The version text stays empty even for JR8845, whose header carries a version digit.
    EXPECT_EQ(r.header.versionText, "");
  }
}

TEST(OlderModelHeader, EscapedBytesCountOnceUndone)
{
  // Any header byte may travel as DLE and two nibble characters: here the
  // padding NUL and the first date digit, 28 characters for 24 bytes.
  const std::string header = JR5573Header();
  // The first part stops before the NUL at index 15 and the last resumes behind the '0' at index
  // 16, so the file holds 15 + 3 + 3 + 7 characters.
  const std::string inFile = header.substr(0, 15) + "\x10" "00" "\x10" "30" + header.substr(17);
  const Read r = ReadHeader(FileBytes(inFile));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.header.scaleType, 3);

  // Two escaped bytes in place of one make 25 bytes: no layout has them.
  const std::string header25 = header.substr(0, 15) + "\x10" "00" "\x10" "00" + header.substr(16);
  EXPECT_FALSE(ReadHeader(FileBytes(header25)).ok);
}

TEST(OlderModelHeader, HeadersThatDoNotFitAreRejected)
{
  std::string badMark = JR8845Header();
  // Only the mark differs; the length and the other fields stay right.
  badMark[0] = '\x61';
  std::string unterminatedName = JR5573Header();
  // The 14 characters fill the name field and the length stays 24, so the missing NUL is the one
  // thing wrong.
  unterminatedName.replace(2, 14, "Veldra JR5573X");
  // Where a field is wrong the length is kept, so that the length cannot be the cause of the
  // refusal: "07-03-24" still has 8 characters and "0703202409:5" still 12. The ':' is the
  // character right after '9', just outside the digits.
  const struct {
    const char* name;
    std::string headerInFile;
  } cases[] = {
    {"JR8845 product in 24", JR5573Header('P', "Veldra JR8845")},
    {"JR5573 product in 29", JR8845Header('P', "Veldra JR5573")},
    {"Q-series product in 24", JR5573Header('P', "Veldra Q")},
    {"unknown product", JR8845Header('P', "Weigh-O-Matic")},
    {"name without its NUL", unterminatedName},
    {"bad mark", badMark},
    {"unknown letter", JR5573Header('X')},
    {"letter NUL", JR5573Header('\0')},
    {"date not digits", JR5573Header('P', "Veldra JR5573", "07-03-24")},
    {"time not digits", JR8845Header('P', "Veldra JR8845", "0703202409:5")},
    {"version not a digit", JR8845Header('P', "Veldra JR8845", "070320240905", 'v')},
    {"23 characters", JR5573Header().substr(0, 23)},
    {"25 characters", JR5573Header() + "0"},
    {"28 characters", JR8845Header().substr(0, 28)},
    {"30 characters", JR8845Header() + "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // FileBytes computes the check over the altered header, so the frame itself is right and the
    // header alone causes the refusal.
    EXPECT_FALSE(ReadHeader(FileBytes(c.headerInFile)).ok);
  }
  // A header that the file ends in, without its STX.
  EXPECT_FALSE(ReadHeader("\x01" + JR8845Header()).ok);
  // Frame characters inside the header.
  std::string withEtb = JR5573Header();
  // Index 20 lies within the date, which runs from 16 to 23.
  withEtb[20] = '\x17';
  EXPECT_FALSE(ReadHeader(FileBytes(withEtb)).ok);
}

TEST(OlderModelHeader, ReadsTheLayoutWithoutAFile)
{
  const std::string header = JR8845Header('L');
  const std::vector<BYTE> exact(header.begin(), header.end());
  BLOCKFILEHEADER out;
  // This takes the 29 header bytes alone, with their escapes undone and no 0x01 or 0x02 around
  // them.
  ASSERT_TRUE(ReadOlderModelHeader(exact.data(), exact.size(), out));
  EXPECT_EQ(out.scaleType, 4);
  EXPECT_EQ(out.dataKind, 'L');
  // Untouched when rejected.
  BLOCKFILEHEADER untouched;
  EXPECT_FALSE(ReadOlderModelHeader(exact.data(), exact.size() - 1, untouched));
  // Nothing here sets the -1: it is what a new BLOCKFILEHEADER holds.
  EXPECT_EQ(untouched.scaleType, -1);
  // The length is a right one, so the null pointer itself has to be noticed.
  EXPECT_FALSE(ReadOlderModelHeader(nullptr, 29, untouched));
}

class OlderModelFiles : public tztest::DataFileTest {};

TEST_F(OlderModelFiles, VersionIndexOfTheOlderModels)
{
  // A null list of allowed letters lets the letter through. A letter outside the list gives an
  // error, yet kind and scale type are still filled in.
  const struct {
    const char* name;
    std::string header;
    const char* allowed;
    int index;
    char kind;
    int scaleType;
  } cases[] = {
    {"JR5573", JR5573Header('P'), nullptr, kOlderModelVersionIndex, 'P', 3},
    {"JR8845", JR8845Header('F'), "FP", kOlderModelVersionIndex, 'F', 4},
    {"JR8845 letter not allowed", JR8845Header('S'), "FP", DCUERR_UNSUPPORTED_FILETYPE, 'S', 4},
    {"JR8845 product in 24", JR5573Header('P', "Veldra JR8845"), nullptr, DCUERR_NOT_VALID_FILE, '?', -77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteRaw(std::string(c.name) + ".dat", FileBytes(c.header));
    // Start values that no recognised header gives, so the last case shows that both outputs stay
    // untouched when the file is not valid.
    char kind = '?';
    int scaleType = -77;
    EXPECT_EQ(GetFileVersionIndex(path, c.allowed, &kind, &scaleType), c.index);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(scaleType, c.scaleType);
  }
}
