// The PLU text pages from their window, over real PLU files opened through
// the main frame's road: texts typed and saved, the counts, fonts and
// effects, the keyboard banks and effect entries of each character set, the
// display text's template switch, no changed mark without an edit, the new
// record's text 1, a record with fewer texts, and Arabic text on screen.
#include "app/editors/product/PLUNumberEntry.h"
#include "app/editors/product/TextEditor.h"
#include "app/editors/product/TextRules.h"
#include "controls/textedit/AEditLines.h"
#include "controls/textedit/ExKeyboard.h"
#include "core/app/RegistryReaders.h"
#include "core/text/AEdit.h"
#include "core/text/XmlTextCharset.h"
#include "platform/xml/XmlTextCodec.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <array>

using namespace producttest;
using roadtest::ModalScript;

namespace texteditortest {

// Arabic scale text: "bread fresh" (khah beh zain, tah alef zain jeem).
const std::string kArabicText = "\x6E\x68\x72 \x77\x67\x72\x6C";

// Show points m_page at the page under test, the typing and the checks then go through m_page, and
// LeavePage ends the visit. The order matters, because the editor's text reaches the record only
// when the page is left, so a check of the record's new text has to come after LeavePage.
class TextEditorTest : public productpagetest::ProductPageFixture<CTextEditor> {
protected:
  TextEditorTest() : ProductPageFixture(CProductFormView::kTextPages) {}

  void SetUp() override
  {
    // The key language is set through static calls and so outlives a single test. It is English
    // before the base SetUp runs, so whatever is built there starts from the same state.
    CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH);
    ProductPageFixture::SetUp();
  }
  void TearDown() override
  {
    ProductPageFixture::TearDown();
    // Both static key settings are put back after the base TearDown, so nothing done while the
    // fixture closes can leave another language for the next test.
    CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH);
    CAEdit::m_initialPID = CAEdit::PID_ENGLISH;
  }

  // The generation number goes into the file name, so a test that opens two generations works on
  // two files. Record 42 must be the current one afterwards: the tests rely on its display text
  // "Bread roll" and its text 1 "Bread roll, baked today".
  void Open(int generation)
  {
    ASSERT_NO_FATAL_FAILURE(OpenFile(("texts" + std::to_string(generation) + ".plu").c_str(), generation));
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
  }

  // The index is that of the record's text: 0 is the display text, 1 to 6 are the numbered ones.
  // The cast gives null if the group holds another kind of page at that place.
  CTextEditor* TextPage(int index) const
  {
    return dynamic_cast<CTextEditor*>(m_view->GetGroup(CProductFormView::kTextPages).at(index));
  }
  static std::string Caption(int index) { return index == 0 ? "Display" : "Text " + std::to_string(index); }
  // The page of the text, from its item in the bar as the user clicks it.
  void Show(int index)
  {
    m_page = TextPage(index);
    ASSERT_NO_FATAL_FAILURE(ShowPageNamed(Caption(index).c_str()));
  }
  // Typed at the end of the editor's text.
  void TypeAtEnd(const char* text)
  {
    CAEdit* editor = m_page->Editor();
    ASSERT_TRUE(editor->isEnabled());
    editor->setFocus();
    // Ctrl+End puts the caret behind the last character, so the text is appended wherever the
    // caret stood before.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(text));
  }
  void SetTextLimits(int textCount, bool effects, int maxLatin, int maxArabic, bool arabicKeyboard)
  {
    // The limits are copied, changed and set as a whole, so the fields not named here, such as the
    // text lengths, stay as the generation gave them. The numbers are narrowed to a BYTE and must
    // lie within 0 to 255: 256 would be stored as 0.
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.pluTextCount = static_cast<BYTE>(textCount);
    limits.limit87 = effects ? 1 : 0;
    limits.limit52 = static_cast<BYTE>(maxLatin);
    limits.limit54 = static_cast<BYTE>(maxArabic);
    limits.limit92 = arabicKeyboard ? 1 : 0;
    m_product->SetEditLimits(limits);
  }
  // A list entry picked from its drop-down, as the list reports it when it closes.
  static void Pick(QComboBox* list, int index)
  {
    ASSERT_TRUE(list->isEnabled());
    list->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. Without it the page would see a changed index but no pick.
    Q_EMIT list->activated(index);
  }
  bool InBar(int index) const { return m_view->GetPageItem(TextPage(index)) != nullptr; }
};

TEST_F(TextEditorTest, TypedTextsReachTheFileOfEachGenerationGroup)
{
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    Open(generation);
    const int texts = m_product->GetEditLimits().pluTextCount;
    // This is a copy of the texts, so it does not follow the edits. Each round adds to it what was
    // typed, and it ends as the list of texts the file must hold.
    std::vector<std::string> expected = m_product->GetRecord(42)->Texts();
    // The display text and the texts the template switches on by default.
    for (int index = 0; index <= std::min(texts, 3); ++index) {
      SCOPED_TRACE(index);
      ASSERT_TRUE(InBar(index));
      ASSERT_NO_FATAL_FAILURE(Show(index));
      EXPECT_EQ(m_page->Editor()->GetWindowTextA(), expected[static_cast<std::size_t>(index)]);
      // The suffix differs for each text, " T0", " T1" and so on, so a text stored under a wrong
      // index shows up in the comparison.
      const std::string added = " T" + std::to_string(index);
      TypeAtEnd(added.c_str());
      expected[static_cast<std::size_t>(index)] += added;
      // The mark is checked before the page is left: typing alone already marks the record,
      // although its text is stored later.
      EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
      LeavePage();
    }
    EXPECT_TRUE(m_product->IsModified());
    ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(42));
    const PLUBucket& back = m_saved;
    for (int index = 0; index <= std::min(texts, 3); ++index)
      EXPECT_EQ(back.at(42)->Text(static_cast<std::size_t>(index)), expected[static_cast<std::size_t>(index)]);
    EXPECT_EQ(back.at(123456)->Text(1), "Apple pie, baked today") << "the other records keep theirs";
    // Comparing the whole set also catches a value other than the texts that changed on its way
    // through the file.
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));
  }
}

TEST_F(TextEditorTest, TheUsualEditingKeysWorkInEveryTextField)
{
  Open(gen::kP7600);
  const int texts = std::min<int>(m_product->GetEditLimits().pluTextCount, 3);
  for (int index = 0; index <= texts; ++index) {
    SCOPED_TRACE(index);
    ASSERT_NO_FATAL_FAILURE(Show(index));
    CAEdit* editor = m_page->Editor();
    editor->setFocus();
    const auto keys = [editor](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QTest::keyClick(editor, static_cast<Qt::Key>(key), modifiers);
    };
    // Ctrl+A takes the whole text (a text of its own, or one typed first),
    // and what is typed replaces it.
    keys(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral(" old"));
    keys(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(editor->HasSelection());
    QTest::keyClicks(editor, QStringLiteral("Fresh"));
    EXPECT_EQ(editor->GetWindowTextA(), "Fresh");
    // Copy all and paste it after itself; cut a word and paste it back.
    keys(Qt::Key_A, Qt::ControlModifier);
    keys(Qt::Key_C, Qt::ControlModifier);
    // Ctrl+End drops the selection left by Ctrl+A. Pasting over it would only replace "Fresh" with
    // itself, and the text would stay a single copy.
    keys(Qt::Key_End, Qt::ControlModifier);
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->GetWindowTextA(), "FreshFresh");
    // The caret stands at the end of a one-line text, so Shift+Home selects all of it and the cut
    // leaves the editor empty.
    keys(Qt::Key_Home, Qt::ShiftModifier);
    keys(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->GetWindowTextA(), "");
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->GetWindowTextA(), "FreshFresh");
    // Shift+Left takes the last letters; Delete removes them.
    for (int n = 0; n < 5; ++n)
      keys(Qt::Key_Left, Qt::ShiftModifier);
    // "FreshFresh" has ten letters. With the last five selected and removed, "Fresh" is left,
    // which is also what the file must hold for each text below.
    keys(Qt::Key_Delete);
    EXPECT_EQ(editor->GetWindowTextA(), "Fresh");
    LeavePage();
  }
  ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(42));
  for (int index = 0; index <= texts; ++index)
    EXPECT_EQ(m_saved.at(42)->Text(static_cast<std::size_t>(index)), "Fresh") << index;
}

TEST_F(TextEditorTest, AccentedLettersGoIntoAnXmlFileAsThemselvesAndFilesWrittenBeforeStillRead)
{
  // EF 9F A8 is U+F7E8 in UTF-8. The low byte of that code, E8, is the byte the letter has in the
  // record's text.
  const QByteArray privateE = "\xEF\x9F\xA8";   // U+F7E8, the old form of the scale's e-grave
  // A file written while the character set was not known: the old form.
  SetKwUnicodeCharsets({}, -1);
  const std::vector<Product> products = {{42, 399, "Cr\xE8me"}};
  m_path = File("accents.plu");
  // The result is kept and asserted only after the character set is known again. An assertion that
  // failed here would end the test at once and leave the tests after it without a character set.
  const bool written = producttest::WritePluFile(m_path, gen::kP7600, products);
  // The program knows the editors' set again, as since its start.
  ASSERT_TRUE(UseCharsetForXmlText(RegGetEditorDefaultLang()));
  ASSERT_TRUE(written);
  // The file is read anew at each call, so the same lambda serves before and after saving. If it
  // cannot be opened the array is empty, and the checks for contained bytes fail.
  const auto bytes = [this] {
    QFile file(QString::fromStdString(m_path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  ASSERT_TRUE(bytes().contains(privateE));
  ASSERT_NO_FATAL_FAILURE(LoadFile(gen::kP7600));
  EXPECT_EQ(m_product->GetRecord(42)->Text(0), "Cr\xE8me") << "the old form reads as before";

  // Typed on the display text's page and saved: the letters are themselves.
  ASSERT_NO_FATAL_FAILURE(Show(0));
  CAEdit* editor = m_page->Editor();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  // Keys whose characters lie beyond ASCII, as a keyboard with them sends them.
  for (const QChar typed : QStringLiteral("Br\u00FBl\u00E9e")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
    // sendEvent delivers the event before it returns, so the event can live on the stack.
    QApplication::sendEvent(editor, &press);
  }
  // The literal is split before the last e, because a hex escape takes every hex digit that
  // follows it and would read E9 and e as one number.
  EXPECT_EQ(editor->GetWindowTextA(), "Br\xFBl\xE9" "e");
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(42));
  const QByteArray saved = bytes();
  EXPECT_TRUE(saved.contains("Br\xC3\xBBl\xC3\xA9" "e")) << saved.toStdString();
  // EF 9F begins the UTF-8 form of U+F7C0 to U+F7FF, so this one check covers the old form of both
  // typed letters, FB and E9.
  EXPECT_FALSE(saved.contains("\xEF\x9F")) << "no scale letter in the private use area";
  EXPECT_EQ(m_saved.at(42)->Text(0), "Br\xFBl\xE9" "e");
}

TEST_F(TextEditorTest, TextPagesAreOfferedByTheTextCountAndTheTemplateSwitches)
{
  Open(gen::kP7600);
  // The switches "Display Text", "Text1" to "Text6" as the template holds them.
  const char* const keys[] = {"Display Text", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};
  struct Case {
    int textCount;
    std::array<int, plutext::kTextCount> switches;
    std::vector<int> offered;
  };
  // A text is offered when its switch is on and its number is not above the count: with a count of
  // 4 and all switches on, 0 to 4 appear. The second row differs: with a count of 1, text 1 alone
  // is offered, although its own switch is off and that of the display text is on.
  const Case cases[] = {
    {6, {1, 1, 1, 1, 0, 0, 0}, {0, 1, 2, 3}},
    {1, {1, 0, 1, 1, 0, 0, 0}, {1}},
    {3, {0, 1, 1, 1, 1, 1, 1}, {1, 2, 3}},
    {6, {1, 1, 0, 1, 1, 0, 1}, {0, 1, 3, 4, 6}},
    {4, {1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    for (int index = 0; index < plutext::kTextCount; ++index)
      WriteProfileInt("PLU Template", keys[index], c.switches[static_cast<std::size_t>(index)]);
    SetTextLimits(c.textCount, true, 250, 250, true);
    // The view takes the switches from the profile here, so they have to be written first. The
    // pages of the previous row are then hidden, or they would still be in the bar and be counted
    // for this one.
    m_view->LoadTextSwitches();
    m_view->HideAllPages();
    m_view->ShowTextPages(TRUE);
    std::vector<int> offered;
    for (int index = 0; index < plutext::kTextCount; ++index)
      if (InBar(index))
        offered.push_back(index);
    EXPECT_EQ(offered, c.offered);
  }
  // Each page has its caption, its text and its generation's length.
  const EDIT_LIMITS& limits = m_product->GetEditLimits();
  // The length fields count from 1 and the texts from 0, so pluTextLength1 belongs to the display
  // text and pluTextLength7 to text 6. SetTextLimits has not touched them in the rows above.
  const int lengths[] = {limits.pluTextLength1, limits.pluTextLength2, limits.pluTextLength3, limits.pluTextLength4,
                         limits.pluTextLength5, limits.pluTextLength6, limits.pluTextLength7};
  for (int index = 0; index < plutext::kTextCount; ++index) {
    EXPECT_EQ(TextPage(index)->GetTextIndex(), index);
    EXPECT_EQ(TextPage(index)->GetMaxLength(), lengths[index]) << index;
    EXPECT_EQ(m_view->FindPageInfo(TextPage(index))->strCaption, Caption(index));
  }
}

TEST_F(TextEditorTest, AGenerationWithoutEffectsOffersNone)
{
  Open(gen::kP7600);
  SetTextLimits(6, false, 250, 250, true);
  // Changed limits are passed on to the pages before the page is shown. It is left between the two
  // rounds, so the second Show starts from the new limits.
  m_view->ApplyTextLimits();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  EXPECT_FALSE(m_page->EffectList()->isEnabled());
  // The limit concerns effects alone; fonts stay on offer.
  EXPECT_TRUE(m_page->FontList()->isEnabled());
  LeavePage();
  SetTextLimits(6, true, 250, 250, true);
  m_view->ApplyTextLimits();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  EXPECT_TRUE(m_page->EffectList()->isEnabled());
}

TEST_F(TextEditorTest, CountsFollowTypingFontsAndEffectsAndThePreviewSeesTheEditBeforeItIsStored)
{
  Open(gen::kP7600);
  std::vector<std::string> previewed;
  // The record passed with a hint of 0 already carries the unsaved edit, while the product's own
  // record keeps the old text until the page is left. Other hints, and those without a record, are
  // not collected.
  m_product->SetHintListener([&previewed](const QWidget*, LPARAM hint, const CPLUItem* record) {
    if (hint == 0 && record)
      previewed.emplace_back(record->Text(0));
  });
  ASSERT_NO_FATAL_FAILURE(Show(0));
  const int limit = m_product->GetEditLimits().pluTextLength1;
  auto expectCounts = [&](int length) {
    EXPECT_EQ(m_page->CountText(), QStringLiteral("Character count = %1").arg(length));
    EXPECT_EQ(m_page->FreeText(), QStringLiteral("Space free = %1").arg(limit - length));
  };
  expectCounts(10); // "Bread roll"
  TypeAtEnd("S");
  expectCounts(11);
  ASSERT_FALSE(previewed.empty());
  EXPECT_EQ(previewed.back(), "Bread rollS");
  EXPECT_EQ(m_product->GetRecord(42)->Text(0), "Bread roll") << "written back only when the page is left";
  EXPECT_EQ(m_view->GetSubHeaderText(), QStringLiteral("Bread rollS"));

  // Text 1 takes fonts and effects: each counts with its stored length.
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  QTest::keyClick(m_page->Editor(), Qt::Key_End, Qt::ControlModifier);
  Pick(m_page->FontList(), 3);
  // Entry 3 of the list adds an escape byte and the digit 4, and both count: 23 characters become
  // 25. The literal is split, since a 4 straight after 1B would be read as part of the hex escape.
  const std::string withFont = "Bread roll, baked today\x1B" "4";
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), withFont);
  EXPECT_EQ(m_page->CountText(), QStringLiteral("Character count = %1").arg(withFont.size()));
  const int inverseOn = m_page->EffectList()->findData(3);
  // findData returns -1 for a missing number, and 0 would be the empty entry, so only an index
  // above 0 is a real effect.
  ASSERT_GT(inverseOn, 0);
  Pick(m_page->EffectList(), inverseOn);
  EXPECT_EQ(m_page->EffectList()->currentIndex(), 0) << "the list returns to its empty entry";
  const std::string withEffect = withFont + CAEdit::GetEffectString(3);
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), withEffect);
  EXPECT_EQ(m_page->CountText(), QStringLiteral("Character count = %1").arg(withEffect.size()));
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), withEffect);
  Save();
  EXPECT_EQ(ReadPluFile(m_path).at(42)->Text(1), withEffect);
}

TEST_F(TextEditorTest, EffectEntriesFollowTheCharacterSet)
{
  Open(gen::kP7600);
  SetTextLimits(6, true, 250, 250, true);
  struct Case {
    int charset;
    std::vector<int> numbers;
  };
  // The numbers are the entries' data in list order, beginning with 0 for the empty entry. Latin
  // and Arabic have 1 and 2 after the common 3 to 6; Greek and Cyrillic end at 6.
  const Case cases[] = {
    {CAEdit::CHARSET_LATIN, {0, 3, 4, 5, 6, 1, 2}},
    {CAEdit::CHARSET_GREEK, {0, 3, 4, 5, 6}},
    {CAEdit::CHARSET_ARABIC, {0, 3, 4, 5, 6, 1, 2}},
    {CAEdit::CHARSET_CYRILLIC, {0, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    // The set is changed while no text page is open, and the next Show makes the page take it
    // over.
    m_product->m_nDefaultLanguage = c.charset;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    std::vector<int> numbers;
    for (int i = 0; i < m_page->EffectList()->count(); ++i)
      numbers.push_back(m_page->EffectList()->itemData(i).toInt());
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(m_page->Editor()->GetDefaultMode(), c.charset);
    EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "Bread roll, baked today") << "the text stays in another set";
    LeavePage();
  }
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0);
}

TEST_F(TextEditorTest, KeyboardBanksFollowTheCharacterSetAndTheLimits)
{
  Open(gen::kP7600);
  struct Case {
    int charset;
    int maxLatin;
    int maxArabic;
    bool arabicKeyboard;
    bool enabled;
    int firstBank, lastBank;
    const char* charsetText;
  };
  // For Latin the highest allowed character decides the last bank: 183 gives 4, 199 gives 5 and
  // 250 gives 7, the last even without the Arabic keyboard. Arabic has bank 7 alone if its
  // keyboard is allowed. Where the keyboard is disabled, as for Greek and Cyrillic, the range
  // stays 1 to 1.
  const Case cases[] = {
    {CAEdit::CHARSET_LATIN, 183, 241, true, true, 1, 4, ""},
    {CAEdit::CHARSET_LATIN, 250, 241, false, true, 1, 7, ""},
    {CAEdit::CHARSET_GREEK, 250, 241, true, false, 1, 1, "Character set Greek.   Keyboards = English"},
    {CAEdit::CHARSET_CYRILLIC, 250, 241, true, false, 1, 1, "Character set Cyrillic.   Keyboards = English"},
    {CAEdit::CHARSET_ARABIC, 183, 241, true, true, 7, 7, "Character set Arabic.   Keyboards = English"},
    {CAEdit::CHARSET_ARABIC, 183, 241, false, false, 1, 1, "Character set Arabic.   Keyboards = English"},
    {CAEdit::CHARSET_LATIN, 199, 241, true, true, 1, 5, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    SetTextLimits(6, true, c.maxLatin, c.maxArabic, c.arabicKeyboard);
    m_product->m_nDefaultLanguage = c.charset;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    EXPECT_EQ(m_page->Keyboard()->Banks().IsEnabled(), c.enabled);
    EXPECT_EQ(m_page->BankSpin()->minimum(), c.firstBank);
    EXPECT_EQ(m_page->BankSpin()->maximum(), c.lastBank);
    // The same page serves every row, so after the Arabic row at bank 7 both the spin and the
    // keyboard must come back to bank 1.
    EXPECT_EQ(m_page->BankSpin()->value(), c.firstBank);
    EXPECT_EQ(m_page->Keyboard()->Banks().GetCurrentBank(), c.firstBank);
    EXPECT_EQ(m_page->CharsetText(), QString::fromLatin1(c.charsetText));
    // The same rule without a window.
    const plutext::KeyboardRule rule =
      plutext::KeyboardFor(plutext::ReadTextLimits(m_product->GetEditLimits()), c.charset);
    // KeyboardFor needs only the limits and the character set, so the rule can be compared with
    // what the page shows.
    EXPECT_EQ(rule.enabled, c.enabled);
    EXPECT_EQ(rule.firstBank, c.firstBank);
    LeavePage();
  }

  // A key of the shown bank types its character; the spin shows the next bank.
  SetTextLimits(6, true, 183, 241, true);
  m_product->m_nDefaultLanguage = CAEdit::CHARSET_LATIN;
  ASSERT_NO_FATAL_FAILURE(Show(1));
  // The limit of 183 gives banks 1 to 4, so one step from the first lands on bank 2, whose first
  // key types 8A.
  m_page->BankSpin()->stepUp();
  EXPECT_EQ(m_page->Keyboard()->Banks().GetCurrentBank(), 2);
  EXPECT_EQ(m_page->BankNumber()->text(), QStringLiteral("2"));
  EXPECT_TRUE(m_page->BankNumber()->isReadOnly());
  QTest::keyClick(m_page->Editor(), Qt::Key_End, Qt::ControlModifier);
  m_page->Keyboard()->Keys().at(0)->click();
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), std::string("Bread roll, baked today") + "\x8A");
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), std::string("Bread roll, baked today") + "\x8A");
}

TEST_F(TextEditorTest, TheDisplayTextOffersNoFontsAndFollowsTheTemplateSwitchItWasCreatedWith)
{
  Open(gen::kP7600);
  // Switched off after the view offered the page, before it was first shown.
  WriteProfileInt("PLU Template", "Display Text", 0);
  ASSERT_NO_FATAL_FAILURE(Show(0));
  EXPECT_FALSE(m_page->FontList()->isEnabled());
  EXPECT_FALSE(m_page->Editor()->isEnabled());
  auto button = [this](UINT id) { return m_page->findChild<QPushButton*>(DialogControlName(static_cast<int>(id))); };
  EXPECT_FALSE(button(CTextEditor::ID_PASTE)->isEnabled()) << "nothing goes into the kept text";
  EXPECT_FALSE(button(CTextEditor::ID_CUT)->isEnabled());
  // Copying leaves the text as it is, so it stays possible while cutting and pasting are off.
  EXPECT_TRUE(button(CTextEditor::ID_COPY)->isEnabled());
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  EXPECT_TRUE(m_page->FontList()->isEnabled());
  EXPECT_TRUE(m_page->Editor()->isEnabled());
  LeavePage();
  // Switched on again: the page keeps what it found at its creation.
  WriteProfileInt("PLU Template", "Display Text", 1);
  ASSERT_NO_FATAL_FAILURE(Show(0));
  EXPECT_FALSE(m_page->FontList()->isEnabled()) << "also when shown again";
  EXPECT_FALSE(m_page->Editor()->isEnabled());
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "Bread roll");
  // The disabled editor must drop these keys: after leaving, the record has its old text and the
  // product no changed mark.
  QTest::keyClicks(m_page->Editor(), "XY");
  LeavePage();
  EXPECT_EQ(m_product->GetRecord(42)->Text(0), "Bread roll");
  EXPECT_FALSE(m_product->IsModified());
}

TEST_F(TextEditorTest, TheDisplayTextOfAnOpenTemplateIsEditedWithoutFonts)
{
  Open(gen::kP7600);
  ASSERT_NO_FATAL_FAILURE(Show(0));
  // The switch is on here and the fonts are still off, so it is the display text itself that has
  // none; the switch decides whether the editor is enabled.
  EXPECT_FALSE(m_page->FontList()->isEnabled());
  EXPECT_TRUE(m_page->Editor()->isEnabled());
  EXPECT_TRUE(m_page->EffectList()->isEnabled()) << "this generation prints effects";
}

TEST_F(TextEditorTest, CreatingShowingLeavingAndSteppingMarkNothing)
{
  Open(gen::kP7600);
  for (int index = 0; index <= 3; ++index) {
    SCOPED_TRACE(index);
    ASSERT_NO_FATAL_FAILURE(Show(index));
    // One step each way while the page is shown: stepping must not take the text in the editor for
    // an edit.
    m_view->OnSpinDeltaPos(-1);
    m_view->OnSpinDeltaPos(+1);
    LeavePage();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectNothingMarked());
}

TEST_F(TextEditorTest, TextOneOfANewRecordStartsAsItsDisplayText)
{
  Open(gen::kP7600);
  {
    // The script must exist before the click, because the click opens a modal dialog and comes
    // back only once that is closed. Done then confirms that the dialog really appeared and was
    // answered.
    ModalScript script({roadtest::On<CPLUNumberEntry>([](CPLUNumberEntry* entry) {
      entry->DepartmentEdit()->SetLLValue(0, FALSE);
      entry->NumberEdit()->SetLLValue(77, FALSE);
      entry->accept();
    })});
    m_view->GetListPage()->Button(CPLUFileList::IDC_NEW)->click();
    EXPECT_TRUE(script.Done());
  }
  ASSERT_EQ(m_product->GetCurrentKey(), 77u);
  // The key of the new record is remembered until its text 1 is first shown. That visit fills text
  // 1 from the display text and sets the key to 0, so the copy is made once.
  ASSERT_EQ(m_product->m_newRecordKey, 77u);
  ASSERT_NO_FATAL_FAILURE(Show(0));
  TypeAtEnd("FRESH ROLLS");
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "FRESH ROLLS");
  EXPECT_EQ(m_product->m_newRecordKey, 0u);
  TypeAtEnd(" 6");
  LeavePage();
  // Only the first time: a later display text stays out of text 1.
  ASSERT_NO_FATAL_FAILURE(Show(0));
  TypeAtEnd("!");
  LeavePage();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "FRESH ROLLS 6");
  LeavePage();
  Save();
  const PLUBucket back = ReadPluFile(m_path);
  EXPECT_EQ(back.at(77)->Text(0), "FRESH ROLLS!");
  EXPECT_EQ(back.at(77)->Text(1), "FRESH ROLLS 6");
}

TEST_F(TextEditorTest, ARecordWithFewerTextsKeepsTheEditorAndReceivesNothing)
{
  Open(gen::kP7600);
  // The other record shows its text 3 first.
  m_product->GetRecord(123456)->SetText(3, "APPLES");
  ASSERT_TRUE(m_product->SetCurrentKey(123456));
  ASSERT_NO_FATAL_FAILURE(Show(3));
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "APPLES");
  LeavePage();

  CPLUItem* shortRecord = m_product->GetRecord(42);
  // A count of 2 leaves texts 0 and 1, so text 3 does not exist in this record.
  shortRecord->SetTextCount(2);
  ASSERT_TRUE(m_product->SetCurrentKey(42));
  ASSERT_NO_FATAL_FAILURE(Show(3));
  EXPECT_EQ(m_page->Editor()->GetWindowTextA(), "APPLES") << "the editor keeps what it showed";
  EXPECT_EQ(m_page->CountText(), QStringLiteral("Character count = 6"));
  // The X goes into the editor only. On leaving, the record must not grow to take it, must not be
  // marked, and the record "APPLES" came from must not change either.
  TypeAtEnd("X");
  LeavePage();
  EXPECT_EQ(shortRecord->TextCount(), 2u);
  EXPECT_EQ(shortRecord->IsModified(), 0);
  EXPECT_EQ(m_product->GetRecord(123456)->Text(3), "APPLES");
}

TEST_F(TextEditorTest, APageOutsideTheProductViewEditsItsOwnSettings)
{
  // As a sheet of another page hosts it: set up before it is shown.
  CTextEditor page;
  page.SetTextIndex(4);
  page.SetMaxLength(100);
  page.SetEditable(0);
  page.SetHighestSpecialChar(0);
  page.ResetLastLength();
  page.SetCaption(std::string("Nutrition text 1"));
  page.InitDialog();
  EXPECT_EQ(page.GetCaption(), QStringLiteral("Nutrition text 1"));
  EXPECT_EQ(page.GetView(), nullptr);
  EXPECT_TRUE(page.OnSetActive());
  EXPECT_FALSE(page.Editor()->isEnabled());
  EXPECT_FALSE(page.FontList()->isEnabled());
  EXPECT_EQ(page.Editor()->GetLimitText(), 100u);
  EXPECT_EQ(page.FreeText(), QStringLiteral("Space free = 100"));
  // The text is set by the program, which works although the editor is closed to the user.
  // WriteText then puts it into the record it is given, under the page's index 4, with no product
  // or view involved.
  page.Editor()->SetWindowTextA("SALT 1.2G");
  CPLUItem record(plu::kEditorGeneration);
  page.WriteText(record);
  EXPECT_EQ(record.Text(4), "SALT 1.2G");
  EXPECT_TRUE(page.OnKillActive());
}

TEST_F(TextEditorTest, ArabicTextReadsRightToLeftOnScreen)
{
  Open(gen::kP7600);
  // The generation's own limits offer the Arabic keyboard up to 0xFA.
  ASSERT_TRUE(plutext::ReadTextLimits(m_product->GetEditLimits()).arabicKeyboardAllowed);
  m_product->m_nDefaultLanguage = CAEdit::CHARSET_ARABIC;
  m_product->GetRecord(42)->SetText(0, kArabicText.substr(0, 3));
  m_product->GetRecord(42)->SetText(1, kArabicText);
  m_view->EnableAnimation(false);
  m_frame->resize(1100, 620);
  m_frame->show();
  ASSERT_NO_FATAL_FAILURE(Show(1));
  CAEdit* editor = m_page->Editor();
  EXPECT_EQ(editor->GetReadingDirection(), CAEdit::READ_RIGHT_TO_LEFT);
  EXPECT_EQ(editor->GetWindowTextA(), kArabicText);
  // A price typed from the special-character keyboard (Arabic digits).
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  for (int key : {4, 5})
    m_page->Keyboard()->Keys().at(static_cast<std::size_t>(key))->click();
  // Keys 4 and 5 of the Arabic bank type F2 and F3. The text keeps them in the order typed,
  // whatever their place on screen.
  const std::string typed = kArabicText + "\xF2\xF3";
  EXPECT_EQ(editor->GetWindowTextA(), typed);
  EXPECT_EQ(m_page->CountText(), QStringLiteral("Character count = %1").arg(typed.size()));
  QApplication::processEvents();
  // The first letter read stands rightmost, the price typed last leftmost.
  const std::string cells = editor->Lines().LineCells(0);
  // The cells are in screen order, and FF and null cells at the ends are skipped as filler. The
  // length 2 is needed because a null byte would otherwise end the string, and only FF would be
  // skipped.
  const std::size_t right = cells.find_last_not_of(std::string("\xFF\0", 2));
  const std::size_t left = cells.find_first_not_of(std::string("\xFF\0", 2));
  // If the line held nothing but filler the position would be npos, and indexing with it would
  // read outside the string.
  ASSERT_NE(right, std::string::npos);
  EXPECT_EQ(cells[right], kArabicText.front());
  // The digits stand at the far left but keep their own order, F2 before F3, as numbers read left
  // to right inside Arabic text.
  EXPECT_EQ(cells.substr(left, 2), "\xF2\xF3");
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "tz-product-text-arabic.png"));
  LeavePage();
  Save();
  // The file holds the text in the order it was typed, not in the order of the cells on screen.
  EXPECT_EQ(ReadPluFile(m_path).at(42)->Text(1), typed);
}

} // namespace texteditortest
