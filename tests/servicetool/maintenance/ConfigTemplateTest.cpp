/*
 * Checks how the lines of a configuration template become records for banks, options and choices.
 * Test lines are written to a file and read into the line buffer that readFileLines fills; the
 * classifier and the parser then get only a line index or a line count, so the read must come
 * first. The parser fills a ConfigTemplate owned by the caller and returns the indexes of the
 * lines it refused, counted from 0. The last test takes the template beside the program down the
 * same path and holds it against the limits of the configuration string fields.
 */
#include "servicetool/core/FileLines.h"
#include "servicetool/maintenance/ConfigString.h"
#include "servicetool/maintenance/ConfigTemplate.h"
#include "tests/servicetool/ServiceToolTestSupport.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using configtemplate::ConfigTemplate;
using configtemplate::LineType;

class ConfigTemplateTest : public sttest::ServiceToolTest
{
protected:
  // Puts the lines into the line buffer as a file would; the line count.
  int cfgtRead(const QStringList& lines)
  {
    const QString path = inFolder(QStringLiteral("t.cfg"));
    // The line ends matter: machine and language texts come back with them attached. The closing
    // one ends the last line and adds no empty line to the count.
    sttest::writeFile(path, lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return Module1::readFileLines(path);
  }

  std::vector<int> cfgtParse(ConfigTemplate& t, const QStringList& lines)
  {
    return configtemplate::parseConfigTemplate(t, cfgtRead(lines));
  }
};

// The order of the rules shows in lines that fit several: a quoted line is a choice even with
// TITLE and {BANK inside, and a line starting with a semicolon is a comment although {BANK 1
// follows. Leading blanks and letter case make no difference.
TEST_F(ConfigTemplateTest, LineTypesFollowTheFirstRuleThatHolds)
{
  const struct
  {
    const char* line;
    LineType type;
  } cases[] = {
    {"  \"Choice with TITLE and {BANK in it\"", LineType::Choice},
    {"", LineType::Empty},
    {"     ", LineType::Empty},
    {"  ; {BANK 1 commented out", LineType::Comment},
    {"{BANK 2}", LineType::Bank},
    {"  [option 3]", LineType::Option},
    {"[OPTION 3", LineType::Option},
    {"TITLE = \"Default price\"", LineType::Title},
    {"selected = 1 of 4", LineType::Selected},
    {"DEFAULT = 2", LineType::Default},
    {"MACHINE = Q Series", LineType::Machine},
    {"Version = 3", LineType::Version},
    {"LANGUAGE = English", LineType::Language},
    {"}", LineType::Ignored},
    {"]", LineType::Ignored},
  };
  QStringList lines;
  for (const auto& c : cases)
    lines << QString::fromLatin1(c.line);
  // A wrong count would shift the indexes below, so the test stops here.
  ASSERT_EQ(cfgtRead(lines), int(std::size(cases)));
  for (int n = 0; n < int(std::size(cases)); ++n)
    EXPECT_EQ(configtemplate::classifyTemplateLine(n), cases[n].type) << cases[n].line;
}

TEST_F(ConfigTemplateTest, ParsesBanksOptionsAndChoices)
{
  ConfigTemplate t;
  // Numbers in the template start at 1 and slots at 0, so {BANK 2} with [OPTION 4] ends up in
  // option(1, 3). Closing braces and brackets on their own lines are skipped, and bank 2 does
  // without them.
  const std::vector<int> refused = cfgtParse(
      t, {"; sample", "MACHINE = \"HN Family\"", "VERSION = 12", "LANGUAGE = English", "{BANK 1", "  [OPTION 1]",
          "    TITLE = \"Tare entry\"", "    SELECTED = 1 OF 3", "    DEFAULT = 2", "    \"Off\"", "    \"Keys\"",
          "    \"Keys and button\"", "  [Option 2]", "    TITLE = \"Default units\"", "    SELECTED = 0 OF 2",
          "    DEFAULT = 0", "    \"kg\"", "    \"lb\"", "  ]", "}", "{BANK 2}", "  [OPTION 4]",
          "    TITLE = \"Beep\"", "    SELECTED = 0 of 2", "    DEFAULT = 1", "    \"Off\"", "    \"On\""});
  EXPECT_TRUE(refused.empty());
  // Machine and language keep what follows the equals sign and its blank, quotes and line end
  // included; option titles lose their quotes.
  EXPECT_EQ(t.machine, QStringLiteral("\"HN Family\"\r\n"));
  EXPECT_EQ(t.version, 12);
  EXPECT_EQ(t.templateLanguage, QStringLiteral("English\r\n"));
  EXPECT_EQ(t.bankCount, 2);
  EXPECT_EQ(t.banks[0].optionCount, 2);
  // Bank 2 names option 4 alone, yet counts 4, because the count reaches up to that slot.
  EXPECT_EQ(t.banks[1].optionCount, 4);

  const configtemplate::ConfigOption& tare = t.option(0, 0);
  EXPECT_EQ(tare.title, QStringLiteral("Tare entry"));
  EXPECT_EQ(tare.selected, 1);
  EXPECT_EQ(tare.choiceCount, 3);
  EXPECT_EQ(tare.defaultChoice, 2);
  EXPECT_EQ(tare.choices[2], QStringLiteral("Keys and button"));
  // A title holding the word "default" is still the title.
  EXPECT_EQ(t.option(0, 1).title, QStringLiteral("Default units"));
  EXPECT_EQ(t.option(0, 1).defaultChoice, 0);
  EXPECT_EQ(t.option(1, 3).title, QStringLiteral("Beep"));
  EXPECT_EQ(t.option(1, 3).defaultChoice, 1);
  // Slots the template leaves out keep nothing of their own.
  EXPECT_EQ(t.option(1, 2).choiceCount, 0);
}

TEST_F(ConfigTemplateTest, ALaterTemplateOverwritesOnlyWhatItNames)
{
  // The second parse works on the filled record. Machine, version and bank count start over, so A,
  // 1 and 2 become empty, 0 and 1, while option slots change field by field: option 2 gets a new
  // title and keeps its choices.
  ConfigTemplate t;
  cfgtParse(t, {"MACHINE = A", "VERSION = 1", "{BANK 1", "[OPTION 1]", "TITLE = \"First\"", "SELECTED = 0 OF 2",
                "\"a\"", "\"b\"", "[OPTION 2]", "TITLE = \"Second\"", "SELECTED = 0 OF 2", "\"c\"", "\"d\"",
                "{BANK 2", "[OPTION 1]", "TITLE = \"Other bank\""});
  cfgtParse(t, {"{BANK 1", "[OPTION 2]", "TITLE = \"Replaced\""});
  EXPECT_TRUE(t.machine.isEmpty());
  EXPECT_EQ(t.version, 0);
  EXPECT_EQ(t.bankCount, 1);
  EXPECT_EQ(t.option(0, 0).title, QStringLiteral("First"));
  EXPECT_EQ(t.option(0, 1).title, QStringLiteral("Replaced"));
  EXPECT_EQ(t.option(0, 1).choices[1], QStringLiteral("d"));
  EXPECT_EQ(t.option(1, 0).title, QStringLiteral("Other bank"));
}

TEST_F(ConfigTemplateTest, WithoutBankLinesNothingCounts)
{
  ConfigTemplate t;
  EXPECT_TRUE(cfgtParse(t, {"MACHINE = A", "VERSION = 2"}).empty());
  EXPECT_EQ(t.bankCount, 0);
}

TEST_F(ConfigTemplateTest, ChoicesBeyondSeventyAreDroppedButCounted)
{
  // Two choices more than a slot has room for. The count stays at the 72 of the SELECTED line,
  // index 69 is the last one stored, and the lines for c70 and c71 are not reported as refused.
  QStringList lines = {"{BANK 1", "[OPTION 2]", "TITLE = \"Many\"", "SELECTED = 0 OF 72"};
  for (int i = 0; i < 72; ++i)
    lines << QStringLiteral("\"c%1\"").arg(i);
  ConfigTemplate t;
  EXPECT_TRUE(cfgtParse(t, lines).empty());
  EXPECT_EQ(t.option(0, 1).choiceCount, 72);
  EXPECT_EQ(t.option(0, 1).choices[69], QStringLiteral("c69"));
}

// Lines that cannot be taken are named, leave the records as they were, and
// take the lines that belong to them along.
TEST_F(ConfigTemplateTest, RefusedLinesLeaveTheRecordsAlone)
{
  ConfigTemplate t;
  // Filled beforehand so that a refused line that still wrote something would show.
  t.option(0, 0).title = QStringLiteral("Kept title");
  t.option(0, 0).selected = 1;
  t.option(0, 0).choiceCount = 3;
  t.option(0, 0).defaultChoice = 2;
  t.option(0, 0).choices[0] = QStringLiteral("Kept choice");
  t.option(3, 15).title = QStringLiteral("Last slot");

  const std::vector<int> refused = cfgtParse(
      t, {"{BANK 1",                  // 0
          "[OPTION 1]",               // 1
          "TITLE = \"No closing",     // 2 one quote
          "SELECTED = 2",             // 3 no OF
          "DEFAULT = x",              // 4 no number
          "\"Unclosed choice",        // 5 one quote
          "\"Second\"",               // 6 stored at index 1
          "SELECTED = 300 OF 4",      // 7 out of range
          "[OPTION 0]",               // 8 refused, and its lines with it
          "TITLE = \"Lost\"",         // 9
          "[OPTION 17]",              // 10
          "{BANK 0}",                 // 11
          "[OPTION 1]",               // 12 belongs to the refused bank
          "TITLE = \"Lost too\"",     // 13
          "{BANK 5}",                 // 14
          "TITLE = \"Lost again\"",   // 15
          "{BANK 4",                  // 16
          "[OPTION 16]",              // 17
          "TITLE = \"Sixteen\"",      // 18
          "VERSION",                  // 19 no "=": -1 as well
          "MACHINE without equals"}); // 20
  EXPECT_EQ(refused, (std::vector<int>{2, 3, 4, 5, 7, 8, 10, 11, 14, 19, 20}));
  const configtemplate::ConfigOption& first = t.option(0, 0);
  EXPECT_EQ(first.title, QStringLiteral("Kept title"));
  EXPECT_EQ(first.selected, 1);
  EXPECT_EQ(first.choiceCount, 3);
  EXPECT_EQ(first.defaultChoice, 2);
  EXPECT_EQ(first.choices[0], QStringLiteral("Kept choice"));
  EXPECT_EQ(first.choices[1], QStringLiteral("Second"));
  EXPECT_EQ(t.option(3, 15).title, QStringLiteral("Sixteen"));
  // Two bank lines were accepted, {BANK 1 and {BANK 4. This count adds up lines, unlike the option
  // count, which follows the option number.
  EXPECT_EQ(t.bankCount, 2);
  EXPECT_EQ(t.banks[3].optionCount, 16);
  // A refused VERSION line does change the record: the version becomes -1.
  EXPECT_EQ(t.version, -1);
}

TEST_F(ConfigTemplateTest, AFifthBankLineIsRefused)
{
  ConfigTemplate t;
  // Bank number 1 is valid in itself, but four bank lines were taken before it. The option and
  // title below go with it, so slot (0, 0) stays empty.
  const std::vector<int> refused =
      cfgtParse(t, {"{BANK 1", "{BANK 2", "{BANK 3", "{BANK 4", "{BANK 1", "[OPTION 1]", "TITLE = \"Fifth\""});
  EXPECT_EQ(refused, (std::vector<int>{4}));
  EXPECT_EQ(t.bankCount, 4);
  EXPECT_TRUE(t.option(0, 0).title.isEmpty());
}

TEST_F(ConfigTemplateTest, BankOptionCountsComeFromTheLastSlotRead)
{
  ConfigTemplate t;
  cfgtParse(t, {"{BANK 1", "[OPTION 1]", "[OPTION 2]", "[OPTION 4]", "{BANK 2", "[OPTION 1]"});
  EXPECT_EQ(t.banks[0].optionCount, 4);
  EXPECT_EQ(t.banks[1].optionCount, 1);
}

TEST_F(ConfigTemplateTest, TheShippedTemplateReadsWithoutComplaint)
{
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Documents/config3.cfg"));
  const int lines = Module1::readFileLines(path);
  ASSERT_GT(lines, 0);
  ConfigTemplate t;
  EXPECT_TRUE(configtemplate::parseConfigTemplate(t, lines).empty());
  EXPECT_EQ(t.bankCount, 4);
  EXPECT_EQ(t.version, 1);
  EXPECT_FALSE(t.machine.contains(QLatin1String("HN Family")));
  bool manyChoices = false;
  for (int b = 0; b < 4; ++b) {
    ASSERT_GT(t.banks[std::size_t(b)].optionCount, 0);
    for (int s = 0; s < t.banks[std::size_t(b)].optionCount; ++s) {
      const configtemplate::ConfigOption& o = t.option(b, s);
      // The default is an index from 0. For a slot without choices the limit becomes 1, which lets
      // a default of 0 pass.
      EXPECT_LT(o.defaultChoice, std::max<int>(1, o.choiceCount)) << b << " " << s;
      // Every choice it offers can be sent.
      const configstring::Field field = configstring::fieldOf(b, s);
      // Choice numbers run from 0 to the field's maximum, so a maximum of 3 would allow 4 choices.
      // A covered slot may offer none.
      EXPECT_LE(o.choiceCount, field == configstring::Field::Covered ? 0 : configstring::fieldMaximum(field) + 1)
          << b << " " << s;
      for (int i = 0; i < o.choiceCount; ++i)
        EXPECT_FALSE(o.choices[std::size_t(i)].isEmpty()) << b << " " << s << " " << i;
      manyChoices = manyChoices || o.choiceCount > 32;
    }
  }
  EXPECT_TRUE(manyChoices);
  EXPECT_TRUE(prompt.messages.empty());
}

} // namespace
