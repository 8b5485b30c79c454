// The remote tab's keyboards on the main window against the simulated scale:
// presses from the on-screen keys, the Service key, the keyboard entry box
// and display touches reach the scale as their exact bytes; legends follow
// the scale's layouts and the keyboard mode; a screenshot of the keyboard.
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/remote/KeyboardFonts.h"
#include "servicetool/remote/OnScreenKeyboards.h"
#include "servicetool/remote/RemoteKeyPress.h"
#include "servicetool/remote/RemoteKeyboards.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <tuple>

namespace {

// The number is filled up to three digits, so key 6 goes out as 006. The zero byte before it
// belongs to the command.
QByteArray rkbPress(int keyNumber)
{
  return ":KEYPRESS:\0"_bytes + QByteArray::number(keyNumber).rightJustified(3, '0');
}

// Sent right after a press that is held until an explicit release. A press without it is released
// by the scale itself, which is how script presses and PC keys are sent.
const QByteArray rkbNoRelease = ":NOKEYRELEASE:\0"_bytes;
const QByteArray rkbRelease = ":KEYRELEASE:\0"_bytes;

// Hears every press sent; may press again from inside, as a script would.
struct RkbObserver : KeyPressObserver
{
  void keySent(int keyNumber, KeySource source) override
  {
    // The press is stored before the callback runs, because callbacks read sent.last() for the
    // current press and use sent.size() to choose the next one.
    sent.append({keyNumber, source});
    if (onSent)
      onSent();
  }
  QList<std::pair<int, KeySource>> sent;
  std::function<void()> onSent;
};

// Starts the main window with the keyboards installed and gives the tests short ways to their
// keys, frames and modes. The keyboards pointer belongs to the window, so it is valid only as long
// as that window lives.
class RemoteKeyboardsTest : public ServiceWindowFixture
{
protected:
  void StartKeyboards(QStringList arguments = {})
  {
    // The keyboards are installed from the callback, which runs while the window is still
    // starting, so the rest of start-up already finds them in place.
    Start(std::move(arguments), StartupHooks(), [](frmMain& w) { RemoteKeyboards::install(w); });
    keyboards = RemoteKeyboards::of(*window);
    ASSERT_NE(keyboards, nullptr);
    // Widgets on a tab that is not current do not count as visible in Qt, and some tests insist on
    // visible keys.
    child<QTabWidget>(window.get(), "SSTab1")->setCurrentIndex(frmMain::REMOTE_TAB);
  }

  // Returns nullptr when there is no button of that name, which the legend test uses to show that
  // a key is absent.
  QPushButton* key(const QString& name) { return window->findChild<QPushButton*>(name); }

  // Exactly one of the two frames is shown. The choice also decides what the Service key sends, so
  // tests set it before they press.
  void ShowLkKeyboard(bool lk)
  {
    child<QGroupBox>(window.get(), "fraLKStyleKeyboard")->setVisible(lk);
    child<QGroupBox>(window.get(), "fraQStyleKeyboard")->setVisible(!lk);
  }

  // Mode 0 picks the manager legends, any other value the sales legends. A click on the option
  // already chosen still counts as a click, so calling this again applies layouts changed in the
  // meantime.
  void ApplyMode(int mode)
  {
    child<QRadioButton>(window.get(), mode == 0 ? "optKeyboardMode_0" : "optKeyboardMode_1")->click();
  }

  RemoteKeyPress& press() { return keyboards->keyPress(); }

  RemoteKeyboards* keyboards = nullptr;
};

TEST_F(RemoteKeyboardsTest, MouseOnOnScreenKeysPressesAndReleases)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  link().touchscreenKeyboard = true;
  // The mode is applied after the touchscreen flag is set, because that is the moment when the
  // fixed keyboard appears; its keys are among the cases below.
  ApplyMode(0);
  struct Case
  {
    const char* button;
    bool lk;
    int keyNumber;
  };
  // The keyboards number their keys differently: a main key sends its index plus 1, an LK key its
  // index as it stands, and the fixed keys have numbers of their own, 85 for index 0 and 94 for
  // index 6. Button 127 sends 128 or 254 depending on the frame shown.
  const Case cases[] = {
      {"btnKeyboard_0", false, 1},     {"btnKeyboard_60", false, 61},   {"btnKeyboard_64", false, 65},
      {"btnFixedKeyboard_6", false, 94}, {"btnFixedKeyboard_0", false, 85}, {"btnFixedKeyboard_19", false, 120},
      {"btnLKKey_43", true, 43},       {"btnLKKey_80", true, 80},       {"btnKeyboard_127", false, 128},
      {"btnKeyboard_127", true, 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ShowLkKeyboard(c.lk);
    QPushButton* button = key(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // Emptied for each case, so that what is compared below comes from this press and release
    // alone.
    scale.ClearReceivedCommands();
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    // The mouse press accounts for the first two commands and letting go for the third.
    EXPECT_TRUE(Received({rkbPress(c.keyNumber), rkbNoRelease, rkbRelease}));
  }
  // Any mouse button presses a key.
  scale.ClearReceivedCommands();
  ShowLkKeyboard(false);
  QTest::mousePress(key(QStringLiteral("btnKeyboard_5")), Qt::RightButton);
  QTest::mouseRelease(key(QStringLiteral("btnKeyboard_5")), Qt::RightButton);
  EXPECT_TRUE(Received({rkbPress(6), rkbNoRelease, rkbRelease}));
  EXPECT_TRUE(prompt.messages.empty());
  // The depth counts presses under way, so it must be back at 0 once all of them have returned.
  EXPECT_EQ(press().keyPressDepth(), 0);
}

TEST_F(RemoteKeyboardsTest, ServiceKeyFormsFollowSwitchAndKeyboard)
{
  struct Case
  {
    QStringList arguments;
    bool lk;
    int keyNumber;
  };
  // Without the argument the number follows the visible keyboard, 128 or 254. With it, the Service
  // key sends 255 on either one.
  const Case cases[] = {
      {{}, false, 128},
      {{}, true, 254},
      {{QStringLiteral("-zwdrtttau")}, false, 255},
      {{QStringLiteral("-zwdrtttau")}, true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyNumber);
    // The previous case's window has to go first, since the arguments take effect when a new one
    // starts.
    window.reset();
    StartKeyboards(c.arguments);
    ASSERT_TRUE(ConnectAndClear());
    ShowLkKeyboard(c.lk);
    // Ctrl in the entry box: the scale releases it itself; the marker covers the Service key.
    QWidget* marked = nullptr;
    QObject::connect(&press(), &RemoteKeyPress::pressMarked, [&](QWidget* marker, int) { marked = marker; });
    QTest::keyClick(child<QLineEdit>(window.get(), "txtKeyboardEntryBox"), Qt::Key_Control);
    EXPECT_TRUE(Received({rkbPress(c.keyNumber)}));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->objectName(), QStringLiteral("btnOverlay"));
    QPushButton* service = key(QStringLiteral("btnKeyboard_127"));
    // The key and its marker have different parents, so the key's corner is translated into the
    // marker's parent before the two are compared.
    EXPECT_EQ(marked->geometry(), QRect(service->mapTo(marked->parentWidget(), QPoint()), service->size()));
    // The marker shows only while the press is running and is hidden again by the time the key
    // click returns.
    EXPECT_FALSE(marked->isVisible());
  }
}

TEST_F(RemoteKeyboardsTest, PcKeysPressTheirScaleKeysByLayout)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  QLineEdit* box = child<QLineEdit>(window.get(), "txtKeyboardEntryBox");
  struct Case
  {
    int managerLayout;
    // Type 80 uses the LK keyboard's layouts, so manager layout 0 is looked up as 15. Manager
    // layout 4 then becomes 19, which has no keys, just like a plain 19 with type 1.
    int cpuType;
    Qt::Key qtKey;
    int keyNumber; // 0: nothing sent
  };
  // The shipped layout: letters from the top row in layout 0, the second in 5, the LK keyboard from 15.
  const Case cases[] = {
      {0, 1, Qt::Key_Q, 1},      {0, 1, Qt::Key_A, 14},       {0, 1, Qt::Key_7, 11},  {0, 1, Qt::Key_Return, 52},
      {0, 1, Qt::Key_Backspace, 23}, {0, 1, Qt::Key_Space, 61}, {0, 1, Qt::Key_Insert, 47}, {0, 1, Qt::Key_F12, 0},
      {5, 1, Qt::Key_Q, 14},     {5, 1, Qt::Key_Return, 65},  {0, 80, Qt::Key_5, 57}, {0, 80, Qt::Key_Return, 84},
      {19, 1, Qt::Key_Q, 0},     {4, 80, Qt::Key_5, 0},       {35, 1, Qt::Key_Control, 128},
  };
  // Layout 5 moves the letters down a row of 13 keys: Q goes from 1 to 14 and Return from 52 to
  // 65. The Service key is not looked up in the layout, so Control still sends 128 with layout 35.
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("layout %1 cpu %2 key %3").arg(c.managerLayout).arg(c.cpuType).arg(c.qtKey).toStdString());
    link().managerLayout = c.managerLayout;
    link().scaleCpuType = c.cpuType;
    scale.ClearReceivedCommands();
    QTest::keyClick(box, c.qtKey);
    // A PC key sends the press alone. A key the layout does not know, such as F12, sends nothing
    // and, as checked after the loop, says nothing.
    EXPECT_TRUE(Received(c.keyNumber ? QList<QByteArray>{rkbPress(c.keyNumber)} : QList<QByteArray>{}));
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(RemoteKeyboardsTest, WithoutConnectionNothingIsSent)
{
  StartKeyboards();
  QTest::mousePress(key(QStringLiteral("btnKeyboard_3")), Qt::LeftButton);
  QTest::mouseRelease(key(QStringLiteral("btnKeyboard_3")), Qt::LeftButton);
  press().pressTouchCell(1, 1);
  press().sendKeyAuto(4, true);
  // One not-connected message per press; the release says nothing.
  EXPECT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(press().keyPressDepth(), 0);
  // Gives a command sent by mistake time to arrive, since an empty list checked at once would
  // prove little.
  FrmSumm::delay(0.05);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(RemoteKeyboardsTest, FailedSendEndsThePressAndTheConnection)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  RkbObserver observer;
  press().addObserver(&observer);
  // The socket is gone while the flag still says connected.
  window->connection().TriggerDisconnect();
  // Set back by hand, so that the press passes the check for a connection and fails in the send
  // itself, which is the path under test.
  link().scaleConnected = true;
  std::vector<std::pair<int, QString>> errors;
  // Collects the errors instead of showing them, so their number and order can be checked.
  window->hooks().standardErrorHandler = [&](int number, const QString& description) {
    errors.emplace_back(number, description);
  };
  press().sendKeyAuto(4, true);
  // The failed press takes the connected flag down, so the next press would be answered as not
  // connected.
  EXPECT_FALSE(link().scaleConnected);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first, ServiceToolError::kBadSocketState);
  EXPECT_TRUE(observer.sent.isEmpty()); // neither recorded nor marked
  EXPECT_EQ(press().keyPressDepth(), 0);
  // A release with the flag set reports its failure but leaves the flag alone.
  link().scaleConnected = true;
  press().sendRelease();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(link().scaleConnected);
  // The observer is a local object known to the key press by pointer, so it has to be taken off
  // before it goes out of scope.
  press().removeObserver(&observer);
}

TEST_F(RemoteKeyboardsTest, StartUpClearsTheScaleLayouts)
{
  // The callback leaves values behind that are not the defaults. They must be gone after Start,
  // which shows that start-up clears them after the keyboards are installed.
  Start({}, StartupHooks(), [](frmMain& w) {
    RemoteKeyboards::install(w);
    w.connectionState().managerLayout = 7;
    w.connectionState().salesLayout = 3;
    w.connectionState().touchscreenKeyboard = true;
  });
  EXPECT_EQ(link().managerLayout, 0);
  EXPECT_EQ(link().salesLayout, 0);
  EXPECT_FALSE(link().touchscreenKeyboard);
  EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("btnKeyboard_0"))->text(), QStringLiteral("Q"));
  // Installing again changes nothing.
  EXPECT_EQ(&RemoteKeyboards::install(*window), RemoteKeyboards::of(*window));
}

TEST_F(RemoteKeyboardsTest, DisplayTouchesPressTheirCells)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  // Most touch keys are two cells high, so row 1, column 1 sends the same 105 that belongs to the
  // key beginning in row 0. Column 7 has one key per row, from 73 at the top to 80 at the bottom.
  press().pressTouchCell(1, 1);
  // pressTouchCell is only the pressing half, so no release is expected here.
  EXPECT_TRUE(Received({rkbPress(105), rkbNoRelease}));
  scale.ClearReceivedCommands();
  press().pressTouchCell(7, 7);
  EXPECT_TRUE(Received({rkbPress(80), rkbNoRelease}));
  // Outside the grid (the small panel is wider than 8 columns): ignored.
  scale.ClearReceivedCommands();
  press().pressTouchCell(0, 8);
  press().pressTouchCell(8, 0);
  press().pressTouchCell(-1, 3);
  EXPECT_TRUE(Received({}));
}

TEST_F(RemoteKeyboardsTest, ScriptPressesAreMarkedOverTheirKeys)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  link().touchscreenKeyboard = true;
  ApplyMode(1);
  // Each mark with where its target was at that moment.
  QList<std::tuple<QString, QRect, QRect>> marks;
  // The loop sets these two before each press and the slot reads them when the marker is placed,
  // so the expected place is worked out at the same moment as the real one.
  QWidget* target = nullptr;
  QRect areaInTarget;
  QObject::connect(&press(), &RemoteKeyPress::pressMarked, [&](QWidget* marker, int) {
    EXPECT_TRUE(marker->isHidden()); // shown right after
    // A key's marker covers the whole key.
    const QRect area = areaInTarget.isNull() && target ? target->rect() : areaInTarget;
    // An empty area stands for the whole target. The result is in the coordinates of the marker's
    // parent, the same ones geometry() uses.
    const QRect expected = target ? QRect(target->mapTo(marker->parentWidget(), area.topLeft()), area.size()) : QRect();
    marks.append({marker->objectName(), marker->geometry(), expected});
  });
  QWidget* picture = child<QWidget>(window.get(), "Q2DisplayPicture");
  QWidget* touchMarker = child<QWidget>(window.get(), "btnTouchOverlay");
  QWidget* fixedMarker = child<QWidget>(window.get(), "btnFixedOverlay");
  QWidget* mainMarker = child<QWidget>(window.get(), "btnOverlay");
  QWidget* lkMarker = child<QWidget>(window.get(), "btnLKOverlay");
  struct Case
  {
    int code;
    bool lk;
    QWidget* marker; // nullptr: no marker
    QWidget* target;
    QRect areaInTarget;
  };
  // The cells are counted from inside the picture's frame, not from the widget's corner.
  const QPoint pictureOrigin = picture->contentsRect().topLeft();
  QPushButton* fixed6 = key(QStringLiteral("btnFixedKeyboard_6"));
  QPushButton* main22 = key(QStringLiteral("btnKeyboard_22"));
  QPushButton* lk43 = key(QStringLiteral("btnLKKey_43"));
  const Case cases[] = {
      // A display touch key: row 0, column 1, two rows high.
      {104, false, touchMarker, picture, QRect(pictureOrigin + QPoint(41, 0), QSize(40, 32))},
      // Column 7 is narrower, one row high.
      {72, false, touchMarker, picture, QRect(pictureOrigin + QPoint(284, 0), QSize(38, 16))},
      {93, false, fixedMarker, fixed6, {}},
      {22, false, mainMarker, main22, {}},
      {42, true, lkMarker, lk43, {}},
      // Keys without a button or cell: sent, not marked.
      {61, false, nullptr, nullptr, {}},
      {6, true, nullptr, nullptr, {}},
      {200, false, nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ShowLkKeyboard(c.lk);
    // Lets the layout settle after the frames were switched, so the keys are where the markers
    // will be put.
    QApplication::processEvents();
    marks.clear();
    target = c.target;
    areaInTarget = c.areaInTarget;
    scale.ClearReceivedCommands();
    press().sendKeyAuto(c.code, true);
    // Codes count from 0 and key numbers from 1. Code 93 is therefore key 94, fixed button 6, and
    // code 42 is key 43, LK button 43.
    EXPECT_TRUE(Received({rkbPress(c.code + 1)}));
    if (!c.marker) {
      EXPECT_TRUE(marks.isEmpty());
      continue;
    }
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(std::get<0>(marks[0]), c.marker->objectName());
    EXPECT_EQ(std::get<1>(marks[0]), std::get<2>(marks[0]));
    EXPECT_TRUE(c.marker->isHidden());
  }
}

// Presses may start inside one another without limit on sending, but only nine levels get a
// marker.
TEST_F(RemoteKeyboardsTest, NestedPressesAreAllSentTheTenthUnmarked)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  RkbObserver observer;
  press().addObserver(&observer);
  QList<int> depthsMarked;
  QObject::connect(&press(), &RemoteKeyPress::pressMarked,
                   [&](QWidget*, int) { depthsMarked.append(press().keyPressDepth()); });
  // Each press starts the next from inside, as a script step during a wait would.
  observer.onSent = [&] {
    // The new press is already in the list, so its size is the next code: after code 0 the size is
    // 1, and code 1 sends key 2. The chain stops once ten presses are recorded.
    if (observer.sent.size() < 10)
      press().sendKeyAuto(int(observer.sent.size()), true);
  };
  press().sendKeyAuto(0, true);
  QList<QByteArray> expected;
  for (int n = 1; n <= 10; ++n)
    expected << rkbPress(n);
  EXPECT_TRUE(Received(expected));
  // Observers are told before the marker is placed, so the innermost press finishes first. Depth
  // 10 gets no mark, then the marks come from 9 back down to 1.
  EXPECT_EQ(depthsMarked, QList<int>({9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(press().keyPressDepth(), 0);
  press().removeObserver(&observer);
}

TEST_F(RemoteKeyboardsTest, ObserversHearEveryPressWithItsRecordedLine)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  RkbObserver observer;
  QStringList lines;
  // The line is asked for while the press is being reported, so it reflects the layout in force at
  // that moment. An empty result is written as (none) to keep one entry per press.
  observer.onSent = [&] {
    const std::optional<QString> line = press().recordKeyLine(observer.sent.last().first);
    lines << line.value_or(QStringLiteral("(none)"));
  };
  press().addObserver(&observer);
  QTest::mousePress(key(QStringLiteral("btnKeyboard_22")), Qt::LeftButton);
  // Letting go adds no entry, since observers hear presses only.
  QTest::mouseRelease(key(QStringLiteral("btnKeyboard_22")), Qt::LeftButton);
  QTest::keyClick(child<QLineEdit>(window.get(), "txtKeyboardEntryBox"), Qt::Key_W);
  press().pressTouchCell(0, 7);
  QTest::mousePress(key(QStringLiteral("btnKeyboard_127")), Qt::LeftButton);
  link().managerLayout = 19; // past the table: sent, but no line
  press().sendKeyAuto(4, false);
  press().removeObserver(&observer);
  // Sent after the observer was removed, so it must not appear as a sixth entry below.
  press().sendKeyAuto(4, false);

  const QList<std::pair<int, KeySource>> expected = {{23, KeySource::MainKeyboard}, {2, KeySource::PcKeyboard},
                                                     {73, KeySource::DisplayTouch}, {128, KeySource::ServiceKey},
                                                     {5, KeySource::Script}};
  EXPECT_EQ(observer.sent, expected);
  // A line holds the number with at least two digits and, if the key has a legend, two tabs and
  // the legend as a comment. Keys 73 and 128 have no legend yet still get a line; only the layout
  // past the table gives none.
  EXPECT_EQ(lines, QStringList({QStringLiteral("key = 23\t\t; Clr\r\n"), QStringLiteral("key = 02\t\t; W\r\n"),
                                QStringLiteral("key = 73\r\n"), QStringLiteral("key = 128\r\n"),
                                QStringLiteral("(none)")}));
}

TEST_F(RemoteKeyboardsTest, LegendsFollowModeAndLayouts)
{
  StartKeyboards();
  auto caption = [this](int button) { return key(QStringLiteral("btnKeyboard_%1").arg(button))->text(); };
  // Goes through 65 names, but there is no button 61, so 64 is the highest possible count.
  // isHidden() asks about the key itself and is not affected by a hidden frame or tab.
  auto visibleKeys = [this] {
    int count = 0;
    for (int i = 0; i <= 64; ++i)
      if (QPushButton* b = key(QStringLiteral("btnKeyboard_%1").arg(i)); b && !b->isHidden())
        ++count;
    return count;
  };
  QPushButton* service = key(QStringLiteral("btnKeyboard_127"));
  const QString serviceCaption = service->text();
  EXPECT_FALSE(serviceCaption.isEmpty());

  // At start: manager layout 0 in the Latin face, all 64 keys shown.
  EXPECT_TRUE(child<QRadioButton>(window.get(), "optKeyboardMode_0")->isChecked());
  EXPECT_EQ(caption(0), QStringLiteral("Q"));
  EXPECT_EQ(caption(60), QStringLiteral("<  >"));
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_61")), nullptr);
  EXPECT_EQ(visibleKeys(), 64);
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_10"))->font().pointSize(), 13);
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_44"))->font().pointSize(), 16);
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_0"))->font().family(),
            KeyboardFonts::legendFont(LegendFace::Arial, 15).family());
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_4"))->toolTip(), QStringLiteral(" 5 "));
  EXPECT_EQ(key(QStringLiteral("btnLKKey_1"))->text(), QStringLiteral("PLU"));
  EXPECT_EQ(key(QStringLiteral("btnLKKey_1"))->toolTip(), QStringLiteral("Products"));

  // Sales, then a manager layout with the top row covered and Greek letters.
  ApplyMode(1);
  EXPECT_EQ(caption(0), QStringLiteral("Ham"));
  EXPECT_EQ(key(QStringLiteral("btnLKKey_1"))->text(), QStringLiteral("Ham"));
  // Changing the layouts alone does not touch the keys; the new legends and the covered row appear
  // when a mode is applied.
  link().managerLayout = 12;
  link().salesLayout = 7;
  ApplyMode(1);
  // Of the 64 keys the 13 of the top row are gone. The letters start one row lower, so Q is
  // expected on button 13 and no longer on button 0.
  EXPECT_EQ(visibleKeys(), 51);
  EXPECT_EQ(caption(13), QStringLiteral("Apple"));
  ApplyMode(0);
  EXPECT_EQ(visibleKeys(), 51);
  EXPECT_EQ(caption(13), QStringLiteral("Q"));
  // The face is chosen for each key and kept as a property on the button; the neighbours 14 and 15
  // differ within the same layout.
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_15"))->property("legendFace").toInt(), int(LegendFace::Symbol));
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_14"))->property("legendFace").toInt(), int(LegendFace::Arial));
  // Back to layouts that show every key.
  link().managerLayout = 0;
  ApplyMode(0);
  EXPECT_EQ(visibleKeys(), 64);

  // Layouts past the tables, as a scale may report ("Z" is 35): empty legends.
  link().managerLayout = 35;
  link().salesLayout = 9; // the main keyboard has no tenth sales column of its own
  ApplyMode(0);
  EXPECT_TRUE(caption(0).isEmpty());
  EXPECT_TRUE(key(QStringLiteral("btnLKKey_1"))->text().isEmpty());
  // Only the caption depends on the layout here; the tooltip stays even when the caption is empty.
  EXPECT_EQ(key(QStringLiteral("btnLKKey_1"))->toolTip(), QStringLiteral("Products"));
  ApplyMode(1);
  EXPECT_TRUE(key(QStringLiteral("btnLKKey_1"))->text().isEmpty());
  EXPECT_EQ(service->text(), serviceCaption);

  // The hook the tab change calls takes the mode from the Sales option.
  link().managerLayout = 0;
  link().salesLayout = 0;
  ASSERT_TRUE(window->hooks().applyKeyboardMode);
  // The Sales option is still checked from the last ApplyMode(1), so the hook must bring the sales
  // legend, now from layout 0.
  window->hooks().applyKeyboardMode();
  EXPECT_EQ(caption(0), QStringLiteral("Ham"));
  EXPECT_EQ(service->text(), serviceCaption);
}

TEST_F(RemoteKeyboardsTest, TouchscreenScaleShowsTheFixedKeyboard)
{
  StartKeyboards();
  QGroupBox* fixedFrame = child<QGroupBox>(window.get(), "TouchFixedKeyboardFrame");
  EXPECT_TRUE(fixedFrame->isHidden());
  link().touchscreenKeyboard = true;
  ApplyMode(1);
  EXPECT_FALSE(fixedFrame->isHidden());
  // With the touchscreen layout the main keys stay but lose their captions, here checked at the
  // start, in the top row's last key and at the end.
  for (int i : {0, 12, 60})
    EXPECT_TRUE(key(QStringLiteral("btnKeyboard_%1").arg(i))->text().isEmpty()) << i;
  // Sizes stay when the caption is empty.
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_10"))->font().pointSize(), 13);
  QPushButton* first = key(QStringLiteral("btnFixedKeyboard_0"));
  QPushButton* last = key(QStringLiteral("btnFixedKeyboard_19"));
  EXPECT_EQ(first->text(), QStringLiteral("7"));
  EXPECT_EQ(first->font().pointSize(), 13);
  EXPECT_EQ(last->text(), QStringLiteral("Enter"));
  EXPECT_EQ(last->font().pointSize(), 9);
  EXPECT_EQ(key(QStringLiteral("btnFixedKeyboard_3"))->font().pointSize(), 7);
  EXPECT_EQ(key(QStringLiteral("btnFixedKeyboard_6"))->toolTip(), QStringLiteral(" 94 "));
  EXPECT_FALSE(last->isHidden());
  // A twip is 1/1440 inch, so 11880 twips are 8.25 inches; the pixel width depends on the screen
  // and is computed, not written down.
  const int wide = Module3::twipsToPixels(11880, window.get());
  EXPECT_EQ(child<QTabWidget>(window.get(), "SSTab1")->width(), wide);
  // The standard layout of a tab change hides it again.
  window->setStandardLayout();
  EXPECT_TRUE(fixedFrame->isHidden());
}

TEST_F(RemoteKeyboardsTest, EntryBoxKeepsAShortTailAndShowsKeyCodes)
{
  usePrivateProgramFolder(); // no layout file: no PC key sends anything
  StartKeyboards({QStringLiteral("-kkeycode")});
  // Drops whatever start-up had to say, so the check at the end covers the typing alone.
  prompt.messages.clear();
  QLineEdit* box = child<QLineEdit>(window.get(), "txtKeyboardEntryBox");
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("abcdefghijklmnopqrstuvwxyz1"));
  // Of the 27 characters typed the last 11 remain, q to z and the 1. The cursor has to stay behind
  // them, or the next character would land in the middle.
  EXPECT_EQ(box->text(), QStringLiteral("qrstuvwxyz1"));
  EXPECT_EQ(box->cursorPosition(), 11);
  // 49 is the code of the digit 1, the last key typed.
  EXPECT_EQ(child<QLabel>(window.get(), "lblKeycodeDebug")->text(), QStringLiteral("Key =  49"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(RemoteKeyboardsTest, LayoutFileFaultsAreReportedOnceAndStartUpGoesOn)
{
  usePrivateProgramFolder();
  sttest::writeFile(inFolder(QStringLiteral("layout.key")),
                    "; test layout\r\n"
                    "matrix-3 = \"neg\", \"\"\r\n"
                    "matrix1 = \"One\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", "
                    "\"\", \"\", \"\", \"\", \"\", \"\", \"Sale\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
                    "matrix-70000 = \"neg\"\r\n"
                    "matrix2 = \"Two\", \"x\r\n");
  StartKeyboards();
  EXPECT_EQ(window->state(), frmMain::State::Running);
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_0"))->text(), QStringLiteral("One"));
  // The line for this key has an unclosed quote in its second string, but the first string is
  // still used.
  EXPECT_EQ(key(QStringLiteral("btnKeyboard_1"))->text(), QStringLiteral("Two"));
  const QString messages = window->messages().content();
  EXPECT_EQ(messages.count(QStringLiteral("??? 230")), 1) << qPrintable(messages);
  EXPECT_TRUE(messages.contains(QStringLiteral("??? 230 1, 3"))) << qPrintable(messages);
  EXPECT_TRUE(messages.contains(QStringLiteral("??? 231 4"))) << qPrintable(messages);
  // The faults go to the message window only; no prompt holds up the start.
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(RemoteKeyboardsTest, Screenshot)
{
  StartKeyboards();
  ASSERT_TRUE(ConnectAndClear());
  // Leaves time for pending layout and painting before the window is captured.
  FrmSumm::delay(0.1);
  const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/st-keyboard.png");
  // Only the saving is checked; the pictures, written next to the test program, are meant to be
  // looked at.
  ASSERT_TRUE(window->grab().save(shot));
  // Sales legends on the LK keyboard, for a look at the other frame.
  ShowLkKeyboard(true);
  ApplyMode(1);
  FrmSumm::delay(0.1); // the window takes the LK keyboard's height
  ASSERT_TRUE(window->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/st-keyboard-lk.png")));
}

} // namespace
