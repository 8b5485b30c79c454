// The scale fonts (files beside the library, glyphs through the character-set
// maps) and the special-character keyboard drawn in them: banks, limits,
// layout, clicks reaching the parent, and a missing font.
#include "controls/textedit/ExKeyboard.h"
#include "controls/textedit/ScaleFonts.h"
#include "core/text/AEdit.h"
#include "platform/ddx/DataExchange.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Points the font look-up at a folder of the test's own while it lives.
class FontFolder {
public:
  // The members exist before this body runs, so Path() already names a created directory. The
  // look-up is a global setting: build a FontFolder before anything that searches for a font.
  FontFolder() { CScaleFonts::SetFontFolder(Path()); }
  // This body runs before m_dir is destroyed, so the look-up has left the folder by the time the
  // folder is deleted.
  ~FontFolder() { CScaleFonts::SetFontFolder(std::string()); }
  // A copy's destructor would reset the global look-up while the first object still relied on it.
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;

  // QTemporaryDir::path() has no trailing separator, so one is added here.
  std::string Path() const { return m_dir.path().toStdString() + '/'; }
  // A failed ASSERT only leaves Write; the calling test goes on. The file is closed on return, so
  // the next look-up sees the full text. Without QIODevice::Text, line ends reach the disk exactly
  // as given.
  void Write(const char* name, const char* text) const
  {
    QFile file(m_dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

private:
  QTemporaryDir m_dir;
};

TEST(ScaleFonts, EveryCharsetFaceIsInstalledAndDrawsNarrowFixedCells)
{
  for (const char* face : CAEdit::fonts) {
    SCOPED_TRACE(face);
    EXPECT_TRUE(CScaleFonts::FindFont(face));
    QFont font;
    ASSERT_TRUE(CScaleFonts::CreateScaleFont(face, font));
    const QFontMetrics metrics(font);
    EXPECT_GE(metrics.horizontalAdvance(QLatin1Char('M')), 7);
    EXPECT_LE(metrics.horizontalAdvance(QLatin1Char('M')), 9);
    // An 'i' as wide as an 'M' shows that the face is fixed pitch.
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
  }
}

TEST(ScaleFonts, MissingOrDamagedFaceIsNotInstalledAndLeavesTheFontAlone)
{
  const FontFolder folder;
  // The file name belongs to the CR face but the contents name EN. Neither may be found: the face
  // line has to agree with the name asked for, and EN has no file of its own yet.
  folder.Write("TZ418Font6CR.fnt", "face TZ418 Font6 EN\nfamily DejaVu Sans Mono\npixels 14\n"); // another face
  folder.Write("TZ418Font6AR.fnt", "face TZ418 Font6 AR\nfamily DejaVu Sans Mono\npixels 0\n");
  // Apart from "bold yes" this has the same form as the file accepted at the end of the test, so
  // the extra line alone makes it refused.
  folder.Write("TZ418Font7EL.fnt", "face TZ418 Font7 EL\nfamily DejaVu Sans Mono\npixels 14\nbold yes\n");
  folder.Write("TZ418Font9XX.fnt", "face TZ418 Font9 XX\npixels 14\n"); // no family
  const char* const faces[] = {"TZ418 Font6 EN", "TZ418 Font6 CR", "TZ418 Font6 AR", "TZ418 Font7 EL",
                               "TZ418 Font9 XX", "", nullptr};
  for (const char* face : faces) {
    SCOPED_TRACE(face ? face : "(null)");
    EXPECT_FALSE(CScaleFonts::FindFont(face));
    // A family and size that no scale font has, so any write to the font by a failing call shows
    // up.
    QFont font(QStringLiteral("Untouched"), 31);
    EXPECT_FALSE(CScaleFonts::CreateScaleFont(face, font));
    EXPECT_EQ(font.family(), QStringLiteral("Untouched"));
    EXPECT_EQ(font.pointSize(), 31);
  }

  // A comment line and CRLF line ends are accepted. EN was looked up without success in the loop
  // above, so this also shows that a failed search is not remembered.
  folder.Write("TZ418Font6EN.fnt", "# copied in later\r\nface TZ418 Font6 EN\r\nfamily DejaVu Sans Mono\r\npixels 14\r\n");
  EXPECT_TRUE(CScaleFonts::FindFont("TZ418 Font6 EN")) << "a face counts as soon as its file is there";
}

TEST(ScaleFonts, GlyphTextMapsAByteThroughItsCharsetWithoutShaping)
{
  struct Case {
    BYTE code;
    BYTE charset;
    char16_t expected; // 0: nothing shown
  };
  // The set decides the glyph: 0xC1 is Alpha in Greek but Be in Cyrillic. CHARSET_COUNT is one
  // past the last set and must give an empty text.
  const Case cases[] = {
      {0x41, CAEdit::CHARSET_LATIN, u'A'},     {0x80, CAEdit::CHARSET_LATIN, u'\u20AC'},
      {0xC1, CAEdit::CHARSET_GREEK, u'\u0391'}, {0xF1, CAEdit::CHARSET_GREEK, u'\u03C1'},
      {0xC1, CAEdit::CHARSET_CYRILLIC, u'\u0411'},
      // Arabic bytes already are shaped forms: each shows its own form.
      {0x62, CAEdit::CHARSET_ARABIC, u'\uFE80'}, {0x86, CAEdit::CHARSET_ARABIC, u'\uFE8B'},
      {0x8A, CAEdit::CHARSET_ARABIC, u'\uFE92'}, {0xFA, CAEdit::CHARSET_ARABIC, u'\u0669'},
      {0x00, CAEdit::CHARSET_LATIN, 0},         {0x41, CAEdit::CHARSET_COUNT, 0},
  };
  for (const Case& c : cases) {
    const QString glyph = CScaleFonts::GlyphText(c.code, c.charset);
    // QString(QChar(0)) would be a string of length one holding a null character, not an empty
    // one, so 0 needs its own branch.
    const QString expected = c.expected == 0 ? QString() : QString(QChar(c.expected));
    EXPECT_EQ(glyph, expected) << int(c.code) << " in set " << int(c.charset);
  }
}

TEST(ScaleFonts, EachFaceHasAGlyphForEveryCharacterOfItsCharset)
{
  for (BYTE charset = 0; charset < CAEdit::CHARSET_COUNT; ++charset) {
    QFont font;
    ASSERT_TRUE(CScaleFonts::CreateScaleFont(CAEdit::fonts[charset], font));
    // The face's own family, without the system's fallbacks.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    int shown = 0;
    // The counter is an int because a BYTE could never exceed 0xFF and the loop would not end.
    for (int code = 0x20; code <= 0xFF; ++code) {
      const QString glyph = CScaleFonts::GlyphText(static_cast<BYTE>(code), charset);
      if (glyph.isEmpty())
        continue;
      ++shown;
      EXPECT_TRUE(raw.supportsCharacter(glyph.at(0)))
          << CAEdit::fonts[charset] << " lacks byte " << code << " (U+" << std::hex << int(glyph.at(0).unicode()) << ")";
    }
    // Bytes without a glyph are skipped above, so an empty map would pass unnoticed; more than 150
    // of the 224 codes must be shown.
    EXPECT_GT(shown, 150) << CAEdit::fonts[charset];
  }
}

// Collects the characters the keyboard sends its parent.
class KeyboardParent : public QWidget {
public:
  std::vector<WPARAM> codes;

protected:
  bool event(QEvent* event) override
  {
    // Only the keyboard's character message is taken and reported as handled; other events keep
    // QWidget's normal treatment.
    if (const CAppMessageEvent* message = AsAppMessage(event);
        message && message->Message() == CExKeyboard::WM_EXKEYBOARD_CHAR) {
      codes.push_back(message->WParam());
      return true;
    }
    return QWidget::event(event);
  }
};

class ExKeyboard : public ::testing::Test {
protected:
  // Members are built in declaration order, so m_prompt is already recording when the keyboard's
  // constructor looks for its font. The keyboard is a child of m_parent, which deletes it.
  ExKeyboard() : m_keyboard(new CExKeyboard(&m_parent))
  {
    m_parent.resize(300, 100);
    m_parent.show();
    // With 10 columns, 2 rows and a gap of 1 this gives keys of (210 - 10) / 10 = 20 by (42 - 2) /
    // 2 = 20 pixels; the geometry test relies on it.
    m_keyboard->resize(210, 42);
  }

  // The key is fetched anew on each call, so this stays usable after SetKeyArraySize has changed
  // the array.
  QPushButton* Key(int index) const { return m_keyboard->Keys().at(static_cast<size_t>(index)); }
  QString Label(BYTE code) const { return CScaleFonts::GlyphText(code, CAEdit::CHARSET_LATIN); }

  tztest::RecordingPrompt m_prompt;
  KeyboardParent m_parent;
  CExKeyboard* m_keyboard;
};

TEST_F(ExKeyboard, EveryBankShowsItsCodesAndDisablesEmptyKeys)
{
  ASSERT_TRUE(m_keyboard->HasFont());
  EXPECT_TRUE(m_prompt.Calls().empty());
  ASSERT_EQ(m_keyboard->Keys().size(), 20u);
  EXPECT_EQ(m_keyboard->GetBankCount(), 7);
  for (BYTE bank = 1; bank <= CExKeyboardBanks::BANK_COUNT; ++bank) {
    m_keyboard->SelectBank(bank);
    for (int key = 0; key < 20; ++key) {
      // Banks count from 1, table rows from 0. A code of 0 marks an empty key.
      const BYTE code = CExKeyboard::SpChar_Table[bank - 1][key];
      SCOPED_TRACE(testing::Message() << "bank " << int(bank) << " key " << key + 1);
      EXPECT_EQ(Key(key)->isEnabled(), code != 0);
      EXPECT_EQ(Key(key)->text(), code ? Label(code) : QString());
      EXPECT_EQ(Key(key)->objectName(), DialogControlName(CExKeyboard::FIRST_KEY_ID + key));
    }
  }
  EXPECT_EQ(Key(0)->font().family(), QStringLiteral("DejaVu Sans Mono")) << "labels in the scale font";
  m_keyboard->SelectBank(1);
  EXPECT_EQ(Key(11)->text(), QString(QChar(u'\u20AC'))) << "key 12 is 0x80, the euro sign";
}

TEST_F(ExKeyboard, SelectBankOutsideTheOfferedBanksKeepsTheCurrentOne)
{
  // SelectBank returns the bank that was current before the call, so the accepted 3 yields 1 and
  // the refused 8 and 0 both yield 3.
  EXPECT_EQ(m_keyboard->SelectBank(3), 1);
  EXPECT_EQ(m_keyboard->SelectBank(8), 3);
  EXPECT_EQ(m_keyboard->SelectBank(0), 3);
  EXPECT_EQ(m_keyboard->Banks().GetCurrentBank(), 3);
  EXPECT_EQ(Key(0)->text(), Label(0x9E));
}

TEST_F(ExKeyboard, HighestCodeLimitsBanksAndKeys)
{
  m_keyboard->EnableButtons(TRUE, 0x83); // the 14th code of bank 1
  EXPECT_EQ(m_keyboard->GetBankCount(), 1);
  for (int key = 0; key < 20; ++key)
    EXPECT_EQ(Key(key)->isEnabled(), key < 14) << "key " << key + 1;
  // The return value would be 1 even if bank 2 were accepted, so the current bank is checked as
  // well.
  EXPECT_EQ(m_keyboard->SelectBank(2), 1);
  EXPECT_EQ(m_keyboard->Banks().GetCurrentBank(), 1) << "bank 2 is not offered";

  m_keyboard->EnableButtons(TRUE, 0x8B); // bank 2, key 2
  EXPECT_EQ(m_keyboard->GetBankCount(), 2);
  m_keyboard->SelectBank(2);
  EXPECT_TRUE(Key(1)->isEnabled());
  EXPECT_FALSE(Key(2)->isEnabled());

  // The bank count still follows the code when the keys are switched off: 0xEA is position 117,
  // which lies in bank 6.
  m_keyboard->EnableButtons(FALSE, 0xEA);
  EXPECT_EQ(m_keyboard->GetBankCount(), 6);
  EXPECT_FALSE(Key(0)->isEnabled());
}

TEST(ExKeyboardBanks, BankOfACodeRecordsItsPosition)
{
  struct Case {
    int code;
    int bank;
    int limit;
  };
  // Positions run on through banks of 20: 0x89 ends bank 1 at 20, 0x8A opens bank 2 at 21, and
  // 0xEA is 5 * 20 + 17 = 117. A code not found gives bank 1 with limit 0; 0 must count as not
  // found although empty keys hold it.
  const Case cases[] = {
      {0x5D, 1, 1}, {0x89, 1, 20}, {0x8A, 2, 21}, {0xEA, 6, 117}, {0xF1, 7, 124}, {0xFA, 7, 133},
      {0xEB, 1, 0}, {0x41, 1, 0},  {0, 1, 0},     {-5, 1, 0},     {0x1FF, 1, 0},
  };
  for (const Case& c : cases) {
    CExKeyboardBanks banks;
    // GetBankCount also stores the position that GetPositionLimit returns, so it has to be called
    // first.
    EXPECT_EQ(banks.GetBankCount(c.code), c.bank) << c.code;
    EXPECT_EQ(banks.GetPositionLimit(), c.limit) << c.code;
  }
}

TEST_F(ExKeyboard, ClickSendsTheKeysCodeToTheParent)
{
  QSignalSpy clicked(m_keyboard, &CExKeyboard::CharacterClicked);
  m_keyboard->SelectBank(2);
  // Bank 2 starts at 0x8A, so its fourth key sends 0x8D.
  QTest::mouseClick(Key(3), Qt::LeftButton);
  QTest::mouseClick(Key(3), Qt::LeftButton);
  m_keyboard->SelectBank(6);
  QTest::mouseClick(Key(19), Qt::LeftButton); // empty key
  m_keyboard->EnableButtons(FALSE, 0xEA);
  QTest::mouseClick(Key(0), Qt::LeftButton);
  EXPECT_EQ(m_parent.codes, (std::vector<WPARAM>{0x8D, 0x8D}));
  ASSERT_EQ(clicked.count(), 2);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 0x8D);
  EXPECT_EQ(Key(0)->focusPolicy(), Qt::NoFocus) << "the editor keeps the focus";
}

TEST_F(ExKeyboard, KeysFillTheClientAreaRowByRow)
{
  // Key and gap make a step of 21: key index 9 starts at 9 * 21 = 189, and index 11 is the second
  // key of the second row.
  EXPECT_EQ(Key(0)->geometry(), QRect(0, 0, 20, 20));
  EXPECT_EQ(Key(9)->geometry(), QRect(189, 0, 20, 20));
  EXPECT_EQ(Key(11)->geometry(), QRect(21, 21, 20, 20));

  // The arguments are columns, rows and gap. Index 6 then falls in column 1, row 1, at x = 40 + 2
  // and y = 8 + 2.
  ASSERT_TRUE(m_keyboard->SetKeyArraySize(5, 4, 2));
  ASSERT_EQ(m_keyboard->Keys().size(), 20u);
  // (210 - 2 * 5) / 5 = 40 wide, (42 - 2 * 4) / 4 = 8 high
  EXPECT_EQ(Key(6)->geometry(), QRect(42, 10, 40, 8));
  EXPECT_EQ(Key(19)->objectName(), DialogControlName(CExKeyboard::FIRST_KEY_ID + 19));
  EXPECT_EQ(Key(19)->text(), Label(0x89));

  m_keyboard->resize(105, 42);
  EXPECT_EQ(Key(6)->geometry(), QRect(21, 10, 19, 8)) << "laid out again on resize";
}

TEST_F(ExKeyboard, KeyArraySizeRefusesEmptyOrOversizedArrays)
{
  // The last two exceed the key limit, one by a single key and one through its product, 144.
  const int sizes[][2] = {{0, 2}, {2, 0}, {-1, -1}, {CExKeyboard::MAX_KEYS + 1, 1}, {12, 12}};
  for (const auto& size : sizes) {
    EXPECT_FALSE(m_keyboard->SetKeyArraySize(size[0], size[1], 1)) << size[0] << "x" << size[1];
    // Checked after each refusal, since the same keyboard serves the whole loop and has to keep
    // its 10 by 2 array.
    EXPECT_EQ(m_keyboard->GetColumns(), 10);
    EXPECT_EQ(m_keyboard->Keys().size(), 20u);
  }
}

TEST_F(ExKeyboard, KeysPastTheBanksCodesAreEmpty)
{
  // 22 keys are two more than a bank has codes; the surplus must stay empty and not show the next
  // bank's codes.
  ASSERT_TRUE(m_keyboard->SetKeyArraySize(11, 2, 1));
  ASSERT_EQ(m_keyboard->Keys().size(), 22u);
  for (BYTE bank = 1; bank <= 7; ++bank) {
    m_keyboard->SelectBank(bank);
    EXPECT_FALSE(Key(20)->isEnabled());
    EXPECT_TRUE(Key(21)->text().isEmpty());
  }
  // A smaller array shows each bank's first codes and the limit counts by
  // the code's place in its bank, not by the number of keys.
  ASSERT_TRUE(m_keyboard->SetKeyArraySize(5, 2, 1));
  // 0x8B is position 22, the second code of bank 2, even though only 10 keys are present.
  m_keyboard->EnableButtons(TRUE, 0x8B);
  m_keyboard->SelectBank(2);
  EXPECT_EQ(Key(0)->text(), Label(0x8A));
  EXPECT_TRUE(Key(1)->isEnabled());
  EXPECT_FALSE(Key(2)->isEnabled());
}

TEST(ExKeyboardWithoutFont, SaysSoAndStaysDisabled)
{
  // Prompt and font folder must precede the keyboard, whose constructor searches for the font and
  // reports the failure.
  tztest::RecordingPrompt prompt;
  const FontFolder emptyFolder;
  KeyboardParent parent;
  auto* keyboard = new CExKeyboard(&parent);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "Could not create font");
  EXPECT_FALSE(keyboard->HasFont());
  // 0xFA lies in the last bank, so the code limit is not what keeps the first bank's keys disabled
  // here; the missing font is.
  keyboard->EnableButtons(TRUE, 0xFA);
  for (QPushButton* key : keyboard->Keys())
    EXPECT_FALSE(key->isEnabled());
  QTest::mouseClick(keyboard->Keys().front(), Qt::LeftButton);
  EXPECT_TRUE(parent.codes.empty());
}

} // namespace
