// Giving the connected scale a new IP or MAC address, against a simulated
// scale: the dialogs, the settings they keep and the exact bytes sent.
#include "tests/servicetool/ServiceWindowFixture.h"

#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/PasswordStore.h"
#include "servicetool/network/AddressProgramming.h"
#include "servicetool/network/RememberedAddresses.h"
#include "servicetool/network/newIpForm.h"
#include "servicetool/network/newMakForm.h"
#include "tests/fakescale/TextCommandReplies.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

namespace ss = ServiceSettings;
namespace textreply = fakescale::textreply;

namespace {

const QString kMacPassword = QStringLiteral("test-mac-word");

// Enter typed into a control, as the keyboard gives it.
void pressEnter(QWidget* widget)
{
  // Press and release are both sent, as a real key would do. sendEvent() works synchronously, so
  // whatever Enter sets off has happened when the function returns.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

class AddressProgrammingTest : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    // The remembered addresses and the new MAC text are held in the running program, not just in
    // the settings, so one test's values would carry over into the next without these two resets.
    Module3::forgetRememberedAddresses();
    iputil::newMacText() = FixedAddresses::defaultMacText;
    // A test password with a short derivation: the check is the same.
    PasswordStore::setPassword(PasswordStore::macPassword, kMacPassword, 1000);
  }

  void StartWindow(QStringList arguments = {})
  {
    Start(arguments);
    // The window must exist before the programming can be installed on it, and the dialog runner
    // must be set before a test presses a button; otherwise the dialogs would not be answered by
    // the test.
    programming = AddressProgramming::install(*window);
    // Each dialog is answered by the test, shown but never run modally.
    programming->setRunDialog([this](QDialog& dialog) {
      ++dialogsShown;
      dialog.show();
      if (answerDialog)
        answerDialog(dialog);
      // A dialog that refused its input is still open here. It is cancelled so that the caller
      // gets a result and the test can go on.
      if (dialog.isVisible())
        dialog.reject();
      return dialog.result();
    });
  }

  // Types into the MAC dialog and presses OK; the dialog closes when accepted.
  std::function<void(QDialog&)> TypeMac(const QString& board, const QString& password)
  {
    // Board and password are captured by value, because the returned function runs later, when the
    // dialog opens, and the caller's temporaries are gone by then.
    return [this, board, password](QDialog& dialog) {
      auto* number = child<QLineEdit>(&dialog, "txtMakNo");
      // What the dialog offered is recorded before it is overwritten, so tests can check which
      // bytes were shown on opening.
      shownBoardBytes = number->text();
      number->setText(board);
      pressEnter(number);
      auto* box = child<QLineEdit>(&dialog, "TxtPassword");
      passwordBoxEnabled = box->isEnabled();
      // Enter in the password box submits the dialog. When the box is disabled it cannot take the
      // key, so the OK button is pressed instead.
      if (box->isEnabled()) {
        box->setText(password);
        pressEnter(box);
      } else {
        child<QPushButton>(&dialog, "btnOk")->click();
      }
      // The cast requires that the dialog really is a newMakForm, so this function suits only the
      // MAC dialog. The flag is read here, before the runner cancels a dialog left open.
      macAccepted = static_cast<newMakForm&>(dialog).macAccepted();
    };
  }

  QStringList MessageTexts() const
  {
    QStringList texts;
    for (const auto& m : prompt.messages)
      texts << m.title + QStringLiteral(" | ") + m.text;
    return texts;
  }

  AddressProgramming* programming = nullptr;
  std::function<void(QDialog&)> answerDialog;
  int dialogsShown = 0;
  QString shownBoardBytes;
  // Starts as true because the production mode test expects false: if the dialog were never shown,
  // that check would fail and not pass by chance.
  bool passwordBoxEnabled = true;
  bool macAccepted = false;
};

TEST_F(AddressProgrammingTest, NewAddressDialogChecksNormalisesStoresAndShows)
{
  StartWindow();
  const QString before = window->newScaleAddress;
  struct Case
  {
    const char* typed;
    bool accepted;
    const char* stored;
  };
  // Leading zeros are dropped and the parts read as decimal, so 010 becomes 10 and not 8 as in
  // octal notation. The refused cases have no stored text, which is read only for accepted ones.
  const Case cases[] = {
    {"010.020.030.040", true, "10.20.30.40"},
    {"192.168.7.9", true, "192.168.7.9"},
    {"10.0.0.0", false, nullptr},       // a network address
    {"192.168.1.300", false, nullptr},  // out of range
    {"scale.example", false, nullptr},
  };
  // Carried from case to case: a refused address must leave the last accepted one in force, so
  // after the three refusals it is still 192.168.7.9.
  QString expected = before;
  for (const Case& c : cases) {
    prompt.messages.clear();
    // Capturing the case by reference works because the dialog is run inside trigger(), while the
    // loop variable is still alive.
    answerDialog = [&c](QDialog& dialog) {
      auto* combo = child<QComboBox>(&dialog, "ComboNew");
      combo->setEditText(QString::fromLatin1(c.typed));
      pressEnter(combo);
      // A refused text keeps the dialog open.
      EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.typed;
    };
    window->findChild<QAction*>(QStringLiteral("mnuSetNewIP"))->trigger();
    if (c.accepted) {
      expected = QString::fromLatin1(c.stored);
      EXPECT_TRUE(prompt.messages.empty()) << c.typed;
    } else {
      EXPECT_EQ(prompt.messages.size(), 1u) << c.typed;
    }
    EXPECT_EQ(window->newScaleAddress, expected) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(ss::getSetting(ss::IpStores, ss::newIpString), expected) << c.typed;
    }
    EXPECT_EQ(child<QLabel>(window.get(), "lblNewIp")->text(), expected) << c.typed;
  }
  EXPECT_EQ(ss::getSetting(ss::IpStores, ss::newIpString), QStringLiteral("192.168.7.9"));
  // Just the accepted addresses are remembered, in the order they were entered and in their
  // normalised form.
  EXPECT_EQ(Module3::rememberedAddresses(), (QStringList{QStringLiteral("10.20.30.40"), QStringLiteral("192.168.7.9")}));

  // The next opening offers the remembered addresses and shows the current one selected.
  answerDialog = [](QDialog& dialog) {
    auto* combo = child<QComboBox>(&dialog, "ComboNew");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("192.168.7.9"));
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("192.168.7.9"));
    // A valid address is typed and then cancelled, so the unchanged address and the list still
    // holding two entries show that Cancel keeps nothing, whatever was typed.
    combo->setEditText(QStringLiteral("10.1.1.1"));
    child<QPushButton>(&dialog, "cmdCancel")->click();
  };
  window->findChild<QAction*>(QStringLiteral("mnuSetNewIP"))->trigger();
  EXPECT_EQ(window->newScaleAddress, QStringLiteral("192.168.7.9"));
  EXPECT_EQ(Module3::rememberedAddresses().size(), 2);
}

TEST_F(AddressProgrammingTest, NewAddressDialogTakesTheStartupCaptions)
{
  StartWindow();
  // The start-up relabelled before the programming was installed: relabel as it would.
  ASSERT_TRUE(window->hooks().relabelAddressDialogs);
  // The third and fourth captions are expected on the OK and Cancel buttons, whereas the window
  // title and the tool tip keep the dialog's own wording.
  window->hooks().relabelAddressDialogs({QStringLiteral("a"), QStringLiteral("Frame"), QStringLiteral("Yes"),
                                         QStringLiteral("No")});
  newIpForm& dialog = programming->newAddressDialog();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter New Scale IP Address"));
  EXPECT_EQ(child<QPushButton>(&dialog, "cmdOK")->text(), QStringLiteral("Yes"));
  EXPECT_EQ(child<QPushButton>(&dialog, "cmdCancel")->text(), QStringLiteral("No"));
  EXPECT_EQ(child<QWidget>(&dialog, "frmNewIP")->toolTip(), QStringLiteral("Enter New IP Address required"));
}

TEST_F(AddressProgrammingTest, NewIpSendsTheVerbThenTheAddressOnlyOnYes)
{
  StartWindow();
  window->newScaleAddress = QStringLiteral("10.20.30.40");
  ASSERT_TRUE(Connect());

  // No is answered first, and the commands are not cleared before Yes. The single command expected
  // at the end therefore also shows that No sent nothing.
  prompt.answer = MsgResult::No;
  child<QPushButton>(window.get(), "newIp")->click();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Program New IP Address"));
  EXPECT_EQ(prompt.messages[0].text,
            QStringLiteral("The scale will be given the new IP address.\r\nDo you want to go on?"));

  prompt.answer = MsgResult::Yes;
  child<QPushButton>(window.get(), "newIp")->click();
  ASSERT_TRUE(WaitFor([this] { return !CommandsAfterConnect().isEmpty(); }));
  // The wait above ends at the first command; this short pause gives an unwanted second one time
  // to arrive before the list is compared.
  FrmSumm::delay(0.1);
  // The verb and the address each end with a NUL. The literal is split after the first one because
  // "\010" would be read as a single octal escape, swallowing the first two digits of the address.
  EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{":NEWIP:\0" "10.20.30.40\0"_bytes});
  // The current address and the connection stay as they were.
  EXPECT_EQ(link().currentScaleAddress, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(link().scaleConnected);
}

TEST_F(AddressProgrammingTest, ScalesAnswerReachesTheMessageWindowAndSilenceIsNoError)
{
  StartWindow();
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::Yes;
  struct Case
  {
    const char* name;
    QByteArray reply; // empty: the scale says nothing
  };
  const Case cases[] = {
    {"ok", "New IP address stored - restart the scale"_bytes},
    {"refused", "IP address refused"_bytes},
    {"silent", QByteArray()},
  };
  for (const Case& c : cases) {
    window->messages().clear();
    // The commands from connecting are dropped here too, so a non-empty list below means that the
    // button's own command has arrived.
    scale.ClearReceivedCommands();
    if (c.reply.isEmpty())
      scale.ClearTextReply(":NEWIP:");
    else
      scale.SetTextReply(":NEWIP:", c.reply);
    prompt.messages.clear();
    child<QPushButton>(window.get(), "newIp")->click();
    ASSERT_TRUE(WaitFor([this] { return !scale.ReceivedCommands().isEmpty(); })) << c.name;
    if (!c.reply.isEmpty())
      EXPECT_TRUE(WaitFor([&] { return window->messages().content().contains(QString::fromLatin1(c.reply)); }))
          << c.name;
    else
      FrmSumm::delay(0.3);
    // The question only: no error, the connection stays up.
    EXPECT_EQ(prompt.messages.size(), 1u) << c.name;
    EXPECT_TRUE(link().scaleConnected) << c.name;
  }
}

TEST_F(AddressProgrammingTest, WithoutConnectionNothingIsAskedOrSent)
{
  StartWindow();
  for (const char* button : {"newIp", "updateMak"}) {
    prompt.messages.clear();
    child<QPushButton>(window.get(), button)->click();
    // The one message is the notice itself, so no yes-or-no question came before it. With no
    // dialog shown and nothing received by the scale, both buttons stop at the connection check.
    ASSERT_EQ(prompt.messages.size(), 1u) << button;
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("No scale is connected.\r\nConnect to a scale first.")) << button;
  }
  EXPECT_EQ(dialogsShown, 0);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(AddressProgrammingTest, FailedSendGoesToTheCommonErrorReport)
{
  StartWindow();
  ASSERT_TRUE(Connect());
  scale.DropTextConnections();
  // First the scale's side must have closed the connection, then the pause lets the close reach
  // the tool. Clicking earlier could send the command into a connection that still looks whole.
  ASSERT_TRUE(WaitFor([this] { return scale.TextConnectionCount() == 0; }));
  FrmSumm::delay(0.1);
  prompt.answer = MsgResult::Yes;
  child<QPushButton>(window.get(), "newIp")->click();
  // The question comes first and the error report second, which shows that the loss is noticed
  // only on sending. Afterwards the link counts as disconnected.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(prompt.messages[1].title, QStringLiteral("An Error Occurred"));
  EXPECT_FALSE(link().scaleConnected);
}

TEST_F(AddressProgrammingTest, MacWithRightPasswordSendsTheWholeAddressOnYes)
{
  StartWindow();
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::Yes;
  answerDialog = TypeMac(QStringLiteral("3a:bc:0f"), kMacPassword);
  child<QPushButton>(window.get(), "updateMak")->click();

  // These are the board bytes of the default MAC text that SetUp put in place.
  EXPECT_EQ(shownBoardBytes, QStringLiteral("12:34:56"));
  EXPECT_TRUE(macAccepted);
  // The three typed bytes are put in upper case, joined to the fixed prefix and closed by a colon.
  // The program's value, the setting and the bytes sent must all carry this same text.
  const QString mac = FixedAddresses::ouiPrefix + QStringLiteral("3A:BC:0F:");
  EXPECT_EQ(iputil::newMacText(), mac);
  EXPECT_EQ(ss::getSetting(ss::IpStores, ss::newMakString), mac);
  ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Program MAC Address | Program the new MAC address into the scale?")});
  ASSERT_TRUE(WaitFor([this] { return !CommandsAfterConnect().isEmpty(); }));
  EXPECT_EQ(CommandsAfterConnect(), QList<QByteArray>{":NEWMAC:\0"_bytes + mac.toLatin1() + "\0"_bytes});
  // The board part "3A:BC:0F:" has 9 characters with its closing colon, and the prefix supplies
  // the other 10.
  EXPECT_EQ(mac.size(), 19);

  // The next opening shows the bytes accepted before; No sends nothing.
  prompt.answer = MsgResult::No;
  scale.ClearReceivedCommands();
  child<QPushButton>(window.get(), "updateMak")->click();
  EXPECT_EQ(shownBoardBytes, QStringLiteral("3A:BC:0F"));
  FrmSumm::delay(0.2);
  EXPECT_TRUE(CommandsAfterConnect().isEmpty());
}

TEST_F(AddressProgrammingTest, WrongPasswordKeepsTheDialogAndChangesNothing)
{
  StartWindow();
  ASSERT_TRUE(Connect());
  const QString stored = ss::getSetting(ss::IpStores, ss::newMakString);
  prompt.answer = MsgResult::Yes;
  // One differs just in case, one is empty and one lacks the last letter, so neither a comparison
  // that ignores case nor one that accepts a beginning would pass.
  for (const QString& wrong : {QStringLiteral("TEST-MAC-WORD"), QString(), QStringLiteral("test-mac-wor")}) {
    prompt.messages.clear();
    answerDialog = [&](QDialog& dialog) {
      // TypeMac() only builds the function, so it is called here at once. The checks after it run
      // while the dialog is still open, before the runner cancels it.
      TypeMac(QStringLiteral("3a:bc:0f"), wrong)(dialog);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(&dialog, "TxtPassword"));
    };
    child<QPushButton>(window.get(), "updateMak")->click();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Password Error | The Password is not correct")});
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(macAccepted);
    EXPECT_EQ(iputil::newMacText(), FixedAddresses::defaultMacText);
    EXPECT_EQ(ss::getSetting(ss::IpStores, ss::newMakString), stored);
  }
  FrmSumm::delay(0.2);
  EXPECT_TRUE(CommandsAfterConnect().isEmpty());
}

TEST_F(AddressProgrammingTest, ProductionModeTakesThePasswordAsGivenAndChecksTheAddress)
{
  StartWindow({QStringLiteral("-zwdrtttau")});
  ASSERT_TRUE(Connect());
  prompt.answer = MsgResult::No;

  // A bad address: the address check's message only, and the address as it was.
  answerDialog = [this](QDialog& dialog) {
    // In this mode the label is hidden and the password box disabled, so TypeMac() goes through
    // the OK button and the empty password is not used.
    EXPECT_FALSE(child<QLabel>(&dialog, "lblMacWaffle")->isVisible());
    TypeMac(QStringLiteral("zz:00:00"), QString())(dialog);
    EXPECT_TRUE(dialog.isVisible());
  };
  child<QPushButton>(window.get(), "updateMak")->click();
  EXPECT_FALSE(passwordBoxEnabled);
  // Exactly one message: the address check speaks, with no password error beside it and no
  // question about programming, since the address was not accepted.
  EXPECT_EQ(MessageTexts().size(), 1);
  EXPECT_TRUE(MessageTexts().value(0).contains(QStringLiteral("MAC address is not valid"))) << qPrintable(MessageTexts().value(0));
  EXPECT_EQ(iputil::newMacText(), FixedAddresses::defaultMacText);

  prompt.messages.clear();
  answerDialog = TypeMac(QStringLiteral("1:2:3"), QString());
  child<QPushButton>(window.get(), "updateMak")->click();
  EXPECT_TRUE(macAccepted);
  // Single digits are padded to two, so "1:2:3" becomes "01:02:03:" behind the prefix. The address
  // is kept although the question about programming it is answered with No.
  EXPECT_EQ(iputil::newMacText(), FixedAddresses::ouiPrefix + QStringLiteral("01:02:03:"));
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Program MAC Address | Program the new MAC address into the scale?")});
}

TEST_F(AddressProgrammingTest, LkFamilyScaleNeverSeesTheMacDialog)
{
  // The reply must be set before the connection is made, so that the scale gives the same answer
  // then and when the button asks.
  scale.SetTextReply(":CPUTYPE:", textreply::CpuWithFirmware(5, 0, "14-0100", "LK-2 series"));
  StartWindow();
  ASSERT_TRUE(Connect());
  link().scaleCpuType = ScaleConnectionState::kCpuTypeUnknown; // asked again by the button
  prompt.answer = MsgResult::Yes;
  child<QPushButton>(window.get(), "updateMak")->click();
  // The type was set to unknown just before the click, so the 80 must come from a new query made
  // by the button. That value ends the operation with a notice, before the dialog or a question
  // appears.
  EXPECT_EQ(link().scaleCpuType, 80);
  EXPECT_EQ(dialogsShown, 0);
  ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Program MAC Address | The MAC address of this scale cannot be changed.")});
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::None);
  FrmSumm::delay(0.2);
  EXPECT_TRUE(CommandsAfterConnect().isEmpty());
}

} // namespace
