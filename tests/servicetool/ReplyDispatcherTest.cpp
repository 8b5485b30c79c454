/*
 * Feeds a ReplyDispatcher the bytes a scale would send and checks what comes out at its ends: the
 * hooks called, the connection state, the message window and the error report. Bytes that may
 * still grow into a reply are held between calls to Feed, and LineQuiet or LongQuiet decides what
 * becomes of them. The first tests take replies one at a time, later ones cut, join or damage
 * them. SplitStream then runs one long stream through the possible two-part cuts and demands the
 * same outcome. The last tests cover the boot enquiry, the limit on held bytes and hooks that
 * throw.
 */
#include "servicetool/core/ReplyDispatcher.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "tests/servicetool/RecordingReplyHandlers.h"
#include "tests/servicetool/RecordingServiceToolSink.h"
#include "tests/servicetool/ScaleReplies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using namespace scalereply;

namespace
{
// One dispatcher with its own state, hooks and sink.
struct Receiver
{
  ScaleConnectionState state;
  RecordingReplyHandlers handlers;
  RecordingServiceToolSink sink;
  // Works on the three members above, so it is declared last: they are built before it and
  // destroyed after it.
  ReplyDispatcher dispatcher{state, handlers, sink};

  // Returns the receiver so that arrivals and quiet lines can be chained in the order they happen.
  Receiver& Feed(const QByteArray& bytes)
  {
    dispatcher.Feed(bytes);
    return *this;
  }
  // Stands for the short quiet time; tests that need the longer one call LongQuiet on the
  // dispatcher.
  Receiver& Quiet()
  {
    dispatcher.LineQuiet();
    return *this;
  }
};

TEST(ReplyDispatcher, EachReplyTakesItsAction)
{
  struct Case
  {
    QByteArray reply;
    std::vector<std::string> events;
  };
  // The _bytes literals keep their NUL bytes, which end the date and CPU replies here; a plain C
  // string would stop at the first one. Numbers in the events are reply sizes in bytes.
  const Case cases[] = {
    {":WIDEEXE:", {"exe 1"}},
    {":NARROWEXE:", {"exe 0"}},
    {":LKAPPEXE:", {"exe 2"}},
    {":TFTP_STATUS_OK:", {"tftp-ok"}},
    {":TFTP_STATUS_ERROR:", {"tftp-error"}},
    {":COMPILED_DATE:01.02.2009\0"_bytes, {"compiled-date"}},
    {DisplayFrame(), {"display 85"}},
    {Config('7', 'B'), {"config 85"}},
    {":CPU:08:03\0"_bytes, {"cpu"}},
    {DisplayHeader(3584), {"dspbmp-header 89"}},
    {LabelHeader(1680, 30), {"label-header 24"}},
    {ReceiptHeader(56, 1, false), {"receipt-header 26"}},
  };
  for (const Case& c : cases)
  {
    Receiver r;
    // Some replies, such as a CPU reply that firmware texts may follow, are handed on only once
    // the line is quiet.
    r.Feed(c.reply).Quiet();
    EXPECT_EQ(r.handlers.events, c.events) << c.reply.toStdString();
    EXPECT_EQ(r.sink.messageWindow, QString()) << c.reply.toStdString();
    EXPECT_TRUE(r.state.replyArrived);
  }
}

TEST(ReplyDispatcher, StoresWhatTheRepliesSay)
{
  Receiver r;
  // Two program kinds arrive and the later one wins: LKAPPEXE sets 2, then WIDEEXE sets 1. The
  // layout characters are read as hexadecimal digits, so 'B' becomes 11. The date reply is 15
  // characters of verb, 10 of date and one more, here the X.
  r.Feed(QByteArray(":LKAPPEXE:" + Config('7', 'B') + ":COMPILED_DATE:01.02.2009X:WIDEEXE:"));
  EXPECT_EQ(r.state.exeMode, 1);
  EXPECT_EQ(r.state.compiledDate, "01.02.2009");
  EXPECT_EQ(r.state.salesLayout, 7);
  EXPECT_EQ(r.state.managerLayout, 11);
  EXPECT_TRUE(r.state.configReceived);
  EXPECT_FALSE(r.state.awaitingConfig);
  // The 26th character of the date reply belongs to it, not to the message window.
  EXPECT_EQ(r.sink.messageWindow, QString());
}

TEST(ReplyDispatcher, AConfigurationCutShortIsStillTheScalesAnswer)
{
  Receiver r;
  r.state.awaitingConfig = true;
  // One byte short of the 85 of a whole configuration. Unlike a display frame, it is still handed
  // to its own hook after the quiet line, and its layouts are used.
  r.Feed(Config('7', 'B').left(84));
  EXPECT_TRUE(r.handlers.events.empty()) << "more may come";
  r.Quiet();
  EXPECT_THAT(r.handlers.events, ElementsAre("config 84"));
  EXPECT_FALSE(r.state.awaitingConfig);
  EXPECT_TRUE(r.state.configReceived);
  EXPECT_EQ(r.state.salesLayout, 7);
}

TEST(ReplyDispatcher, CpuReplyTexts)
{
  Receiver r;
  // One CPU reply in three parts gives a single "cpu" event. The CPU text keeps its closing NUL,
  // while the two firmware texts are stored without theirs.
  r.Feed(":CPU:05:00\0 :FIRMWARE:V1.23.456\0 :FIRMWARE2:LK-1 series\0:WIDEEXE:"_bytes);
  EXPECT_EQ(r.state.cpuReplyText, ":CPU:05:00\0"_bytes);
  EXPECT_EQ(r.state.firmwareReplyText, ":FIRMWARE:V1.23.456");
  EXPECT_EQ(r.state.firmware2ReplyText, ":FIRMWARE2:LK-1 series");
  EXPECT_THAT(r.handlers.events, ElementsAre("cpu", "exe 1"));

  // A firmware text without its NUL fills its 52-character field; one longer
  // than that is reported, and none of it goes to the message window.
  Receiver open;
  std::vector<int> reported;
  open.dispatcher.SetErrorReport([&](const ServiceToolError& e) { reported.push_back(e.Number()); });
  // 10 characters of marker and 42 of text fill the field of 52 exactly, so "tail" is the overrun.
  const QByteArray firmware = ":FIRMWARE:" + QByteArray(42, '7');
  open.Feed(QByteArray(":CPU:05:00\0 "_bytes + firmware + "tail"));
  open.Quiet();
  EXPECT_EQ(open.state.firmwareReplyText, firmware);
  EXPECT_THAT(open.handlers.events, ElementsAre("cpu"));
  EXPECT_THAT(reported, ElementsAre(5));
  EXPECT_EQ(open.sink.messageWindow, QString());

  // One shorter than its field may still be coming: it waits past the short quiet time.
  Receiver shortOpen;
  // This firmware text has 15 of 52 characters, so LineQuiet must leave it held; LongQuiet takes
  // it as it stands.
  shortOpen.Feed(":CPU:05:00\0 :FIRMWARE:10-00"_bytes);
  shortOpen.Quiet();
  EXPECT_TRUE(shortOpen.handlers.events.empty());
  shortOpen.dispatcher.LongQuiet();
  EXPECT_EQ(shortOpen.state.firmwareReplyText, ":FIRMWARE:10-00");
  EXPECT_THAT(shortOpen.handlers.events, ElementsAre("cpu"));
}

// Steps of a CPU reply's arrival: bytes, or "<line>" / "<long>" for a quiet line.
struct CpuFramingCase
{
  const char* name;
  // Played in order; a step equal to one of the two markers is not fed as bytes.
  std::vector<QByteArray> steps;
  std::vector<std::string> events;
  QByteArray cpu;
  QByteArray firmware;
  QByteArray firmware2;
  // Expected number of calls to the error report, which must carry the number 5.
  int reports;
  QString messageWindow;
};

TEST(ReplyDispatcher, CpuReplyFraming)
{
  // 70 characters, past the field of 52, but closed by a NUL in its row: the text is stored whole,
  // reported once, and what follows the NUL is plain text again.
  const QByteArray longText = ":FIRMWARE:" + QByteArray(60, '8');
  // Pauses fall inside the verb, the head, the marker and the text, and a short quiet line must
  // not break any of them. If the rest never comes, the long quiet time ends the wait: an
  // unfinished head is counted as truncated, with ":CPU:0" giving 6 bytes, while an unfinished
  // second firmware text is reported and left empty.
  const CpuFramingCase cases[] = {
    {"firmware marker further on", {":CPU:05:00\0 version :FIRMWARE:10-0042\0"_bytes, "<line>"}, {"cpu"},
     ":CPU:05:00\0"_bytes, "version :FIRMWARE:10-0042", "", 0, {}},
    {"head paused over the quiet time", {":CPU:0", "<line>", "8:03\0"_bytes, "<line>"}, {"cpu"},
     ":CPU:08:03\0"_bytes, "", "", 0, {}},
    {"head never finished", {":CPU:0", "<line>", "<long>"}, {"truncated 6"}, "", "", "", 0, {}},
    {"verb paused", {"Scale: ok:CP", "<line>", "U:08:03\0"_bytes, "<line>"}, {"cpu"}, ":CPU:08:03\0"_bytes, "", "",
     0, QStringLiteral("Scale: ok")},
    {"verb never finished", {":CPU", "<line>", "<long>"}, {"truncated 4"}, "", "", "", 0, {}},
    {"firmware text paused", {":CPU:05:00\0 :FIRMWARE:10-0"_bytes, "<line>", "042\0"_bytes, "<line>"}, {"cpu"},
     ":CPU:05:00\0"_bytes, ":FIRMWARE:10-0042", "", 0, {}},
    {"marker paused", {":CPU:05:00\0 :FIRM"_bytes, "<line>", "WARE:10-0042\0"_bytes, "<line>"}, {"cpu"},
     ":CPU:05:00\0"_bytes, ":FIRMWARE:10-0042", "", 0, {}},
    {"second firmware text without NUL",
     {":CPU:05:00\0 :FIRMWARE:10-0042\0 :FIRMWARE2:LK-1"_bytes, "<line>", "<long>"}, {"cpu"},
     ":CPU:05:00\0"_bytes, ":FIRMWARE:10-0042", "", 1, {}},
    {"firmware text longer than its field", {":CPU:05:00\0 "_bytes + longText + '\0' + "next"}, {"cpu"},
     ":CPU:05:00\0"_bytes, longText, "", 1, QStringLiteral("next")},
    {"no firmware text", {":CPU:05:00\0:WIDEEXE:"_bytes}, {"cpu", "exe 1"}, ":CPU:05:00\0"_bytes, "", "", 0, {}},
  };
  for (const CpuFramingCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    Receiver r;
    int reports = 0;
    r.dispatcher.SetErrorReport([&](const ServiceToolError& e) {
      EXPECT_EQ(e.Number(), 5);
      ++reports;
    });
    for (const QByteArray& step : c.steps)
    {
      if (step == "<line>")
        r.Quiet();
      else if (step == "<long>")
        r.dispatcher.LongQuiet();
      else
        r.Feed(step);
    }
    EXPECT_EQ(r.handlers.events, c.events);
    EXPECT_EQ(r.state.cpuReplyText, c.cpu);
    EXPECT_EQ(r.state.firmwareReplyText, c.firmware);
    EXPECT_EQ(r.state.firmware2ReplyText, c.firmware2);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(r.sink.messageWindow, c.messageWindow);
    // Nothing may stay behind, so rows that end in an open reply need a quiet step long enough to
    // settle it.
    EXPECT_FALSE(r.dispatcher.HasHeld());
  }
}

TEST(ReplyDispatcher, ContainedVerbFiresOnceAndKeepsTheTextBeforeIt)
{
  Receiver r;
  // ":XYZ:" has the shape of a verb but is not a known one, so it remains text, including the
  // space before the real verb.
  r.Feed(":XYZ: status :WIDEEXE:");
  EXPECT_THAT(r.handlers.events, ElementsAre("exe 1"));
  EXPECT_EQ(r.sink.messageWindow, QStringLiteral(":XYZ: status "));

  // Text before a reply is shown, and the reply is still recognised.
  Receiver before;
  before.Feed("Hello from the scale:TFTP_STATUS_OK:");
  EXPECT_THAT(before.handlers.events, ElementsAre("tftp-ok"));
  EXPECT_EQ(before.sink.messageWindow, QStringLiteral("Hello from the scale"));
}

TEST(ReplyDispatcher, JoinedRepliesAreHandledInOrder)
{
  Receiver r;
  // A verb-only reply found inside the text does not swallow the reply before it.
  r.Feed(":CPU:08:03\0:WIDEEXE:\0"_bytes);
  EXPECT_THAT(r.handlers.events, ElementsAre("cpu", "exe 1"));
  EXPECT_EQ(r.state.cpuReplyText, ":CPU:08:03\0"_bytes);
  // What follows a verb-only reply begins the next text.
  EXPECT_EQ(r.sink.messageWindow, QString(QChar(0)));
}

TEST(ReplyDispatcher, PlainTextGoesToTheMessageWindow)
{
  Receiver r;
  r.Feed("Message from Scale - Connected OK.");
  EXPECT_EQ(r.sink.messageWindow, QStringLiteral("Message from Scale - Connected OK."));
  EXPECT_TRUE(r.handlers.events.empty());
  // Bytes above 127 stay one character each.
  r.Feed("\xb0\xff");
  // Decoding as UTF-8 would put replacement characters here, since neither byte is valid there on
  // its own.
  EXPECT_EQ(r.sink.messageWindow.right(2), QString::fromLatin1("\xb0\xff"));
}

TEST(ReplyDispatcher, AVerbCutByTheLineWaitsForItsRest)
{
  Receiver r;
  r.Feed("Weighing: ok :WIDE");
  // The colon in "Weighing:" is followed by a space and cannot begin a verb, so it is shown at
  // once; ":WIDE" can, and is held.
  EXPECT_EQ(r.sink.messageWindow, QStringLiteral("Weighing: ok "));
  EXPECT_TRUE(r.dispatcher.HasHeld());
  r.Feed("EXE:");
  EXPECT_THAT(r.handlers.events, ElementsAre("exe 1"));

  // Only a quiet line tells that the piece was plain text after all.
  Receiver quiet;
  // A lone colon is given up at the short quiet time, whereas a piece such as ":CP" in the framing
  // cases waits longer.
  quiet.Feed("Time 12:");
  EXPECT_EQ(quiet.sink.messageWindow, QStringLiteral("Time 12"));
  quiet.Quiet();
  EXPECT_EQ(quiet.sink.messageWindow, QStringLiteral("Time 12:"));
}

TEST(ReplyDispatcher, ReplyArrivedOnlyWithAWholeReply)
{
  Receiver r;
  r.Feed(":CPU:08");
  // The head lacks its last characters and its NUL, so a connection waiting for an answer must not
  // take this as one.
  EXPECT_FALSE(r.state.replyArrived);
  // What follows shows that no firmware text comes: the CPU reply is whole.
  r.Feed(":03\0:WIDE"_bytes);
  EXPECT_TRUE(r.state.replyArrived);
  EXPECT_EQ(r.state.cpuReplyText, ":CPU:08:03\0"_bytes);
}

// The scale's replies as one stream; every way TCP may cut it gives the same result.
class SplitStream : public ::testing::Test
{
protected:
  static QByteArray Stream()
  {
    QByteArray s = "Message from Scale - Connected OK.";
    s += ":WIDEEXE:";
    s += ":CPU:05:00\0 :FIRMWARE:V1.23.456\0 :FIRMWARE2:LK-1 series\0"_bytes;
    s += ":COMPILED_DATE:01.02.2009\0"_bytes;
    s += DisplayFrame();
    s += LabelHeader(1680, 30);
    // 1680 bytes make three full chunks of 560. With 15 bytes in front each is 575 long, and the
    // empty fourth is 15.
    for (int n = 1; n <= 3; ++n)
      s += LabelChunk(n, 560);
    s += LabelChunk(4, 0); // a whole multiple of 560 ends with an empty chunk
    s += ":TFTP_STATUS_OK:";
    s += DisplayHeader(2800);
    // 2800 bytes are five chunks of 512 and a last one of 240. With 11 bytes in front they arrive
    // as 523 and 251.
    for (int n = 1; n <= 5; ++n)
      s += DisplayChunk(n, 512);
    s += DisplayChunk(6, 240); // the short last chunk, joined with the next reply
    s += ReceiptHeader(100, 2, true);
    s += ReceiptChunk(1, 100);
    s += Config('7', 'B');
    s += "Scale: idle";
    s += ":NARROWEXE:";
    // Ends the stream with a reply that could still be followed by firmware texts, which is why
    // the tests below finish with a quiet line.
    s += ":CPU:08:03\0"_bytes;
    return s;
  }

  static std::vector<std::string> Expected()
  {
    // Sizes follow from the stream above; the receipt chunk, for example, is 100 bytes of data and
    // 17 in front.
    return {"exe 1",           "cpu",           "compiled-date", "display 85",      "label-header 24",  "label-chunk 575",
            "label-chunk 575", "label-chunk 575", "label-chunk 15", "tftp-ok",       "dspbmp-header 89", "dspbmp-chunk 523",
            "dspbmp-chunk 523", "dspbmp-chunk 523", "dspbmp-chunk 523", "dspbmp-chunk 523", "dspbmp-chunk 251",
            "receipt-header 26", "receipt-chunk 117", "config 85", "exe 0", "cpu"};
  }

  // State shows the last reply of a kind: exeMode is 0 because NARROWEXE follows WIDEEXE. The
  // firmware texts still come from the first CPU reply, so the second one, which has none, must
  // not clear them.
  static void ExpectOutcome(const Receiver& r, const std::string& how)
  {
    EXPECT_EQ(r.handlers.events, Expected()) << how;
    EXPECT_EQ(r.sink.messageWindow, QStringLiteral("Message from Scale - Connected OK.Scale: idle")) << how;
    EXPECT_EQ(r.state.exeMode, 0) << how;
    EXPECT_EQ(r.state.compiledDate, "01.02.2009") << how;
    EXPECT_EQ(r.state.firmwareReplyText, ":FIRMWARE:V1.23.456") << how;
    EXPECT_EQ(r.state.firmware2ReplyText, ":FIRMWARE2:LK-1 series") << how;
    EXPECT_EQ(r.state.cpuReplyText, ":CPU:08:03\0"_bytes) << how;
    EXPECT_EQ(r.state.managerLayout, 11) << how;
    EXPECT_FALSE(r.dispatcher.HasHeld()) << how;
  }
};

TEST_F(SplitStream, InOneArrival)
{
  Receiver r;
  r.Feed(Stream()).Quiet();
  ExpectOutcome(r, "whole");
}

TEST_F(SplitStream, CutInTwoAnywhere)
{
  const QByteArray stream = Stream();
  // Starts at 1 and stops before the end, so both parts hold at least one byte.
  for (qsizetype cut = 1; cut < stream.size(); ++cut)
  {
    Receiver r;
    r.Feed(stream.left(cut)).Feed(stream.mid(cut)).Quiet();
    ExpectOutcome(r, "cut at " + std::to_string(cut));
    // Leaves at the first bad cut; otherwise one fault could repeat its output for hundreds of
    // positions.
    if (HasFailure())
      break;
  }
}

TEST_F(SplitStream, ByteByByte)
{
  const QByteArray stream = Stream();
  Receiver r;
  // The hardest split: a verb, a size field or a NUL may be incomplete after each call, so the
  // dispatcher has to decide again with every byte.
  for (char c : stream)
    r.Feed(QByteArray(1, c));
  r.Quiet();
  ExpectOutcome(r, "byte by byte");
}

TEST(ReplyDispatcher, AHeldReplyIsTakenAsItStandsWhenTheLineGoesQuiet)
{
  // Without a compile date the reply ends after its verb.
  Receiver date;
  date.Feed(":COMPILED_DATE:");
  EXPECT_TRUE(date.handlers.events.empty());
  date.Quiet();
  EXPECT_THAT(date.handlers.events, ElementsAre("compiled-date"));
  EXPECT_EQ(date.state.compiledDate, "");

  // A CPU reply may still be followed by firmware texts until the line is quiet.
  Receiver cpu;
  cpu.Feed(":CPU:08:03\0"_bytes);
  EXPECT_TRUE(cpu.handlers.events.empty());
  cpu.Quiet();
  EXPECT_THAT(cpu.handlers.events, ElementsAre("cpu"));

  // A display frame cut short is not handed on as one.
  Receiver frame;
  frame.Feed(DisplayFrame().left(40)).Quiet();
  EXPECT_THAT(frame.handlers.events, ElementsAre("truncated 40"));
  EXPECT_EQ(frame.sink.messageWindow, QString());

  // A chunk cut short is gathered as it is.
  Receiver chunk;
  // 100 bytes of data where a full chunk has 512. The quiet line passes it on under the chunk hook
  // with its 11 bytes in front, not as truncated.
  chunk.Feed(DisplayChunk(1, 100)).Quiet();
  EXPECT_THAT(chunk.handlers.events, ElementsAre("dspbmp-chunk 111"));
}

TEST(ReplyDispatcher, BootEnquiryAnswerIsReadWholeAndNeverShown)
{
  struct Case
  {
    std::vector<QByteArray> arrivals;
    bool touchscreen;
    bool stillAwaiting;
  };
  // The first row cuts "Firmware Number" and "Touchscreen keyboard" across arrivals, so they are
  // found only if the pieces are joined. The last row has no firmware number, so the enquiry stays
  // open after the quiet line.
  const Case cases[] = {
    {{"Boot 1.2 Firmware Num", "ber 4711 Touchscreen key", "board fitted"}, true, false},
    {{"Firmware Number 4711", " Standard keys"}, false, false},
    {{"Boot loader 1.2"}, false, true},
  };
  for (const Case& c : cases)
  {
    Receiver r;
    r.state.awaitingBootEnquiry = true;
    for (const QByteArray& arrival : c.arrivals)
      r.Feed(arrival);
    r.Quiet();
    EXPECT_EQ(r.state.touchscreenKeyboard, c.touchscreen) << c.arrivals.front().toStdString();
    EXPECT_EQ(r.state.awaitingBootEnquiry, c.stillAwaiting) << c.arrivals.front().toStdString();
    EXPECT_EQ(r.sink.messageWindow, QString());
  }

  // A reply after the answer ends it without a quiet line.
  Receiver r;
  r.state.awaitingBootEnquiry = true;
  // The verb closes the answer, so the keyboard is known and the reply runs within the same Feed.
  r.Feed("Firmware Number 1 Touchscreen keyboard:WIDEEXE:");
  EXPECT_TRUE(r.state.touchscreenKeyboard);
  EXPECT_THAT(r.handlers.events, ElementsAre("exe 1"));
}

TEST(ReplyDispatcher, HeldBytesStayBounded)
{
  Receiver r;
  r.state.awaitingBootEnquiry = true;
  const QByteArray noise(1000, 'x');
  for (int i = 0; i < 20; ++i)
  {
    r.Feed(noise);
    // Checked after each arrival, because 20000 bytes come in and a check at the end could miss an
    // earlier peak.
    EXPECT_LE(r.dispatcher.HeldSize(), ReplyFramer::kMaxHeld);
  }
  // A second firmware text that never ends is cut at its bound and reported;
  // the rest is text again.
  Receiver cpu;
  std::vector<int> reported;
  cpu.dispatcher.SetErrorReport([&](const ServiceToolError& e) { reported.push_back(e.Number()); });
  // The first firmware text is closed by its NUL and must survive the failure of the second one.
  cpu.Feed(QByteArray(":CPU:05:00\0 :FIRMWARE:1\0 :FIRMWARE2:"_bytes + QByteArray(5000, 'y')));
  EXPECT_THAT(cpu.handlers.events, ElementsAre("cpu"));
  EXPECT_EQ(cpu.state.firmwareReplyText, ":FIRMWARE:1");
  EXPECT_THAT(reported, ElementsAre(5));
  // The second text is cut at 256 characters, 11 of them the marker, so 245 of the 5000 are used
  // up and 4755 reach the window.
  EXPECT_EQ(cpu.sink.messageWindow.size() + 256 - 11, 5000);
  EXPECT_LE(cpu.dispatcher.HeldSize(), ReplyFramer::kMaxHeld);
}

class ThrowingHandlers : public RecordingReplyHandlers
{
public:
  int number = 0;
  // Throws before recording, so a failed display frame leaves no event.
  void ShowDisplayFrame(const QByteArray&) override { throw ServiceToolError(number, QStringLiteral("decoding failed")); }
};

TEST(ReplyDispatcher, AFailingReactionIsReportedAndTheNextReplyStillRuns)
{
  // Runs once with an error that must be reported and once with the number for an open modal
  // window, which is swallowed.
  for (int number : {5, ServiceToolError::kModalWindowOpen})
  {
    ScaleConnectionState state;
    ThrowingHandlers handlers;
    handlers.number = number;
    RecordingServiceToolSink sink;
    ReplyDispatcher dispatcher(state, handlers, sink);
    std::vector<int> reported;
    dispatcher.SetErrorReport([&](const ServiceToolError& e) { reported.push_back(e.Number()); });

    // Both replies come in one Feed, so the error has to be caught between them; if it left the
    // call, "exe 1" would be lost.
    dispatcher.Feed(QByteArray(DisplayFrame() + ":WIDEEXE:"));
    EXPECT_THAT(handlers.events, ElementsAre("exe 1"));
    if (number == ServiceToolError::kModalWindowOpen)
      EXPECT_TRUE(reported.empty());
    else
      EXPECT_THAT(reported, ElementsAre(5));
  }
}
} // namespace
