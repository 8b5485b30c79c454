// The scale-text editor window driven offscreen as a user would: typing
// through the key maps, font changes, Arabic entry, limits, selection, the
// clipboard, the context menu, focus notifications and drawing.
#include "controls/textedit/AEditLines.h"
#include "controls/textedit/ScaleFonts.h"
#include "core/text/AEdit.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Token(const char* name) { return std::string("\x11") + name + "\x12"; }

// The map file the editor reads, as the test reads it.
std::vector<BYTE> MapFile(const char* name)
{
  std::string path;
  CAEdit::GetModulePath(path);
  std::vector<BYTE> map(256, 0);
  if (std::FILE* file = std::fopen((path + name).c_str(), "rb")) {
    EXPECT_EQ(std::fread(map.data(), 1, map.size(), file), map.size());
    std::fclose(file);
  }
  return map;
}

// Typed characters as the keyboard delivers them (any script).
void Type(QWidget* widget, const QString& text)
{
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

class AEditWidget : public ::testing::Test {
protected:
  void SetUp() override { CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH); }
  void TearDown() override { CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH); }

  // An editor w cells wide (cell 0 included) in a shown dialog, with the focus.
  CAEdit* Make(BYTE mode, int w, DWORD style = ES_MULTILINE, int lines = 4)
  {
    dialog.resize(600, 300);
    auto* editor = new CAEdit(&dialog);
    editor->Create(style, QRect(10, 10, 400, 80), &dialog, 1001);
    editor->SetDefaultLanguage(mode);
    const QSize cell = editor->CellSize();
    const int extra = (style & ES_MULTILINE) ? editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, editor) + 1 : 0;
    editor->resize(w * cell.width() + extra + cell.width() / 2, lines * cell.height() + 2);
    editor->SetDefaultLanguage(mode); // W follows the new size only on initialisation
    connect(editor);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    editor->setFocus();
    QCoreApplication::processEvents();
    codes.clear();
    return editor;
  }
  void connect(CAEdit* editor)
  {
    QObject::connect(editor, &CAEdit::editNotify, &dialog, [this](UINT code) { codes.push_back(code); });
  }

  std::vector<UINT> codes; // outlives the dialog, whose editors still notify while it closes
  QWidget dialog;
};

TEST_F(AEditWidget, TypingWrapsLinesAndEnterInsertsFeeds)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 10);
  ASSERT_EQ(e->LineWidth(), 10);
  QTest::keyClicks(e, "abcdefghi");
  EXPECT_EQ(e->Lines().LineCount(), 1);
  EXPECT_EQ(e->CaretLine(), 0);
  EXPECT_EQ(e->CaretColumn(), 10) << "after a full line the caret stays at its end";
  QTest::keyClicks(e, "j");
  EXPECT_EQ(e->Lines().LineCount(), 2);
  EXPECT_EQ(e->CaretLine(), 1);
  EXPECT_EQ(e->CaretColumn(), 2);
  EXPECT_TRUE(e->IsModified());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 10);

  // A line feed in the middle of a line is a character of the line.
  QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(e, Qt::Key_Right);
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClick(e, Qt::Key_Return, Qt::ShiftModifier);
  const std::string en2en(reinterpret_cast<const char*>(MapFile("en2en.dat").data()), 256);
  std::string typed;
  for (char c : std::string("abcdefghij"))
    typed += en2en[static_cast<BYTE>(c)];
  EXPECT_EQ(e->GetWindowTextA(), typed.substr(0, 1) + "\n\f" + typed.substr(1));
  EXPECT_EQ(e->Lines().LineCount(), 2);

  e->EnableReturnKey(false);
  codes.clear();
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_EQ(e->GetTextLength(), 12u);
  EXPECT_TRUE(codes.empty());
}

TEST_F(AEditWidget, KeysAreMappedThroughTheLayoutsMap)
{
  const std::vector<BYTE> en2el = MapFile("en2el.dat");
  const std::vector<BYTE> el2el = MapFile("el2el.dat");
  CAEdit* e = Make(CAEdit::MODE_GREEK, 20);
  EXPECT_EQ(e->GetInputMode(), CAEdit::CHARSET_LATIN);
  QTest::keyClicks(e, "a");
  ASSERT_NE(en2el['a'], 0);
  EXPECT_EQ(e->GetWindowTextA(), std::string(1, static_cast<char>(en2el['a'])));

  // The Greek layout (the scale's Greek alpha from cp1253's 0xE1).
  codes.clear();
  e->OnInputLangChangeRequest(0, CAEdit::SetWindowsKeys(CAEdit::PID_GREEK));
  EXPECT_EQ(e->GetInputMode(), CAEdit::CHARSET_GREEK);
  EXPECT_EQ(CAEdit::m_initialPID, CAEdit::PID_GREEK) << "a request from outside is the user's choice";
  EXPECT_EQ(codes, (std::vector<UINT>{EN_UPDATE, EN_UPDATE}));
  Type(e, QString::fromUtf8("\u03B1"));
  ASSERT_NE(el2el[0xE1], 0);
  EXPECT_EQ(static_cast<BYTE>(e->GetWindowTextA().back()), el2el[0xE1]);

  // F8 goes back to English and leaves the user's choice as it was.
  QTest::keyClick(e, Qt::Key_F8);
  EXPECT_EQ(CAEdit::PIDOfLayout(CAEdit::GetKeyboardLayout()), CAEdit::PID_ENGLISH);
  EXPECT_EQ(e->GetInputMode(), CAEdit::CHARSET_LATIN);
  QTest::keyClick(e, Qt::Key_F8);
  EXPECT_EQ(e->GetInputMode(), CAEdit::CHARSET_GREEK);
  EXPECT_EQ(CAEdit::m_initialPID, CAEdit::PID_GREEK);

  // A key the map refuses beeps and changes nothing.
  const std::string before = e->GetWindowTextA();
  const int beeps = e->BeepCount();
  Type(e, QString::fromUtf8("\u0416")); // no Cyrillic on a Greek layout
  EXPECT_EQ(e->BeepCount(), beeps + 1);
  EXPECT_EQ(e->GetWindowTextA(), before);
  CAEdit::m_initialPID = CAEdit::PID_ENGLISH;
}

TEST_F(AEditWidget, FontChangesAreOneUnitForKeysAndDeletion)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 6);
  e->InsertACharDirect('a');
  ASSERT_TRUE(e->InsertFont('B'));
  EXPECT_EQ(e->GetWindowTextA(), "a\x1B" "B");
  // Backspace right after a font change removes both bytes.
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->GetWindowTextA(), "a");

  // A font change split over two lines (W - 1 = 5 characters a line).
  e->SetWindowTextA("abcd\x1B" "Cxy");
  EXPECT_EQ(e->Lines().LineCells(0)[5], '\x1B');
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClick(e, Qt::Key_Left);
  EXPECT_EQ(e->Lines().CaretIndex(), 6);
  QTest::keyClick(e, Qt::Key_Left);
  EXPECT_EQ(e->Lines().CaretIndex(), 4) << "the font change is stepped over whole";
  // A font change beside another is refused; its escape ends the line above: two beeps.
  e->SetWindowTextA("abcd\x1B" "Cxy");
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClick(e, Qt::Key_Left);
  const int beeps = e->BeepCount();
  EXPECT_FALSE(e->InsertFont('D'));
  EXPECT_EQ(e->BeepCount(), beeps + 2);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->GetWindowTextA(), "abcdxy");

  // Delete on the escape takes its character along.
  e->SetWindowTextA("a\x1B" "Cb");
  QTest::keyClick(e, Qt::Key_Home);
  QTest::keyClick(e, Qt::Key_Right);
  QTest::keyClick(e, Qt::Key_Delete);
  EXPECT_EQ(e->GetWindowTextA(), "ab");

  // A typed escape waits for its font character: anything else becomes 'D'.
  e->SetWindowTextA("");
  codes.clear();
  e->InsertACharDirect(0x1B);
  EXPECT_TRUE(codes.empty()) << "no EN_CHANGE while a font change is half typed";
  QTest::keyClicks(e, "z");
  EXPECT_EQ(e->GetWindowTextA(), "\x1B" "D");
  EXPECT_EQ(codes, std::vector<UINT>{EN_CHANGE});
}

// Arabic is typed right to left; a number typed inside it reads left to right.
TEST_F(AEditWidget, ArabicNumberRunReadsLeftToRight)
{
  CAEdit::SetWindowsKeys(CAEdit::PID_ARABIC);
  CAEdit* e = Make(CAEdit::MODE_ARABIC, 12);
  ASSERT_EQ(e->GetReadingDirection(), CAEdit::READ_RIGHT_TO_LEFT);
  ASSERT_EQ(e->GetInputMode(), CAEdit::CHARSET_ARABIC);
  // Letters go in directly (the Arabic key maps hold no letters yet); the digits are typed.
  const BYTE beh = 0x6B, teh = 0x6D;
  e->InsertACharDirect(beh);
  Type(e, QStringLiteral("12"));
  e->InsertACharDirect(teh);
  const std::string cells = e->Lines().LineCells(0);
  EXPECT_EQ(cells.substr(8, 4), std::string({static_cast<char>(teh), '1', '2', static_cast<char>(beh)}));
  EXPECT_EQ(e->CaretColumn(), 7);
  // Read back in reading order: the letter, the number, the other letter.
  EXPECT_EQ(e->GetWindowTextA(), std::string({static_cast<char>(beh), '1', '2', static_cast<char>(teh)}));

  // Backspace takes the last letter typed, then the number's digits.
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->GetWindowTextA(), std::string({static_cast<char>(beh), '1', '2'}));

  // A blank typed before a number stays before it in reading order, after a
  // letter and at the start of the text alike.
  for (const bool afterLetter : {true, false}) {
    SCOPED_TRACE(afterLetter);
    e->SetWindowTextA("");
    if (afterLetter)
      e->InsertACharDirect(beh);
    Type(e, QStringLiteral(" 12"));
    const std::string read = std::string(afterLetter ? 1 : 0, static_cast<char>(beh)) + " 12";
    EXPECT_EQ(e->GetWindowTextA(), read);
    // Loaded again, the text reads the same.
    e->SetWindowTextA(read.c_str());
    EXPECT_EQ(e->GetWindowTextA(), read);
  }

  // Latin input mode in an Arabic editor types left to right at a fixed caret.
  e->OnInputLangChangeRequest(0, CAEdit::SetWindowsKeys(CAEdit::PID_ENGLISH));
  ASSERT_EQ(e->GetInputMode(), CAEdit::CHARSET_LATIN);
  e->SetWindowTextA("");
  QTest::keyClicks(e, "AB");
  EXPECT_EQ(e->Lines().LineCells(0).substr(10, 2), "AB");
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->Lines().LineCells(0).substr(10, 2), "\xFF" "A");
  CAEdit::m_initialPID = CAEdit::PID_ENGLISH;

  // Back to Latin: the editor empties.
  e->SetReadingDirection(CAEdit::READ_LEFT_TO_RIGHT);
  EXPECT_EQ(e->GetDefaultMode(), CAEdit::MODE_LATIN);
  EXPECT_EQ(e->GetTextLength(), 0u);
}

TEST_F(AEditWidget, LimitCountsEffectsAndLoadingStopsAtIt)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 40);
  e->SetLimitText(20);
  e->SetWindowTextA(std::string(13, 'a').c_str());
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  const int beeps = e->BeepCount();
  e->InsertEffect(3); // INVERSE needs 1 + 8
  EXPECT_EQ(e->GetTextLength(), 13u);
  EXPECT_EQ(e->BeepCount(), beeps) << "refused silently";
  e->InsertEffect(1); // HINDI: 1 + 6
  EXPECT_EQ(e->GetTextLength(), 20u);
  QTest::keyClicks(e, "b");
  EXPECT_EQ(e->BeepCount(), beeps + 1);
  EXPECT_EQ(e->GetWindowTextA(), std::string(13, 'a') + Token("HINDI"));

  // Loading stops before a character whose stored length would pass the limit.
  e->SetWindowTextA(("ABCDEFGH" + Token("INVERSE") + "IJKLMNOPQRSTU").c_str());
  EXPECT_EQ(e->GetWindowTextA(), "ABCDEFGH" + Token("INVERSE") + "IJK");
  EXPECT_LE(e->GetWindowTextA().size(), 20u);
  e->SetLimitText(200);
  e->SetWindowTextA(std::string(250, 'z').c_str());
  EXPECT_EQ(e->GetWindowTextA(), std::string(200, 'z'));

  // One line without the multi-line style holds at most W - 1 characters.
  CAEdit* single = Make(CAEdit::MODE_LATIN, 30, 0, 1);
  EXPECT_EQ(single->GetLimitText(), 29u);
}

TEST_F(AEditWidget, SelectionClipboardAndMenu)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 8);
  int index = 0;
  for (const char* text : {"Cut?", "Copy?", "Paste?", "Delete?", "Select All?"})
    e->SetPopupMenuText(index++, text);
  ASSERT_EQ(e->PopupMenuTexts().size(), 5);
  e->SetWindowTextA(("ab" + Token("STRIKE OUT") + "cd\x1B" "Aefghijk").c_str());

  auto enabled = [&e](UINT id) {
    const std::unique_ptr<QMenu> menu = e->CreateContextMenu();
    for (QAction* action : menu->actions())
      if (action->data().toUInt() == id)
        return action->isEnabled();
    ADD_FAILURE() << id;
    return false;
  };
  EXPECT_FALSE(enabled(CAEdit::ID_EDIT_COPY));
  EXPECT_TRUE(enabled(CAEdit::ID_EDIT_PASTE));
  EXPECT_TRUE(enabled(CAEdit::ID_EDIT_SELECT_ALL));

  // Shift+arrows select; a font change comes whole.
  QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(e, Qt::Key_Right);
  for (int i = 0; i < 5; ++i)
    QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_TRUE(e->HasSelection());
  EXPECT_TRUE(enabled(CAEdit::ID_EDIT_CUT));
  QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(QStringLiteral("application/x-TZ418EditCtrlClipboard")));
  EXPECT_EQ(data->data(CAEdit::ClipboardMimeType()).toStdString(), "b\x17" "cd\x1B" "A");
  EXPECT_FALSE(data->hasText()) << "the private format only";

  // Round trip into another editor keeps effects and their counted length.
  CAEdit* other = new CAEdit(&dialog);
  other->Create(ES_MULTILINE, QRect(10, 150, 300, 60), &dialog, 1002);
  other->SetDefaultLanguage(CAEdit::MODE_LATIN);
  connect(other);
  codes.clear();
  other->OnPasteFromClipboard();
  EXPECT_EQ(other->GetWindowTextA(), "b" + Token("STRIKE OUT") + "cd\x1B" "A");
  EXPECT_EQ(other->GetTextLength(), 17u);
  EXPECT_TRUE(other->IsModified());
  EXPECT_EQ(codes.front(), EN_CHANGE);
  EXPECT_EQ(QApplication::focusWidget(), other);

  // Cut removes what it copied; select all then Delete empties the editor.
  other->OnEditSelectAll();
  EXPECT_FALSE(other->IsCommandEnabled(CAEdit::ID_EDIT_SELECT_ALL));
  codes.clear();
  QTest::keyClick(other, Qt::Key_Delete);
  EXPECT_EQ(other->GetTextLength(), 0u);
  EXPECT_EQ(other->Lines().CaretIndex(), 0);
  EXPECT_EQ(codes, std::vector<UINT>{EN_CHANGE});

  // Plain text is mapped as typed keys and cut to the room left.
  QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
  other->OnPasteFromClipboard();
  EXPECT_EQ(other->GetTextLength(), 200u);
  QApplication::clipboard()->setText(QStringLiteral("a\tb"));
  other->SetWindowTextA("");
  other->OnPasteFromClipboard();
  EXPECT_EQ(other->GetTextLength(), 2u) << "a tab maps to a control code and is dropped";
}

TEST_F(AEditWidget, MouseSelectsByCell)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 6);
  e->SetWindowTextA("abcdefgh");
  const QSize cell = e->CellSize();
  auto at = [&cell](int column, int line) { return QPoint(column * cell.width() + 1, line * cell.height() + 2); };
  QTest::mousePress(e->viewport(), Qt::LeftButton, {}, at(2, 0));
  EXPECT_EQ(e->Lines().CaretIndex(), 1);
  QTest::mouseMove(e->viewport(), at(3, 1));
  // mouseMove carries no buttons offscreen: send the move with the button held.
  QMouseEvent drag(QEvent::MouseMove, at(3, 1), e->viewport()->mapToGlobal(at(3, 1)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e->viewport(), &drag);
  QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, at(3, 1));
  EXPECT_EQ(e->Lines().SelectionFirst(), 1);
  EXPECT_EQ(e->Lines().SelectionLast(), 7);
  // Beyond a line's text the caret stops at its end.
  QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, at(5, 1));
  EXPECT_EQ(e->Lines().CaretIndex(), 8);
  EXPECT_FALSE(e->HasSelection());
}

// The right button shows the menu with the set texts; choosing an entry runs its command.
TEST_F(AEditWidget, RightButtonMenuRunsTheChosenCommand)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 10);
  e->SetWindowTextA("abc");
  QTest::mouseClick(e->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no texts, no menu";

  const char* texts[] = {"Cut?", "Copy?", "Paste?", "Delete?", "Select All?"};
  for (int i = 0; i < 5; ++i)
    e->SetPopupMenuText(i, texts[i]);
  QStringList shown;
  QTimer::singleShot(0, [&shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
      return;
    for (QAction* action : menu->actions())
      if (!action->isSeparator())
        shown << action->text() + (action->isEnabled() ? "" : "-");
    for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("Select All?"))
        action->trigger();
    menu->close();
  });
  QTest::mouseClick(e->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(shown, (QStringList{"Cut?-", "Copy?-", "Paste?", "Delete?-", "Select All?"}));
  EXPECT_EQ(e->Lines().SelectionFirst(), 0);
  EXPECT_EQ(e->Lines().SelectionLast(), 3);
}

TEST_F(AEditWidget, CaretStaysInViewWhileMovingByPages)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 6, ES_MULTILINE, 2);
  e->SetWindowTextA(std::string(30, 'q').c_str());
  const int cellH = e->CellSize().height();
  QScrollBar* bar = e->verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 7 * cellH - e->viewport()->height()) << "lines + 1 rows";
  QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(e->CaretLine(), 5);
  const QRect caret = e->CaretRect();
  EXPECT_TRUE(e->viewport()->rect().contains(caret)) << caret.y();
  const int visible = e->viewport()->height() / cellH;
  QTest::keyClick(e, Qt::Key_PageUp);
  EXPECT_EQ(e->CaretLine(), 5 - visible);
  EXPECT_TRUE(e->viewport()->rect().contains(e->CaretRect()));
  // Shift+Page Up selects what it passes over.
  QTest::keyClick(e, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_TRUE(e->HasSelection());
  QTest::keyClick(e, Qt::Key_Down);
  EXPECT_FALSE(e->HasSelection());
}

TEST_F(AEditWidget, FocusNotificationsAndTab)
{
  CAEdit* e = Make(CAEdit::MODE_LATIN, 10);
  auto* next = new QLineEdit(&dialog);
  next->setGeometry(10, 200, 100, 20);
  next->show();
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
  EXPECT_EQ(codes, std::vector<UINT>{EN_KILLFOCUS});
  codes.clear();
  e->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(codes, (std::vector<UINT>{EN_UPDATE, EN_SETFOCUS}));
  EXPECT_TRUE(e->IsCaretShown());
  // After loading, the caret waits for the next focus gain.
  e->SetWindowTextA("abc");
  EXPECT_FALSE(e->IsCaretShown());
}

TEST_F(AEditWidget, MissingFontDisablesAndSaysSo)
{
  QTemporaryDir empty;
  CScaleFonts::SetFontFolder(empty.path().toStdString() + "/");
  CAEdit* e = Make(CAEdit::MODE_GREEK, 20);
  CScaleFonts::SetFontFolder("");
  EXPECT_TRUE(e->IsFontMissing());
  EXPECT_EQ(e->GetDefaultMode(), CAEdit::MODE_LATIN);
  EXPECT_EQ(e->GetReadingDirection(), CAEdit::READ_LEFT_TO_RIGHT);
  EXPECT_FALSE(e->isEnabled());
  const QImage shot = e->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      red += shot.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 10) << "the red message";
}

TEST(AEditClass, TheFirstEditorRegistersTheWindowClass)
{
  QWidget dialog;
  CAEdit first(&dialog);
  EXPECT_TRUE(CAEdit::IsWindowClassRegistered());
  EXPECT_FALSE(CAEdit::RegisterWindowClass());
  QWidget* placed = CWndClassRegistry::Create(CAEdit::ARABEDIT_CLASSNAME, &dialog);
  auto* editor = qobject_cast<CAEdit*>(placed);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsWindowInitialised()) << "placed by a dialog: initialised at once";
  EXPECT_FALSE(first.IsWindowInitialised());
  first.SetPopupMenuText(0, "Cut?");
  *editor = first;
  EXPECT_EQ(editor->PopupMenuTexts(), QStringList{QStringLiteral("Cut?")});
}

// Two editors as the user sees them; the pictures are kept for a look.
TEST_F(AEditWidget, ScreenshotArabicAndGreek)
{
  CAEdit::SetWindowsKeys(CAEdit::PID_ARABIC);
  CAEdit* arabic = Make(CAEdit::MODE_ARABIC, 24, ES_MULTILINE, 3);
  // Logical order: two words, a price, a Latin word in capitals, with an effect.
  const std::string arabicText = std::string("\x6B\x66\x7D\x20\x6A\x74\x6C\x20") + "12.50" + " \x13" + "KG";
  arabic->SetWindowTextA(arabicText.c_str());
  const QImage arabicShot = arabic->grab().toImage();

  CAEdit::SetWindowsKeys(CAEdit::PID_GREEK);
  CAEdit* greek = Make(CAEdit::MODE_GREEK, 24, ES_MULTILINE, 3);
  Type(greek, QString::fromUtf8("\u039A\u0391\u039B\u0397\u039C\u0395\u03A1\u0391 \u03B1\u03B2\u03B3"));
  greek->InsertFont('2');
  Type(greek, QString::fromUtf8(" 1,20"));
  const QImage greekShot = greek->grab().toImage();
  EXPECT_EQ(greek->GetTextLength(), 19u);

  // Beside the test program, to be looked at.
  const QString folder = QCoreApplication::applicationDirPath();
  EXPECT_TRUE(arabicShot.save(folder + QStringLiteral("/aedit-arabic.png")));
  EXPECT_TRUE(greekShot.save(folder + QStringLiteral("/aedit-greek.png")));
  // Text drawn: dark pixels in the right part of the Arabic editor's first line, the left of the Greek one.
  auto darkIn = [](const QImage& image, int x0, int x1, int y1) {
    int dark = 0;
    for (int y = 0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
  };
  const int cellW = arabic->CellSize().width(), cellH = arabic->CellSize().height();
  EXPECT_GT(darkIn(arabicShot, 12 * cellW, 24 * cellW, cellH), 20);
  EXPECT_EQ(darkIn(arabicShot, 0, 3 * cellW, cellH), 0);
  EXPECT_GT(darkIn(greekShot, cellW, 12 * cellW, cellH), 20);
}

} // namespace
