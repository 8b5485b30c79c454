/*
 * Exercises the tip window that shows a control's whole text when it doesn't fit. Build() sets up
 * a window with two labels and attaches the tip to that window, so it has to come before
 * ShowOnLabel(), which asks for the tip over the narrow upper label. The tests then check where
 * the tip lies, or send a key, a click or a mouse move. Such input must hide the tip and still
 * arrive where it would have gone without it, which the recording widgets confirm. A tip may show
 * only while some window of the program has the focus.
 */
#include "core/widgets/TitleTip.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <memory>
#include <vector>

namespace {

// A window or control that notes the keys and clicks it receives.
template <typename Base>
class Recording : public Base {
public:
  using Base::Base;
  std::vector<int> keys;
  // Positions are in the receiving widget's own coordinates, so a click handed on by the tip must
  // have been converted on the way.
  std::vector<std::pair<QEvent::Type, QPoint>> clicks;
  int moves = 0;

protected:
  // The base handlers are not called, so an event counts as handled and doesn't travel on to the
  // parent. A key seen by the window was therefore sent to it and didn't merely pass up from the
  // label.
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
  void mousePressEvent(QMouseEvent* e) override { clicks.push_back({e->type(), e->position().toPoint()}); }
  void mouseReleaseEvent(QMouseEvent* e) override { clicks.push_back({e->type(), e->position().toPoint()}); }
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

class TitleTip : public ::testing::Test {
protected:
  // A window at (x, 100) with a narrow label near its left edge and a second
  // label below it, where the tip appears.
  void Build(int windowX, int windowWidth, const QString& text)
  {
    m_window = std::make_unique<Recording<QWidget>>();
    m_window->setGeometry(windowX, 100, windowWidth, 200);
    // The window owns both labels and deletes them, so these pointers are valid only as long as
    // m_window is.
    m_label = new Recording<QLabel>(text, m_window.get());
    m_label->setGeometry(10, 10, 60, 20);
    m_below = new Recording<QLabel>(QStringLiteral("below"), m_window.get());
    // Begins right under the upper label, which ends at y = 30. The tip appears four pixels lower
    // and so lies over this label.
    m_below->setGeometry(0, 30, windowWidth, 100);
    m_window->show();
    m_window->activateWindow();
    // Activation takes effect some time after the call. The tip refuses to show while no window of
    // the program has the focus, so the tests wait for it.
    ASSERT_TRUE(tztest::ProcessEventsUntil([] { return QGuiApplication::focusWindow() != nullptr; }));
    m_tip = std::make_unique<CTitleTip>();
    ASSERT_TRUE(m_tip->Create(m_window.get()));
  }
  void TearDown() override
  {
    // The tip goes before the window it was created for. The last call delivers what is still
    // pending while the test is running, not during the next one.
    m_tip.reset();
    m_window.reset();
    QCoreApplication::processEvents();
  }
  // The point is in the label's coordinates, 2 is the offset of the text from the label's left
  // edge, and 0 sets no limit on the characters.
  void ShowOnLabel(int maxChars = 0) { m_tip->Show(m_label, QPoint(20, 15), 2, maxChars); }
  QRect ScreenArea() const { return m_window->screen()->geometry(); }
  // Takes a screen position and converts it for the receiver, so one point can be used for several
  // widgets. On a release, the set of pressed buttons no longer contains the released one, as in
  // real Qt input.
  static void Send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::NoButton)
  {
    QMouseEvent event(type, to->mapFromGlobal(global), global, button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
  }

  std::unique_ptr<Recording<QWidget>> m_window;
  Recording<QLabel>* m_label = nullptr;
  Recording<QLabel>* m_below = nullptr;
  std::unique_ptr<CTitleTip> m_tip;
};

const QString kLong = QStringLiteral("A rather long file name that cannot fit.bmp");

TEST_F(TitleTip, TextThatFitsShowsNoTip)
{
  Build(100, 400, QStringLiteral("ab"));
  ShowOnLabel();
  EXPECT_FALSE(m_tip->isVisible());
}

TEST_F(TitleTip, ShowsTheWholeTextJustBelowTheControl)
{
  Build(100, 400, kLong);
  // A point off the control shows nothing.
  m_tip->Show(m_label, QPoint(100, 15), 2, 0);
  EXPECT_FALSE(m_tip->isVisible());

  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  // The tip puts a space on each side of the text, and the expected width below is measured with
  // both of them.
  EXPECT_EQ(m_tip->GetText(), QLatin1Char(' ') + kLong + QLatin1Char(' '));
  const QPoint label = m_label->mapToGlobal(QPoint(0, 0));
  const CRect tip = m_tip->GetTipRect();
  // The left edge is the label's plus the offset 2 minus 1, and the top is the label's height of
  // 20 plus a gap of 4. The window itself starts 3 pixels further left and 1 higher than this
  // rectangle.
  EXPECT_EQ(tip.left, label.x() + 2 - 1);
  EXPECT_EQ(tip.top, label.y() + 20 + 4);
  EXPECT_EQ(tip.Width(), QFontMetrics(m_window->font()).horizontalAdvance(m_tip->GetText()) + 2);
  EXPECT_EQ(m_tip->geometry(), QRect(tip.left - 3, tip.top - 1, tip.Width() + 3, tip.Height()));
  // The hover area is the control and one pixel more to the right and below.
  EXPECT_EQ(m_tip->GetHoverRect(), CRect(label.x(), label.y(), label.x() + 61, label.y() + 21));
  EXPECT_FALSE(m_tip->grab().isNull()); // paints

  // Showing again while visible changes nothing.
  m_tip->Show(m_label, QPoint(20, 15), 5, 3);
  EXPECT_EQ(m_tip->GetTipRect(), tip);
}

TEST_F(TitleTip, MaximumCharactersLimitTheWidth)
{
  Build(100, 400, kLong);
  ShowOnLabel(10);
  ASSERT_TRUE(m_tip->isVisible());
  // The limit counts average characters, so the width is exactly ten of them whatever letters the
  // text has.
  EXPECT_EQ(m_tip->GetTipRect().Width(), 10 * QFontMetrics(m_window->font()).averageCharWidth());
}

TEST_F(TitleTip, NearTheRightEdgeTheTipMovesLeftButNotPastTheWindow)
{
  // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge itself.
  const int screenRight = QGuiApplication::primaryScreen()->geometry().right() + 1;
  const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(QLatin1Char(' ') + kLong + QLatin1Char(' '));
  // The tip overflows the margin by 6 pixels; there is room to its left.
  Build(screenRight - textWidth - 15, textWidth + 5, kLong);
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  CRect tip = m_tip->GetTipRect();
  // With S the screen's edge and T the text width, the tip would start at S - T - 4 and, being T +
  // 2 wide, end at S - 2. The limit is S - 8, so it moves left by 6 to S - T - 10, still right of
  // the window's edge at S - T - 15.
  EXPECT_EQ(tip.right, screenRight - 8);
  EXPECT_GE(tip.left, m_window->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_LT(tip.left, m_label->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(tip.Height(), QFontMetrics(m_window->font()).height()); // one line
}

TEST_F(TitleTip, TooLongForTheRoomItWrapsInsideTheScreen)
{
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QString text;
  for (int i = 0; i < 40; ++i)
    text += QStringLiteral("word%1 ").arg(i);
  // The window starts 300 pixels from the screen's edge, so the tip can get 292 at most once the
  // margin of 8 is taken off. Forty words need far more, so it takes the whole room and wraps.
  Build(screen.right() + 1 - 300, 290, text);
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  const CRect tip = m_tip->GetTipRect();
  EXPECT_EQ(tip.left, m_window->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(tip.right, screen.right() + 1 - 8);
  EXPECT_GT(tip.Height(), 2 * QFontMetrics(m_window->font()).height());
  EXPECT_LE(m_tip->geometry().right(), screen.right() - 8);
  EXPECT_LE(m_tip->geometry().bottom(), screen.bottom() - 8);
}

TEST_F(TitleTip, KeyHidesTheTipAndGoesToTheWindow)
{
  Build(100, 400, kLong);
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(m_label, &key);
  EXPECT_FALSE(m_tip->isVisible());
  // The key is waited for, since it may reach the window later than the call that hid the tip.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !m_window->keys.empty(); }));
  EXPECT_EQ(m_window->keys, std::vector<int>{Qt::Key_F5});
  EXPECT_TRUE(m_label->keys.empty());
}

TEST_F(TitleTip, ClickOnTheTipReachesTheControlBeneath)
{
  Build(100, 400, kLong);
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  // A point just inside the tip's window, and so over the lower label.
  const QPoint global = m_tip->mapToGlobal(QPoint(8, 3));
  Send(m_tip.get(), QEvent::MouseButtonPress, global, Qt::LeftButton);
  EXPECT_FALSE(m_tip->isVisible());
  // The press has already hidden the tip, but the release still goes to it and must be handed on
  // too, or the label beneath would be left with a press that never ends.
  Send(m_tip.get(), QEvent::MouseButtonRelease, global, Qt::LeftButton);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return m_below->clicks.size() == 2; }));
  // The same screen point in the lower label's coordinates, which is what both recorded clicks
  // must show.
  const QPoint local = m_below->mapFromGlobal(global);
  EXPECT_EQ(m_below->clicks[0], std::make_pair(QEvent::MouseButtonPress, local));
  EXPECT_EQ(m_below->clicks[1], std::make_pair(QEvent::MouseButtonRelease, local));
  EXPECT_TRUE(m_label->clicks.empty());
}

TEST_F(TitleTip, MouseMayMoveInsideTheHoverAreaOnly)
{
  Build(100, 400, kLong);
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  const CRect hover = m_tip->GetHoverRect();
  // The right and bottom of the hover area are exclusive, so this is the last pixel that still
  // belongs to it.
  Send(m_label, QEvent::MouseMove, QPoint(hover.right - 1, hover.bottom - 1));
  EXPECT_TRUE(m_tip->isVisible());
  // Onto the tip itself: outside the hover area, so it goes, and the move
  // is handed to the window beneath.
  const QPoint onTip = m_tip->mapToGlobal(QPoint(8, 3));
  // Without mouse tracking a widget gets moves only while a button is held, and this move has
  // none.
  m_below->setMouseTracking(true);
  Send(m_tip.get(), QEvent::MouseMove, onTip);
  EXPECT_FALSE(m_tip->isVisible());
  EXPECT_EQ(m_below->moves, 1);

  // Shown again, a move elsewhere in the window hides it too.
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());
  // The point is 150 down in the window, below both labels, so it is outside the hover area.
  Send(m_window.get(), QEvent::MouseMove, m_window->mapToGlobal(QPoint(300, 150)));
  EXPECT_FALSE(m_tip->isVisible());
}

TEST_F(TitleTip, GoesWhenTheProgramLosesTheFocus)
{
  Build(100, 400, kLong);
  // Another window of the program takes the focus; the tip still shows.
  auto other = std::make_unique<QWidget>();
  other->setGeometry(600, 400, 50, 50);
  other->show();
  other->activateWindow();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return QGuiApplication::focusWindow() == other->windowHandle(); }));
  ShowOnLabel();
  ASSERT_TRUE(m_tip->isVisible());

  // That window goes and no window of the program has the focus.
  other.reset();
  ASSERT_TRUE(tztest::ProcessEventsUntil([] { return QGuiApplication::focusWindow() == nullptr; }));
  m_window->update(); // any event at all
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !m_tip->isVisible(); }));
  // Without a focused window the tip is not just hidden; a new request to show it has no effect
  // either.
  ShowOnLabel();
  EXPECT_FALSE(m_tip->isVisible());
}

} // namespace
