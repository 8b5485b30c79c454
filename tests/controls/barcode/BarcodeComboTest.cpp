/*
 * Checks the list of barcode templates that a user picks from and edits: loading from the
 * settings, typing rules, validation and storing back. The model tests call Create with a mode, an
 * entry count and a type limit, then select and edit directly. The widget tests put the combo in a
 * dialog, send keys and focus changes, and look at its model, its message window and the settings.
 * The combo stores edited entries when it is destroyed with its save flag set, so tests of storing
 * delete it before reading. Both fixtures clear the settings around each test, since the tests
 * share them.
 */
#include "controls/barcode/BarcodeCombo.h"
#include "controls/barcode/BarcodeComboModel.h"
#include "controls/barcode/BarcodeEdit.h"
#include "controls/barcode/BarcodeSelect.h"
#include "controls/widgets/InfoWnd.h"
#include "core/widgets/TitleTip.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <string>

namespace {

constexpr const char* kFormats = "Barcode Formats";
// Passed as the default when a key is read, so a key never written can be told from one that holds
// a template.
constexpr const char* kMissing = "<missing>";

std::string Stored(const char* section, const std::string& key) { return GetProfileString(section, key.c_str(), kMissing); }

class BarcodeComboModelTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

TEST_F(BarcodeComboModelTest, StoredTemplatesFailingTheirTypeShowTheDefault)
{
  struct Case {
    const char* stored;
    int typeLimit;
    const char* shown;
    int type;
  };
  // The first stored character gives the type, counted from '0': '8' is 8, '<' is 12 and '?' is
  // 15. The limit is exclusive, so type 8 fails a limit of 5, and 15 fails a limit of 15. A
  // refused or empty value shows the default of type 3 instead.
  const Case cases[] = {
      {"8AAAAAAAPPPPPPP", 5, "02AAAAVPPPPPC", 3},  // type not below the limit
      {"8AAAAAAAPPPPPPP", 15, "AAAAAAAPPPPPPP", 8},
      {"302AAAAVPPPPPPC", 15, "02AAAAVPPPPPC", 3}, // six 'P' after 'V'
      {"0008AAAAC", 15, "008AAAAC", 0},
      {"<%%(01)AAAAAAAAAAAAAC", 15, "%%(01)AAAAAAAAAAAAAC", 12},
      {"", 15, "02AAAAVPPPPPC", 3},
      {"?AAAA", 15, "02AAAAVPPPPPC", 3}, // no type 15
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 1", c.stored));
    CBarcodeComboModel model;
    model.Create(0, 3, c.typeLimit);
    ASSERT_EQ(model.Entries().size(), 3u);
    EXPECT_EQ(model.Entries()[0].text, c.shown) << c.stored;
    EXPECT_EQ(model.Entries()[0].type, c.type) << c.stored;
    EXPECT_EQ(model.EditText(), c.shown);
    EXPECT_EQ(model.CurSel(), 0);
    // Missing values read as the overall default.
    EXPECT_EQ(model.Entries()[2].text, "02AAAAVPPPPPC");
  }
}

TEST_F(BarcodeComboModelTest, ModesReadTheirOwnSections)
{
  // Format sections count their keys from 1, so Barcode 2 is entry 1; the template section counts
  // from 0, so Template 9 is entry 9. Template texts carry no type character: 12AAAAXX is kept
  // whole and its type is -1.
  ASSERT_TRUE(WriteProfileString("HN Barcode Formats", "Barcode 2", "0008AAAAC"));
  ASSERT_TRUE(WriteProfileString("LK Barcode Formats", "Barcode 1", "8AAAAAAAPPPPPPP"));
  ASSERT_TRUE(WriteProfileString("Barcode Templates", "Template 9", "12AAAAXX"));

  CBarcodeComboModel hn;
  hn.Create(2, 2, 15);
  EXPECT_EQ(hn.Entries()[1].text, "008AAAAC");
  CBarcodeComboModel lk;
  lk.Create(3, 1, 15);
  EXPECT_EQ(lk.Entries()[0].type, 8);

  CBarcodeComboModel templates;
  templates.Create(CBarcodeComboModel::kTemplateMode, 3, 15); // always ten
  ASSERT_EQ(templates.Entries().size(), 10u);
  EXPECT_EQ(templates.Entries()[0].text, "AAAAAAAAAAAAA");
  EXPECT_EQ(templates.Entries()[9].text, "12AAAAXX");
  EXPECT_EQ(templates.Entries()[9].type, -1);
  EXPECT_EQ(templates.GetSelectedType(), -1);
  EXPECT_TRUE(templates.Validate().valid) << "mode 1 texts are always valid";
}

TEST_F(BarcodeComboModelTest, ReferenceNumberCountsFromOneExceptInTemplateMode)
{
  CBarcodeComboModel formats;
  formats.Create(0, 4, 15);
  CBarcodeComboModel templates;
  templates.Create(CBarcodeComboModel::kTemplateMode, 10, 15);
  // Index 2 is Barcode 3 in the formats but Template 2 in the templates, so the reference number
  // matches the settings key in both. Index 4 is past the last of four entries and is refused.
  ASSERT_TRUE(formats.Select(2));
  ASSERT_TRUE(templates.Select(2));
  EXPECT_EQ(formats.GetReferenceNumber(), 3);
  EXPECT_EQ(templates.GetReferenceNumber(), 2);
  EXPECT_FALSE(formats.Select(4));
  CBarcodeComboModel empty;
  empty.Create(0, 0, 15);
  EXPECT_EQ(empty.GetReferenceNumber(), -1);
  EXPECT_EQ(empty.GetSelectedType(), -1);
}

TEST_F(BarcodeComboModelTest, StoreWritesBackOnlyTheEntriesTheUserChanged)
{
  // The user's own value that this version's check refuses must survive.
  ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 1", "0008AAAAC"));
  ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 2", "3ZZAAAAPPPPC"));
  CBarcodeComboModel model;
  model.Create(0, 4, 15);
  EXPECT_EQ(model.Entries()[1].text, "02AAAAVPPPPPC");

  model.SetEditText("008AAAA1");
  ASSERT_TRUE(model.Select(2)); // written back into entry 0
  EXPECT_EQ(model.Entries()[0].text, "008AAAA1");
  EXPECT_EQ(model.SetType(8), 8);
  ASSERT_TRUE(model.Select(3));
  // Entry 0 counts as changed through the edit text that Select took over, and entry 2 through
  // SetType. Store puts the type in front again, so 008AAAA1 of type 0 becomes 0008AAAA1. Entries
  // 1 and 3 were not edited, so their keys stay as they were: one holding the refused value, one
  // unset.
  model.Store();

  EXPECT_EQ(Stored(kFormats, "Barcode 1"), "0008AAAA1");
  EXPECT_EQ(Stored(kFormats, "Barcode 2"), "3ZZAAAAPPPPC");
  EXPECT_EQ(Stored(kFormats, "Barcode 3"), "8AAAAAAAPPPPPPP");
  EXPECT_EQ(Stored(kFormats, "Barcode 4"), kMissing);

  // Restoring the defaults is the user's choice: every entry is written.
  model.SetDefaults();
  model.Store();
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(Stored(kFormats, "Barcode " + std::to_string(i)), "302AAAAVPPPPPC") << i;
}

TEST_F(BarcodeComboModelTest, SetTypeTakesTheTypesDefaultButNotInTemplateMode)
{
  CBarcodeComboModel model;
  model.Create(0, 2, 15);
  EXPECT_EQ(model.SetType(12), 12);
  EXPECT_EQ(model.EditText(), "AAAAAAAAAAAAAC");
  EXPECT_EQ(model.GetSelectedType(), 12);
  EXPECT_EQ(model.EditLimit(), 50);
  EXPECT_FALSE(model.UpperCase());
  // 15 is one past the last type. Template mode has no types, so there SetType gives -1 even for 3
  // and leaves the text alone.
  EXPECT_EQ(model.SetType(15), -1);

  CBarcodeComboModel templates;
  templates.Create(CBarcodeComboModel::kTemplateMode, 10, 15);
  EXPECT_EQ(templates.SetType(3), -1);
  EXPECT_EQ(templates.EditText(), "AAAAAAAAAAAAA");
}

TEST(BarcodeComboRules, EditLimitAndCaseByType)
{
  // The types with a limit of their own, 0 to 4 and 8, are the same ones that force upper case;
  // the others take up to 50 characters as typed. Type -1, which template mode reports, gets 50 as
  // well.
  const int limits[] = {8, 12, 13, 13, 13, 50, 50, 50, 14, 50, 50, 50, 50, 50, 50};
  for (int type = 0; type < 15; ++type) {
    EXPECT_EQ(CBarcodeComboModel::EditLimitOfType(type), limits[type]) << type;
    EXPECT_EQ(CBarcodeComboModel::IsUpperCaseType(type), type <= 4 || type == 8) << type;
  }
  EXPECT_EQ(CBarcodeComboModel::EditLimitOfType(-1), 50);
}

TEST_F(BarcodeComboModelTest, TypingOverwritesByModeAndType)
{
  using R = CBarcodeComboModel::TypedResult;
  struct Case {
    int mode;
    int type; // -1: leave the entry's type
    const char* text;
    int caret;
    char ch;
    R result;
    const char* after;
    int caretAfter;
  };
  // Changed means that a character was written and the caret moved on, Ignored that the key has no
  // effect, and PassOn that it is left to the ordinary edit. Type 3 keeps its last place, while
  // type 8 lets it be overwritten. In mode 1 a caret at the end appends, so 13 characters become
  // 14.
  const Case cases[] = {
      {0, 3, "02AAAAVPPPPPC", 2, 'p', R::Changed, "02PAAAVPPPPPC", 3},
      {0, 3, "02AAAAVPPPPPC", 0, 'F', R::Changed, "F2AAAAVPPPPPC", 1},
      {0, 3, "02AAAAVPPPPPC", 5, '7', R::Changed, "02AAA7VPPPPPC", 6},
      {0, 3, "02AAAAVPPPPPC", 12, 'A', R::Ignored, "02AAAAVPPPPPC", 12}, // the last place
      {0, 3, "02AAAAVPPPPPC", 2, 'X', R::Ignored, "02AAAAVPPPPPC", 2},
      {0, 3, "02AAAAVPPPPPC", 2, 'C', R::Ignored, "02AAAAVPPPPPC", 2},
      {0, 3, "02AAAAVPPPPPC", 3, '\b', R::Ignored, "02AAAAVPPPPPC", 3},
      {0, 8, "AAAAAAAPPPPPPP", 13, 'c', R::Changed, "AAAAAAAPPPPPPC", 14},
      {0, 8, "AAAAAAAPPPPPPP", 14, 'C', R::Ignored, "AAAAAAAPPPPPPP", 14},
      {0, 12, "AAAAAAAAAAAAAC", 0, 'x', R::PassOn, "AAAAAAAAAAAAAC", 0},
      {1, -1, "AAAAAAAAAAAAA", 0, 'x', R::Changed, "XAAAAAAAAAAAA", 1},
      {1, -1, "AAAAAAAAAAAAA", 3, '5', R::Changed, "AAA5AAAAAAAAA", 4},
      {1, -1, "AAAAAAAAAAAAA", 3, 'P', R::Ignored, "AAAAAAAAAAAAA", 3},
      {1, -1, "AAAAAAAAAAAAA", 13, 'A', R::Changed, "AAAAAAAAAAAAAA", 14},
      {1, -1, "AAAAAAAAAAAAA", 3, '\b', R::PassOn, "AAAAAAAAAAAAA", 3},
  };
  for (const auto& c : cases) {
    CBarcodeComboModel model;
    model.Create(c.mode, 1, 15);
    if (c.type >= 0)
      model.SetType(c.type);
    // TypeChar changes text and caret in place, so each case works on copies and compares both
    // even when the key is ignored.
    std::string text = c.text;
    int caret = c.caret;
    EXPECT_EQ(model.TypeChar(c.ch, text, caret), c.result) << c.text << " '" << c.ch << "' at " << c.caret;
    EXPECT_EQ(text, c.after) << c.text << " '" << c.ch << "' at " << c.caret;
    EXPECT_EQ(caret, c.caretAfter) << c.text << " '" << c.ch << "' at " << c.caret;
  }
}

TEST_F(BarcodeComboModelTest, GetBarTemplateReadsTheFamilysSection)
{
  ASSERT_TRUE(WriteProfileString("Barcode Formats", "Barcode 2", "0008AAAAC"));
  ASSERT_TRUE(WriteProfileString("HN Barcode Formats", "Barcode 2", "12AAAAAVPPPPC"));
  ASSERT_TRUE(WriteProfileString("LK Barcode Formats", "Barcode 2", "8AAAAAAAPPPPPPP"));
  // The result keeps the type character. Here 1 and 2 stand for the HN and LK sections, where the
  // model's Create takes 2 and 3; 0 and 7 both read the plain section. A number without a key
  // gives the default.
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(0, 2), "0008AAAAC");
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(7, 2), "0008AAAAC");
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(1, 2), "12AAAAAVPPPPC");
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(2, 2), "8AAAAAAAPPPPPPP");
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(2, 0), "302AAAAVPPPPPC");
  EXPECT_EQ(CBarcodeCombo::GetBarTemplate(1, 3), "302AAAAVPPPPPC");
}

TEST(BarcodeSelect, ListsTheFamilysTypesByName)
{
  CBarcodeSelect select;
  // Create can be called again and replaces the list. SelectType returns 1 when the list has the
  // type and 0 when it does not: family 1 has five types, among them 4 but not 8.
  select.Create(0);
  ASSERT_EQ(select.count(), 15);
  EXPECT_EQ(select.itemText(8), QStringLiteral("ITF14"));
  EXPECT_EQ(select.itemText(3).toStdString(), CBarcodeSelect::TypeName(CBarcodeSelect::barcodeTypes[0][3]));
  EXPECT_NE(select.itemText(3), QStringLiteral("ean13")) << "a translated name";
  EXPECT_EQ(select.SelectType(12), 1);
  EXPECT_EQ(select.GetTypeSelected(), 12);

  select.Create(1);
  ASSERT_EQ(select.count(), 5);
  EXPECT_EQ(select.SelectType(8), 0);
  EXPECT_EQ(select.SelectType(4), 1);
  EXPECT_EQ(select.GetTypeSelected(), 4);
  select.Create(2);
  EXPECT_EQ(select.count(), 15);
  select.clear();
  EXPECT_EQ(select.GetTypeSelected(), -1);
}

// The combo, cancel and exempt carry object names made from their control ids, which ties an id to
// its widget; other has no name and serves as an ordinary place to leave to. The dialog owns them
// all, yet a test may delete the combo early, because Qt then takes it off its parent's list of
// children.
class BarcodeComboWidget : public ::testing::Test {
protected:
  static constexpr int kComboId = 1200;
  static constexpr int kExemptId = 1300;

  void SetUp() override
  {
    tztest::ClearAllSettings();
    dialog.resize(400, 160);
    combo = new CBarcodeCombo(&dialog);
    combo->setObjectName(DialogControlName(kComboId));
    combo->setGeometry(10, 40, 200, 24);
    cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(DialogControlName(CBarcodeCombo::kCancelId));
    cancel->setGeometry(250, 40, 80, 24);
    exempt = new QPushButton(QStringLiteral("Restore"), &dialog);
    exempt->setObjectName(DialogControlName(kExemptId));
    exempt->setGeometry(250, 80, 80, 24);
    other = new QPushButton(QStringLiteral("Other"), &dialog);
    other->setGeometry(250, 120, 80, 24);
    // A short tick lets the message window hide itself within the two seconds that tests wait for
    // it.
    combo->InfoWnd()->SetTickInterval(5);
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  // The focus is set only once the dialog is the active window, because Press and Type send their
  // keys to the application's focus widget, and Qt has none in an inactive window.
  void ShowAndFocus()
  {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    combo->Edit()->setFocus();
    QCoreApplication::processEvents();
  }

  // Keys go where the application sends them: the focus widget.
  static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  static void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }

  QString EditText() const { return combo->Edit()->text(); }

  QDialog dialog;
  CBarcodeCombo* combo = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* exempt = nullptr;
  QPushButton* other = nullptr;
};

TEST_F(BarcodeComboWidget, CreateFillsTheListAndNamesTheEdit)
{
  ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 2", "0008AAAAC"));
  int selChanges = 0;
  // Connected before Create, which itself emits the signal once for the initial selection.
  QObject::connect(combo, &CBarcodeCombo::selChange, [&] { ++selChanges; });
  EXPECT_TRUE(combo->Create(0, 5, 15, kExemptId));
  EXPECT_EQ(selChanges, 1);
  ASSERT_EQ(combo->count(), 5);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("008AAAAC"));
  EXPECT_EQ(combo->itemData(1).toInt(), 0);
  EXPECT_EQ(combo->Edit()->objectName(), DialogControlName(1001));
  EXPECT_EQ(dialog.findChild<QLineEdit*>(DialogControlName(1001)), combo->Edit());
  EXPECT_EQ(EditText(), QStringLiteral("02AAAAVPPPPPC"));
  EXPECT_EQ(combo->Edit()->maxLength(), 13);
  EXPECT_EQ(combo->GetSelectedType(), 3);
  EXPECT_EQ(combo->GetReferenceNumber(), 1);

  combo->setCurrentIndex(1);
  EXPECT_EQ(selChanges, 2);
  EXPECT_EQ(combo->Edit()->maxLength(), 8);
  EXPECT_EQ(combo->GetSelectedType(), 0);
  EXPECT_EQ(combo->GetReferenceNumber(), 2);

  EXPECT_EQ(combo->SetType(12), 12);
  EXPECT_EQ(EditText(), QStringLiteral("AAAAAAAAAAAAAC"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("AAAAAAAAAAAAAC"));
  combo->SetDefaults();
  EXPECT_EQ(combo->itemText(1), QStringLiteral("02AAAAVPPPPPC"));
  EXPECT_EQ(combo->currentIndex(), 0);

  CBarcodeCombo templates;
  templates.Create(CBarcodeComboModel::kTemplateMode, 3, 15, 0);
  EXPECT_EQ(templates.count(), 10);
  EXPECT_EQ(templates.SetType(3), -1);
  EXPECT_EQ(templates.GetSelectedType(), -1);
}

TEST_F(BarcodeComboWidget, TypingOverwritesAtTheCaret)
{
  combo->Create(0, 3, 15, kExemptId);
  ShowAndFocus();
  combo->Edit()->setCursorPosition(2);
  Type(QStringLiteral("ad"));
  EXPECT_EQ(EditText(), QStringLiteral("02ADAAVPPPPPC"));
  EXPECT_EQ(combo->Edit()->cursorPosition(), 4);
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Delete);
  EXPECT_EQ(EditText(), QStringLiteral("02ADAAVPPPPPC"));
  combo->Edit()->setCursorPosition(12);
  Type(QStringLiteral("P"));
  EXPECT_EQ(EditText(), QStringLiteral("02ADAAVPPPPPC")) << "the last place stays";

  // A variable-length type is a plain edit.
  combo->SetType(7);
  // Type 7 keeps the case as typed. Keys are inserted here, not overwritten, so the exact match
  // also needs SetType to have left the edit empty.
  combo->Edit()->setCursorPosition(0);
  Type(QStringLiteral("%%Bab%%A"));
  EXPECT_EQ(EditText(), QStringLiteral("%%Bab%%A"));
  EXPECT_EQ(combo->Model().EditText(), "%%Bab%%A");
}

TEST_F(BarcodeComboWidget, MouseClickTipAndDropDown)
{
  combo->Create(0, 3, 15, kExemptId);
  ShowAndFocus();
  CBarcodeEdit* edit = combo->Edit();
  const int y = edit->height() / 2;
  // A click on the check character leaves the caret before it.
  int onCheck = -1;
  // Where the check character lies depends on the font, so its x is searched for pixel by pixel. A
  // click there would put the caret at 12, but it has to end at 11. The selection made before the
  // click must be gone afterwards.
  for (int x = 0; x < edit->width() && onCheck < 0; ++x)
    if (edit->cursorPositionAt(QPoint(x, y)) == 12)
      onCheck = x;
  ASSERT_GE(onCheck, 0);
  edit->setSelection(3, 4);
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(onCheck, y));
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(edit->cursorPosition(), 11);

  // The whole of a clipped text shows in the tip.
  combo->SetType(7);
  combo->Edit()->setFocus();
  Type(QStringLiteral("%%BA very long literal text%%AAAAAAAAAAAA"));
  // Sent directly: a simulated move to where the pointer already is gets dropped.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, y), edit->mapToGlobal(QPointF(5, y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  EXPECT_TRUE(edit->TitleTip()->isVisible());
  EXPECT_EQ(edit->TitleTip()->GetText(), QLatin1Char(' ') + edit->text() + QLatin1Char(' '));

  // The list opens wide enough for its widest entry.
  combo->setCurrentIndex(1);
  combo->showPopup();
  const QFontMetrics metrics(combo->view()->font());
  EXPECT_GT(combo->view()->minimumWidth(), metrics.horizontalAdvance(combo->itemText(0)));
  combo->hidePopup();
  EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(BarcodeComboWidget, InvalidTemplateSwallowsNavigationKeysAndMarksTheError)
{
  combo->Create(0, 3, 15, kExemptId);
  ShowAndFocus();
  combo->Edit()->setCursorPosition(8);
  Type(QStringLiteral("W")); // a 'P' run of one, then 'W'
  ASSERT_EQ(EditText(), QStringLiteral("02AAAAVPWPPPC"));

  for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_End}) {
    // The caret starts at 0, so finding it at 8 shows that the failed check moved it to the W. The
    // message is hidden at the end of each round, or the next one would find it still visible from
    // before.
    combo->Edit()->setCursorPosition(0);
    Press(key);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 0) << key;
    EXPECT_TRUE(combo->InfoWnd()->isVisible()) << key;
    EXPECT_EQ(combo->InfoWnd()->Text(), QStringLiteral(" Barcode Invalid "));
    EXPECT_EQ(combo->Edit()->cursorPosition(), 8) << key;
    EXPECT_TRUE(combo->Edit()->hasFocus());
    combo->InfoWnd()->HideInfo();
  }
  // A click on the combo's button is swallowed too.
  QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_TRUE(combo->InfoWnd()->isVisible());
  EXPECT_EQ(combo->ValidateSelection(), FALSE);
  EXPECT_FALSE(combo->Model().SaveOnExit());

  // Mended, the key moves on and the edited text stays with its entry.
  combo->Edit()->setCursorPosition(8);
  Type(QStringLiteral("P"));
  // The text passes again, so Down is no longer held back, and the passing check below sets the
  // save flag that the failed one left cleared.
  Press(Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("02AAAAVPPPPPC"));
  EXPECT_EQ(combo->ValidateSelection(), TRUE);
  EXPECT_TRUE(combo->Model().SaveOnExit());
}

TEST_F(BarcodeComboWidget, LeavingTheEditValidatesExceptForCancelAndTheExemptControl)
{
  combo->Create(0, 3, 15, kExemptId);
  ShowAndFocus();
  combo->Edit()->setCursorPosition(2);
  Type(QStringLiteral("P")); // 'P' before any number digit
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(combo->InfoWnd()->isVisible());
  // The edit may get the focus back only after a later round of events, hence the wait. The caret
  // ends on the refused P at 2, and the list entry keeps its old text.
  EXPECT_TRUE(QTest::qWaitFor([&] { return combo->Edit()->hasFocus(); }, 1000));
  EXPECT_EQ(combo->Edit()->cursorPosition(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->InfoWnd()->isVisible(); }, 2000));
  EXPECT_EQ(combo->itemText(0), QStringLiteral("02AAAAVPPPPPC")) << "not stored";

  // Set beforehand, so that finding the flag cleared shows what going to Cancel does. The text is
  // still invalid here, yet neither Cancel nor the exempt control brings up the message; the
  // exempt one sets the flag again.
  combo->SaveOnExit(1);
  cancel->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->InfoWnd()->isVisible());
  EXPECT_FALSE(combo->Model().SaveOnExit());

  combo->Edit()->setFocus();
  QCoreApplication::processEvents();
  exempt->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->InfoWnd()->isVisible());
  EXPECT_TRUE(combo->Model().SaveOnExit());
  EXPECT_TRUE(exempt->hasFocus());

  // A valid text is written back into its entry on leaving.
  combo->Edit()->setFocus();
  QCoreApplication::processEvents();
  combo->Edit()->setCursorPosition(2);
  Type(QStringLiteral("A"));
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(combo->itemText(0), QStringLiteral("02AAAAVPPPPPC"));
  combo->Edit()->setFocus();
  QCoreApplication::processEvents();
  combo->Edit()->setCursorPosition(2);
  Type(QStringLiteral("1"));
  other->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(combo->itemText(0), QStringLiteral("021AAAVPPPPPC"));
}

TEST_F(BarcodeComboWidget, SaveOnExitStoresOnlyEditedEntries)
{
  ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 2", "3FFAAAAAAAPPPPC")); // refused: seven 'A'
  ASSERT_TRUE(WriteProfileString(kFormats, "Barcode 3", "0008AAAAC"));
  combo->Create(0, 4, 15, kExemptId);
  ShowAndFocus();
  combo->Edit()->setCursorPosition(2);
  Type(QStringLiteral("1"));
  // The passing check sets the save flag, and destroying the combo then stores. Only entry 0 was
  // edited: its type 3 goes in front of 021AAAVPPPPPC, while the refused value of Barcode 2
  // survives although it failed the check on loading.
  EXPECT_EQ(combo->ValidateSelection(), TRUE);
  delete combo;

  EXPECT_EQ(Stored(kFormats, "Barcode 1"), "3021AAAVPPPPPC");
  EXPECT_EQ(Stored(kFormats, "Barcode 2"), "3FFAAAAAAAPPPPC");
  EXPECT_EQ(Stored(kFormats, "Barcode 3"), "0008AAAAC");
  EXPECT_EQ(Stored(kFormats, "Barcode 4"), kMissing);
}

TEST_F(BarcodeComboWidget, NothingIsStoredWithoutSaveOnExit)
{
  combo->Create(CBarcodeComboModel::kTemplateMode, 10, 15, kExemptId);
  ShowAndFocus();
  combo->Edit()->setCursorPosition(0);
  Type(QStringLiteral("12x"));
  EXPECT_EQ(EditText(), QStringLiteral("12XAAAAAAAAAA"));
  // No check has run and the flag was not set by hand, so the edited entry is dropped with the
  // combo.
  delete combo;
  EXPECT_EQ(Stored("Barcode Templates", "Template 0"), kMissing);
}

TEST_F(BarcodeComboWidget, DataExchangeCheckFailsOnAnInvalidTemplate)
{
  combo->Create(0, 2, 15, kExemptId);
  ShowAndFocus();
  // The check reaches the combo through the id in its object name. When it fails, UpdateData
  // returns false and the save flag that the first call set is cleared.
  const auto check = [&](CDataExchange* dx) { DDV_CBarComboValidate(dx, kComboId); };
  EXPECT_TRUE(UpdateData(&dialog, TRUE, check));
  EXPECT_TRUE(combo->Model().SaveOnExit());
  combo->SetErrorMsg("Template refused");
  combo->Edit()->setCursorPosition(3);
  Type(QStringLiteral("W")); // the article run goes on after a 'W'
  ASSERT_EQ(EditText(), QStringLiteral("02AWAAVPPPPPC"));
  other->setFocus();
  QCoreApplication::processEvents();
  // Leaving the edit brings up the message as well. Waiting until it is gone makes sure that the
  // one seen below comes from the data exchange.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->InfoWnd()->isVisible(); }, 2000));
  EXPECT_FALSE(UpdateData(&dialog, TRUE, check));
  EXPECT_FALSE(combo->Model().SaveOnExit());
  EXPECT_TRUE(combo->InfoWnd()->isVisible());
  EXPECT_EQ(combo->InfoWnd()->Text(), QStringLiteral(" Template refused "));
}

} // namespace
