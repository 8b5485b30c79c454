// The translation object: language file parsing, refusal of unsafe language
// names and the fall-back from file text to built-in text to key.
#include "platform/settings/Profile.h"
#include "platform/translation/TransLang.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// An id with a built-in text, the one about the unsupported operating system expected below.
constexpr unsigned kUnsupportedOsId = 5619;
// An id without a built-in text, so a look-up that finds nothing in the file ends at the key.
constexpr unsigned kUnknownId = 1;

class TransLang : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
  // One test stores a language setting, which would otherwise change what later tests load.
  void TearDown() override { tztest::ClearAllSettings(); }

  std::string Folder() const { return m_folder.path().toStdString(); }
  void WriteLanguage(const char* language, const QByteArray& content)
  {
    // The name given here plus ".lng" is the file that Create finds for the same language name. It
    // is closed on return, so Create reads it complete.
    QFile file(m_folder.path() + QLatin1Char('/') + QLatin1String(language) + QStringLiteral(".lng"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  QTemporaryDir m_folder;
};

} // namespace

TEST_F(TransLang, ParsesSectionsEscapesAndComments)
{
  // Numbered sections are the categories, and [Language] supplies the display name. The text mixes
  // in what a parser can trip over: an entry before any section, a section that is no number,
  // spaces around a key, and both kinds of line ending.
  WriteLanguage("Deutsch", "; a comment line\n"
                           "orphan=before any section\n"
                           "[Language]\n"
                           "Name=Deutsch (Test)\n"
                           "[3]\n"
                           "plain=Betriebssystem nicht unterst\xC3\xBCtzt\n"
                           "escapes=a\\nb\\tc\\\\n\n"
                           "unknown=keep \\x and trailing \\\n"
                           "  spaced  =value\n"
                           "equals=a=b\n"
                           "   ; indented comment=not a text\n"
                           "\n"
                           "[12]\r\n"
                           "crlf=windows line\r\n"
                           "plain=other category\n"
                           "[notanumber]\n"
                           "lost=ignored\n");
  CTransLang lang;
  ASSERT_EQ(lang.Create(Folder(), "Deutsch"), 1);
  EXPECT_TRUE(lang.IsCreated());
  EXPECT_EQ(lang.GetLanguageName(), "Deutsch (Test)");

  // Where the expected text equals the key, the line was dropped: the unknown id has no text of
  // its own, so only the key is left. "plain" appears in both categories and must stay separate.
  // "equals=a=b" splits at the first equals sign, and a doubled backslash before an n gives a
  // backslash and an n, not a line break.
  const struct {
    int category;
    const char* key;
    std::string text;
  } cases[] = {
    {3, "plain", "Betriebssystem nicht unterst\xC3\xBCtzt"},
    {3, "escapes", "a\nb\tc\\n"},
    {3, "unknown", "keep \\x and trailing \\"},
    {3, "spaced", "value"},
    {3, "equals", "a=b"},
    {12, "crlf", "windows line"},
    {12, "plain", "other category"},
    {3, "; indented comment", "; indented comment"},
    {3, "orphan", "orphan"},
    {12, "lost", "lost"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lang.GetLangString(c.category, c.key, kUnknownId), c.text) << c.category << '/' << c.key;
}

TEST_F(TransLang, FileWithByteOrderMarkKeepsItsFirstSection)
{
  // The three bytes of the mark stand right before the bracket. If they were not skipped, the line
  // would not count as a section and the look-up would return "first".
  WriteLanguage("Bom", "\xEF\xBB\xBF[3]\nfirst=from the first section\n");
  CTransLang lang;
  ASSERT_EQ(lang.Create(Folder(), "Bom"), 1);
  EXPECT_EQ(lang.GetLangString(3, "first", kUnknownId), "from the first section");
}

TEST_F(TransLang, FallsBackToTheBuiltInTextThenToTheKey)
{
  WriteLanguage("Mini", "[3]\nunsupportedOS=Translated text\n");
  CTransLang lang;
  ASSERT_EQ(lang.Create(Folder(), "Mini"), 1);
  EXPECT_EQ(lang.GetLangString(3, "unsupportedOS", kUnsupportedOsId), "Translated text");
  // The file has this key only in category 3, so category 4 gets the built-in text.
  EXPECT_EQ(lang.GetLangString(4, "unsupportedOS", kUnsupportedOsId),
            "This version of the operating system is not supported.");
  EXPECT_EQ(lang.GetLangString(3, "missingKey", kUnknownId), "missingKey");
  // With no key there is nothing left to fall back on, and the answer is an empty string.
  EXPECT_EQ(lang.GetLangString(3, nullptr, kUnknownId), "");
}

TEST_F(TransLang, MissingFileFailsAndForgetsEarlierTexts)
{
  WriteLanguage("Mini", "[3]\nkey=text\n");
  CTransLang lang;
  ASSERT_EQ(lang.Create(Folder(), "Mini"), 1);
  // The second Create uses the same object on purpose. Its failure must also discard the texts
  // loaded before, so the look-up below gives the built-in text and not "text".
  EXPECT_EQ(lang.Create(Folder(), "Absent"), 0);
  EXPECT_FALSE(lang.IsCreated());
  EXPECT_EQ(lang.GetLangString(3, "key", kUnsupportedOsId),
            "This version of the operating system is not supported.");
}

TEST_F(TransLang, RefusesLanguageNamesThatLeaveTheFolder)
{
  // A file the unsafe names would reach if they were followed.
  WriteLanguage("Mini", "[3]\nkey=text\n");
  // The inner folder lies inside the one holding Mini.lng, so "../Mini" would lead to a file that
  // exists. The refusal is thus about the name and not about a missing file.
  QTemporaryDir inner(m_folder.path() + QStringLiteral("/sub-XXXXXX"));
  ASSERT_TRUE(inner.isValid());
  const std::string innerFolder = inner.path().toStdString();
  for (const char* name : {"", "../Mini", "..", ".Mini", "sub/../../Mini", "..\\Mini", "/etc/passwd"}) {
    CTransLang lang;
    EXPECT_EQ(lang.Create(innerFolder, name), 0) << '"' << name << '"';
    // The key coming back shows that no text was loaded along the way.
    EXPECT_EQ(lang.GetLangString(3, "key", kUnknownId), "key") << '"' << name << '"';
  }
}

TEST_F(TransLang, DefaultCreateUsesTheLanguageSettingAndTheFolderBesideTheProgram)
{
  // The build copies the shipped language files beside the test program.
  CTransLang english;
  EXPECT_EQ(english.Create(), 1);
  EXPECT_EQ(english.GetLanguageName(), "English");

  // A name from the settings goes through the same check as one passed in, so this one is refused
  // although the plain name has just worked.
  ASSERT_TRUE(WriteProfileString("Settings", "Language", "../English"));
  CTransLang unsafe;
  EXPECT_EQ(unsafe.Create(), 0);
}
