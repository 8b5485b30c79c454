// Firmware management against the simulated scale, with our TFTP server
// running for real on 127.0.0.1 and a free high port.
#include "servicetool/core/FirmwareImageHeader.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/Registry.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/maintenance/FileCopyAnimation.h"
#include "servicetool/maintenance/FirmwareManager.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/maintenance/animform.h"
#include "servicetool/maintenance/selSoftform.h"
#include "servicetool/network/DataFolder.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

namespace reply = fakescale::textreply;

const QString kFmSoftware = QStringLiteral("SOFTWARE_MANAGE");

// Expected texts are looked up by key and number instead of being typed out, so the comparisons do
// not depend on the wording of a language entry.
QString fmText(const char* key, int number) { return language::text(kFmSoftware, QString::fromLatin1(key), number); }

// Binding to port 0 makes the system pick a free port. The probe socket closes on return, which
// leaves the number free for the server. A result of 0 means the bind failed, and StartTool stops
// on it.
quint16 fmFreeUdpPort()
{
  QUdpSocket probe;
  return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

// Our image format with a payload that differs per call.
QByteArray fmImage(uint8_t family, uint8_t kind, const char* cpu, uint32_t loadAddress, const QByteArray& first,
                   const QByteArray& second, int payloadSize = 70000)
{
  FirmwareImageHeader header;
  header.loadAddress = loadAddress;
  header.family = family;
  header.kind = kind;
  header.cpuText = cpu;
  header.firstText = first;
  header.secondText = second;
  header.buildDate = "01.02.2026";
  QByteArray payload(payloadSize, '\0');
  // The byte depends on the index and the size, so images of different sizes differ from the first
  // payload byte on, while equal sizes give equal payloads. With 70000 bytes the payload starts at
  // 112, because 70000 & 0xFF is 112, and goes on with 119, 126 and so on.
  for (int i = 0; i < payloadSize; ++i)
    payload[i] = char((i * 7 + payloadSize) & 0xFF);
  return FirmwareImageHeader::makeImage(header, payload);
}

// A boot loader image for the simulated scale's default board (PPC852T,
// subtype 3, running its application): it needs no restart.
QByteArray fmBootLoaderFor852() { return fmImage(3, FirmwareImageHeader::BootLoader, "PPC852T", 0x800000, "", ""); }

// Makes the simulated scale lose the next command once an EXE mode arrives.
struct FmSilenceAfterExeMode : ReplyHandlers
{
  explicit FmSilenceAfterExeMode(fakescale::FakeScale& scale) : scale(scale) {}
  // The fault is armed while the reply is being handled, so it hits the command sent next and not
  // the enquiry that was just answered.
  void ExeModeReply(int) override { scale.InjectTextFault(fakescale::Fault::Silent); }
  // Held by reference, so the scale has to outlive this handler.
  fakescale::FakeScale& scale;
};

// Runs the whole procedure from a single button click. The dialogs are answered from inside that
// click: AnswerDialog picks `option`, the file chooser returns `chosenPath`, and `prompt` answers
// and records the messages. A test therefore sets these before Click and reads what was recorded
// afterwards. The transfer itself may still be running when Click returns, which is why its
// outcome is awaited with WaitForMessage.
class FirmwareManagerTest : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    ASSERT_TRUE(work.isValid());
    // Replaces the real file dialog, which would block the test. Each request is kept for later
    // checks, and an empty `chosenPath` acts as a cancelled dialog.
    fileutil::setFileDialogChooser([this](const fileutil::FileDialogRequest& request) {
      dialogRequests.push_back(request);
      return chosenPath;
    });
  }

  void TearDown() override
  {
    // The chooser is held outside the fixture and captures `this`, so it has to go before the
    // fixture does.
    fileutil::setFileDialogChooser({});
    ServiceWindowFixture::TearDown();
  }

  // Can be called again within a test once the previous window has been reset; each call picks a
  // new port and replaces `manager`. The ASSERT macros leave just this function on failure, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void StartTool(QStringList arguments = {})
  {
    // The folder, address and port are stored before Start, so that the window and the parts
    // installed in it find them from the beginning.
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), work.filePath("data"));
    tftpPort = fmFreeUdpPort();
    ASSERT_NE(tftpPort, 0);
    registry::setStringValue(TftpServerControl::keyPath, TftpServerControl::serverAddressValue,
                             QStringLiteral("127.0.0.1"));
    registry::setDwordValue(TftpServerControl::keyPath, TftpServerControl::serverPortValue, tftpPort);
    ASSERT_NO_FATAL_FAILURE(Start(arguments, StartupHooks(), [](frmMain& w) {
      TftpServerControl::install(w);
      FirmwareManager::install(w);
    }));
    manager = FirmwareManager::of(*window);
    ASSERT_NE(manager, nullptr);
    // The cast is unchecked: it relies on the manager passing nothing but selSoftform dialogs
    // here, whichever object name they carry.
    manager->setRunDialog([this](QDialog& dialog) { return AnswerDialog(static_cast<selSoftform&>(dialog)); });
    // The scale is the one that contacts the server, so it must be given the same port that was
    // stored for the tool.
    scale.Firmware().SetTftpServer(QHostAddress::LocalHost, tftpPort);
  }

  // Picks `option` (none when negative) and releases the mouse over OK.
  int AnswerDialog(selSoftform& dialog)
  {
    // This function stands in for running the dialog modally, so it has to show the dialog itself.
    // The visibility test further down depends on that too.
    dialog.show();
    shownDialog = dialog.objectName();
    offeredOptions.clear();
    for (int i = 0; i < selSoftform::optionCount; ++i)
      offeredOptions.push_back(dialog.option(i)->isEnabled());
    // Read before `option` is applied, so it holds the dialog's own selection, or -1 if no button
    // was checked.
    preselected = -1;
    for (int i = 0; i < selSoftform::optionCount; ++i)
      if (dialog.option(i)->isChecked())
        preselected = i;
    if (option >= 0)
      dialog.option(option)->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("selSoftOK")), Qt::LeftButton);
    // If OK left the dialog open, it is closed here. QDialog treats that as a rejection, so the
    // caller gets Rejected, the same as for a cancel.
    if (dialog.isVisible())
      dialog.close();
    return dialog.result();
  }

  QString WriteWorkFile(const QString& name, const QByteArray& bytes)
  {
    const QString path = work.filePath(name);
    // The name may contain folders, as in "images/boot 852.blk", and these must exist before the
    // file can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sttest::writeFile(path, bytes);
    return path;
  }

  void Click() { QTest::mouseClick(child<QPushButton>(window.get(), "cmdManageSoftware"), Qt::LeftButton); }

  // Returns the first message with exactly this title, or nullptr. The pointer refers into
  // `prompt.messages`, so do not keep it across a clear or a further message.
  const sttest::RecordedMessage* MessageTitled(const QString& title) const
  {
    for (const sttest::RecordedMessage& message : prompt.messages) {
      if (message.title == title)
        return &message;
    }
    return nullptr;
  }
  // An older message with the same title satisfies the wait at once. Tests that click repeatedly
  // therefore clear `prompt.messages` before the next click.
  bool WaitForMessage(const QString& title)
  {
    return WaitFor([&] { return MessageTitled(title) != nullptr; });
  }

  // Collects the transfer requests, for GET and PUT alike, in order of arrival. A request that the
  // scale was told to lose is included as well.
  QList<QByteArray> FileNameCommands() const
  {
    QList<QByteArray> found;
    for (const QByteArray& command : scale.ReceivedCommands())
      if (command.startsWith(":FILENAME:"))
        found << command;
    return found;
  }

  // The pointer is tested first because a procedure that stops early may not have created the
  // window.
  bool ProgressVisible() const { return manager->progressWindow() && manager->progressWindow()->isVisible(); }

  QTemporaryDir work;
  quint16 tftpPort = 0;
  FirmwareManager* manager = nullptr;
  // Index of the button to pick; a negative value leaves the dialog's selection alone. The meaning
  // depends on the dialog: in selSoftform 0 programs, 1 recalls the application and 2 the boot
  // loader, while in selSoftformLK 0 programs a uboot file, 1 a prx file and 3 queries a file.
  int option = 0;
  QString chosenPath;
  std::vector<fileutil::FileDialogRequest> dialogRequests;
  QString shownDialog;
  std::vector<bool> offeredOptions;
  int preselected = -1;
};

TEST_F(FirmwareManagerTest, ProgramsAnImageThatTheScaleFetchesFromOurServer)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  const QByteArray image = fmBootLoaderFor852();
  chosenPath = WriteWorkFile(QStringLiteral("images/boot 852.blk"), image);
  prompt.answer = MsgResult::Yes;
  option = 0;
  // Drops the traffic of connecting, so the positions compared below belong to the procedure
  // alone.
  scale.ClearReceivedCommands();

  Click();
  EXPECT_EQ(shownDialog, QStringLiteral("selSoftform"));
  ASSERT_EQ(dialogRequests.size(), 1u);
  EXPECT_FALSE(dialogRequests[0].save);
  EXPECT_EQ(dialogRequests[0].kind, QStringLiteral("blk"));
  ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));

  EXPECT_EQ(scale.Firmware().Image(fakescale::ScaleImage::BootLoader), image);
  // One send for the request, naming the staged copy, not the engineer's path.
  const QList<QByteArray> requests = FileNameCommands();
  ASSERT_EQ(requests.size(), 1);
  // The request reads ":FILENAME:", ":GET:" and the name, each followed by a NUL. Splitting at the
  // NULs gives those three fields plus an empty one after the last NUL, hence four.
  const QList<QByteArray> fields = requests[0].split('\0');
  ASSERT_EQ(fields.size(), 4);
  EXPECT_EQ(fields[1], ":GET:");
  EXPECT_FALSE(fields[2].contains('/'));
  EXPECT_TRUE(fields[3].isEmpty());
  const QList<QByteArray> sent = scale.ReceivedCommands();
  EXPECT_LT(sent.indexOf(":WHICHEXE:\0"_bytes), sent.indexOf(requests[0]));
  // Needed beside the order check above: a missing command has index -1, which would also count as
  // "before" the request.
  EXPECT_GE(sent.indexOf(":WHICHEXE:\0"_bytes), 0);
  ASSERT_EQ(scale.Firmware().Transfers().size(), 1);
  // The scale must have asked the server for exactly the name it was given in the request.
  EXPECT_EQ(scale.Firmware().Transfers()[0].name, fields[2]);

  // The question and the result, and nothing in between.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(prompt.messages[0].text,
            fmText("querySoftUpdate", 450) + QStringLiteral("\r\nfile ") + chosenPath + QStringLiteral(" ?"));
  EXPECT_EQ(prompt.messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(prompt.messages[1].text, fmText("TFTPFileTransOK2", 456) + QStringLiteral("\r\n"));
  EXPECT_FALSE(ProgressVisible());
  EXPECT_FALSE(manager->progressWindow()->timerActive());
  EXPECT_EQ(manager->softwareOperation(), 1);
}

TEST_F(FirmwareManagerTest, AnApplicationImageRestartsTheScaleIntoItsBootLoaderFirst)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  // Same board as in the boot loader test, but the image kind is Application. This is what makes
  // the procedure restart the scale first, as the running application is about to be replaced.
  const QByteArray image = fmImage(3, FirmwareImageHeader::Application, "PPC852T", 0x880000, "", "");
  chosenPath = WriteWorkFile(QStringLiteral("app.blk"), image);
  prompt.answer = MsgResult::Yes;
  option = 0;
  scale.ClearReceivedCommands();

  Click();
  ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));
  EXPECT_EQ(scale.Firmware().Program(), fakescale::ScaleProgram::BootLoader);
  EXPECT_EQ(scale.Firmware().Image(fakescale::ScaleImage::Application), image);
  // Asked, restarted, reconnected, and only then told what to fetch.
  const QList<QByteArray> sent = scale.ReceivedCommands();
  const qsizetype restart = sent.indexOf(":REBOOTNARROW:\0"_bytes);
  ASSERT_GE(restart, 0);
  EXPECT_LT(sent.indexOf(":WHICHEXE:\0"_bytes), restart);
  // The search starts at the restart, so an earlier connect cannot satisfy it.
  EXPECT_GT(sent.indexOf(":CONNECT:\0"_bytes, restart), restart);
  // value(0) yields an empty array when there was no request. Its index is then -1 and the check
  // fails without reading past the list.
  EXPECT_GT(sent.indexOf(FileNameCommands().value(0)), sent.indexOf(":CONNECT:\0"_bytes, restart));
  EXPECT_EQ(FileNameCommands().size(), 1);
  EXPECT_TRUE(link().scaleConnected);
}

TEST_F(FirmwareManagerTest, RecallLandsTheScalesImageAtTheChosenPath)
{
  struct Case
  {
    int option;
    fakescale::ScaleImage image;
    QByteArray how;
    const char* questionKey;
    int questionNumber;
  };
  const Case cases[] = {
      {1, fakescale::ScaleImage::Application, ":PUTAPP:", "queryAppRecall", 1505},
      {2, fakescale::ScaleImage::BootLoader, ":PUTBOOT:", "queryBootRecall", 1506},
  };
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::Yes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how.constData());
    // The size is 50001 for the application and 50002 for the boot loader. By fmImage's rule the
    // payloads start with 81 and 82, so recalling the wrong one of the two cannot pass. The header
    // says Application both times, since the test compares bytes and not kinds.
    const QByteArray image = fmImage(3, FirmwareImageHeader::Application, "PPC852T", 0x880000, "", "", 50000 + c.option);
    scale.Firmware().SetImage(c.image, image);
    chosenPath = work.filePath(QStringLiteral("recalled-%1.blk").arg(c.option));
    option = c.option;
    // The count of two and the wait for the success title both apply to this pass alone.
    prompt.messages.clear();
    scale.ClearReceivedCommands();

    Click();
    ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));
    EXPECT_EQ(sttest::readFile(chosenPath), image);
    // A recall asks where to save, whereas programming asks for a file to open.
    EXPECT_TRUE(dialogRequests.back().save);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].text,
              language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QString::fromLatin1(c.questionKey),
                                      c.questionNumber) + u' ' + chosenPath + QStringLiteral(" ?"));
    EXPECT_EQ(prompt.messages[0].title, fmText("recallSoftware", 454));
    EXPECT_EQ(prompt.messages[1].text, fmText("softwareRecallOK", 458) + QStringLiteral("\r\n"));
    // Verb, how, then the plain name with its NUL: the layout of the GET request.
    const QList<QByteArray> requests = FileNameCommands();
    ASSERT_EQ(requests.size(), 1);
    const QList<QByteArray> fields = requests[0].split('\0');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1], c.how);
    EXPECT_FALSE(fields[2].isEmpty());
    EXPECT_FALSE(fields[2].contains('/'));
    EXPECT_FALSE(ProgressVisible());
  }
}

TEST_F(FirmwareManagerTest, InjectedTransferErrorsAreReportedByOperation)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::Yes;
  // Both operations fail under the same title, so the icon and the text tell them apart: a failed
  // programming is critical, a failed recall is merely information.
  const QString title = fmText("TFTPFileTransErr", 457);
  const QString bootImage = WriteWorkFile(QStringLiteral("boot.blk"), fmBootLoaderFor852());
  struct Case
  {
    int option;
    QString path;
    MsgIcon icon;
    QString text;
  };
  const Case cases[] = {
      {0, bootImage, MsgIcon::Critical,
       language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("flashProgFail"), 1508)},
      {1, work.filePath(QStringLiteral("never.blk")), MsgIcon::Information,
       fmText("softwareRecallErr", 459) + QStringLiteral("\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    option = c.option;
    chosenPath = c.path;
    prompt.messages.clear();
    // Armed anew in each pass, just before the click whose transfer it is to break.
    scale.Firmware().InjectTftpError();
    Click();
    ASSERT_TRUE(WaitForMessage(title));
    EXPECT_EQ(prompt.messages.back().icon, c.icon);
    EXPECT_EQ(prompt.messages.back().text, c.text);
    EXPECT_FALSE(ProgressVisible());
  }
  // A failed recall must not leave an empty or partial file at the path the engineer chose.
  EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("never.blk"))));
}

TEST_F(FirmwareManagerTest, SilentScaleEndsInTheProgressWindowsTimeOutAndALateSuccessIsStillJudged)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  // Shortens the ticks so that the whole countdown runs out within the test's wait.
  manager->setProgressTickInterval(20);
  prompt.answer = MsgResult::Yes;
  option = 1;
  chosenPath = work.filePath(QStringLiteral("app.blk"));
  // The question comes right before the request: the request gets lost.
  prompt.onMessage = [this] {
    // Limits the fault to the first message, the question. The time-out message comes through the
    // same hook and must not arm it again, or it would disturb a later step.
    if (prompt.messages.size() == 1)
      scale.InjectTextFault(fakescale::Fault::Silent);
  };
  Click();
  ASSERT_TRUE(WaitForMessage(language::text(QStringLiteral("MISC"), QStringLiteral("transferFail"), 306)));
  EXPECT_EQ(prompt.messages.back().icon, MsgIcon::Critical);
  EXPECT_EQ(prompt.messages.back().text,
            language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("tftpFail"), 1500));
  EXPECT_FALSE(ProgressVisible());
  // The window closed because its countdown was used up, not because some reply ended it.
  EXPECT_EQ(manager->progressWindow()->ticksLeft(), 0);
  EXPECT_TRUE(scale.Firmware().Transfers().isEmpty());

  // A success status after all, but the scale never put the file: that is
  // no success for the engineer.
  prompt.onMessage = {};
  // Sent without any transfer behind it. The manager still handles a status after the time-out,
  // but it reports a recall as successful only if the file has arrived.
  scale.SendText(reply::kTftpStatusOk);
  ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransErr", 457)));
  EXPECT_EQ(prompt.messages.back().icon, MsgIcon::Critical);
  EXPECT_TRUE(prompt.messages.back().text.startsWith(fmText("softwareRecallErr", 459)));
  EXPECT_TRUE(prompt.messages.back().text.contains(chosenPath));
  EXPECT_EQ(MessageTitled(fmText("TFTPFileTransOK1", 455)), nullptr);
  EXPECT_FALSE(QFileInfo::exists(chosenPath));
}

TEST_F(FirmwareManagerTest, ProgressWindowWhileATransferRunsOverTheModemAndTheDisconnectClosingIt)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::Yes;
  option = 0;
  chosenPath = WriteWorkFile(QStringLiteral("boot.blk"), fmBootLoaderFor852());
  // The answer to the procedure's ":WHICHEXE:" makes the scale lose the request after it.
  FmSilenceAfterExeMode silencer(scale);
  // Declared after `silencer`, so it is destroyed first and the router never holds a handler that
  // is already gone.
  ReplyRouter::Registration registration(window->replyHandlers(), silencer);
  window->show();
  window->modemEnabled = true; // the long time limit
  Click();
  ASSERT_TRUE(ProgressVisible());
  animform& progress = *manager->progressWindow();
  // Read straight after the click, while the countdown still has its full modem length.
  EXPECT_EQ(progress.ticksLeft(), animform::programTicksModem);
  // Waiting processes events, which the animation needs to advance. Frame 8 shows that it is
  // really playing and gives the picture below some content.
  ASSERT_TRUE(WaitFor([&] { return progress.animation().frame() >= 8; }));
  const QImage shot = progress.grab().toImage();
  EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("st-progress.png"))));
  // The scale received the request but was told to lose it, so the transfer stays open and the
  // window stays up for the rest of the test.
  EXPECT_EQ(FileNameCommands().size(), 1);

  // While connected, this button disconnects. The progress window has to close with the link, and
  // both its timer and its animation must stop.
  window->cmdConnect_Click();
  ASSERT_TRUE(WaitFor([&] { return !link().scaleConnected; }));
  EXPECT_FALSE(ProgressVisible());
  EXPECT_FALSE(progress.timerActive());
  EXPECT_FALSE(progress.animation().isPlaying());
}

TEST_F(FirmwareManagerTest, LkFamilyApplicationSuccessRestartsTheScalePackagedFileDoesNot)
{
  struct Case
  {
    int option;
    const char* suffix;
    uint8_t kind;
    const char* dialogKind;
    bool restarts;
  };
  const Case cases[] = {
      {0, "uboot", FirmwareImageHeader::UBoot, "uboot", true},
      {1, "prx", FirmwareImageHeader::Packaged, "prx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    ASSERT_NO_FATAL_FAILURE(StartTool());
    // Set before Connect, because the tool learns what kind of scale it has from the answers given
    // while connecting.
    scale.Firmware().SetLkFamily(true);
    scale.SetTextReply(":CPUTYPE:", reply::CpuWithFirmware(0, 0, "14-00031"));
    ASSERT_TRUE(Connect());
    // Mode 2 is the LK application. The reply may arrive after Connect returns, and the click must
    // not run ahead of it.
    ASSERT_TRUE(WaitFor([&] { return link().exeMode == 2; }));
    // The last text equals the firmware number in the scale's CPU reply, "14-00031", so the image
    // fits this scale.
    const QByteArray image = fmImage(7, c.kind, "LK", 0, "LK-1 series", "14-00031");
    chosenPath = WriteWorkFile(QStringLiteral("lk.") + QString::fromLatin1(c.suffix), image);
    prompt.answer = MsgResult::Yes;
    prompt.messages.clear();
    option = c.option;
    bool connectedAtMessage = true;
    // Overwritten at every message, so after the wait it holds the link state at the success
    // message. For the uboot file it must be false: the scale is restarted and the link dropped
    // before the engineer is told.
    prompt.onMessage = [&] { connectedAtMessage = link().scaleConnected; };
    scale.ClearReceivedCommands();

    Click();
    EXPECT_EQ(shownDialog, QStringLiteral("selSoftformLK"));
    EXPECT_EQ(dialogRequests.back().kind, QString::fromLatin1(c.dialogKind));
    ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));
    EXPECT_EQ(scale.Firmware().Image(fakescale::ScaleImage::Application), image);
    EXPECT_EQ(scale.ReceivedCommands().contains(":REBOOTWARM:\0"_bytes), c.restarts);
    EXPECT_EQ(connectedAtMessage, !c.restarts);
    EXPECT_EQ(link().scaleConnected, !c.restarts);
    if (c.restarts) {
      EXPECT_TRUE(child<QLabel>(window.get(), "lblWhichEXE")->text().isEmpty());
    }
    // The hook refers to a variable of this pass and must not outlive it.
    prompt.onMessage = {};
    // The next pass starts its own window, so this one goes first.
    window.reset();
    scale.ClearTextReply(":CPUTYPE:");
  }
}

TEST_F(FirmwareManagerTest, PackagedFileForAnotherModelNeedsTheScalesCompileDate)
{
  struct Case
  {
    const char* name;
    QByteArray answer; // empty: the scale does not answer
    bool programs;
  };
  const Case cases[] = {
      {"dated", reply::CompiledDate("2025-11-03"), true},
      {"no date after the verb", ":COMPILED_DATE:", false},
      {"another reply", "Message from Scale - busy", false},
      {"silent", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartTool());
    // Repeated in each pass, since StartTool has created a new manager.
    manager->setTiming({0.6, 0.5, 0.4});
    scale.Firmware().SetLkFamily(true);
    scale.SetTextReply(":CPUTYPE:", reply::CpuWithFirmware(0, 0, "14-00031"));
    // The command is ":COMPILE_DATE:" but the expected reply starts with ":COMPILED_DATE:", with
    // one more D. An empty answer makes the scale stay silent.
    scale.SetTextReply(":COMPILE_DATE:", c.answer);
    ASSERT_TRUE(Connect());
    // Both the series and the number differ from what the scale reports (14-09999 against
    // 14-00031). That mismatch is what makes the tool ask for the compile date.
    chosenPath = WriteWorkFile(QStringLiteral("other.prx"),
                               fmImage(7, FirmwareImageHeader::Packaged, "LK", 0, "LK-7 series", "14-09999"));
    prompt.answer = MsgResult::Yes;
    prompt.messages.clear();
    option = 1;
    scale.ClearReceivedCommands();

    Click();
    // Needs no wait: the enquiry, and a refusal if there is one, happen before the click returns.
    EXPECT_TRUE(scale.ReceivedCommands().contains(":COMPILE_DATE:\0"_bytes));
    if (c.programs) {
      ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));
    } else {
      const sttest::RecordedMessage* refused =
          MessageTitled(language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("justErrorText"), 802));
      ASSERT_NE(refused, nullptr);
      EXPECT_EQ(refused->text, QStringLiteral("The Connected Scale Firmware is too old !\r\n"
                                              "Please update App. before trying to program PRX files\r\n"));
      EXPECT_TRUE(FileNameCommands().isEmpty());
      EXPECT_FALSE(ProgressVisible());
    }
    window.reset();
    scale.ClearTextReply(":CPUTYPE:");
    scale.ClearTextReply(":COMPILE_DATE:");
  }
}

TEST_F(FirmwareManagerTest, ProgrammingStopsBeforeTheRequestWhenAStepFails)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  const QString good = WriteWorkFile(QStringLiteral("boot.blk"), fmBootLoaderFor852());
  const QString errorTitle = language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("selectedFileError"), 801);
  struct Case
  {
    const char* name;
    std::function<void()> arrange;
    QString title; // of the message that ends it; empty: none
    MsgIcon icon;
    QString text;  // empty: not compared
    // Shows how far the procedure got. A cancelled dialog, a missing file, an unusable path or a
    // No stop it before the scale is asked anything; the board and the file format are checked
    // after the EXE mode enquiry.
    bool asksWhichExe;
  };
  const QString missing = work.filePath(QStringLiteral("missing.blk"));
  // The omega has no place in a single-byte path, so this file exists and is valid but must still
  // be refused.
  const QString wide = WriteWorkFile(QStringLiteral("Ω-boot.blk"), fmBootLoaderFor852());
  const QString other = WriteWorkFile(QStringLiteral("ppc801.blk"),
                                      fmImage(1, FirmwareImageHeader::BootLoader, "PPC801", 0x400000, "", ""));
  const QString hex = WriteWorkFile(QStringLiteral("image.hex"), "not ours");
  const Case cases[] = {
      {"dialog cancelled", [this] { option = -1; }, {}, MsgIcon::None, {}, false},
      {"file dialog cancelled", [this] { chosenPath.clear(); }, {}, MsgIcon::None, {}, false},
      {"file missing", [&] { chosenPath = missing; }, errorTitle, MsgIcon::Critical,
       QStringLiteral("File ") + missing + u' ' +
           language::text(QStringLiteral("SUP_GENERAL"), QStringLiteral("doesNotExist"), 6101) + QStringLiteral("\r\n"),
       false},
      {"path not single-byte", [&] { chosenPath = wide; }, errorTitle, MsgIcon::Critical, {}, false},
      {"answered No", [this] { prompt.answer = MsgResult::No; }, {}, MsgIcon::None, {}, false},
      {"EXE mode unanswered", [this] { scale.SetTextReply(":WHICHEXE:", {}); }, fmText("scaleEXEModeError", 453),
       MsgIcon::Critical, fmText("cannotGetEXEMode", 452), true},
      {"file for another board", [&] { chosenPath = other; },
       language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("justErrorText"), 802), MsgIcon::Critical,
       fmText("cpuMismatch", 467) + QStringLiteral("\r\n"), true},
      {"not a firmware format", [&] { chosenPath = hex; }, errorTitle, MsgIcon::Critical, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from values that would succeed, and `arrange` then breaks one of them. It
    // has to run after these lines, or they would undo it.
    option = 0;
    chosenPath = good;
    prompt.answer = MsgResult::Yes;
    prompt.messages.clear();
    // Takes back the silence that the "EXE mode unanswered" case sets; otherwise the cases after
    // it would fail at that step too.
    scale.ClearTextReply(":WHICHEXE:");
    c.arrange();
    scale.ClearReceivedCommands();
    Click();
    if (c.title.isEmpty()) {
      // An empty title means a quiet end: the question may have been shown, but no error or
      // result.
      for (const sttest::RecordedMessage& message : prompt.messages) {
        EXPECT_EQ(message.icon, MsgIcon::Question) << qPrintable(message.text);
      }
    } else {
      ASSERT_FALSE(prompt.messages.empty());
      EXPECT_EQ(prompt.messages.back().title, c.title);
      EXPECT_EQ(prompt.messages.back().icon, c.icon);
      if (!c.text.isEmpty()) {
        EXPECT_EQ(prompt.messages.back().text, c.text);
      }
    }
    // The checks below are about commands that must not appear, so a late one gets a moment to
    // arrive first.
    FrmSumm::delay(0.1);
    EXPECT_EQ(scale.ReceivedCommands().contains(":WHICHEXE:\0"_bytes), c.asksWhichExe);
    EXPECT_TRUE(FileNameCommands().isEmpty());
    EXPECT_FALSE(ProgressVisible());
    EXPECT_TRUE(link().scaleConnected);
  }
}

TEST_F(FirmwareManagerTest, WithoutAConnectionOnlyTheFileQueryIsOfferedAndWorks)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  const QString good = WriteWorkFile(QStringLiteral("app.uboot"),
                                     fmImage(7, FirmwareImageHeader::UBoot, "LK", 0, "LK-2 series", "14-00031"));
  // 600 bytes of 'x' do not form an image. The query must still end in one ordinary message, with
  // the error text inside it.
  const QString bad = WriteWorkFile(QStringLiteral("broken.prx"), QByteArray(600, 'x'));
  const QString title = fmText("queryFirmwareTypeLK", 472);
  const QString errorText = language::text(QStringLiteral("MISC"), QStringLiteral("AnErrorOccured"), 322);
  for (const QString& path : {good, bad}) {
    SCOPED_TRACE(qPrintable(path));
    chosenPath = path;
    option = -1; // the dialog's own selection
    prompt.messages.clear();
    Click();
    EXPECT_EQ(shownDialog, QStringLiteral("selSoftformLK"));
    // The three options that need a scale are disabled. The file query is left and is already
    // checked, so OK works without picking anything.
    EXPECT_EQ(offeredOptions, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(preselected, 3);
    EXPECT_EQ(dialogRequests.back().kind, QStringLiteral("alllkfirmwares"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    const sttest::RecordedMessage& shown = prompt.messages[0];
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.icon, MsgIcon::Information);
    EXPECT_TRUE(shown.text.startsWith(path + QStringLiteral("   "))) << qPrintable(shown.text);
    // The error text must appear for the broken file and must be absent for the good one.
    EXPECT_EQ(shown.text.contains(errorText), path == bad) << qPrintable(shown.text);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("\r\n\r\n")));
    EXPECT_FALSE(shown.text.endsWith(u' '));
  }
  // Covers both passes: a file query sends nothing to the scale.
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(FirmwareManagerTest, ProductionSwitchSkipsTheQuestion)
{
  ASSERT_NO_FATAL_FAILURE(StartTool({CommandLine::productionMode}));
  ASSERT_TRUE(Connect());
  chosenPath = WriteWorkFile(QStringLiteral("boot.blk"), fmBootLoaderFor852());
  prompt.answer = MsgResult::No; // would stop it, were it asked
  option = 0;
  Click();
  ASSERT_TRUE(WaitForMessage(fmText("TFTPFileTransOK1", 455)));
  // Other messages are allowed, but a question would have been answered No and stopped the
  // procedure.
  for (const sttest::RecordedMessage& message : prompt.messages) {
    EXPECT_NE(message.icon, MsgIcon::Question);
  }
}

TEST_F(FirmwareManagerTest, ExeModeRepliesNameTheRunningProgram)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  ASSERT_TRUE(Connect());
  QLabel* label = child<QLabel>(window.get(), "lblWhichEXE");
  struct Case
  {
    const char* reply;
    int exeMode;
    QString text;
  };
  const Case cases[] = {
      {reply::kNarrowExe, 0, fmText("BootLoaderProg", 460)},
      {reply::kLkAppExe, 2, fmText("lkApplicationProg", 468)},
      {reply::kWideExe, 1, fmText("ApplicationProg", 461)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Connecting may already have filled the label, and old text could satisfy the wait below
    // before the new reply is handled.
    label->clear();
    // Sent without an enquiry: the label and the link state follow the reply itself, whoever asked
    // for it.
    scale.SendText(c.reply);
    ASSERT_TRUE(WaitFor([&] { return label->text() == c.text; }));
    EXPECT_EQ(link().exeMode, c.exeMode);
  }
}

TEST_F(FirmwareManagerTest, AServerThatCannotStartEndsTheProcedureBeforeTheDialog)
{
  ASSERT_NO_FATAL_FAILURE(StartTool());
  // Another program holds the port.
  QUdpSocket holder;
  // Possible because StartTool leaves the port unused; the server takes it during the click.
  // DontShareAddress makes that second bind fail.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, tftpPort, QAbstractSocket::DontShareAddress));
  int reported = 0;
  window->hooks().standardErrorHandler = [&](int, const QString&) { ++reported; };
  Click();
  // Exactly one report, and the empty values below show that neither dialog was opened after it.
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(shownDialog.isEmpty());
  EXPECT_TRUE(dialogRequests.empty());
}

} // namespace
