// Key script lines and their playback without a window: how each line is
// classified and read, which lines and scripts are refused (with the line),
// what a playback does in order (keys, waits, messages, loops), how it
// stops; the audit frame line and the files' header.
#include "servicetool/remote/AuditFrameLine.h"
#include "servicetool/remote/KeyScriptFile.h"
#include "servicetool/remote/KeyScriptLine.h"
#include "servicetool/remote/KeyScriptPlayer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

namespace {

// Stored script lines keep their line end, so it is added here and the cases can be written
// without it.
QStringList kslLines(std::initializer_list<const char*> lines)
{
  QStringList stored;
  for (const char* line : lines)
    stored << QString::fromLatin1(line) + QStringLiteral("\r\n");
  return stored;
}

// NUL becomes %00 while colons and digits stay readable. "%001%00" is therefore a NUL, the digit 1
// and another NUL.
QString kslBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toPercentEncoding(":")); }

// Records what a playback does, one text per call.
class KslTarget : public KeyScriptTarget
{
public:
  bool connected() override { return isConnected; }
  bool playing() override { return isPlaying; }
  // The press is recorded before the hook runs, so a hook that drops the connection or stops the
  // playback still leaves this key in the list.
  void pressKey(int keyNumber) override
  {
    events << QStringLiteral("key %1").arg(keyNumber);
    if (onKey)
      onKey(keyNumber);
  }
  // The attempt is recorded even when sendWorks is false, so a test can see which message failed.
  bool send(const QByteArray& message) override
  {
    events << QStringLiteral("send ") + kslBytes(message);
    return sendWorks;
  }
  // A wait of zero seconds is counted apart and kept out of the events. Otherwise each repeat of a
  // loop would add an entry to the expected lists.
  void wait(double seconds) override
  {
    if (seconds > 0)
      events << QStringLiteral("wait %1").arg(seconds);
    else
      ++yields;
    // Called after the count has gone up, so a hook that tests for yields == 5 acts during the
    // fifth yield.
    if (onWait)
      onWait(seconds);
  }
  void showKeyCount(long long count) override { counts << count; }

  // The starting values describe a playback that is allowed to run. A test changes one of them, or
  // lets a hook do so, to bring about an end.
  bool isConnected = true;
  bool isPlaying = true;
  bool sendWorks = true;
  QStringList events;
  QList<long long> counts;
  int yields = 0;
  std::function<void(int)> onKey;
  std::function<void(double)> onWait;
};

} // namespace

// Matching ignores case and looks for words anywhere in the line for some kinds, so the order of
// the tests decides when two words occur. Reordering them would change how existing scripts are
// read.
TEST(KeyScriptLineTest, LinesAreClassifiedByTheFirstTestThatHolds)
{
  using K = KeyScriptLineKind;
  const std::pair<const char*, K> cases[] = {
      {"\r\n", K::Blank},
      {"    \r\n", K::Blank},
      {"; key = 5 loop 3\r\n", K::Comment},
      {"   ;x\r\n", K::Comment},
      {"send :A:\r\n", K::Send},
      {"SeNd :A:\r\n", K::Send},
      {"key = 5 ; send it\r\n", K::Send}, // the comment counts
      {"bleep on ; key\r\n", K::Key},     // "key" is tested before "bleep"
      {"Key=3\r\n", K::Key},
      {"delay(0.5)\r\n", K::Delay},
      {"DELAY( 2 )\r\n", K::Delay},
      {"delay (2)\r\n", K::Other},
      {"loop 3\r\n", K::Loop},
      {"loop 3 {\r\n", K::Loop}, // a brace on the loop line is not seen
      {"  {\r\n", K::OpenBrace},
      {"}\r\n", K::CloseBrace},
      {"WeightChange\r\n", K::WeightChange},
      {"bleep on\r\n", K::BleepOn},
      {"BLEEP   ON\r\n", K::BleepOn},
      {"bleep off\r\n", K::BleepOff},
      {"bleep\r\n", K::Other},
      {"on bleep\r\n", K::Other},
      {"\tnothing\r\n", K::Other},
  };
  for (const auto& [line, kind] : cases)
    EXPECT_EQ(KeyScriptLine::classify(QString::fromLatin1(line)), kind) << line;
}

// The accepted ranges are 1 to 255 for keys, 0 to 3600 for seconds and 0 to 100000 for loop
// counts, with a case on or just past the limits. A missing argument counts as 0, which is allowed
// for "delay()" and "loop" but out of range for "key =".
TEST(KeyScriptLineTest, ArgumentsAreReadAndBounded)
{
  using F = KeyScriptFault;
  struct Case
  {
    const char* line;
    F fault;
    // Not looked at when a fault is expected, so the zeros in those rows carry no meaning.
    double value; // key number, seconds or loop count
  };
  const Case cases[] = {
      {"key = 12", F::None, 12},
      {"key = 05\t\t; Clr", F::None, 5}, // a recorded line plays back
      {"key=2.5", F::None, 2},           // halves to the even neighbour
      {"key = 3.5", F::None, 4},
      {"key = 255", F::None, 255},
      {"key = 256", F::KeyOutOfRange, 0},
      {"key = 0", F::KeyOutOfRange, 0},
      {"key = -1", F::KeyOutOfRange, 0},
      {"key =", F::KeyOutOfRange, 0},
      {"key = 1e300", F::KeyOutOfRange, 0},
      {"key 12", F::KeyWithoutEquals, 0},
      {"bleep on ; key", F::KeyWithoutEquals, 0},
      {"delay(0.5)", F::None, 0.5},
      {"delay( 2 )", F::None, 2},
      {"delay()", F::None, 0},
      {"delay(3600)", F::None, 3600},
      {"delay(3600.5)", F::DelayOutOfRange, 0},
      {"delay(-1)", F::DelayOutOfRange, 0},
      {"loop 3", F::None, 3},
      {"LOOP   2.5", F::None, 2},
      {"loop", F::None, 0},
      {"loop 100000", F::None, 100000},
      {"loop 100001", F::LoopCountOutOfRange, 0},
      {"loop -2", F::LoopCountOutOfRange, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line end is part of what the parser gets from a stored script, so it must not end up in
    // the argument.
    const KeyScriptLine line = KeyScriptLine::parse(QString::fromLatin1(c.line) + QStringLiteral("\r\n"));
    EXPECT_EQ(line.fault, c.fault);
    if (c.fault != F::None)
      continue;
    // The kind found by the parser selects the field that holds the argument.
    if (line.kind == KeyScriptLineKind::Key)
      EXPECT_EQ(line.keyNumber, int(c.value));
    else if (line.kind == KeyScriptLineKind::Delay)
      EXPECT_DOUBLE_EQ(line.seconds, c.value);
    else
      EXPECT_EQ(line.loopCount, (long long)c.value);
  }
}

// The first word is dropped and the rest is split at spaces, up to the comment. ":A:  b ;c d"
// gives ":A:" and "b", each with its NUL; the double space adds no empty word.
TEST(KeyScriptLineTest, SendLinesBecomeWordsEachClosedByANul)
{
  struct Case
  {
    QString line;
    QByteArray message;
    KeyScriptFault fault;
  };
  const QString crlf = QStringLiteral("\r\n");
  // QByteArrayLiteral takes its length from the literal, so NULs inside are kept. The first text
  // is split in two because "\0012" would be read as a single octal escape.
  const Case cases[] = {
      {QStringLiteral("send :KEYPRESS: 012") + crlf, QByteArrayLiteral(":KEYPRESS:\0" "012\0"), KeyScriptFault::None},
      {QStringLiteral("send :A:  b ;c d") + crlf, QByteArrayLiteral(":A:\0b\0"), KeyScriptFault::None},
      {QStringLiteral("send :A: ") + crlf, QByteArrayLiteral(":A:\0"), KeyScriptFault::None},
      // Indented: the cut is made on the line as read, so "send" is a word.
      {QStringLiteral("  send :A:") + crlf, QByteArrayLiteral("send\0:A:\0"), KeyScriptFault::None},
      {QStringLiteral("send\t:A:") + crlf, QByteArray(), KeyScriptFault::None}, // tabs do not cut
      {QStringLiteral("send a\tb\nc") + crlf, QByteArrayLiteral("a\tb\nc\0"), KeyScriptFault::None},
      {QStringLiteral("send \xE9t\xE9") + crlf, QByteArrayLiteral("\xE9t\xE9\0"), KeyScriptFault::None},
      {QStringLiteral("send a") + QChar(0) + QStringLiteral("b") + crlf, QByteArray(), KeyScriptFault::BadSendWord},
      {QStringLiteral("send a") + QChar(0x20AC) + crlf, QByteArray(), KeyScriptFault::BadSendWord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const KeyScriptLine line = KeyScriptLine::parse(c.line);
    // The kind is Send even where the words are refused; the fault is reported beside it.
    EXPECT_EQ(line.kind, KeyScriptLineKind::Send);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(kslBytes(line.message), kslBytes(c.message));
  }
}

// The comment, the blank line and the unknown word leave no trace in the events. The count is
// reported after each key, so three repeats give 1, 2, 3.
TEST(KeyScriptPlayerTest, PlaysKeysLoopsDelaysAndCommandsInOrder)
{
  KslTarget target;
  const KeyScriptResult result = KeyScriptPlayer::playScript(
      kslLines({";x", "loop 3", "{", "key = 12", "delay(0.5)", "}", "bleep on", "bleep off", "weightchange",
                "send :A: b", "send", "  ", "whatever"}),
      target);
  EXPECT_EQ(result.end, KeyScriptResult::End::Finished);
  EXPECT_EQ(result.keyCount, 3);
  EXPECT_EQ(target.counts, QList<long long>({1, 2, 3}));
  EXPECT_EQ(target.yields, 2); // once per repeat of the body
  // A command is surrounded by a wait of 0.15 before and after it, so two commands in a row show
  // two such waits between them.
  const QStringList expected = {
      "key 12", "wait 0.5", "key 12", "wait 0.5", "key 12", "wait 0.5",
      "wait 0.15", "send :BLEEP:%001%00", "wait 0.15",
      "wait 0.15", "send :BLEEP:%000%00", "wait 0.15",
      "wait 0.15", "send :WTCHANGE:%00", "wait 0.15",
      "wait 0.15", "send :A:%00b%00", "wait 0.15",
      "wait 0.15", "wait 0.15", // an empty message sends nothing
  };
  EXPECT_EQ(target.events, expected);
}

// The inner count starts afresh on each pass of the outer loop: one key 1 and three times key 2,
// twice, then key 3, nine presses in all. A count of 0 plays the body once, just as 1 does.
TEST(KeyScriptPlayerTest, NestedLoopsRepeatTheirBodies)
{
  struct Case
  {
    QStringList script;
    QStringList keys;
  };
  const Case cases[] = {
      {kslLines({"loop 2", "{", "key = 1", "loop 3", "{", "key = 2", "}", "}", "key = 3"}),
       {"key 1", "key 2", "key 2", "key 2", "key 1", "key 2", "key 2", "key 2", "key 3"}},
      {kslLines({"loop 0", "{", "key = 1", "}", "loop 1", "{", "key = 2", "}"}), {"key 1", "key 2"}},
      // Lines between the loop line and its "{" belong to the body.
      {kslLines({"loop 2", "key = 4", "{", "}"}), {"key 4", "key 4"}},
  };
  for (const Case& c : cases) {
    KslTarget target;
    EXPECT_EQ(KeyScriptPlayer::playScript(c.script, target).end, KeyScriptResult::End::Finished);
    EXPECT_EQ(target.events, c.keys) << c.script.join(u'|').toStdString();
  }
}

TEST(KeyScriptPlayerTest, ALoopNeverClosedPlaysItsBodyOnceAndIsNamed)
{
  struct Case
  {
    QStringList script;
    QStringList keys;
    // Zero-based index of the loop line without its closing brace, or -1 when all loops are
    // closed.
    int unclosedLoop;
  };
  const Case cases[] = {
      {kslLines({"loop 2", "{", "key = 1", "key = 2"}), {"key 1", "key 2"}, 0},
      // The inner loop closes and repeats; the outer one runs off the end once.
      {kslLines({"key = 1", "loop 2", "{", "loop 3", "{", "key = 2", "}"}), {"key 1", "key 2", "key 2", "key 2"}, 1},
      {kslLines({"loop 2", "{", "key = 1", "}"}), {"key 1", "key 1"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.join(u'|').toStdString());
    KslTarget target;
    const KeyScriptResult result = KeyScriptPlayer::playScript(c.script, target);
    EXPECT_EQ(result.end, KeyScriptResult::End::Finished);
    EXPECT_EQ(result.unclosedLoop, c.unclosedLoop);
    EXPECT_EQ(target.events, c.keys);
  }
}

// The scripts begin with good lines such as "key = 1", and yet no event may appear. The whole
// script has to be checked before the first line is played.
TEST(KeyScriptPlayerTest, BadScriptsAreRefusedWithTheirLineBeforeAnythingIsSent)
{
  // Twenty pairs of loop and brace fill the indexes 0 to 39, the key stands at 40 and the closing
  // braces follow.
  QStringList twentyDeep;
  for (int i = 0; i < KeyScriptPlayer::maxLoopDepth; ++i)
    twentyDeep << QStringLiteral("loop 1\r\n") << QStringLiteral("{\r\n");
  twentyDeep << QStringLiteral("key = 7\r\n");
  for (int i = 0; i < KeyScriptPlayer::maxLoopDepth; ++i)
    twentyDeep << QStringLiteral("}\r\n");
  QStringList twentyOneDeep = twentyDeep;
  // The extra pair goes between the innermost brace and the key. The position 40 fits a
  // maxLoopDepth of 20 and has to change along with it.
  twentyOneDeep.insert(40, QStringLiteral("loop 1\r\n"));
  twentyOneDeep.insert(41, QStringLiteral("{\r\n"));
  twentyOneDeep << QStringLiteral("}\r\n");

  // The deepest nesting allowed must still play, so that the refusal further down proves the limit
  // itself.
  KslTarget deep;
  EXPECT_EQ(KeyScriptPlayer::playScript(twentyDeep, deep).end, KeyScriptResult::End::Finished);
  EXPECT_EQ(deep.events, QStringList({"key 7"}));

  using F = KeyScriptFault;
  struct Case
  {
    QStringList script;
    F fault;
    // Zero-based. For a missing open brace it names the closing brace that revealed it, and for
    // nesting that is too deep the loop line that went past the limit.
    int line;
  };
  const Case cases[] = {
      {kslLines({"key = 1", "key = 2", ";", "", "}"}), F::EndBrace, 4},
      {kslLines({"key = 1", "loop 2", "key = 3", "}"}), F::MissingOpenBrace, 3},
      {kslLines({"key = 1", "key 2"}), F::KeyWithoutEquals, 1},
      {kslLines({"key = 1", "bleep on ; key"}), F::KeyWithoutEquals, 1},
      {kslLines({"loop 2", "{", "key = 1", "}", "}"}), F::EndBrace, 4},
      {kslLines({"delay(7200)"}), F::DelayOutOfRange, 0},
      {kslLines({"key = 1", "loop 1000000", "{", "}"}), F::LoopCountOutOfRange, 1},
      {kslLines({"key = 300"}), F::KeyOutOfRange, 0},
      {twentyOneDeep, F::LoopTooDeep, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.join(u'|').left(80).toStdString());
    KslTarget target;
    const KeyScriptResult result = KeyScriptPlayer::playScript(c.script, target);
    EXPECT_EQ(result.end, KeyScriptResult::End::Refused);
    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.line, c.line);
    EXPECT_TRUE(target.events.isEmpty()) << target.events.join(u',').toStdString();
  }
}

TEST(KeyScriptPlayerTest, StopsWhenTurnedOffTheConnectionGoesOrASendFails)
{
  // Turned off during a long delay: nothing after it is played.
  KslTarget stopped;
  // The flag is cleared inside the wait, as a click on the button would do it while a delay runs.
  stopped.onWait = [&](double seconds) {
    if (seconds == 3000)
      stopped.isPlaying = false;
  };
  // Being turned off counts as a normal end; only the events show that key 2 was left out.
  EXPECT_EQ(KeyScriptPlayer::playScript(kslLines({"key = 1", "delay(3000)", "key = 2"}), stopped).end,
            KeyScriptResult::End::Finished);
  EXPECT_EQ(stopped.events, QStringList({"key 1", "wait 3000"}));

  // A loop with no waits of its own still lets the stop in at every repeat.
  KslTarget looping;
  // The body is empty, so the zero-second wait at each repeat is the one place where this hook can
  // run. Without it the loop would go through all 100000 repeats.
  looping.onWait = [&](double) {
    if (looping.yields == 5)
      looping.isPlaying = false;
  };
  KeyScriptPlayer::playScript(kslLines({"loop 100000", "{", "}", "key = 9"}), looping);
  EXPECT_EQ(looping.yields, 5);
  EXPECT_TRUE(looping.events.isEmpty());

  KslTarget lost;
  // The connection goes away during the first press. The player has to ask again before the next
  // key, and it ends as Finished, not as a failure.
  lost.onKey = [&](int) { lost.isConnected = false; };
  EXPECT_EQ(KeyScriptPlayer::playScript(kslLines({"key = 1", "key = 2"}), lost).end, KeyScriptResult::End::Finished);
  EXPECT_EQ(lost.events, QStringList({"key 1"}));

  KslTarget failing;
  failing.sendWorks = false;
  EXPECT_EQ(KeyScriptPlayer::playScript(kslLines({"weightchange", "key = 1"}), failing).end,
            KeyScriptResult::End::SendFailed);
  // After the failed send neither the second wait nor the following key takes place.
  EXPECT_EQ(failing.events, QStringList({"wait 0.15", "send :WTCHANGE:%00"}));
}

TEST(KeyScriptPlayerTest, TakesAtMostTheLinesTheReaderKeeps)
{
  QStringList script;
  // The blank lines take up all places but one, so "key = 1" is the last line kept and "key = 2"
  // the first one beyond. The surplus is dropped without a fault.
  for (int i = 0; i < KeyScriptPlayer::maxLines - 1; ++i)
    script << QStringLiteral("\r\n");
  script << QStringLiteral("key = 1\r\n") << QStringLiteral("key = 2\r\n");
  KslTarget target;
  KeyScriptPlayer::playScript(script, target);
  EXPECT_EQ(target.events, QStringList({"key 1"}));
}

TEST(KeyScriptFileTest, AuditFrameLineFillsColumnsAndHeaderFramesTheDescription)
{
  AuditCaptions captions;
  captions.weight = QStringLiteral("001.234");
  captions.tare = QStringLiteral("0000.00");
  captions.unitPrice = QStringLiteral("000012.99");
  captions.totalPrice = QStringLiteral("000024.68");
  // The alpha text is 16 characters long, including characters 26 and 29, which the audit writes
  // in place of a line feed and a carriage return.
  captions.alpha = QStringLiteral("HELLO WORLD ") + QChar(26) + QStringLiteral("12") + QChar(29);
  captions.ledFlags = "10000010000000000";
  const QString line = auditFrameLine(captions);
  EXPECT_EQ(line.toStdString(),
            QString(QStringLiteral("WT:001.234   TR:0000.00  UP:000012.99  PTP:000024.68  ") + captions.alpha +
                    QStringLiteral("  10000010000000000\r\n"))
                .toStdString());
  // The columns end at 12, 24, 38 and 54; then come 16 characters of alpha text, two spaces and 17
  // flags, which makes 89. The other two are the line end.
  EXPECT_EQ(line.size(), 89 + 2);

  // Longer fields push the rest along; nothing is cut. Empty captions still fill.
  captions.weight = QStringLiteral("123456789012");
  // Just one space stands before "UP:", where the line above had two. The padding goes up to a
  // position in the line, not to a width per field: the long weight already pushed the tare to 26,
  // past its column end at 24.
  EXPECT_TRUE(auditFrameLine(captions).startsWith(QStringLiteral("WT:123456789012 TR:0000.00 UP:")));
  EXPECT_EQ(auditFrameLine(AuditCaptions()),
            QStringLiteral("WT:") + QString(9, u' ') + QStringLiteral(" TR:") + QString(8, u' ') +
                QStringLiteral(" UP:") + QString(10, u' ') + QStringLiteral(" PTP:") + QString(11, u' ') +
                QStringLiteral("  \r\n"));

  // Each header line starts with a semicolon, so a recorded file can be played without its header
  // being taken for commands.
  EXPECT_EQ(KeyScriptFile::header(QStringLiteral("test")), QStringLiteral(";\r\n; test\r\n;\r\n"));
}
