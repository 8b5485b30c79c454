// The keyboard view: the page window that fills it, zoom, button creation,
// the hit test behind the tooltips and the tooltip of each button.
#include "core/app/AppCore.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyboardPrint.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "tests/keyboard/designer/KeyboardPanesFixture.h"

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QToolTip>

namespace keyboard_panes_test {

namespace {

QString QLang(int category, const char* key, UINT id) { return QString::fromStdString(GetLangString(category, key, id)); }

CKeyButton* ButtonAt(CKeyboardEditor* page, int index)
{
  return dynamic_cast<CKeyButton*>(page->GetDiagramEntityContainer()->GetAt(index));
}

} // namespace

using KeyboardViewTest = KeyboardPanes;

TEST_F(KeyboardViewTest, ThePageWindowFillsTheViewAndLeavesWithTheView)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  ASSERT_NE(Page(), nullptr);
  EXPECT_TRUE(Page()->HasWindow());
  EXPECT_EQ(Page()->parentWidget(), view);
  EXPECT_EQ(Page()->geometry(), view->rect());
  EXPECT_EQ(Page()->GetVirtualSize(), Page()->GetPhysicalKeyboardSize());

  // The page belongs to its keyboard: the view going must not take it along.
  QPointer<CKeyboardEditor> page = Page();
  delete view;
  ASSERT_FALSE(page.isNull());
  EXPECT_FALSE(page->HasWindow());
  EXPECT_EQ(page->parentWidget(), nullptr);
  EXPECT_EQ(keyboard->GetCurrentPage(), page.data());
}

TEST_F(KeyboardViewTest, WithoutAKeyboardTheCommandsDoNothing)
{
  EXPECT_FALSE(view->OnUpdateViewPrint());
  for (UINT id : {CKeyboardView::ID_VIEW_ZOOMIN, CKeyboardView::ID_VIEW_ZOOMOUT, CKeyboardView::ID_VIEW_CREATEBUTTON,
                  CKeyboardView::ID_EDIT_COPY, CKeyboardView::ID_EDIT_CUT, CKeyboardView::ID_EDIT_PASTE,
                  CKeyboardView::ID_EDIT_UNDO, CKeyboardView::ID_VIEW_PROPERTY})
    EXPECT_TRUE(view->OnCommand(id)) << id;
  int index = 5;
  EXPECT_EQ(view->HitTest(QPoint(10, 10), index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_FALSE(view->grab().isNull());

  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  EXPECT_TRUE(view->OnUpdateViewPrint());
}

TEST_F(KeyboardViewTest, ZoomStepsByTenZoomFactorsAndShiftReturnsToTheDefault)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  Page()->SetZoomFactor(0.01);
  Page()->SetZoom(1.0);
  view->OnCommand(CKeyboardView::ID_VIEW_ZOOMOUT);
  EXPECT_NEAR(Page()->GetZoom(), 0.9, 1e-9);
  view->OnCommand(CKeyboardView::ID_VIEW_ZOOMIN);
  view->OnCommand(CKeyboardView::ID_VIEW_ZOOMIN);
  EXPECT_NEAR(Page()->GetZoom(), 1.1, 1e-9);

  view->shift = true;
  view->OnCommand(CKeyboardView::ID_VIEW_ZOOMIN);
  EXPECT_NEAR(Page()->GetZoom(), doc.GetDefaultZoom(), 1e-6);
  Page()->SetZoom(2.0);
  view->OnCommand(CKeyboardView::ID_VIEW_ZOOMOUT);
  EXPECT_NEAR(Page()->GetZoom(), doc.GetDefaultZoom(), 1e-6);
}

TEST_F(KeyboardViewTest, CreateButtonPlacesOneKeyCellOnStaticKeyboardsOnly)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  view->OnCommand(CKeyboardView::ID_VIEW_CREATEBUTTON);
  EXPECT_TRUE(prompt.Calls().empty());
  ASSERT_TRUE(Page()->IsDrawing());
  const CDiagramEntity* drawing = Page()->GetDrawingObject();
  ASSERT_NE(dynamic_cast<const CKeyButton*>(drawing), nullptr);
  EXPECT_EQ(drawing->GetMinimumSize(), Page()->GetPhysicalButtonSize());
  EXPECT_EQ(drawing->GetMaximumSize(), Page()->GetPhysicalButtonSize());
}

TEST_F(KeyboardViewTest, CreateButtonOnADynamicKeyboardIsRefused)
{
  Add(KEYBOARD_TYPE_DYNAMIC, 1, "Dynamic");
  const int before = Page()->GetObjectCount();
  view->OnCommand(CKeyboardView::ID_VIEW_CREATEBUTTON);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(33, "noButtonDynamic", 4112));
  EXPECT_FALSE(Page()->IsDrawing());
  EXPECT_EQ(Page()->GetObjectCount(), before);
}

TEST_F(KeyboardViewTest, TheTooltipNamesKeyAssignmentAndValue)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  ASSERT_GT(Page()->GetObjectCount(), 1);
  CKeyButton* button = ButtonAt(Page(), 1);
  ASSERT_NE(button, nullptr);
  const int key = CKeyboardTypes::GetActualKeyIndex(keyboard, *button, 0);
  ASSERT_NE(key, -1);
  const QString head = QLang(33, "button", 4148) + QStringLiteral(" = ") + QString::number(key) + QStringLiteral("\n") +
                       QLang(33, "assignment", 4247) + QStringLiteral(" = ");
  const QString value = QStringLiteral("\n") + QLang(33, "value", 4143) + QStringLiteral(" = ");

  struct Case {
    BYTE assignment;
    LONGLONG value;
    QString tail; // after the value caption; null for no value line
  };
  const Case cases[] = {
    {50, 55, QStringLiteral("'7'")},
    {50, 48, QStringLiteral("'0'")},
    {50, 65, QStringLiteral("65")},
    {50, 47, QStringLiteral("47")},
    {1, 1234, QStringLiteral("1234")},
    // The top byte is no part of the value.
    {1, LONGLONG(0x7F00000000000005), QStringLiteral("5")},
    {0, 77, QString()},
  };
  const QPoint at = InView(button->GetRect());
  for (const Case& c : cases) {
    button->SetAssignType(c.assignment);
    button->SetValue(c.value);
    QRect tool;
    ASSERT_EQ(view->OnToolHitTest(at, &tool), 1) << c.value;
    EXPECT_TRUE(tool.contains(at));
    const QString expected = head + QString::fromStdString(CKeyboardTypes::GetAssignmentStr(c.assignment)) +
                             (c.tail.isNull() ? QString() : value + c.tail);
    EXPECT_EQ(view->OnToolTipNeedText(at), expected) << int(c.assignment) << " " << c.value;
  }
  // Two lines only without an assignment.
  EXPECT_EQ(view->OnToolTipNeedText(at).count(QLatin1Char('\n')), 1);
  // Nothing for a cursor outside the view.
  EXPECT_TRUE(view->OnToolTipNeedText(QPoint(-1, at.y())).isEmpty());
}

TEST_F(KeyboardViewTest, EachButtonIsATooltipOfItsOwn)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  CKeyButton* first = ButtonAt(Page(), 0);
  CKeyButton* second = ButtonAt(Page(), 2);
  ASSERT_TRUE(first && second);
  first->SetAssignType(50);
  first->SetValue('3');
  second->SetAssignType(1);
  second->SetValue(42);

  // The help event reaches the page window under the mouse and passes on
  // to the view, as the tooltip machinery delivers it.
  auto hover = [&](const CKeyButton* button) {
    const QPoint at = InView(button->GetRect());
    QHelpEvent help(QEvent::ToolTip, Page()->mapFrom(view, at), Page()->mapToGlobal(Page()->mapFrom(view, at)));
    QCoreApplication::sendEvent(Page(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  const QString one = hover(first);
  EXPECT_TRUE(one.endsWith(QStringLiteral("'3'"))) << one.toStdString();
  EXPECT_EQ(view->GetToolTipButton(), 0);
  const QString two = hover(second);
  EXPECT_TRUE(two.endsWith(QStringLiteral("42"))) << two.toStdString();
  EXPECT_EQ(view->GetToolTipButton(), 2);
  QToolTip::hideText();
}

TEST_F(KeyboardViewTest, NoTooltipOutsideTheButtonAreaOrWhileTheMouseIsBusy)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  CKeyButton* button = ButtonAt(Page(), 0);
  ASSERT_NE(button, nullptr);
  const QPoint at = InView(button->GetRect());
  int index = -1;
  EXPECT_EQ(view->HitTest(at, index), button);
  EXPECT_EQ(index, 0);

  // Dragging: no button, and the document takes the page's modified flag.
  doc.SetModifiedFlag(TRUE);
  Page()->SetModified(FALSE);
  Page()->SetInteractMode(INTERACT_MOVE);
  EXPECT_EQ(view->HitTest(at, index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(doc.IsModified());
  Page()->SetInteractMode(INTERACT_NONE);

  // Partly outside the area where keys may lie.
  const CRect area = Page()->GetButtonArea();
  const CRect r = button->GetRect();
  button->SetRect(area.left - r.Width() / 2.0, r.top, area.left + r.Width() / 2.0, r.bottom);
  const QPoint inside = InView(CRect(area.left, r.top, area.left + r.Width() / 2, r.bottom));
  EXPECT_EQ(view->HitTest(inside, index), nullptr);
  EXPECT_EQ(view->OnToolHitTest(inside, nullptr), -1);
}

TEST_F(KeyboardViewTest, LeavingTheTabHidesTheButtonDialogs)
{
  EXPECT_EQ(view->OnTabChanged(0), 0);
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  EXPECT_EQ(view->OnTabChanged(1), 0);
  EXPECT_EQ(view->OnTabChanged(0), 1);
}

} // namespace keyboard_panes_test

namespace keyboard_panes_test {

// A page with groups, texts and pictures as the view shows it; the picture
// is kept beside the test program for the record.
TEST_F(KeyboardViewTest, APageWithGroupsAndPicturesDraws)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  CKeyboardEditor* page = Page();
  auto* container = page->GetPageContainer();
  ASSERT_GE(container->GetSize(), 24);

  // Key cells are laid out row by row from the button area's corner; group
  // the first two of the first row, and a 2 x 2 block further down.
  auto cellAt = [&](int column, int row) -> CKeyButton* {
    const QSize cell = page->GetPhysicalButtonSize();
    const CRect area = page->GetButtonArea();
    for (int n = 0; n < container->GetSize(); ++n) {
      auto* button = dynamic_cast<CKeyButton*>(container->GetAt(n));
      const CRect r = button ? button->GetRect() : CRect();
      if (button && r.left == area.left + column * cell.width() && r.top == area.top + row * cell.height())
        return button;
    }
    return nullptr;
  };
  auto group = [&](std::initializer_list<std::pair<int, int>> cells) {
    container->UnselectAll();
    for (const auto& [column, row] : cells)
      if (CKeyButton* button = cellAt(column, row))
        button->Select(TRUE);
    container->Group();
    container->UnselectAll();
  };
  group({{0, 0}, {1, 0}});
  group({{2, 2}, {3, 2}, {2, 3}, {3, 3}});

  auto label = [](CKeyButton* button, const QString& text, COLORREF colour) {
    button->SetColour(colour);
    auto caption = std::make_unique<CKeyText>();
    const std::u16string units = text.toStdU16String();
    caption->CalcTextFieldRect(reinterpret_cast<const WCHAR*>(units.c_str()), button->GetSize());
    button->GetItemContainer()->Add(std::move(caption));
  };
  auto picture = [](CKeyButton* button, QColor colour) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawEllipse(2, 2, 20, 20);
    painter.end();
    auto item = std::make_unique<CKeyImage>();
    item->SetImage(image);
    item->SetRect(2, 2, 14, 14);
    button->GetItemContainer()->Add(std::move(item));
  };
  int number = 1;
  for (int n = 0; n < container->GetSize(); ++n) {
    auto* button = dynamic_cast<CKeyButton*>(container->GetAt(n));
    if (!button || (button->GetGroup() != 0 && !button->IsGroupLeader()))
      continue;
    if (button->IsGroupLeader()) {
      label(button, button->GetGroupMembers().size() == 2 ? QStringLiteral("Apples") : QStringLiteral("Melon"),
            button->GetGroupMembers().size() == 2 ? 0x80FF80 : 0x80C0FF);
      picture(button, button->GetGroupMembers().size() == 2 ? Qt::red : Qt::green);
    } else {
      label(button, QStringLiteral("PLU %1").arg(number++), 0xFFFFE0);
      if (number % 3 == 0)
        picture(button, Qt::yellow);
    }
  }
  page->SetZoom(1.5);
  view->InitNewView();
  QCoreApplication::processEvents();

  QWidget* frame = view->parentWidget();
  const QImage shot = frame->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The page is drawn: more than the paper's one colour shows in the view.
  const QImage pane = view->grab().toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < pane.height(); y += 4)
    for (int x = 0; x < pane.width(); x += 4)
      colours.insert(pane.pixel(x, y));
  EXPECT_GT(colours.size(), 4);
  EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/keyboard-page.png")));
}

} // namespace keyboard_panes_test

namespace keyboard_panes_test {

TEST_F(KeyboardViewTest, PrintingGoesToOneHiddenPrinterAndNeedsAKeyboard)
{
  EXPECT_FALSE(view->OnKeyboardPrint());
  EXPECT_FALSE(view->OnKeyboardPrintPreview());
  CKeyboardPrint* printer = view->GetKeyboardPrint();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(view->GetKeyboardPrint(), printer);
  EXPECT_EQ(printer->parentWidget(), view);
  EXPECT_FALSE(printer->isVisible());
  // The printer is no page: the view's page window handling leaves it be.
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  EXPECT_EQ(Page()->geometry(), view->rect());
}

} // namespace keyboard_panes_test
