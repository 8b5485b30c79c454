// The editor's text model: wrapping, limits, effect accounting, font changes
// and loading and reading in both directions.
#include "controls/textedit/AEditLines.h"
#include "core/text/AEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Token(const char* name) { return std::string("\x11") + name + "\x12"; }

void Type(CAEditLines& lines, const std::string& text)
{
  for (const char c : text)
    ASSERT_TRUE(lines.Insert(static_cast<BYTE>(c)));
}

TEST(AEditLines, WrapsFullLinesIntoTheNext)
{
  CAEditLines lines(10, false);
  Type(lines, "123456789");
  EXPECT_EQ(lines.LineCount(), 1);
  Type(lines, "A");
  EXPECT_EQ(lines.LineCount(), 2);
  EXPECT_EQ(lines.CaretLine(), 1);
  EXPECT_EQ(lines.CaretColumn(), 2);
  EXPECT_EQ(lines.LineCells(1), std::string("\xFF" "A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF") + '\0');

  // Inserting into line 1 of three pushes the last character of each line on.
  CAEditLines three(4, false);
  Type(three, "abcdefghi");
  three.SetCaretIndex(0);
  ASSERT_TRUE(three.Insert('X'));
  EXPECT_EQ(three.LineCount(), 4);
  EXPECT_EQ(three.LineCells(0).substr(1, 3), "Xab");
  EXPECT_EQ(three.LineCells(1).substr(1, 3), "cde");
  EXPECT_EQ(three.LineCells(3).substr(1, 1), "i");

  // A line feed is an ordinary character of the stream.
  CAEditLines feed(10, false);
  Type(feed, "ab\ncd");
  EXPECT_EQ(feed.LineCount(), 1);
}

TEST(AEditLines, LimitCountsStoredLength)
{
  struct Case {
    int counted;
    BYTE effect;
    bool accepted;
  };
  const Case cases[] = {{13, 0x15, false}, {13, 0x13, true}, {14, 0x13, false}, {19, 'x', true}, {20, 'x', false}};
  for (const Case& c : cases) {
    CAEditLines lines(40, false);
    lines.SetLimitText(20);
    Type(lines, std::string(static_cast<std::size_t>(c.counted), 'a'));
    EXPECT_EQ(lines.Insert(c.effect), c.accepted) << c.counted << " " << int(c.effect);
    EXPECT_LE(lines.GetTextLength(), 20u);
  }
  CAEditLines lines(40, false);
  lines.SetLimitText(20);
  Type(lines, std::string(13, 'a'));
  ASSERT_TRUE(lines.Insert(0x13));
  EXPECT_EQ(lines.GetTextLength(), 20u);
}

TEST(AEditLines, LoadAndReadKeepTheStoredForm)
{
  CAEditLines lines(10, false);
  const std::string stored = "A" + Token("INVERSE") + "B";
  lines.SetWindowTextA(stored);
  EXPECT_EQ(lines.Stream(), std::string("A\x15" "B"));
  EXPECT_EQ(lines.GetTextLength(), 11u);
  EXPECT_EQ(lines.GetWindowTextA(), stored);
  EXPECT_EQ(lines.CaretIndex(), 3);

  lines.SetWindowTextA(std::string(250, 'z'));
  EXPECT_EQ(lines.GetWindowTextA(), std::string(200, 'z'));
}

// Loading stops where the stored form would pass the limit, not where the
// editing form does, so a text read back always fits its field.
TEST(AEditLines, LoadingNeverPassesTheStoredLimit)
{
  CAEditLines lines(40, false);
  lines.SetLimitText(10);
  lines.SetWindowTextA("ABCDEFGH" + Token("INVERSE") + "IJ");
  EXPECT_EQ(lines.GetWindowTextA(), "ABCDEFGH");
  EXPECT_LE(lines.GetTextLength(), 10u);

  lines.SetLimitText(18);
  lines.SetWindowTextA("ABCDEFGH" + Token("INVERSE") + "IJ");
  EXPECT_EQ(lines.GetWindowTextA(), "ABCDEFGH" + Token("INVERSE") + "I");
  EXPECT_EQ(lines.GetTextLength(), 18u);
}

TEST(AEditLines, DeletingKeepsFontChangesAndCountsWhole)
{
  CAEditLines lines(10, false);
  lines.SetWindowTextA("a\x1B" "Bc" + Token("HINDI"));
  ASSERT_EQ(lines.GetTextLength(), 5u + 6u);
  ASSERT_TRUE(lines.DeleteAt(2)); // the font character takes its escape along
  EXPECT_EQ(lines.Stream(), std::string("ac\x13"));
  ASSERT_TRUE(lines.DeleteAt(2));
  EXPECT_EQ(lines.GetTextLength(), 2u);
  lines.SetWindowTextA("a\x1B" "Bc");
  ASSERT_TRUE(lines.DeleteAt(1)); // the escape takes its character along
  EXPECT_EQ(lines.Stream(), "ac");
  EXPECT_FALSE(lines.DeleteAt(2));
  ASSERT_TRUE(lines.DeleteAt(0));
  ASSERT_TRUE(lines.DeleteAt(0));
  EXPECT_EQ(lines.GetTextLength(), 0u);
  EXPECT_EQ(lines.CaretIndex(), 0);
}

TEST(AEditLines, RightToLeftLinesFillFromTheRight)
{
  CAEditLines lines(5, true);
  EXPECT_EQ(lines.CaretColumn(), 4);
  const std::string logical = "\x66\x67\x68\x69\x6A\x6B"; // six Arabic letters in reading order
  lines.SetWindowTextA(logical);
  EXPECT_EQ(lines.LineCount(), 2);
  // The first letters read stand at the right end of the first line.
  EXPECT_EQ(lines.LineCells(0), std::string("\xFF\x69\x68\x67\x66") + '\0');
  EXPECT_EQ(lines.LineCells(1), std::string("\xFF\xFF\xFF\x6B\x6A") + '\0');
  EXPECT_EQ(lines.GetWindowTextA(), logical);
}

// Places between the lines, font changes as units in both directions, and
// selections that never split a font change.
TEST(AEditLines, NavigationAndSelection)
{
  CAEditLines lines(6, false); // five characters a line
  lines.SetWindowTextA("abcd\x1B" "Cxyz");
  EXPECT_EQ(lines.CaretLine(), 1);
  EXPECT_EQ(lines.CaretColumn(), 5);
  EXPECT_TRUE(lines.IsFontChangeAt(4)) << "split over two lines";
  EXPECT_EQ(lines.StepIndex(6, -1), 4);
  EXPECT_EQ(lines.StepIndex(4, 1), 6);
  // A click between the escape and its character lands before the escape.
  EXPECT_EQ(lines.IndexAt(1, 1), 4);
  bool atEnd = false;
  EXPECT_EQ(lines.IndexAt(9, 0, &atEnd), 4);
  EXPECT_FALSE(atEnd);
  lines.SetWindowTextA("abcdefg");
  EXPECT_EQ(lines.IndexAt(9, 0, &atEnd), 5);
  EXPECT_TRUE(atEnd);
  lines.SetCaretIndex(5, atEnd);
  EXPECT_EQ(lines.CaretLine(), 0);
  EXPECT_EQ(lines.CaretColumn(), 6);
  lines.SetCaretIndex(5);
  EXPECT_EQ(lines.CaretLine(), 1);
  EXPECT_EQ(lines.CaretColumn(), 1);

  lines.SetWindowTextA("ab\x1B" "Ccd");
  lines.SetSelection(1, 3); // ends between the escape and its character
  EXPECT_EQ(lines.SelectedText(), "b\x1B" "C");
  ASSERT_TRUE(lines.DeleteSelection());
  EXPECT_EQ(lines.Stream(), "acd");
  EXPECT_EQ(lines.CaretIndex(), 1);
  EXPECT_FALSE(lines.HasSelection());

  // Right to left the stream holds a font change as its character, then ESC.
  CAEditLines rtl(8, true);
  rtl.SetWindowTextA(std::string("\x66\x1B" "B\x67"));
  EXPECT_EQ(rtl.Stream(), std::string("\x66" "B\x1B\x67"));
  EXPECT_TRUE(rtl.IsFontChangeAt(1));
  EXPECT_FALSE(rtl.IsFontChangeAt(2));
  ASSERT_TRUE(rtl.DeleteAt(2));
  EXPECT_EQ(rtl.Stream(), std::string("\x66\x67"));
  rtl.SetWindowTextA(std::string("\x66\x67\x68"));
  rtl.SetSelection(0, 2);
  EXPECT_EQ(rtl.SelectedText(), std::string("\x67\x66")) << "visual order";
  // Digits and font changes make one run for the number typed in Arabic.
  CAEditLines run(12, false);
  run.SetWindowTextA(std::string("\x66") + "1\x1B" "B2" + "\x67");
  EXPECT_EQ(run.NumberRunEnd(1), 5);
}

} // namespace
