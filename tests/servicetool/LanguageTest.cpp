/*
 * Checks how display texts are found: init.ctl names a language file, and a lookup by section and
 * key in that file gives the text or a placeholder with the caller's number. The fixture moves the
 * program folder to a private place, where the tests write both kinds of file. The current file
 * name is state shared by the lookups and the dialog loaders, so it has to be set before either is
 * called.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/Language.h"

using namespace sttest;

TEST(LanguageMissingText, CarriesTheNumberWithItsSignPosition)
{
  const struct
  {
    int number;
    const char* expected;
  } cases[] = {{300, "??? 300"}, {0, "??? 0"}, {1511, "??? 1511"}, {-1, "??\?-1"}};
  for (const auto& c : cases)
    EXPECT_EQ(language::missingText(c.number), QString::fromLatin1(c.expected)) << c.number;
}

class LanguageFiles : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    usePrivateProgramFolder();
  }
  // Writes the file first and then makes it current. A second call with the default name
  // overwrites test.ctl.
  void useLanguageFile(const QByteArray& content, const QString& name = QStringLiteral("test.ctl"))
  {
    writeFile(inFolder(name), content);
    language::setLanguageFileName(name);
  }
};

TEST_F(LanguageFiles, ControlFileNamesTheLanguageFileOrDefaults)
{
  EXPECT_EQ(language::readLanguageFileName(), QStringLiteral("englishService.ctl")) << "no init.ctl";

  writeFile(inFolder(QStringLiteral("init.ctl")), "[OTHER]\nLanguageFile=x.ctl\n");
  EXPECT_EQ(language::readLanguageFileName(), QStringLiteral("englishService.ctl")) << "no section";

  // The CR of a Windows line end must not become part of the name.
  writeFile(inFolder(QStringLiteral("init.ctl")), "[LANGUAGE]\r\nLanguageFile=finnishService.ctl\r\n");
  EXPECT_EQ(language::readLanguageFileName(), QStringLiteral("finnishService.ctl"));
  // Reading the control file also makes the name current; nothing else in this test sets it.
  EXPECT_EQ(language::languageFileName(), QStringLiteral("finnishService.ctl"));

  // The control file cannot send lookups out of the program folder.
  writeFile(inFolder(QStringLiteral("init.ctl")), "[LANGUAGE]\nLanguageFile=../../etc/passwd\n");
  // The directories are dropped and the last path component remains, so the lookup stays in the
  // program folder.
  EXPECT_EQ(language::readLanguageFileName(), QStringLiteral("passwd"));
}

TEST_F(LanguageFiles, LookupKeepsWhatFollowsTheFirstEquals)
{
  useLanguageFile("[MISC]\n"
                  "plain=Connect\n"
                  "empty=\n"
                  "joined=first=second\n"
                  "twice=a=b=c\n"
                  "endsInEquals=word=\n"
                  "  spaced  =   padded text   \n"
                  "quoted=\"  kept blanks  \"\n");
  // A value that holds an equals sign itself is cut there and the rest is kept:
  // "joined=first=second" gives "second", "twice=a=b=c" gives "b=c", and "endsInEquals=word="
  // gives an empty text. Blanks around keys and values are trimmed unless quotes enclose them, and
  // the quotes are removed. Keys ignore letter case.
  const struct
  {
    const char* key;
    const char* expected;
  } cases[] = {{"plain", "Connect"},       {"empty", ""},      {"joined", "second"},
               {"twice", "b=c"},           {"endsInEquals", ""}, {"spaced", "padded text"},
               {"quoted", "  kept blanks  "}, {"PLAIN", "Connect"}};
  for (const auto& c : cases)
    EXPECT_EQ(language::text(QStringLiteral("MISC"), QString::fromLatin1(c.key), 1),
              QString::fromLatin1(c.expected))
        << c.key;
  EXPECT_EQ(language::text(QStringLiteral("misc"), QStringLiteral("plain"), 1), QStringLiteral("Connect"))
      << "section names ignore letter case";
}

TEST_F(LanguageFiles, MissingFileSectionOrKeyShowsThePlaceholder)
{
  language::setLanguageFileName(QStringLiteral("absent.ctl"));
  EXPECT_EQ(language::text(QStringLiteral("SCAN_TAB"), QStringLiteral("frmScanPref"), 52),
            QStringLiteral("??? 52"));

  // The file now exists with the section but without the key; the lookup in MISC then covers an
  // absent section.
  useLanguageFile("[SCAN_TAB]\nscanNetwork=Scan\n");
  EXPECT_EQ(language::text(QStringLiteral("SCAN_TAB"), QStringLiteral("frmScanPref"), 52),
            QStringLiteral("??? 52"));
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("scanNetwork"), 50),
            QStringLiteral("??? 50"));
  EXPECT_TRUE(prompt.messages.empty()) << "missing texts show no message";
}

TEST_F(LanguageFiles, MultiLineLookupTurnsTildesIntoLineBreaks)
{
  useLanguageFile("[MULTILINE_MESSAGES]\ncantConnect=Cannot connect.~Check the cable.\nnone=\n");
  const QString section = QStringLiteral("MULTILINE_MESSAGES");
  EXPECT_EQ(language::multiLineText(section, QStringLiteral("cantConnect"), 1511),
            QStringLiteral("Cannot connect.\r\nCheck the cable."));
  // The plain lookup leaves the tilde alone, so a caller has to choose multiLineText to get line
  // breaks.
  EXPECT_EQ(language::text(section, QStringLiteral("cantConnect"), 1511),
            QStringLiteral("Cannot connect.~Check the cable."));
  EXPECT_EQ(language::multiLineText(section, QStringLiteral("none"), 2), QString());
}

TEST_F(LanguageFiles, LongValuesAreCutAndEncodingsAreRead)
{
  // The byte order mark stands directly before [MISC] and must be skipped, or the section would
  // not be recognised. The value of 300 characters is longer than a lookup returns.
  useLanguageFile("\xEF\xBB\xBF[MISC]\nlong=" + QByteArray(300, 'x') +
                  "\nutf8=Yhteys \xC3\xA4\nlatin1=Yhteys \xE4\n");
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("long"), 1).size(),
            language::maxTextLength);
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("utf8"), 1),
            QString::fromUtf8("Yhteys \xC3\xA4"));
  // The lone byte E4 is not valid UTF-8 and is read as Latin-1, while C3 A4 in the same file is
  // read as UTF-8. Both give the same letter, so the encoding cannot be chosen once for the whole
  // file.
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("latin1"), 1),
            QString::fromUtf8("Yhteys \xC3\xA4"));
}

TEST_F(LanguageFiles, DialogLoadersReadTheirKeys)
{
  // The file holds some of the keys and leaves out others, so one loader returns found texts next
  // to placeholders, such as 503 for the properties caption and 350 for the scan caption.
  useLanguageFile("[FORM_PROPERTIES]\ngetPropAgain=Again\npropClearWin=Clear\npropOk=Fine\n"
                  "[FORM_PORT_DEPT]\nokPrompt=Fine\n[MISC]\nSoftwareUpdate=Update\n");
  const auto properties = language::loadPropertiesWindowTexts();
  EXPECT_EQ(properties.command1, QStringLiteral("Again"));
  EXPECT_EQ(properties.caption, QStringLiteral("??? 503"));
  const auto scan = language::loadScanProgressTexts();
  EXPECT_EQ(scan.caption, QStringLiteral("??? 350"));
  EXPECT_EQ(scan.cmdOK, QStringLiteral("Fine"));
  EXPECT_EQ(language::loadTransferProgressTexts(), QStringLiteral("Update"));
  EXPECT_EQ(language::loadAboutTexts(), QStringLiteral("Fine"));
}

TEST_F(LanguageFiles, NothingIsCached)
{
  useLanguageFile("[MISC]\nQSeriesTitle=Before\n");
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("QSeriesTitle"), 300), QStringLiteral("Before"));
  // Writes the new content under the same file name, so a cache keyed by name would still answer
  // "Before".
  useLanguageFile("[MISC]\nQSeriesTitle=After\n");
  EXPECT_EQ(language::text(QStringLiteral("MISC"), QStringLiteral("QSeriesTitle"), 300), QStringLiteral("After"));
}
