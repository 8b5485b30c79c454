// The nutrition text page from its window, over real PLU files of the
// generations that carry the fixed nutrition block: both texts typed, a font
// and a special character put in where the focus last was, saved and read
// back; the texts never outgrow their fields; the keyboard's banks by the
// editor language; marks only for real edits.
#include "app/editors/product/NutriText.h"
#include "controls/textedit/ExKeyboard.h"
#include "core/text/AEdit.h"
#include "core/text/FixedText.h"
#include "platform/ddx/DataExchange.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <string>

using namespace producttest;

namespace nutritexttest {

const std::string kFontA = std::string(1, static_cast<char>(CAEdit::FONT_ESCAPE)) + "A";

class NutriTextTest : public productpagetest::ProductPageFixture<CNutriText> {
protected:
  NutriTextTest() : ProductPageFixture(CProductFormView::kNutritionPages) {}

  void TearDown() override
  {
    ProductPageFixture::TearDown();
    CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH);
  }

  // The sample products as a file of generation, opened from the frame in an
  // editor of the same generation, with a nutrition panel on product 42, and
  // the window shown for typing.
  void Open(int generation)
  {
    ASSERT_NO_FATAL_FAILURE(StartEditorsIn(generation));
    ASSERT_NO_FATAL_FAILURE(OpenFile(("nutritext" + std::to_string(generation) + ".plu").c_str(), generation));
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
    m_product->GetRecord(42)->values.NutriPanel = 1;
    m_view->GetListPage()->SelectionChanged();
    m_frame->resize(1100, 650);
    m_frame->show();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
  }
  void ShowPage()
  {
    ShowPageFromItsInfo();
    QApplication::processEvents();
  }
  // The user clicks into the editor, as far as the focus goes.
  void Focus(int text)
  {
    m_page->Editor(text)->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(m_page->TargetEditor(), m_page->Editor(text));
  }
  void Type(int text, const char* keys)
  {
    ASSERT_NO_FATAL_FAILURE(Focus(text));
    QTest::keyClicks(m_page->Editor(text), QString::fromLatin1(keys));
  }
  // The font of position chosen from the list with the keyboard.
  void ChooseFont(int position)
  {
    QComboBox* list = m_page->FontList();
    list->setCurrentIndex(position - 1);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position);
  }
  static int FontPosition(char font)
  {
    return static_cast<int>(std::strchr(CNutriText::kFontCodes, font) - CNutriText::kFontCodes);
  }
  std::string Shown(int text) const { return m_page->Editor(text)->GetWindowTextA(); }
  void SetTexts(const char* serving, const char* servings)
  {
    NUTRI_DETAILS nutri = m_product->GetRecord(42)->Nutri();
    CopyFixedText(nutri.ServingSize, serving);
    CopyFixedText(nutri.ServingsPerContainer, servings);
    m_product->GetRecord(42)->SetNutri(nutri);
  }
};

TEST_F(NutriTextTest, BothTextsEditedFromTheWindowReachTheFileOfEachGeneration)
{
  for (const int generation : {gen::k00002, gen::k00350}) {
    SCOPED_TRACE(generation);
    ASSERT_NO_FATAL_FAILURE(Open(generation));
    ASSERT_NE(m_view->GetPageItem(m_page), nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    ASSERT_NO_FATAL_FAILURE(Type(CNutriText::kServingSize, "Per 100g"));
    ASSERT_NO_FATAL_FAILURE(ChooseFont(FontPosition('A')));
    QTest::keyClicks(m_page->Editor(CNutriText::kServingSize), "x");
    // A special character from the keyboard's first bank.
    ASSERT_NO_FATAL_FAILURE(Type(CNutriText::kServingsPerContainer, "About 4"));
    QPushButton* key = m_page->Keyboard()->Keys()[0];
    ASSERT_TRUE(key->isEnabled());
    QTest::mouseClick(key, Qt::LeftButton);
    const char special = static_cast<char>(CExKeyboardBanks::b1_specials[0]);
    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(42));

    const std::string serving = "Per 100g" + kFontA + "x";
    const std::string servings = std::string("About 4") + special;
    const PLUBucket& back = m_saved;
    EXPECT_EQ(std::string(back.at(42)->Nutri().ServingSize), serving);
    EXPECT_EQ(std::string(back.at(42)->Nutri().ServingsPerContainer), servings);
    EXPECT_EQ(back.at(123456)->Nutri().ServingSize[0], 0);

    ASSERT_NO_FATAL_FAILURE(LoadFile(generation));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_EQ(Shown(CNutriText::kServingSize), serving);
    EXPECT_EQ(Shown(CNutriText::kServingsPerContainer), servings);
    LeavePage();
    EXPECT_FALSE(m_product->IsModified());
  }
}

TEST_F(NutriTextTest, AFontGoesIntoTheEditorThatLastHadTheFocus)
{
  ASSERT_NO_FATAL_FAILURE(Open(gen::k00350));
  SetTexts("100g", "4");
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(m_page->FontList()->count(), 32);
  EXPECT_EQ(m_page->FontList()->currentIndex(), CNutriText::kFirstFont);
  ASSERT_NO_FATAL_FAILURE(Focus(CNutriText::kServingsPerContainer));
  // The list takes the focus while the user chooses; the target stays.
  m_page->FontList()->setFocus();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(ChooseFont(FontPosition('A')));
  EXPECT_EQ(Shown(CNutriText::kServingsPerContainer), "4" + kFontA);
  EXPECT_EQ(Shown(CNutriText::kServingSize), "100g");
  EXPECT_TRUE(m_page->Editor(CNutriText::kServingsPerContainer)->hasFocus());
  EXPECT_EQ(m_page->CountText(CNutriText::kServingsPerContainer)->text(), "Character count = 3");
  EXPECT_EQ(m_page->FreeText(CNutriText::kServingsPerContainer)->text(), "Space free = 7");

  ASSERT_NO_FATAL_FAILURE(Focus(CNutriText::kServingSize));
  ASSERT_NO_FATAL_FAILURE(ChooseFont(FontPosition('A')));
  EXPECT_EQ(Shown(CNutriText::kServingSize), "100g" + kFontA);
  EXPECT_EQ(Shown(CNutriText::kServingsPerContainer), "4" + kFontA);
  LeavePage();
  EXPECT_EQ(std::string(m_product->GetRecord(42)->Nutri().ServingSize), "100g" + kFontA);
}

TEST_F(NutriTextTest, TheKeyboardOffersTheBanksOfTheEditorLanguage)
{
  ASSERT_NO_FATAL_FAILURE(Open(gen::k00350));
  struct Case {
    int language;
    BYTE maxSpecialChar;
    int banks;
  };
  // Latin offers the banks up to the highest special character; every
  // other language only the first.
  const Case cases[] = {
    {CAEdit::MODE_LATIN, 183, 4}, {CAEdit::MODE_LATIN, 199, 5}, {CAEdit::MODE_LATIN, 250, 7},
    {CAEdit::MODE_GREEK, 250, 1}, {CAEdit::MODE_ARABIC, 250, 1}, {CAEdit::MODE_CYRILLIC, 199, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.language << " " << int(c.maxSpecialChar));
    LeavePage();
    m_product->m_nDefaultLanguage = c.language;
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.limit52 = c.maxSpecialChar;
    m_product->SetEditLimits(limits);
    m_view->UpdatePageLimits();
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_EQ(m_page->Keyboard()->GetBankCount(), c.banks);
    EXPECT_EQ(m_page->BankSpin()->minimum(), 1);
    EXPECT_EQ(m_page->BankSpin()->maximum(), c.banks);
    EXPECT_EQ(m_page->BankSpin()->value(), 1);
    EXPECT_EQ(m_page->Editor(CNutriText::kServingSize)->GetDefaultMode(), c.language);
    EXPECT_EQ(m_page->CharsetText(CNutriText::kServingSize)->text().isEmpty(), c.language == CAEdit::MODE_LATIN);
  }
  // Stepping the spin shows the next bank; its number cannot be typed over.
  LeavePage();
  m_product->m_nDefaultLanguage = CAEdit::MODE_LATIN;
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  m_page->BankSpin()->stepUp();
  EXPECT_EQ(m_page->Keyboard()->Banks().GetCurrentBank(), 2);
  QLineEdit* number = m_page->findChild<QLineEdit*>(DialogControlName(1415));
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(number->isReadOnly());
  EXPECT_EQ(number->text(), "2");
}

TEST_F(NutriTextTest, TheTextsNeverOutgrowTheirFields)
{
  ASSERT_NO_FATAL_FAILURE(Open(gen::k00350));
  // A field without its terminator reads as its twenty characters.
  NUTRI_DETAILS nutri = m_product->GetRecord(42)->Nutri();
  std::memset(nutri.ServingSize, 'a', sizeof nutri.ServingSize);
  std::strcpy(nutri.ServingsPerContainer, "123456789");
  m_product->GetRecord(42)->SetNutri(nutri);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(Shown(CNutriText::kServingSize), std::string(20, 'a'));
  // Typing past the field is refused, and a font needs room for both its characters.
  ASSERT_NO_FATAL_FAILURE(Type(CNutriText::kServingSize, "bc"));
  EXPECT_EQ(Shown(CNutriText::kServingSize), std::string(20, 'a'));
  ASSERT_NO_FATAL_FAILURE(Focus(CNutriText::kServingsPerContainer));
  ASSERT_NO_FATAL_FAILURE(ChooseFont(FontPosition('A')));
  EXPECT_EQ(Shown(CNutriText::kServingsPerContainer), "123456789");
  EXPECT_EQ(m_page->FreeText(CNutriText::kServingsPerContainer)->text(), "Space free = 1");
  LeavePage();
  nutri = m_product->GetRecord(42)->Nutri();
  EXPECT_EQ(std::string(nutri.ServingsPerContainer), "123456789");
  EXPECT_EQ(nutri.ServingSize[20], 0) << "the field is terminated again";
  EXPECT_EQ(std::string(nutri.ServingSize), std::string(20, 'a'));

  // Whatever an editor holds, the stored text is cut before a token it cannot hold whole.
  const std::string inverse = CAEdit::GetEffectString(3);
  ASSERT_GT(inverse.size(), 2u);
  struct Case {
    std::string text;
    std::size_t width;
    std::string stored;
  };
  const Case cases[] = {
    {"short", 10, "short"},
    {std::string(9, 'n') + kFontA, 10, std::string(9, 'n')},
    {std::string(8, 'n') + kFontA, 10, std::string(8, 'n') + kFontA},
    {"ab" + inverse + "cd", 2 + inverse.size(), "ab" + inverse},
    {"ab" + inverse + "cd", 1 + inverse.size(), "ab"},
    {std::string(25, 'z'), 20, std::string(20, 'z')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CNutriText::FitToField(c.text, c.width), c.stored) << c.text;
}

TEST_F(NutriTextTest, OnlyRealEditsMarkTheRecord)
{
  ASSERT_NO_FATAL_FAILURE(Open(gen::k00350));
  SetTexts("1 slice", "8");
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(Shown(CNutriText::kServingSize), "1 slice");
  EXPECT_EQ(m_page->CountText(CNutriText::kServingSize)->text(), "Character count = 7");
  ASSERT_NO_FATAL_FAILURE(RevisitAndLeave([this] { ShowPage(); }));
  // Stepping to a record without a panel hides the page: the texts it
  // showed are not written into the next record.
  EXPECT_EQ(m_product->GetRecord(123456)->Nutri().ServingSize[0], 0);

  // A character typed marks at once; typing it away again keeps the mark.
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  ASSERT_NO_FATAL_FAILURE(Type(CNutriText::kServingsPerContainer, "0"));
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
  EXPECT_TRUE(m_product->IsModified());
  LeavePage();
  EXPECT_EQ(std::string(m_product->GetRecord(42)->Nutri().ServingsPerContainer), "80");
}

TEST_F(NutriTextTest, ThePageReadsWellOnScreen)
{
  ASSERT_NO_FATAL_FAILURE(Open(gen::k00350));
  SetTexts("Per 100g", "About 4");
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "tz-product-nutrition-text.png"));
}

} // namespace nutritexttest
