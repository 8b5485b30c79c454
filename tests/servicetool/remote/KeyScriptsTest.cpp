// The key script buttons on the main window against the simulated scale: a
// played script reaches the scale as its exact bytes and counts its keys,
// stops on the button or when remote mode ends; recording and the audit
// write their header, key lines with legends and frame lines; bad scripts
// and files are refused with a message.
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/remote/KeyScripts.h"
#include "servicetool/remote/RemoteKeyPress.h"
#include "servicetool/remote/RemoteKeyboards.h"
#include "tests/servicetool/ServiceWindowFixture.h"
#include "tests/servicetool/remote/RemoteReplies.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// The number has three digits with leading zeros, so key 5 is expected as ":KEYPRESS:", a NUL and
// "005".
QByteArray kstPress(int keyNumber)
{
  return ":KEYPRESS:\0"_bytes + QByteArray::number(keyNumber).rightJustified(3, '0');
}

// Readable in a failure: control bytes as %XX.
std::string kstText(const QByteArray& bytes) { return bytes.toPercentEncoding(":; =").toStdString(); }

// Captions are looked up by key and number, so the tests compare with whatever text the language
// tables hold.
QString kstCaption(const char* key, int number)
{
  return language::text(QStringLiteral("REMOTE_TAB"), QString::fromLatin1(key), number);
}

class KeyScriptsTest : public ServiceWindowFixture
{
protected:
  void TearDown() override
  {
    // The chooser set by StartScripts captures this fixture and is held outside of it. It has to
    // be removed here, or a later dialog could call into a fixture that is gone.
    fileutil::setFileDialogChooser({});
    ServiceWindowFixture::TearDown();
  }

  void StartScripts(QStringList arguments = {})
  {
    // The script buttons are installed through the callback given to Start, so the lookup on the
    // next line can succeed only after Start has run it.
    Start(std::move(arguments), StartupHooks(), [](frmMain& w) { KeyScripts::install(w); });
    scripts = KeyScripts::of(*window);
    // A failed assertion leaves this helper but not the calling test, which goes on to its next
    // line.
    ASSERT_NE(scripts, nullptr);
    // Replaces the question for a description. The answer is read from the member at the time of
    // asking, so a test may change it after the start.
    scripts->setDescriptionAsker([this](const QString& prompt, const QString& title) {
      asked << prompt + u'|' + title;
      return description;
    });
    fileutil::setFileDialogChooser([this](const fileutil::FileDialogRequest& request) {
      requests << (request.save ? QStringLiteral("save ") : QStringLiteral("open ")) + request.kind;
      // Saving and opening use different keys, such as "scp save" and "scp". A key that was not
      // set gives an empty path through operator[], which stands for a cancelled dialog.
      return paths[request.kind + (request.save ? QStringLiteral(" save") : QString())];
    });
    child<QTabWidget>(window.get(), "SSTab1")->setCurrentIndex(frmMain::REMOTE_TAB);
  }

  QPushButton* button(const char* name) { return child<QPushButton>(window.get(), name); }
  // The buttons keep their state as the text "True" or "False" in this property, and the tests
  // read it to see whether a function is running.
  QString tag(const char* name) { return button(name)->property("tag").toString(); }
  RemoteKeyPress& press() { return RemoteKeyboards::of(*window)->keyPress(); }

  // Also makes the file the answer to the next open dialog, so a click on Play is all that is left
  // to do. Another call replaces the answer.
  QString writeScript(const char* name, const QByteArray& text)
  {
    const QString path = inFolder(QString::fromLatin1(name));
    sttest::writeFile(path, text);
    paths[QStringLiteral("scp")] = path;
    return path;
  }

  void clickKey(const char* name)
  {
    QPushButton* key = button(name);
    QTest::mousePress(key, Qt::LeftButton);
    QTest::mouseRelease(key, Qt::LeftButton);
  }

  KeyScripts* scripts = nullptr;
  QString description = QStringLiteral("test");
  QStringList asked;
  QStringList requests;
  std::map<QString, QString> paths; // "scp", "scp save", "aud save"
};

// The script joins nested loops, a delay, each kind of command and keys without a button, and ends
// with a line that has no line end and must still be played.
TEST_F(KeyScriptsTest, PlayedScriptReachesTheScaleAsItsBytesAndCountsItsKeys)
{
  StartScripts();
  ASSERT_TRUE(ConnectAndClear());
  writeScript("play.scp", "; played against the scale\r\n"
                          "key = 12\r\n"
                          "loop 2\r\n"
                          "{\r\n"
                          "  key = 5\r\n"
                          "  loop 2\r\n"
                          "  {\r\n"
                          "    key = 105\r\n"
                          "  }\r\n"
                          "}\r\n"
                          "delay(0.2)\r\n"
                          "send :TESTSEND: abc ; not sent\r\n"
                          "bleep on\r\n"
                          "bleep off\r\n"
                          "weightchange\r\n"
                          "key = 62\r\n"  // no button: no marker, no error
                          "key = 200\r\n" // nor a touch cell
                          "key = 128");
  QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);

  // The order counts as well as the contents. The outer loop gives 5, 105, 105 twice, each word of
  // the send line arrives closed by its NUL, and the text after the semicolon does not arrive.
  EXPECT_TRUE(Received({kstPress(12), kstPress(5), kstPress(105), kstPress(105), kstPress(5), kstPress(105),
                        kstPress(105), ":TESTSEND:\0"_bytes, "abc\0"_bytes, ":BLEEP:\0" "1\0"_bytes,
                        ":BLEEP:\0" "0\0"_bytes, ":WTCHANGE:\0"_bytes, kstPress(62), kstPress(200), kstPress(128)}));
  // One press of 12, six from the loops (2 * (1 + 2)) and the three single keys at the end make
  // 10.
  EXPECT_EQ(child<QLabel>(window.get(), "lblPlayKeyCount")->text(), QStringLiteral("Key Count = 10"));
  EXPECT_EQ(requests, QStringList({QStringLiteral("open scp")}));
  EXPECT_EQ(button("btnScriptPlay")->text(), QStringLiteral("Play"));
  EXPECT_EQ(tag("btnScriptPlay"), QStringLiteral("False"));
  EXPECT_TRUE(prompt.messages.empty());
  // Back at zero, so each press that was begun has also been ended, including those for keys that
  // have no button.
  EXPECT_EQ(press().keyPressDepth(), 0);
}

// The delay of 30 seconds keeps the playback in one place while the stop comes from outside. Key 2
// must not reach the scale in either case.
TEST_F(KeyScriptsTest, PlaybackStopsInADelayOnTheButtonOrWhenRemoteModeEnds)
{
  StartScripts();
  ASSERT_TRUE(ConnectAndClear());
  writeScript("stop.scp", "key = 1\r\ndelay(30)\r\nkey = 2\r\n");
  struct Case
  {
    const char* how;
    std::function<void()> stop;
    QList<QByteArray> received;
  };
  // Leaving remote mode sends a command of its own, so the second case expects one more entry
  // after the key.
  const Case cases[] = {
      {"button", [this] { QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton); }, {kstPress(1)}},
      {"remote mode left", [this] { window->hooks().leaveRemoteMode(); }, {kstPress(1), ":REMOTELEAVE:\0"_bytes}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Both cases share one connection, so the commands of the first must not count for the second.
    scale.ClearReceivedCommands();
    auto* count = child<QLabel>(window.get(), "lblPlayKeyCount");
    // The label still reads "Key Count = 1" from the case before. Without clearing it the timer
    // would stop the second playback before its first key.
    count->clear();
    // Once the first key is done the playback sits in its delay.
    QTimer watch;
    watch.setInterval(10);
    // The click on Play does not return until the playback is over, so the stop has to come from a
    // timer that runs while the delay handles events.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (count->text() == QStringLiteral("Key Count = 1")) {
        // The timer is stopped first, because the stop action may handle events itself and a
        // second tick would click the button again and start a new playback.
        watch.stop();
        c.stop();
      }
    });
    watch.start();
    QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);
    EXPECT_TRUE(Received(c.received));
    EXPECT_EQ(button("btnScriptPlay")->text(), QStringLiteral("Play"));
    EXPECT_EQ(tag("btnScriptPlay"), QStringLiteral("False"));
  }
}

// An open loop does not count as an error: the keys are played, no message box appears and the
// notice goes to the message window.
TEST_F(KeyScriptsTest, ALoopNeverClosedIsPlayedOnceAndSaidInTheMessageWindow)
{
  StartScripts();
  ASSERT_TRUE(ConnectAndClear());
  writeScript("open.scp", ";x\r\nloop 3\r\n{\r\nkey = 12\r\nkey = 5\r\n");
  QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);
  EXPECT_TRUE(Received({kstPress(12), kstPress(5)}));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(child<QLabel>(window.get(), "lblPlayKeyCount")->text(), QStringLiteral("Key Count = 2"));
  // The number is the zero-based line of the loop, which is 1 here because a comment stands before
  // it.
  EXPECT_TRUE(window->messages().content().contains(
      language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("scriptLoopUnclosed"), 6308) + QStringLiteral(" 1")));
  EXPECT_EQ(button("btnScriptPlay")->text(), QStringLiteral("Play"));
}

TEST_F(KeyScriptsTest, BadScriptsAreRefusedWithTheirLineAndSendNothing)
{
  const auto scriptText = [](const char* key, int number) {
    return language::text(QStringLiteral("REMOTE_TAB"), QString::fromLatin1(key), number);
  };
  StartScripts();
  ASSERT_TRUE(ConnectAndClear());
  QByteArray deep;
  for (int i = 0; i < 21; ++i)
    deep += "loop 2\r\n{\r\n";
  struct Case
  {
    QByteArray script;
    QString message;
  };
  const Case cases[] = {
      {"key = 1\r\nkey 2\r\n", scriptText("scriptKeyNoEquals", 6301) + QStringLiteral(" in line 1")},
      {"key = 1\r\n;\r\n\r\nkey = 2\r\n}\r\n", QStringLiteral("End brace Error in line 4")},
      {"loop 2\r\nkey = 1\r\n}\r\n", QStringLiteral("Missing Open Brace Error in line 2")},
      {deep, scriptText("scriptLoopDepth", 6306) + QStringLiteral(" in line 40")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    writeScript("bad.scp", c.script);
    prompt.messages.clear();
    QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);
    // Stops the test here if there is no message, since the next lines read the first entry.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, c.message);
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(button("btnScriptPlay")->text(), QStringLiteral("Play"));
    EXPECT_EQ(tag("btnScriptPlay"), QStringLiteral("False"));
  }
  // A file that cannot be read plays nothing either.
  prompt.messages.clear();
  paths[QStringLiteral("scp")] = inFolder(QStringLiteral("missing.scp"));
  QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith(QStringLiteral("Cannot find file ")));
  EXPECT_EQ(button("btnScriptPlay")->text(), QStringLiteral("Play"));
  // The received commands were not cleared between the cases, so this one check covers all the
  // refused scripts and the file that could not be found.
  EXPECT_TRUE(Received({}));
}

// Keys from four sources are recorded the same way: an on-screen button, the PC keyboard, a touch
// cell and the Service key.
TEST_F(KeyScriptsTest, RecordingWritesHeaderAndKeyLinesWithLegends)
{
  StartScripts();
  ASSERT_TRUE(ConnectAndClear());
  const QString path = inFolder(QStringLiteral("rec.scp"));
  // The file exists beforehand, so leftovers of the old text would show in the comparison at the
  // end.
  sttest::writeFile(path, "an older script that is overwritten\r\n");
  paths[QStringLiteral("scp save")] = path;

  QTest::mouseClick(button("btnScriptRec"), Qt::LeftButton);
  EXPECT_EQ(tag("btnScriptRec"), QStringLiteral("True"));
  EXPECT_EQ(button("btnScriptRec")->text(), kstCaption("btnScriptRecEnd", 217));
  EXPECT_EQ(requests, QStringList({QStringLiteral("save scp")}));
  // The text before the bar is the prompt, the text after it the title. One entry means that the
  // description was asked for once.
  EXPECT_EQ(asked, QStringList({language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"),
                                                       QStringLiteral("enterTextLine"), 1502) +
                                u'|' + language::text(QStringLiteral("MISC"), QStringLiteral("enterTextLine1"), 315)}));

  // Button names count from 0 and key numbers from 1, so btnKeyboard_22 is recorded as key 23 and
  // btnKeyboard_127 as key 128.
  clickKey("btnKeyboard_22");                                                                  // on-screen
  QTest::keyClick(child<QLineEdit>(window.get(), "txtKeyboardEntryBox"), Qt::Key_W);           // PC keyboard
  press().pressTouchCell(0, 7);                                                                // no legend
  clickKey("btnKeyboard_127");                                                                 // Service key
  QTest::mouseClick(button("btnScriptRec"), Qt::LeftButton);
  EXPECT_EQ(tag("btnScriptRec"), QStringLiteral("False"));
  EXPECT_EQ(button("btnScriptRec")->text(), kstCaption("btnScriptRec", 201));
  clickKey("btnKeyboard_22"); // no longer recorded

  // Four presses give four lines. The click made after recording had ended would show up as a
  // second line for key 23.
  EXPECT_EQ(kstText(sttest::readFile(path)), kstText(";\r\n; test\r\n;\r\n"
                                                     "key = 23\t\t; Clr\r\n"
                                                     "key = 02\t\t; W\r\n"
                                                     "key = 73\r\n"
                                                     "key = 128\r\n"));
}

// The file keeps the order of events: a frame, the clicked key, the played key, another frame. The
// played key gets the same kind of line as a clicked one.
TEST_F(KeyScriptsTest, AuditLogsFramesAndKeysIncludingPlayedOnes)
{
  StartScripts({QStringLiteral("-zwdrtttau")}); // the audit button is for production
  ASSERT_TRUE(ConnectAndClear());
  const QString path = inFolder(QStringLiteral("run.aud"));
  paths[QStringLiteral("aud save")] = path;
  writeScript("one.scp", "key = 12\r\n");
  description = QStringLiteral("audit run");
  // Frames arrive on their own time, so the test waits until the file holds the given text. The
  // flags are at the end of a frame line, so finding them with the line end shows that the line is
  // complete.
  auto auditHolds = [&](const char* text) {
    return WaitFor([&] { return sttest::readFile(path).contains(text); });
  };

  QTest::mouseClick(button("btnAudit"), Qt::LeftButton);
  EXPECT_EQ(tag("btnAudit"), QStringLiteral("True"));
  EXPECT_EQ(button("btnAudit")->text(), kstCaption("btnScriptEndAudit", 215));
  EXPECT_EQ(requests, QStringList({QStringLiteral("save aud")}));

  remotetest::FrameFields fields;
  fields.weight = "0012345";
  fields.tare = "000000";
  fields.unitPrice = "00001299";
  fields.totalPrice = "00002468";
  fields.decimals = "3222";
  // Line feed and carriage return would break the one-line format; in the file they appear as 0x1A
  // and 0x1D. The trailing spaces are kept.
  fields.alpha = "SCALE\nREADY\r    ";
  fields.leds = "10000010000000000";
  scale.SendText(remotetest::displayFrame(fields));
  // The first frame has to be in the file before the key is clicked, otherwise the expected order
  // would depend on timing.
  ASSERT_TRUE(auditHolds("10000010000000000\r\n"));
  clickKey("btnKeyboard_22");
  QTest::mouseClick(button("btnScriptPlay"), Qt::LeftButton);
  // The legend of key 12 depends on the layouts in use, so the expected line is asked for instead
  // of written out. The check at the end of the test makes sure that it was not empty.
  const QString played = press().recordKeyLine(12).value_or(QString());
  fields.alpha = "TOTAL 3 ITEMS   ";
  fields.leds = "01000000000000000";
  scale.SendText(remotetest::displayFrame(fields));
  ASSERT_TRUE(auditHolds("01000000000000000\r\n"));
  QTest::mouseClick(button("btnAudit"), Qt::LeftButton);
  EXPECT_EQ(tag("btnAudit"), QStringLiteral("False"));
  EXPECT_EQ(button("btnAudit")->text(), kstCaption("btnScriptAudit", 203));

  const QByteArray expected = ";\r\n; audit run\r\n;\r\n"
                              "WT:001.234   TR:0000.00  UP:000012.99  PTP:000024.68  SCALE\x1AREADY\x1D"
                              "      10000010000000000\r\n"
                              "key = 23\t\t; Clr\r\n" +
                              played.toLatin1() +
                              "WT:001.234   TR:0000.00  UP:000012.99  PTP:000024.68  TOTAL 3 ITEMS     "
                              "01000000000000000\r\n";
  EXPECT_EQ(kstText(sttest::readFile(path)), kstText(expected));
  EXPECT_TRUE(played.startsWith(QStringLiteral("key = 12")));
}

// Recording and audit run at the same time here, and one press is written to both files.
TEST_F(KeyScriptsTest, LeavingRemoteModeClosesBothFiles)
{
  StartScripts({QStringLiteral("-zwdrtttau")});
  ASSERT_TRUE(ConnectAndClear());
  paths[QStringLiteral("scp save")] = inFolder(QStringLiteral("left.scp"));
  paths[QStringLiteral("aud save")] = inFolder(QStringLiteral("left.aud"));
  QTest::mouseClick(button("btnScriptRec"), Qt::LeftButton);
  QTest::mouseClick(button("btnAudit"), Qt::LeftButton);
  // Makes sure both files are open, so that the two checks for false after leaving mean something.
  ASSERT_TRUE(scripts->recording() && scripts->auditing());
  clickKey("btnKeyboard_22");

  window->hooks().leaveRemoteMode();
  EXPECT_FALSE(scripts->recording());
  EXPECT_FALSE(scripts->auditing());
  const QByteArray withOneKey = ";\r\n; test\r\n;\r\nkey = 23\t\t; Clr\r\n";
  // A press and a frame after leaving: neither file may grow from them.
  clickKey("btnKeyboard_22");
  scale.SendText(remotetest::displayFrame());
  WaitFor([this] { return scale.ReceivedCommands().size() >= 5; }); // leave, then the press after it
  // Allows the frame sent above some time to be handled, so a late write would still be seen by
  // the comparisons.
  FrmSumm::delay(0.2);
  EXPECT_EQ(sttest::readFile(paths[QStringLiteral("scp save")]), withOneKey);
  EXPECT_EQ(sttest::readFile(paths[QStringLiteral("aud save")]), withOneKey);
}

TEST_F(KeyScriptsTest, ButtonsRefuseWithoutConnectionCancelAndBadFiles)
{
  StartScripts({QStringLiteral("-zwdrtttau")});
  const char* buttons[] = {"btnScriptPlay", "btnScriptRec", "btnAudit"};
  // Without a connection a click gives a single message and must stop before a file is asked for,
  // which the empty list of requests confirms afterwards.
  for (const char* name : buttons) {
    SCOPED_TRACE(name);
    prompt.messages.clear();
    QTest::mouseClick(button(name), Qt::LeftButton);
    EXPECT_EQ(prompt.messages.size(), 1u) << "the not-connected message";
    EXPECT_EQ(tag(name), QStringLiteral("False"));
  }
  EXPECT_TRUE(requests.isEmpty());

  ASSERT_TRUE(ConnectAndClear());
  struct Case
  {
    const char* button;
    const char* kind;
    QString path;
    // Only the beginning is compared, since the rest of an error text can vary.
    QString message; // start of the one message; empty: none
  };
  // The first three cases are cancelled dialogs and stay silent. The last two fail at different
  // points: the folder does not exist, so the file cannot be created, while /dev/full can be
  // opened on Linux but refuses what is written to it.
  const Case cases[] = {
      {"btnScriptPlay", "scp", QString(), QString()},
      {"btnScriptRec", "scp save", QString(), QString()},
      {"btnAudit", "aud save", QString(), QString()},
      {"btnScriptRec", "scp save", inFolder(QStringLiteral("no/such/folder.scp")), QStringLiteral("Error: 75: ")},
      {"btnAudit", "aud save", QStringLiteral("/dev/full"), QStringLiteral("Error: 57: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(QString::fromLatin1(c.button) + u' ' + c.path).toStdString());
    prompt.messages.clear();
    paths[QString::fromLatin1(c.kind)] = c.path;
    QTest::mouseClick(button(c.button), Qt::LeftButton);
    // The button has to be off again even when the file was opened and just the writing failed.
    EXPECT_EQ(tag(c.button), QStringLiteral("False"));
    if (c.message.isEmpty()) {
      EXPECT_TRUE(prompt.messages.empty());
    } else {
      ASSERT_EQ(prompt.messages.size(), 1u);
      EXPECT_TRUE(prompt.messages[0].text.startsWith(c.message)) << prompt.messages[0].text.toStdString();
    }
  }
  // Neither cancelling nor a file error may send anything to the scale.
  EXPECT_TRUE(Received({}));
}

} // namespace
