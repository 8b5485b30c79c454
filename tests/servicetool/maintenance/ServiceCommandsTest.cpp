// The one-shot service commands against a simulated scale: the exact bytes
// each sends, the reboot dialog's choices and questions, the reboot ending the
// connection, reboot-and-reconnect, the log dialog, the date from a set clock
// and the memory tests and dump with the dump's answer in the message window.
#include "tests/servicetool/ServiceWindowFixture.h"

#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/maintenance/ServiceCommands.h"
#include "servicetool/maintenance/sellogform.h"
#include "tests/fakescale/TextCommandReplies.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

namespace scmdreply = fakescale::textreply;

// A scale of CPU type 80 tells it by its firmware number.
QByteArray ScmdCpuReply(int cpuType)
{
  return cpuType == 80 ? scmdreply::CpuWithFirmware(5, 0, "14-0100", "LK-2 series") : scmdreply::Cpu(cpuType, 3);
}

// Runs the commands without anyone at the screen. Dialogs go to the function set in StartCommands,
// which lets answerDialog act on them and then closes them, and waits are written down instead of
// being served in full. A test calls StartCommands first, then Connect if the command needs a
// scale, and sets answerDialog before pressing a button that opens a dialog.
class ServiceCommandsTest : public ServiceWindowFixture
{
protected:
  void StartCommands(StartupHooks hooks = StartupHooks())
  {
    Start({}, std::move(hooks));
    commands = ServiceCommands::install(*window);
    commands->setRunDialog([this](QDialog& dialog) {
      ++dialogsShown;
      dialog.show();
      if (answerDialog)
        answerDialog(dialog);
      // Must be read before the reject below, since it tells whether the dialog closed itself in
      // reply to the answer.
      stayedOpen = dialog.isVisible();
      // A dialog still open is rejected, so the command sees a cancel and the test cannot hang on
      // it. The same happens when no answer has been set.
      if (dialog.isVisible())
        dialog.reject();
      return dialog.result();
    });
    commands->setWait([this](double seconds) {
      // The requested seconds are recorded for the test to compare, and only a very short delay is
      // really spent.
      waits.push_back(seconds);
      FrmSumm::delay(0.01);
    });
  }

  QPushButton* Button(const char* name) { return child<QPushButton>(window.get(), name); }

  // Ticks an option of the open dialog, then presses its OK button.
  std::function<void(QDialog&)> Choose(int option, const char* okName = "bootOk")
  {
    // Both values are captured by copy because the function is called later. okName is only a
    // pointer, so pass a string literal.
    return [option, okName](QDialog& dialog) {
      // The option number is the end of the button's name: 1 ticks Option1_1. With -1 nothing is
      // ticked and OK is pressed without a choice.
      if (option >= 0)
        child<QRadioButton>(&dialog, qPrintable(QStringLiteral("Option1_%1").arg(option)))->setChecked(true);
      child<QPushButton>(&dialog, okName)->click();
    };
  }

  // What the scale received after the connect sequence, once the marker
  // command has arrived behind it (nothing else need be waited for).
  QList<QByteArray> CommandsBeforeMarker()
  {
    // A test that nothing was sent cannot wait for nothing. Sending a known command and waiting
    // for it shows that whatever was sent earlier has arrived too. This needs a live connection.
    commands->cmdFlashHistory_Click();
    const QByteArray marker = ":HISTORY:\0"_bytes;
    EXPECT_TRUE(WaitFor([this, marker] { return CommandsAfterConnect().contains(marker); }));
    QList<QByteArray> received = CommandsAfterConnect();
    // Removes every history command, also one sent before the marker, so this helper cannot be
    // used to check that command itself.
    received.removeAll(marker);
    return received;
  }

  // Tells only that the command has arrived, not that it came alone; callers compare the whole
  // list afterwards.
  bool WaitForCommand(const QByteArray& command)
  {
    return WaitFor([this, command] { return CommandsAfterConnect().contains(command); });
  }

  ServiceCommands* commands = nullptr;
  std::function<void(QDialog&)> answerDialog;
  int dialogsShown = 0;
  bool stayedOpen = false;
  // Grows over the whole test, so a test that looks at several runs has to clear it between them.
  std::vector<double> waits;
};

} // namespace

TEST_F(ServiceCommandsTest, SimpleCommandsSendTheirExactFrames)
{
  StartCommands();
  ASSERT_TRUE(Connect());
  // A fixed time with one-digit day, month, minute and second, so that missing leading zeros would
  // show.
  commands->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
  struct Case
  {
    const char* what;
    std::function<void()> act;
    // The frame holds a zero byte after the verb and another after the argument. Where a digit
    // follows the zero, the literal is split in two: written as one, \0 and the 05 of the date
    // would be read as the single octal escape \005.
    QByteArray expected;
  } cases[] = {
      {"history", [this] { Button("cmdFlashHistory")->click(); }, ":HISTORY:\0"_bytes},
      {"date from the clock", [this] { Button("btnDateUpdate")->click(); },
       ":DATETIME:\0" "05.03.2024 14:07:09\0"_bytes},
      {"boot enquiry", [this] { QTest::mouseClick(Button("cmdEnqBoot"), Qt::LeftButton); }, ":ENQBOOT:\0"_bytes},
      {"Ctrl and left: properties",
       [this] { QTest::mouseClick(Button("cmdEnqBoot"), Qt::LeftButton, Qt::ControlModifier); },
       ":PROPERTY:\0"_bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied before each action, so that the comparison below sees what this action sent and
    // nothing from the one before.
    scale.ClearReceivedCommands();
    c.act();
    // Waits for anything at all rather than for the expected frame; a wrong command then fails the
    // comparison with its content shown instead of running into the time limit.
    ASSERT_TRUE(WaitFor([this] { return !CommandsAfterConnect().isEmpty(); }));
    EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{c.expected});
  }

  scale.ClearReceivedCommands();
  // Ctrl with the middle button is tried as well, because Ctrl with the left one has a meaning of
  // its own.
  QTest::mouseClick(Button("cmdEnqBoot"), Qt::RightButton);
  QTest::mouseClick(Button("cmdEnqBoot"), Qt::MiddleButton, Qt::ControlModifier);
  EXPECT_TRUE(CommandsBeforeMarker().isEmpty()) << "only the left button counts";
}

TEST_F(ServiceCommandsTest, DateArgumentHasFixedWidthFields)
{
  const std::pair<QDateTime, QByteArray> cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05.03.2024 14:07:09"},
      {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "31.12.1999 23:59:59"},
      {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)), "01.01.2025 00:00:00"},
  };
  for (const auto& [at, expected] : cases) {
    EXPECT_EQ(ServiceCommands::dateTimeArgument(at), expected);
    // Ten characters of date, one blank and eight of time make 19, whatever the values are.
    EXPECT_EQ(expected.size(), 19);
  }
}

TEST_F(ServiceCommandsTest, CommandsWithoutAConnectionReportAndSendNothing)
{
  StartCommands();
  // The log button is left out of this list because it opens its dialog even without a connection;
  // it is tried on its own below.
  for (const char* name : {"cmdFlashHistory", "btnDateUpdate", "cmdReboot", "cmdMemTest"}) {
    SCOPED_TRACE(name);
    prompt.messages.clear();
    Button(name)->click();
    EXPECT_EQ(prompt.messages.size(), 1u) << "the not-connected report";
  }
  QTest::mouseClick(Button("cmdEnqBoot"), Qt::LeftButton);
  // The counter has run since the start of the test, so this covers the four buttons above as well
  // as the boot enquiry.
  EXPECT_EQ(dialogsShown, 0) << "neither the reboot nor the memory test dialog opens";

  // The log dialog opens all the same; the report follows its answer.
  prompt.messages.clear();
  answerDialog = Choose(sellogform::KeyLog, "sellogOk");
  Button("cmdSysLog")->click();
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(prompt.messages.size(), 1u);
  // No connection was ever made in this test, so the complete list has to be empty, connect
  // commands included.
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ServiceCommandsTest, RebootSendsTheChosenKindAndEndsTheConnectionHere)
{
  StartCommands();
  struct Case
  {
    int option;
    // What the prompt answers if a question comes. The rows with Ok expect no question, so there
    // the value does not matter.
    MsgResult answer;
    QByteArray expected; // empty: nothing, the connection stays
    int questions;
  } cases[] = {
      {0, MsgResult::Ok, ":REBOOTWARM:\0"_bytes, 0},
      {1, MsgResult::Yes, ":REBOOTCOLD:\0"_bytes, 1},
      {1, MsgResult::No, {}, 1},
      {2, MsgResult::Ok, ":REBOOTNARROW:\0"_bytes, 0},
      {3, MsgResult::Yes, ":REBOOTFACTORY:\0"_bytes, 1},
      {3, MsgResult::No, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    SCOPED_TRACE(int(c.answer));
    // A reboot that was sent has ended the connection, and a declined one has kept it. Option 2,
    // for example, runs on the connection left by option 1 answered No, while option 3 answered
    // Yes has to connect again.
    if (!link().scaleConnected) {
      ASSERT_TRUE(Connect());
    }
    scale.ClearReceivedCommands();
    prompt.messages.clear();
    prompt.answer = c.answer;
    // Given a text first, so that it can be seen whether the command empties the label or leaves
    // it.
    child<QLabel>(window.get(), "lblWhichEXE")->setText(QStringLiteral("application"));
    answerDialog = Choose(c.option);
    Button("cmdReboot")->click();
    EXPECT_FALSE(stayedOpen);
    // Has to stop the test on a mismatch, because the first message is read by index below.
    ASSERT_EQ(int(prompt.messages.size()), c.questions);
    if (c.questions) {
      EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Question);
      EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNoDefaultNo);
      // Only options 1 and 3 ask a question, so whatever is not cold here is the factory reset.
      const bool cold = c.option == 1;
      EXPECT_EQ(prompt.messages[0].text,
                language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"),
                                        cold ? QStringLiteral("queryColdBoot") : QStringLiteral("queryFactoryReset"),
                                        cold ? 1513 : 1514));
      EXPECT_EQ(prompt.messages[0].title,
                language::text(QStringLiteral("FORM_SCL_REBOOT"),
                               cold ? QStringLiteral("coldRebootTitle") : QStringLiteral("factoryRebootTitle"),
                               cold ? 1006 : 1007));
    }
    if (c.expected.isEmpty()) {
      // A declined question leaves the choice at 6, the same as if no kind of reboot had been
      // picked.
      EXPECT_EQ(commands->rebootChoice, 6);
      EXPECT_TRUE(link().scaleConnected);
      EXPECT_TRUE(CommandsBeforeMarker().isEmpty());
      EXPECT_FALSE(child<QLabel>(window.get(), "lblWhichEXE")->text().isEmpty());
    } else {
      // Checked before waiting for the frame, so the connection must already be down when the
      // click returns.
      EXPECT_FALSE(link().scaleConnected) << "ended at once, without waiting for the scale";
      EXPECT_TRUE(child<QLabel>(window.get(), "lblWhichEXE")->text().isEmpty());
      // The frame must still reach the scale although the connection has been ended on this side.
      ASSERT_TRUE(WaitForCommand(c.expected));
      EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{c.expected});
    }
  }
}

TEST_F(ServiceCommandsTest, RebootDialogOffersTheBootLoaderExceptToCpuType80AndNeedsAChoice)
{
  for (const int cpuType : {8, 80}) {
    SCOPED_TRACE(cpuType);
    // The reply has to be in place before connecting, so that the scale gives this CPU type from
    // the start.
    scale.SetTextReply(":CPUTYPE:", ScmdCpuReply(cpuType));
    StartCommands();
    ASSERT_TRUE(Connect());
    bool bootLoaderEnabled = false;
    bool othersEnabled = false;
    answerDialog = [&](QDialog& dialog) {
      // Option 2 is the one that depends on the CPU type. The state is noted while the dialog is
      // open, since it cannot be asked once the command has returned.
      bootLoaderEnabled = child<QRadioButton>(&dialog, "Option1_2")->isEnabled();
      othersEnabled = child<QRadioButton>(&dialog, "Option1_0")->isEnabled() &&
                      child<QRadioButton>(&dialog, "Option1_1")->isEnabled() &&
                      child<QRadioButton>(&dialog, "Option1_3")->isEnabled();
      child<QPushButton>(&dialog, "bootOk")->click(); // nothing chosen
    };
    Button("cmdReboot")->click();
    EXPECT_EQ(bootLoaderEnabled, cpuType != 80);
    EXPECT_TRUE(othersEnabled);
    EXPECT_TRUE(stayedOpen) << "OK without a choice keeps the dialog open";
    EXPECT_TRUE(link().scaleConnected);
    EXPECT_TRUE(CommandsBeforeMarker().isEmpty());
    // The window goes before the next round, in which StartCommands builds a new one and installs
    // the commands on it.
    window.reset();
  }
}

TEST_F(ServiceCommandsTest, RebootAndReconnectStopsAtACancel)
{
  StartCommands();
  ASSERT_TRUE(Connect());
  // Fetching the configuration is the last step of the sequence and is done by clicking this
  // button, so counting its clicks shows whether the sequence got that far.
  int configFetches = 0;
  QObject::connect(Button("btnGetConf"), &QPushButton::clicked, [&] { ++configFetches; });
  const std::function<void(QDialog&)> cancels[] = {
      [](QDialog& dialog) { child<QPushButton>(&dialog, "bootCancel")->click(); },
      [](QDialog& dialog) { dialog.close(); },
      Choose(1)}; // cold, answered No
  // Matters to the third way only: the cold reboot is chosen, but its question is answered No. The
  // first two close the dialog before any question.
  prompt.answer = MsgResult::No;
  for (const auto& cancel : cancels) {
    answerDialog = cancel;
    Button("btnReboot2")->click();
    // The wait comes after a reboot has been sent, so an empty list shows that the sequence ended
    // at the dialog.
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(configFetches, 0);
    EXPECT_TRUE(link().scaleConnected) << "no reconnect toggle";
  }
  // Has to come before the disconnect below, as the marker command needs the connection.
  EXPECT_TRUE(CommandsBeforeMarker().isEmpty());

  // Not connected: the report instead of the dialog, and nothing after it.
  window->cmdConnect_Click();
  // The connect button is a toggle: pressed while connected, it disconnects.
  ASSERT_FALSE(link().scaleConnected);
  prompt.messages.clear();
  Button("btnReboot2")->click();
  EXPECT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(configFetches, 0);
  EXPECT_FALSE(link().scaleConnected);
}

TEST_F(ServiceCommandsTest, RebootAndReconnectWaitsByCpuTypeThenReconnectsAndFetchesTheConfiguration)
{
  for (const int cpuType : {8, 80}) {
    SCOPED_TRACE(cpuType);
    scale.SetTextReply(":CPUTYPE:", ScmdCpuReply(cpuType));
    StartCommands();
    ASSERT_TRUE(Connect());
    // The length of the wait depends on the CPU type held by the link, so it is asked for, and
    // checked, before the reboot.
    window->queryCpuType();
    ASSERT_EQ(link().scaleCpuType, cpuType);
    int configFetches = 0;
    bool connectedAtFetch = false;
    QObject::connect(Button("btnGetConf"), &QPushButton::clicked, [&] {
      ++configFetches;
      // Noted at the moment of the click, because the state after the sequence would not show
      // whether the fetch came before or after the reconnect.
      connectedAtFetch = link().scaleConnected;
    });
    // Starts as true so that the check below also fails if the wait is never called.
    bool connectedWhileWaiting = true;
    // Replaces the wait set by StartCommands: this one also notes the state of the connection,
    // which must be down by then, and returns at once.
    commands->setWait([&](double seconds) {
      waits.push_back(seconds);
      connectedWhileWaiting = link().scaleConnected;
    });
    scale.ClearReceivedCommands();
    answerDialog = Choose(0);
    // The complete sequence of reboot, wait, reconnect and fetch runs inside this click, so the
    // checks below need no waiting.
    Button("btnReboot2")->click();
    // Exactly one wait is allowed: 20 seconds for CPU type 80 and 3.5 for the other.
    EXPECT_EQ(waits, std::vector<double>{cpuType == 80 ? 20.0 : 3.5});
    EXPECT_FALSE(connectedWhileWaiting);
    EXPECT_TRUE(link().scaleConnected);
    EXPECT_EQ(configFetches, 1);
    EXPECT_TRUE(connectedAtFetch);
    // The unfiltered list is used because the connect command of the second connection is itself
    // to be checked. The reboot must stand first in it.
    EXPECT_EQ(scale.ReceivedCommands().value(0), ":REBOOTWARM:\0"_bytes);
    EXPECT_TRUE(scale.ReceivedCommands().contains(":CONNECT:\0"_bytes)) << "connected anew";
    waits.clear();
    window.reset();
  }
}

TEST_F(ServiceCommandsTest, LogDialogSendsTheChosenLogAndNothingWhenClosedOtherwise)
{
  StartCommands();
  ASSERT_TRUE(Connect());
  const std::pair<int, QByteArray> logs[] = {{0, ":SYSTEMLOG:\0"_bytes},
                                             {1, ":KEYLOG:\0"_bytes},
                                             {2, ":COMMSLOG:\0"_bytes},
                                             {3, ":ALLLOGS:\0"_bytes}};
  for (const auto& [option, expected] : logs) {
    SCOPED_TRACE(option);
    scale.ClearReceivedCommands();
    answerDialog = Choose(option, "sellogOk");
    Button("cmdSysLog")->click();
    // The choice is the option's own number, 0 to 3, which leaves 4 to stand for no log chosen.
    EXPECT_EQ(commands->logChoice, option);
    ASSERT_TRUE(WaitForCommand(expected));
    EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{expected});
  }

  // After a choice, closing the dialog by its frame, pressing Cancel or OK
  // without a choice asks for nothing.
  const std::function<void(QDialog&)> closings[] = {
      [](QDialog& dialog) { dialog.close(); },
      [](QDialog& dialog) { child<QPushButton>(&dialog, "sellogCancel")->click(); },
      Choose(-1, "sellogOk")};
  scale.ClearReceivedCommands();
  for (const auto& closing : closings) {
    answerDialog = closing;
    Button("cmdSysLog")->click();
    // The loop above ended with 3 chosen, so reading 4 here shows that an earlier choice is
    // dropped each time the dialog is used.
    EXPECT_EQ(commands->logChoice, 4);
  }
  // Holds the state of the last closing only, so OK without a choice has to stay last in the list.
  EXPECT_TRUE(stayedOpen) << "OK without a choice keeps the dialog open";
  EXPECT_TRUE(CommandsBeforeMarker().isEmpty());
}

TEST_F(ServiceCommandsTest, MemoryTestsSendTheirVerbsAndCancelSendsNothing)
{
  StartCommands();
  ASSERT_TRUE(Connect());
  const std::pair<int, QByteArray> tests[] = {{0, ":MEMTEST:\0"_bytes},
                                              {1, ":PLUTEST:\0"_bytes},
                                              {2, ":LIVETEST:\0"_bytes},
                                              {3, ":AUDITTEST:\0"_bytes}};
  for (const auto& [option, expected] : tests) {
    SCOPED_TRACE(option);
    scale.ClearReceivedCommands();
    answerDialog = Choose(option);
    Button("cmdMemTest")->click();
    // Unlike the log choice, this one counts from 1: option 0 gives 1 and option 3 gives 4, and 0
    // is left for no test chosen.
    EXPECT_EQ(commands->memTestChoice, option + 1);
    ASSERT_TRUE(WaitForCommand(expected));
    EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{expected});
  }

  scale.ClearReceivedCommands();
  // Both entries are wrapped in the same type, as a braced list to loop over needs elements of one
  // type.
  for (const auto& closing : {std::function<void(QDialog&)>(Choose(-1)),
                              std::function<void(QDialog&)>([](QDialog& dialog) {
                                child<QPushButton>(&dialog, "bootCancel")->click();
                              })}) {
    answerDialog = closing;
    Button("cmdMemTest")->click();
    EXPECT_EQ(commands->memTestChoice, 0);
  }
  EXPECT_TRUE(CommandsBeforeMarker().isEmpty());
}

TEST_F(ServiceCommandsTest, MemoryDumpSendsTheFieldsAsTypedAndItsAnswerIsShownAndLogged)
{
  const QString logPath = inFolder(QStringLiteral("dump.log"));
  StartupHooks hooks;
  // Supplies the log's path in place of a file dialog. It is one of the startup hooks and so has
  // to be handed over before the window exists.
  hooks.chooseLogFile = [logPath] { return logPath; };
  StartCommands(std::move(hooks));
  ASSERT_TRUE(Connect());
  const QByteArray dump = "20001A40: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\r\n"
                          "20001A50: 01 23 45 67 89 AB CD EF FE DC BA 98 76 54 32 10\r\n"
                          "20001A60: 7F 80 9F A0 FF 00 00 00 41 42 43 44 45 46 47 48\r\n";
  scale.SetTextReply(":MEMDUMP:", dump);
  // This button is a toggle too: it starts the log here and ends it further down. The log must be
  // running before the dump is asked for, or the answer would not be in it.
  window->btnLogToFile_Click();
  ASSERT_TRUE(window->messages().logToDiskActive());
  scale.ClearReceivedCommands();

  answerDialog = [](QDialog& dialog) {
    // The trailing blank, the 0x and the accented letter are there to show that the fields go out
    // unchanged, neither trimmed nor converted to numbers.
    child<QLineEdit>(&dialog, "StartAddrText")->setText(QStringLiteral("20001a40 "));
    child<QLineEdit>(&dialog, "BytesCountText")->setText(QStringLiteral("0x30"));
    child<QLineEdit>(&dialog, "ColsCountText")->setText(QStringLiteral("16\u00e9"));
    child<QRadioButton>(&dialog, "Option1_4")->setChecked(true);
    child<QPushButton>(&dialog, "bootOk")->click();
  };
  Button("cmdMemTest")->click();
  EXPECT_EQ(commands->memTestChoice, 5);
  // Each field ends with its own zero byte, and the accented letter travels as the single byte E9.
  // The literal is split after the zeros because digits follow them, which would otherwise join
  // into octal escapes.
  const QByteArray expected = ":MEMDUMP:\0" "20001a40 \0" "0x30\0" "16\xe9\0"_bytes;
  ASSERT_TRUE(WaitForCommand(expected));
  EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{expected});

  // The answer comes in after the command and may arrive in pieces, so the wait is for the full
  // length of the dump. The content is compared once logging has been switched off.
  ASSERT_TRUE(WaitFor([&] { return sttest::readFile(logPath).size() >= dump.size(); }));
  window->btnLogToFile_Click();
  EXPECT_EQ(sttest::readFile(logPath), dump);
  // Only the end is compared, since the window may already hold other text from before the dump.
  EXPECT_TRUE(window->messages().content().endsWith(QString::fromLatin1(dump)));
}

TEST_F(ServiceCommandsTest, DumpFieldsAFrameCannotCarryAreRefusedAndTheDialogStaysOpen)
{
  StartCommands();
  ASSERT_TRUE(Connect());
  // A zero character would end the field early within the frame. The euro sign and the emoji have
  // no Latin-1 byte, unlike the accented letter that the dump test sends.
  const QString refused[] = {QStringLiteral("2000\u0000"), QStringLiteral("\u20ac12"), QStringLiteral("\U0001F600")};
  for (const QString& text : refused) {
    prompt.messages.clear();
    // Taken from the dialog itself, so that the message is checked against the caption the user
    // sees.
    QString fieldCaption;
    answerDialog = [text, &fieldCaption](QDialog& dialog) {
      fieldCaption = child<QLabel>(&dialog, "BytesCountLabel")->text();
      child<QLineEdit>(&dialog, "BytesCountText")->setText(text);
      child<QRadioButton>(&dialog, "Option1_4")->setChecked(true);
      child<QPushButton>(&dialog, "bootOk")->click();
    };
    Button("cmdMemTest")->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(commands->memTestChoice, 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.messages[0].text.endsWith(fieldCaption)) << "names the field";
  }
  // The default is still read back, so a refused dialog has not stored the text either.
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::MemDump, ServiceSettings::BytesCount), QStringLiteral("64"))
      << "nothing stored";
  EXPECT_TRUE(CommandsBeforeMarker().isEmpty());
}
