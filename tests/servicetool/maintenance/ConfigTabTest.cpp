/*
 * Drives the configuration tab in a whole service window, with a fake scale answering its
 * commands. StartTab starts the window and fetches the tab, and the helpers that use the tab need
 * that done first. A template file fills the bank lists and the selected values, clicks on the
 * choice buttons change those values, and the get and set buttons exchange them with the scale as
 * one string. The tests judge the result by the widgets, the messages collected in prompt and the
 * commands the scale received.
 */
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/maintenance/ConfigTab.h"
#include "servicetool/maintenance/ConfigTransfer.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/maintenance/OptionBanksView.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// A small template of version 3: bank 1 with options of 3, 9, 12 and 40
// choices, bank 2 with options 1 and 3.
QStringList ctabSampleLines(const QString& machine = QStringLiteral("Q Series test scale"))
{
  // Bank 2 skips option 2, which leaves an empty entry in its list. The default 39 of Forty is too
  // wide for its one-character field, so the sample cannot be sent until a reply or a test gives
  // that option a smaller value.
  QStringList lines = {QStringLiteral("MACHINE = ") + machine, "VERSION = 3", "LANGUAGE = English", "{BANK 1"};
  auto option = [&lines](int number, const QString& title, int count, int def, const QString& prefix = {}) {
    lines << QStringLiteral("[OPTION %1]").arg(number) << QStringLiteral("TITLE = \"%1\"").arg(title)
          << QStringLiteral("SELECTED = 0 OF %1").arg(count) << QStringLiteral("DEFAULT = %1").arg(def);
    for (int i = 0; i < count; ++i)
      lines << QStringLiteral("  \"%1 %2\"").arg(prefix.isEmpty() ? title.left(1) : prefix).arg(i);
  };
  option(1, QStringLiteral("Country"), 3, 1);
  option(2, QStringLiteral("Nine"), 9, 0);
  option(3, QStringLiteral("Twelve"), 12, 2);
  option(4, QStringLiteral("Forty"), 40, 39);
  lines << "}" << "{BANK 2";
  option(1, QStringLiteral("Beep"), 2, 0);
  option(3, QStringLiteral("Header & logo"), 2, 1, QStringLiteral("Text & logo"));
  lines << "}";
  return lines;
}

// Banks and slots count from 0 in the helpers, while the template files and the messages count
// them from 1. The tab pointer stays null until StartTab has run.
class ConfigTabTest : public ServiceWindowFixture
{
protected:
  // The start-up loads the shipped template, or else the sample.
  void StartTab(bool shippedTemplate = false)
  {
    // The setting must be stored before Start, because the template it names is loaded while the
    // window starts. Left unset, the shipped file is used.
    if (!shippedTemplate)
      ServiceSettings::saveSetting(ServiceSettings::fileSetting, ServiceSettings::configString,
                                   writeTemplate(QStringLiteral("sample.cfg"), ctabSampleLines()));
    Start({}, StartupHooks(), [](frmMain& w) { ConfigTab::install(w); });
    tab = ConfigTab::of(*window);
    ASSERT_NE(tab, nullptr);
  }

  QString writeTemplate(const QString& name, const QStringList& lines)
  {
    const QString path = inFolder(name);
    sttest::writeFile(path, lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return path;
  }

  void loadSample(const QString& machine = QStringLiteral("Q Series test scale"))
  {
    tab->view().loadConfigTemplate(writeTemplate(QStringLiteral("sample.cfg"), ctabSampleLines(machine)));
  }

  static QString T(const char* section, const char* key, int number)
  {
    return language::text(QLatin1String(section), QLatin1String(key), number);
  }
  static QString multiT(const char* key, int number)
  {
    return language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QLatin1String(key), number);
  }
  // Radio buttons take clicks on their mark and text only.
  static void pick(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

  QListWidget* list(int bank) { return tab->view().list(bank); }
  QRadioButton* button(int bank, int i) { return tab->view().optionButton(bank, i); }
  int px(int twips) { return Module3::twipsToPixels(twips, window.get()); }
  // This is a reference into the tab's own template: a test can read what a click chose, or set a
  // value without any button.
  configtemplate::ConfigOption& option(int bank, int slot) { return tab->configTemplate().option(bank, slot); }
  void click(const char* name) { QTest::mouseClick(child<QPushButton>(window.get(), name), Qt::LeftButton); }

  bool Received(const QByteArray& command)
  {
    // The command reaches the scale some time after the click, so this waits for it instead of
    // looking once.
    return WaitFor([&] { return scale.ReceivedCommands().contains(command); });
  }

  ConfigTab* tab = nullptr;
};

TEST_F(ConfigTabTest, StartUpShowsTheShippedTemplate)
{
  StartTab(true);
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(child<QGroupBox>(window.get(), "Frame4")->title().contains(QLatin1String("Documents/config3.cfg")));
  EXPECT_EQ(list(0)->count(), 8);
  EXPECT_EQ(list(0)->currentRow(), 0);
  EXPECT_EQ(tab->view().captionFrame(0)->title(), QStringLiteral(" 1  Country of use"));
  EXPECT_EQ(tab->view().buttonCount(0), 12);
  // The first option of the first bank is shown, not changed.
  EXPECT_FALSE(button(0, 0)->isEnabled());
  EXPECT_TRUE(button(0, 0)->isChecked());
  EXPECT_EQ(button(0, 0)->text(), QStringLiteral("UK"));
  // Second digits of two-digit options are blank entries.
  EXPECT_EQ(list(3)->count(), 16);
  EXPECT_TRUE(list(3)->item(1)->text().isEmpty());
}

TEST_F(ConfigTabTest, ChoiceButtonsAreLaidOutInColumnsOfNine)
{
  StartTab();
  loadSample();
  // Up to nine choices make one wide column. Twelve need two columns 1280 twips apart, forty need
  // five at 725. Row 0 is the one shown after a load, so it comes after the others, where
  // selecting it is a real change.
  const struct
  {
    int row, count, width, step;
  } cases[] = {{1, 9, 4500, 0}, {2, 12, 1300, 1280}, {3, 40, 725, 725}, {0, 3, 4500, 0}};
  for (const auto& c : cases) {
    list(0)->setCurrentRow(c.row);
    ASSERT_EQ(tab->view().buttonCount(0), c.count) << c.row;
    // The frame is as high as its first column: 3 choices give 3 * 350 + 300 = 1350 twips, while
    // 12 and 40 both give 3450.
    const int rows = std::min(c.count, 9);
    EXPECT_EQ(tab->view().choiceFrame(0)->height(), px(rows * 350 + 300)) << c.row;
    EXPECT_FALSE(tab->view().choiceFrame(0)->isHidden());
    for (int i = 0; i < c.count; ++i) {
      // Columns fill from the top. Button 39 is in column 4, row 3, at 200 + 4 * 725 = 3100 across
      // and 300 + 3 * 350 = 1350 down. Each sum is converted as a whole, since rounding its parts
      // separately could miss by a pixel.
      const QRect expected(px(200 + (i / 9) * c.step), px(300 + (i % 9) * 350), px(c.width), px(300));
      EXPECT_EQ(button(0, i)->geometry(), expected) << c.row << " " << i;
      EXPECT_EQ(button(0, i)->isEnabled(), c.row != 0);
    }
  }
  EXPECT_EQ(tab->view().captionFrame(0)->title(), QStringLiteral(" 1  Country"));
  // Default choices are selected on load.
  EXPECT_TRUE(button(0, 1)->isChecked());
  list(0)->setCurrentRow(3);
  EXPECT_TRUE(button(0, 39)->isChecked());
  EXPECT_EQ(button(0, 39)->text(), QStringLiteral("F 39"));
}

TEST_F(ConfigTabTest, ClicksChooseBanksOptionsAndChoices)
{
  StartTab();
  loadSample();
  QTabWidget* banks = tab->view().bankTabs();
  banks->setCurrentIndex(1);
  EXPECT_EQ(tab->view().buttonCount(1), 2);
  // Options 1 and 3 make three entries, as the list runs to the highest number.
  EXPECT_EQ(list(1)->count(), 3);
  // An "&" in a choice is shown, not taken for a shortcut.
  list(1)->setCurrentRow(2);
  EXPECT_EQ(tab->view().captionFrame(1)->title(), QStringLiteral(" 3  Header & logo"));
  EXPECT_EQ(button(1, 1)->text(), QStringLiteral("Text && logo 1"));
  EXPECT_TRUE(button(1, 1)->isChecked());
  pick(button(1, 0));
  EXPECT_EQ(option(1, 2).selected, 0);
  pick(button(1, 1));
  EXPECT_EQ(option(1, 2).selected, 1);
  // A slot the template skips has no choices: no buttons shown.
  list(1)->setCurrentRow(1);
  EXPECT_TRUE(list(1)->item(1)->text().isEmpty());
  EXPECT_TRUE(tab->view().choiceFrame(1)->isHidden());
}

TEST_F(ConfigTabTest, ASecondTemplateKeepsWhatItDoesNotName)
{
  StartTab();
  loadSample();
  tab->view().loadConfigTemplate(
      writeTemplate(QStringLiteral("one.cfg"), {"MACHINE = x", "VERSION = 3", "{BANK 1", "[OPTION 1]",
                                               "TITLE = \"Only\"", "SELECTED = 0 OF 2", "DEFAULT = 0", "\"a\"",
                                               "\"b\""}));
  // Bank 1 is named again and shrinks from four options to one; bank 2 is not named and keeps its
  // three entries.
  EXPECT_EQ(list(0)->count(), 1);
  EXPECT_EQ(list(1)->count(), 3);
  EXPECT_EQ(list(1)->item(2)->text(), QStringLiteral("Header & logo"));

  // Without any bank line no list is touched.
  tab->view().loadConfigTemplate(writeTemplate(QStringLiteral("none.cfg"), {"MACHINE = y", "VERSION = 4"}));
  EXPECT_EQ(list(0)->count(), 1);
  EXPECT_EQ(tab->configTemplate().version, 4);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ConfigTabTest, UnreadableLinesAreNamedInOneMessage)
{
  StartTab();
  // Three lines are refused: the heading of option 0, the title without quotes and the heading of
  // bank 5. The titles and the heading that follow a refused heading are dropped without being
  // listed themselves.
  const QString path = writeTemplate(QStringLiteral("bad.cfg"),
                                     {"VERSION = 3", "{BANK 1", "[OPTION 1]", "TITLE = \"Good\"", "SELECTED = 0 OF 2",
                                      "[OPTION 0]", "TITLE = \"Lost\"", "[OPTION 2]", "TITLE = no quotes",
                                      "{BANK 5}", "[OPTION 1]", "TITLE = \"Lost too\""});
  tab->view().loadConfigTemplate(path);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "templateLinesRefused", 835) + QStringLiteral("\r\n") +
                                         path + QStringLiteral("\r\n6, 9, 10"));
  EXPECT_EQ(prompt.messages[0].title, T("ERROR_MESSAGES", "optionsError", 814));
  // The heading of option 2 was accepted, so the option counts although its title was refused.
  EXPECT_EQ(list(0)->count(), 2);
  EXPECT_EQ(list(0)->item(0)->text(), QStringLiteral("Good"));
  // The refused title left the sample's in place.
  EXPECT_EQ(list(0)->item(1)->text(), QStringLiteral("Nine"));
}

TEST_F(ConfigTabTest, ChoicesWithoutButtonsStopTheLayout)
{
  StartTab();
  // Option 2 has more choices than there are buttons, and option 3 has a default of 5 with only
  // choices 0 and 1. Both load without a message; it comes when their row is selected and the
  // layout is tried.
  QStringList many = {"VERSION = 3", "{BANK 1", "[OPTION 1]", "SELECTED = 0 OF 2", "DEFAULT = 0", "\"a\"", "\"b\"",
                      "[OPTION 2]", "TITLE = \"Too many\"", "SELECTED = 0 OF 72", "DEFAULT = 0"};
  for (int i = 0; i < 72; ++i)
    many << QStringLiteral("\"%1\"").arg(i);
  many << "[OPTION 3]" << "TITLE = \"Default out of range\"" << "SELECTED = 0 OF 2" << "DEFAULT = 5" << "\"a\""
       << "\"b\"";
  tab->view().loadConfigTemplate(writeTemplate(QStringLiteral("many.cfg"), many));
  EXPECT_TRUE(prompt.messages.empty());
  for (int row : {1, 2}) {
    prompt.messages.clear();
    list(0)->setCurrentRow(row);
    ASSERT_EQ(prompt.messages.size(), 1u) << row;
    EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "configFileError", 821) + QStringLiteral("\r\n"));
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(tab->view().choiceFrame(0)->isHidden());
  }
}

TEST_F(ConfigTabTest, TheLoadButtonAsksForACfgFileAndRemembersIt)
{
  StartTab();
  const QString path = writeTemplate(QStringLiteral("picked.cfg"), ctabSampleLines());
  QString askedKind;
  QString answer;
  // The chooser takes the place of the file dialog and hands back answer, which is still empty at
  // the first click and so acts as a cancelled dialog.
  fileutil::setFileDialogChooser([&](const fileutil::FileDialogRequest& request) {
    askedKind = request.kind;
    return answer;
  });
  const QString before = child<QGroupBox>(window.get(), "Frame4")->title();
  click("btnLoadConfigTemplate");
  EXPECT_EQ(askedKind, QStringLiteral("cfg"));
  EXPECT_EQ(child<QGroupBox>(window.get(), "Frame4")->title(), before);
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::fileSetting, ServiceSettings::configString),
            inFolder(QStringLiteral("sample.cfg")));

  answer = path;
  click("btnLoadConfigTemplate");
  // The chooser refers to local variables, so it must be removed before the test returns.
  fileutil::setFileDialogChooser({});
  EXPECT_EQ(child<QGroupBox>(window.get(), "Frame4")->title(),
            T("CONFIG_TAB", "configure", 110) + QStringLiteral("    (") + T("CONFIG_TAB", "using", 111) + u' ' + path +
                QStringLiteral(")"));
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::fileSetting, ServiceSettings::configString), path);
  EXPECT_EQ(list(0)->item(3)->text(), QStringLiteral("Forty"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConfigTabTest, GetChangeAndSendAgainstTheScale)
{
  // Bank 1 holds 2, 1, 5 and 3 for its four options, all below their counts of 3, 9, 12 and 40;
  // bank 2 holds 1 in slots 0 and 2. The version matches the sample's 3.
  const QByteArray original = ":0003:2153000000000000:1010000000000000:0000000000000000:0000000000000000:";
  scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:" + original.mid(1));
  StartTab();
  loadSample();
  ASSERT_TRUE(Connect());
  click("btnGetConf");
  EXPECT_TRUE(Received(":VLDCONFIGGET:\0"_bytes));
  EXPECT_TRUE(prompt.messages.empty());
  // After a get this is the whole reply, prefix included; after a send it is the string sent,
  // which starts with the version.
  EXPECT_EQ(tab->transfer().configurationString(), ":VLD_CONFIG:" + original.mid(1));
  EXPECT_EQ(option(0, 0).selected, 2);
  EXPECT_EQ(option(0, 2).selected, 5);
  EXPECT_EQ(option(1, 2).selected, 1);
  // The option shown follows the reply.
  EXPECT_TRUE(button(0, 2)->isChecked());

  list(0)->setCurrentRow(1);
  // Choice 7 of the second option turns 2153 into 2753, the only character to differ.
  pick(button(0, 7));
  prompt.answer = MsgResult::Yes;
  click("btnSetConf");
  const QByteArray changed = ":0003:2753000000000000:1010000000000000:0000000000000000:0000000000000000:";
  EXPECT_TRUE(Received(":VLDSETCONFIG:\0"_bytes + changed + "\0"_bytes));
  EXPECT_EQ(tab->transfer().configurationString(), changed);
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompt.messages[0].title, T("CONFIG_TAB", "querySendNewConf", 107));
  EXPECT_EQ(prompt.messages[1].text, T("CONFIG_TAB", "newConfigSent", 108) + QStringLiteral(" 127.0.0.1\r\n"));
  EXPECT_EQ(prompt.messages[1].title, T("CONFIG_TAB", "configUpdated", 109));

  // No: nothing goes out.
  scale.ClearReceivedCommands();
  prompt.answer = MsgResult::No;
  click("btnSetConf");
  // The pause gives a command sent by mistake time to arrive; without it the check could pass too
  // early.
  FrmSumm::delay(0.2);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ConfigTabTest, AReplyOfAnotherLengthIsDecodedAndSentBackAsItCame)
{
  // 84 characters: the closing ":" missing; bank 1 slot 1 sent as "z".
  const QByteArray string = ":0003:z153000000000000:1010000000000000:0000000000000000:0000000000000000";
  scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:" + string.mid(1));
  StartTab();
  loadSample();
  ASSERT_TRUE(Connect());
  list(0)->setCurrentRow(1); // the option shown after the reply is one within its choices
  click("btnGetConf");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "ErrorInRxConfig", 813) + QStringLiteral("\r\n"));
  // The z reads as 67, far beyond this option's three choices, and is still accepted.
  EXPECT_EQ(option(0, 0).selected, 67);
  EXPECT_EQ(option(0, 2).selected, 5);
  EXPECT_EQ(option(1, 2).selected, 1);

  // The values are the scale's: the usual question, and "z" goes back unchanged.
  prompt.messages.clear();
  prompt.answer = MsgResult::Yes;
  click("btnSetConf");
  // The colon missing from the reply is there again on sending, since encoding writes the full
  // length.
  EXPECT_TRUE(Received(":VLDSETCONFIG:\0"_bytes + string + ":\0"_bytes));
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].text, multiT("queryConfigUpdate", 1503));
}

TEST_F(ConfigTabTest, SendingValuesNotReadFromTheScaleAsksFirst)
{
  const QByteArray original = ":0003:2153000000000000:1010000000000000:0000000000000000:0000000000000000:";
  StartTab();
  loadSample();
  ASSERT_TRUE(Connect());
  struct Case
  {
    const char* what;
    std::function<void()> before;
  };
  // Each case by itself leaves values that are not all the scale's, whatever the one before it
  // did. The third reply has a semicolon after bank 1, so only that bank is taken and bank 2 keeps
  // the sample's values.
  const Case cases[] = {
    {"no reply", [&] {
       scale.SetTextReply(":VLDCONFIGGET:", QByteArray());
       click("btnGetConf");
     }},
    {"a template loaded after the reply", [&] {
       scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:" + original.mid(1));
       click("btnGetConf");
       loadSample();
     }},
    {"a reply whose decoding stopped", [&] {
       scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:0003:2153000000000000;1010000000000000:");
       click("btnGetConf");
     }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    option(0, 3).selected = 5; // the sample's default of 40 choices does not fit its field
    // The get may have shown messages and sent a command of its own; both are cleared so that only
    // the set button is judged.
    prompt.messages.clear();
    scale.ClearReceivedCommands();
    prompt.answer = MsgResult::No;
    click("btnSetConf");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, multiT("queryConfigNotRead", 1520));
    EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNo);
    FrmSumm::delay(0.2);
    EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
  }

  // Said Yes to, the template's values go out.
  prompt.answer = MsgResult::Yes;
  // The values are those left by the third case: 2, 1 and 5 came from the reply, the fourth, 5,
  // was set in the loop, and bank 2 still has the sample's defaults 0 and 1. That gives 2155 and
  // 0010.
  click("btnSetConf");
  EXPECT_TRUE(Received(":VLDSETCONFIG:\0"_bytes +
                       ":0003:2155000000000000:0010000000000000:0000000000000000:0000000000000000:\0"_bytes));
}

TEST_F(ConfigTabTest, AChoiceTheStringCannotCarryIsNotSent)
{
  StartTab();
  loadSample();
  ASSERT_TRUE(Connect());
  // Twelve has choices 0 to 11, but its field carries one digit, so 11 can be chosen and yet not
  // sent.
  list(0)->setCurrentRow(2);
  pick(button(0, 11));
  prompt.answer = MsgResult::Yes;
  scale.ClearReceivedCommands();
  click("btnSetConf");
  // The refusal is the only message: it comes before any question, although Yes stands ready as
  // the answer. The 39 of Forty is too wide as well, but only the first such slot is named.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "configValueTooWide", 836) + QStringLiteral("\r\n") + T("CONFIG_TAB", "stringBank", 101) +
                QStringLiteral("  1 ") + T("ERROR_MESSAGES", "OptionNumber", 818) + QStringLiteral("  3: Twelve"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  FrmSumm::delay(0.2);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ConfigTabTest, RepliesThatDoNotFitTheTemplate)
{
  const QByteArray zeros = "0000000000000000:";
  scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:0004:" + zeros + zeros + zeros + zeros);
  StartTab();
  loadSample();
  ASSERT_TRUE(Connect());
  QPushButton* set = child<QPushButton>(window.get(), "btnSetConf");
  click("btnGetConf");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "configIncompat", 815) + QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(prompt.messages[0].title, T("ERROR_MESSAGES", "optionsError", 814));
  // A reply of another version blocks sending. The next one has the right version and unlocks it,
  // although its decoding stops at a value.
  EXPECT_FALSE(set->isEnabled());

  // A value beyond its option's choices names bank and option.
  scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:0003:" + zeros + "0020000000000000:" + zeros + zeros);
  prompt.messages.clear();
  click("btnGetConf");
  ASSERT_EQ(prompt.messages.size(), 1u);
  // Bank and option count from 1 here. The 2 sits in slot 2 of the second bank, whose option has
  // only choices 0 and 1.
  EXPECT_EQ(prompt.messages[0].text, T("ERROR_MESSAGES", "configSelectTooBig", 817) + QStringLiteral("\r\n") + T("CONFIG_TAB", "stringBank", 101) +
                QStringLiteral("  2 ") + T("ERROR_MESSAGES", "OptionNumber", 818) + QStringLiteral("  3"));
  EXPECT_TRUE(set->isEnabled());

  // No answer at all.
  scale.SetTextReply(":VLDCONFIGGET:", QByteArray());
  prompt.messages.clear();
  click("btnGetConf");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, T("MISC", "cannotGetConfig", 316));
  EXPECT_EQ(prompt.messages[0].title, T("MISC", "connectFail", 317));
}

TEST_F(ConfigTabTest, GettingWithoutAConnectionSaysSoTwice)
{
  StartTab();
  click("btnGetConf");
  // Without a connection a get brings one message more than an unanswered one does, and the usual
  // failure text comes last.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].text, T("MISC", "cannotGetConfig", 316));
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ConfigTabTest, TheFamilyCheckWarnsOnlyAgainstAConnectedScale)
{
  scale.SetTextReply(":CPUTYPE:", fakescale::textreply::Cpu(10, 0));
  StartTab();
  // The check goes by the machine name in the file. Without a connection there is no scale to
  // compare it with, so the same file loads silently here and warns after Connect.
  loadSample(QStringLiteral("\"HN Family\" scales"));
  EXPECT_TRUE(prompt.messages.empty());
  ASSERT_TRUE(Connect());
  loadSample(QStringLiteral("\"HN Family\" scales"));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, multiT("qSeriesConfmismatch", 1517));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompt.messages[0].title, T("CONFIG_TAB", "mismatchError", 112));
  // The template stays.
  EXPECT_EQ(list(0)->count(), 4);
  prompt.messages.clear();
  loadSample();
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ConfigTabTest, AnHnScaleWarnsAboutAnotherFamilysTemplateAfterAGet)
{
  scale.SetTextReply(":CPUTYPE:", fakescale::textreply::Cpu(85, 0));
  scale.SetTextReply(":VLDCONFIGGET:", QByteArray());
  StartTab();
  ASSERT_TRUE(Connect());
  click("btnGetConf");
  // The empty reply makes the get fail first, and the family is still checked afterwards, so the
  // mismatch is the second message. Connecting alone gives no warning, or there would be three.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].text, multiT("hnConfmismatch", 1516));
}

TEST_F(ConfigTabTest, Screenshot)
{
  StartTab(true);
  window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(frmMain::CONFIG_TAB);
  tab->view().bankTabs()->setCurrentIndex(1);
  list(1)->setCurrentRow(4);
  // Forty buttons fill five columns, the case where the last ones could run past the frame's edge.
  ASSERT_EQ(tab->view().buttonCount(1), 40);
  QCoreApplication::processEvents();
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/st-configtab.png");
  EXPECT_TRUE(window->grab().save(path));
  // Every choice button lies inside its frame.
  const QRect inside = tab->view().choiceFrame(1)->rect();
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(inside.contains(button(1, i)->geometry())) << i;
}

} // namespace
