/*
 * Loads text files into a shared store of lines and checks the functions that search and read
 * values in it by line index and position. A load does not clear the store, so text from earlier
 * can remain and each test first puts in what it reads. Failures meant for the user end up in
 * prompt.messages, while bad indexes, positions and values throw. The number reading and rounding
 * beneath these functions are checked by themselves at the end.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/FileLines.h"
#include "servicetool/core/LenientNumber.h"

#include <stdexcept>

using namespace sttest;
using namespace Module1;

class FileLinesLoad : public ServiceToolTest
{
protected:
  // Gives the number of lines read. 0 stands for an empty file as well as for a failed load, so
  // only prompt.messages tells the two apart.
  int16_t load(const QByteArray& content)
  {
    const QString path = inFolder(QStringLiteral("lines.txt"));
    writeFile(path, content);
    return readFileLines(path);
  }
};

TEST_F(FileLinesLoad, SplitsAtCrOrCrLfAndAppendsCrLf)
{
  EXPECT_EQ(load(""), 0);
  EXPECT_TRUE(prompt.messages.empty()) << "an empty file is no failure";

  ASSERT_EQ(load("first\r\nsecond\rthird"), 3);
  EXPECT_EQ(fileLine(0), QStringLiteral("first\r\n"));
  EXPECT_EQ(fileLine(1), QStringLiteral("second\r\n"));
  EXPECT_EQ(fileLine(2), QStringLiteral("third\r\n")) << "a last line without a break is a line";

  ASSERT_EQ(load("a\nb\nc\n"), 1) << "a lone LF does not end a line";
  EXPECT_EQ(fileLine(0), QStringLiteral("a\nb\nc\n\r\n"));

  ASSERT_EQ(load("x\r\n\r\n"), 2);
  EXPECT_EQ(fileLine(1), QStringLiteral("\r\n"));
  EXPECT_EQ(fileLine(2), QStringLiteral("third\r\n")) << "lines past the load keep an earlier load's text";
}

TEST_F(FileLinesLoad, HoldsAtMost8001Lines)
{
  QByteArray full;
  // maxLineIndex is itself a valid index, hence the <=: indexes 0 to 8000 make 8001 lines.
  for (int i = 0; i <= maxLineIndex; ++i)
    full += "line " + QByteArray::number(i) + "\r\n";
  ASSERT_EQ(load(full), 8001);
  EXPECT_EQ(fileLine(8000), QStringLiteral("line 8000\r\n"));
  EXPECT_TRUE(prompt.messages.empty());

  // One line too many fails the whole load: the result is 0, not the 8001 lines that would fit.
  EXPECT_EQ(load(full + "one more\r\n"), 0);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Error:  9: Subscript out of range"));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error"));
}

TEST_F(FileLinesLoad, MissingFileOrFolderIsReported)
{
  const QString path = inFolder(QStringLiteral("no/such/file.cfg"));
  EXPECT_EQ(readFileLines(path), 0);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Cannot find file ") + path);

  EXPECT_EQ(readFileLines(folder.path()), 0) << "a folder is not a file";
  EXPECT_EQ(prompt.messages.size(), 2u);
}

class FileLinesTokens : public ServiceToolTest
{
protected:
  int put(const QString& line)
  {
    fileLine(0) = line + QStringLiteral("\r\n");
    return 0;
  }
};

TEST_F(FileLinesTokens, FindSkipAndReadAlongALine)
{
  for (const char* text : {"delay( 500)", "DELAY( 500)"}) {
    const int n = put(QString::fromLatin1(text));
    const int16_t p = findInLine(n, 1, QStringLiteral("delay("));
    // Positions count from 1, and a search gives the one just after the match: "delay(" fills 1 to
    // 6, so the result is 7. A blank is there, the number starts at 8, and reading stops at the
    // bracket.
    EXPECT_EQ(p, 7) << text;
    EXPECT_EQ(skipSpaces(n, p), 8);
    EXPECT_EQ(readLongAt(n, skipSpaces(n, p)), 500);
  }
  const int n = put(QStringLiteral("abc"));
  EXPECT_EQ(findInLine(n, 1, QStringLiteral("x")), -1);
  EXPECT_EQ(findInLine(n, 2, QStringLiteral("a")), -1) << "search starts at start";
  EXPECT_EQ(skipSpaces(n, 4), 4) << "the stored CR stops the skip";
  EXPECT_EQ(skipSpaces(n, 50), 50) << "past the end nothing is skipped";
}

TEST_F(FileLinesTokens, NumberAfterEquals)
{
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The result -1 is
  // ambiguous: it means a missing "=" as well as a written -1.
  const struct
  {
    const char* line;
    int expected;
  } cases[] = {{"VERSION = 3", 3}, {"x=2.5", 2}, {"x=3.5", 4}, {"no equals here", -1},
               {"x = -1", -1},     {"x=", 0},    {"x = &H1F", 31}};
  for (const auto& c : cases) {
    const int n = put(QString::fromLatin1(c.line));
    EXPECT_EQ(getLineNumberValue(n), c.expected) << c.line;
  }
  EXPECT_TRUE(prompt.messages.empty()) << "a line without \"=\" gives -1 without a message";
  // Above 32767, the most a 16-bit result can hold.
  put(QStringLiteral("x = 40000"));
  EXPECT_THROW(getLineNumberValue(0), std::overflow_error);
}

TEST_F(FileLinesTokens, TextAfterEquals)
{
  int n = put(QStringLiteral("MACHINE = x"));
  // Without the quotes option the value runs to the end of the stored line, so it keeps the CR LF.
  EXPECT_EQ(getLineStringValue(n, false), QStringLiteral("x\r\n"));
  n = put(QStringLiteral("TITLE = \"Scale type\" rest"));
  EXPECT_EQ(getLineStringValue(n, true), QStringLiteral("Scale type"));

  fileLine(5) = QStringLiteral("no value\r\n");
  EXPECT_EQ(getLineStringValue(5, false), QString());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral(" =  is required ? in line 5"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error"));
}

TEST(FileLinesQuotes, TextBetweenTheFirstTwoQuotes)
{
  EXPECT_EQ(stripQuotes(QStringLiteral("\"\"")), QString());
  EXPECT_EQ(stripQuotes(QStringLiteral("a \"one\" b \"two\"")), QStringLiteral("one"));
  EXPECT_THROW(stripQuotes(QStringLiteral("only \" one")), std::invalid_argument);
  EXPECT_THROW(stripQuotes(QStringLiteral("none")), std::invalid_argument);
}

TEST_F(FileLinesTokens, ValueOfPairs)
{
  for (const char* text : {"SELECTED = 1 OF 4", "SELECTED = 1 of 4", "SELECTED=1 Of4"}) {
    put(QString::fromLatin1(text));
    EXPECT_EQ(readValueOfPair(0), std::make_pair(uint8_t(1), uint8_t(4))) << text;
  }
  put(QStringLiteral("SELECTED 1 OF 4"));
  EXPECT_THROW(readValueOfPair(0), std::overflow_error) << "no \"=\": -1 is no byte";
  put(QStringLiteral("SELECTED = 1 AND 4"));
  EXPECT_THROW(readValueOfPair(0), std::invalid_argument) << "no \"OF\"";
  put(QStringLiteral("SELECTED = 1 OF 300"));
  EXPECT_THROW(readValueOfPair(0), std::overflow_error);
}

// Line indexes start at 0 but positions at 1, so position 0 is refused just like the -1 of a
// failed search.
TEST(FileLinesBounds, IndexesAndPositionsAreChecked)
{
  EXPECT_THROW(fileLine(-1), std::out_of_range);
  EXPECT_THROW(fileLine(maxLineIndex + 1), std::out_of_range);
  EXPECT_THROW(findInLine(0, 0, QStringLiteral("x")), std::invalid_argument);
  EXPECT_THROW(skipSpaces(0, -1), std::invalid_argument) << "a failed search passed on";
  EXPECT_THROW(readLongAt(0, -1), std::invalid_argument);
  EXPECT_THROW(readDoubleAt(0, 0), std::invalid_argument);
}

TEST(LenientNumber, ReadsAsMuchOfANumberAsThereIs)
{
  // Blanks, tabs and line breaks are passed over even between digits, so "12 34" is 1234, while a
  // comma ends the number. D works as an exponent sign like E, and an exponent without digits is
  // ignored. &hFFFF is read as a signed 16-bit value, hence -1.
  const struct
  {
    const char* text;
    double expected;
  } cases[] = {{"500)", 500},       {"  12 34", 1234},   {"\t-1.5e2x", -150}, {"1,5", 1},
               {"abc", 0},          {"", 0},             {"&H10", 16},        {"&hFFFF", -1},
               {"&O17", 15},        {"&X1", 0},          {"2D3", 2000},       {"7e", 7},
               {".5", 0.5},         {"+3\r\n", 3},       {"1\n2", 12}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(readLenientNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(LenientNumber, IntegersRoundHalvesToEven)
{
  EXPECT_EQ(toInt16(2.5), 2);
  EXPECT_EQ(toInt16(3.5), 4);
  EXPECT_EQ(toInt16(-2.5), -2);
  // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 goes to the
  // even 32768 and overflows.
  EXPECT_EQ(toInt16(32767.4), 32767);
  EXPECT_THROW(toInt16(32767.5), std::overflow_error);
  EXPECT_THROW(toInt32(3e9), std::overflow_error);
  EXPECT_EQ(toByte(255), 255);
  EXPECT_THROW(toByte(-1), std::overflow_error);
}
