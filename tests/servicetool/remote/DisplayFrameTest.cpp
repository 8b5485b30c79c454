/*
 * Checks how a raw display frame is turned into the texts and lamps of the display, and when a
 * changed alpha line may replace the one shown. The decoding tests fill a FrameFields, let
 * remotetest::displayFrame build the frame from it, and compare the decoded fields or expect a
 * ServiceToolError. The alpha test hands texts and clock values straight to decideAlphaUpdate, so
 * it never waits for real time. The tests share no state.
 */
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/remote/DisplayFrame.h"
#include "tests/servicetool/remote/RemoteReplies.h"

#include <gtest/gtest.h>

namespace
{
using remotetest::FrameFields;

// One frame and the four texts it must decode to, with the decimal points in place.
struct DfNumberCase
{
  const char* what;
  FrameFields fields;
  const char* weight;
  const char* unitPrice;
  const char* totalPrice;
  const char* tare;
};

// Sets only the number fields; the alpha line and the lamps keep the defaults of FrameFields. The
// four characters of decimals belong to weight, unit price, total price and tare, in that order.
FrameFields dfFields(QByteArray weight, QByteArray unit, QByteArray total, QByteArray tare, QByteArray decimals)
{
  FrameFields f;
  f.weight = weight;
  f.unitPrice = unit;
  f.totalPrice = total;
  f.tare = tare;
  f.decimals = decimals;
  return f;
}
} // namespace

TEST(DisplayFrameDecode, FieldsTakeTheirDecimalPoints)
{
  // The weight loses its last digit only when it has decimals: "0012345" with 3 becomes "001234"
  // and then "001.234", but with 0 it stays whole. The other fields keep all their digits, so
  // "00001299" with 2 gives "000012.99".
  const DfNumberCase cases[] = {
    {"weight 3 decimals drop its last digit", dfFields("0012345", "00001299", "00000000", "000150", "3222"),
     "001.234", "000012.99", "000000.00", "0001.50"},
    {"no decimals: the fields as they stand", dfFields("0012345", "00001299", "12345678", "000150", "0000"),
     "0012345", "00001299", "12345678", "000150"},
    {"spaces kept", dfFields("   1 5 ", "     299", "    1234", "   150", "1113"), "   1 .5", "     29.9",
     "    123.4", "   .150"},
    {"decimals as wide as the field", dfFields("1234567", "12345678", "12345678", "123456", "6886"), ".123456",
     ".12345678", ".12345678", ".123456"},
  };
  for (const DfNumberCase& c : cases)
  {
    const DisplayFrameFields f = decodeDisplayFrameFields(remotetest::displayFrame(c.fields));
    EXPECT_EQ(f.weight, QLatin1String(c.weight)) << c.what;
    EXPECT_EQ(f.unitPrice, QLatin1String(c.unitPrice)) << c.what;
    EXPECT_EQ(f.totalPrice, QLatin1String(c.totalPrice)) << c.what;
    EXPECT_EQ(f.tare, QLatin1String(c.tare)) << c.what;
  }
}

TEST(DisplayFrameDecode, AlphaLineAndLeds)
{
  FrameFields fields;
  fields.alpha = "A\nB\rC  ::&    xy";
  fields.leds = "1 00000100000000X";
  const DisplayFrameFields f = decodeDisplayFrameFields(remotetest::displayFrame(fields));
  // A line feed arrives as U+001A and a carriage return as U+001D; the other characters pass
  // unchanged.
  EXPECT_EQ(f.alpha, QString::fromUtf16(u"A\u001aB\u001dC  ::&    xy"));
  // The flags are also handed on as they came, with the space and the X. The first one is the tare
  // lamp and the second the zero lamp.
  EXPECT_EQ(f.ledFlags, QByteArray("1 00000100000000X"));
  EXPECT_TRUE(f.tareLed);
  EXPECT_FALSE(f.zeroLed) << "a space is off";
  EXPECT_TRUE(f.fixLed);

  fields.leds = "01000000000000000";
  const DisplayFrameFields g = decodeDisplayFrameFields(remotetest::displayFrame(fields));
  EXPECT_FALSE(g.tareLed);
  EXPECT_TRUE(g.zeroLed);
  EXPECT_FALSE(g.fixLed);
}

TEST(DisplayFrameDecode, UnreadableFramesFail)
{
  // Each of the first five frames has one wrong decimals character. The highest counts that decode
  // are 6, 8, 8 and 6; the weight stops at 6 although it has 7 places, because its last digit is
  // dropped.
  const std::pair<const char*, QByteArray> cases[] = {
    {"weight decimals not a digit", remotetest::displayFrame(dfFields("0000000", "00000000", "00000000", "000000", "x000"))},
    {"weight decimals 7 leave no digits", remotetest::displayFrame(dfFields("0000000", "00000000", "00000000", "000000", "7000"))},
    {"unit price decimals not a digit", remotetest::displayFrame(dfFields("0000000", "00000000", "00000000", "000000", "0 00"))},
    {"tare decimals beyond its 6 places", remotetest::displayFrame(dfFields("0000000", "00000000", "00000000", "000000", "0007"))},
    {"total price decimals beyond 8", remotetest::displayFrame(dfFields("0000000", "00000000", "00000000", "000000", "0090"))},
    {"a frame cut before its LED flags", remotetest::displayFrame().left(70)},
  };
  for (const auto& [what, frame] : cases)
    EXPECT_THROW(decodeDisplayFrameFields(frame), ServiceToolError) << what;
}

TEST(DisplayFrameAlpha, SingleChangesWaitATenthLargerOnesShowAtOnce)
{
  // Times are in seconds. The field after is the update time that must come back: now if the text
  // is replaced or the clock has restarted, otherwise the old time.
  struct Case
  {
    const char* what;
    const char* newText;
    const char* caption;
    double updateTime;
    double now;
    bool replace;
    double after;
  };
  // Differences are counted over the places of the new text. "ABCDEF" against "ABCD" has two and
  // shows at once, "ABCDE" has one and waits. "ABC" against "ABCD" has none, yet the texts are
  // unequal, so it shows once the tenth of a second is over. When now is below the update time, as
  // 0.05 after 86399.9, the old text stays and the wait is counted from 0.05.
  const Case cases[] = {
    {"two differences show at once", "ABCD", "AXCY", 100.0, 100.01, true, 100.01},
    {"one difference too soon keeps the old", "ABCD", "ABCX", 100.0, 100.05, false, 100.0},
    {"one difference after 0.1 s shows", "ABCD", "ABCX", 100.0, 100.2, true, 100.2},
    {"the same text changes nothing", "ABCD", "ABCD", 100.0, 200.0, false, 100.0},
    {"a longer text counts missing places", "ABCDEF", "ABCD", 100.0, 100.01, true, 100.01},
    {"one place beyond a shorter caption waits", "ABCDE", "ABCD", 100.0, 100.05, false, 100.0},
    {"past midnight the clock starts again", "ABCD", "ABCX", 86399.9, 0.05, false, 0.05},
    {"shorter new text differs only exactly", "ABC", "ABCD", 100.0, 100.5, true, 100.5},
  };
  for (const Case& c : cases)
  {
    const AlphaDecision d = decideAlphaUpdate(QString::fromLatin1(c.newText), QString::fromLatin1(c.caption),
                                              c.updateTime, c.now);
    EXPECT_EQ(d.replace, c.replace) << c.what;
    EXPECT_DOUBLE_EQ(d.updateTime, c.after) << c.what;
  }
}
