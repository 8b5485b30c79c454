/*
 * Exercises the remote mode of the service window against a simulated scale: what is sent on
 * entering, leaving and using the menus, and how replies become segment displays, display bitmaps,
 * labels and receipts. Replies take one of two routes. They are sent through the simulated scale
 * over the connection, where the test must wait for the result, or fed straight to the reply
 * dispatcher, where it checks at once. Bitmaps are built as packed rows of 448 pixels, wrapped
 * into transfers, often cut at awkward places, and compared pixel by pixel with what the window
 * shows. Each test calls StartRemote first, since the shared remote pointer is null until then.
 */
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ReplyDispatcher.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/remote/LabelForm.h"
#include "servicetool/remote/ReceiptForm.h"
#include "servicetool/remote/RemoteMode.h"
#include "tests/servicetool/ServiceWindowFixture.h"
#include "tests/servicetool/remote/RemoteReplies.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTabWidget>
#include <QTest>

namespace
{
using remotetest::FrameFields;

// Cuts the bytes at the given places (ascending), the rest in pieces of `step`.
QList<QByteArray> rmCut(const QByteArray& bytes, QList<qsizetype> at, qsizetype step)
{
  // The list of cuts grows by `step` from the last given place. Ten bytes with a cut at 3 and a
  // step of 4 are cut at 3 and 7, giving pieces of 3, 4 and 3 bytes. The step must be positive or
  // the loop would not end.
  for (qsizetype p = at.isEmpty() ? step : at.last() + step; p < bytes.size(); p += step)
    at << p;
  QList<QByteArray> pieces;
  qsizetype from = 0;
  for (qsizetype p : at)
  {
    // Places at or before the previous cut, or past the end, are dropped, so no empty piece arises
    // between cuts and the pieces always join up to the input again.
    if (p <= from || p >= bytes.size())
      continue;
    pieces << bytes.mid(from, p - from);
    from = p;
  }
  // The remainder is added unconditionally; empty input therefore gives one empty piece.
  pieces << bytes.mid(from);
  return pieces;
}

// Grabbing renders the widget with its children. The fixed format matters because two QImages in
// different formats do not compare equal, and one test compares whole pictures.
QImage rmPictureOf(QWidget* widget)
{
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the picture shows each bitmap pixel: the small panel doubles columns 128 to 319.
bool rmPictureMatches(const QImage& picture, const QByteArray& bits, int rows, QString* where)
{
  // For 64 rows the picture is doubled both ways: picture point 383,127 reads bitmap column 128 +
  // 191 = 319 and row 63. For the large panel the picture is bitmap columns 64 to 383 unscaled. An
  // empty picture would match trivially, so a caller unsure of the size has to check that first.
  const bool small = rows == 64;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
    {
      const int bx = small ? 128 + x / 2 : 64 + x;
      const int by = small ? y / 2 : y;
      const bool black = qGray(picture.pixel(x, y)) < 128;
      if (black != remotetest::dotAt(bits, bx, by))
      {
        *where = QStringLiteral("picture %1,%2 (bitmap %3,%4)").arg(x).arg(y).arg(bx).arg(by);
        return false;
      }
    }
  return true;
}

QImage rmBlankDrawing(int rows)
{
  // 448 pixels are 56 bytes a row, the row length used for all bitmaps here. The fill is needed
  // because a new QImage holds undefined pixels.
  QImage drawing(448, rows, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  return drawing;
}

// A display the way the scale draws one: segment figures and a text line.
QByteArray rmDisplayDrawing()
{
  QImage drawing = rmBlankDrawing(128);
  QPainter p(&drawing);
  // Without antialiasing the glyphs have no grey edges, so every dot is clearly black or white
  // when the drawing is turned into bits and compared later.
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setPen(Qt::black);
  QFont big(QStringLiteral("DejaVu Sans Mono"));
  big.setPixelSize(34);
  big.setBold(true);
  big.setStyleStrategy(QFont::NoAntialias);
  QFont small = big;
  small.setPixelSize(14);
  small.setBold(false);
  // The frame spans columns 64 to 383 and rows 0 to 127, exactly the area the large panel shows,
  // so a picture shifted by one column or row would fail on the outline.
  p.drawRect(64, 0, 319, 127);
  p.setFont(small);
  p.drawText(QRect(70, 4, 150, 16), Qt::AlignLeft, QStringLiteral("WEIGHT kg"));
  p.drawText(QRect(230, 4, 150, 16), Qt::AlignLeft, QStringLiteral("PRICE /kg"));
  p.setFont(big);
  p.drawText(QRect(70, 20, 150, 40), Qt::AlignLeft, QStringLiteral("0.512"));
  p.drawText(QRect(230, 20, 150, 40), Qt::AlignLeft, QStringLiteral("3.20"));
  // A black band with white text covers the inverted case as well.
  p.fillRect(QRect(64, 66, 320, 22), Qt::black);
  p.setFont(small);
  p.setPen(Qt::white);
  p.drawText(QRect(70, 68, 300, 18), Qt::AlignLeft, QStringLiteral("APPLES  GALA"));
  p.setPen(Qt::black);
  p.setFont(big);
  p.drawText(QRect(70, 88, 300, 40), Qt::AlignLeft, QStringLiteral("TOTAL 1.64"));
  p.end();
  return remotetest::bitsOf(drawing);
}

// A label of our own: a heading, a few lines and a barcode-like pattern.
QByteArray rmLabelDrawing(int rows)
{
  // Only the frame follows `rows`; the texts and bars sit at fixed heights down to row 290, so a
  // much shorter label would lose its lower part.
  QImage drawing = rmBlankDrawing(rows);
  QPainter p(&drawing);
  p.setPen(QPen(Qt::black, 3));
  p.drawRoundedRect(QRect(6, 6, 436, rows - 12), 10, 10);
  QFont heading(QStringLiteral("DejaVu Sans"));
  heading.setPixelSize(30);
  heading.setBold(true);
  heading.setStyleStrategy(QFont::NoAntialias);
  QFont text = heading;
  text.setPixelSize(18);
  text.setBold(false);
  p.setFont(heading);
  p.drawText(QRect(20, 16, 408, 40), Qt::AlignHCenter, QStringLiteral("Village Bakery"));
  p.setFont(text);
  p.drawText(QRect(24, 66, 400, 24), Qt::AlignLeft, QStringLiteral("Sourdough loaf, 800 g"));
  p.drawText(QRect(24, 92, 400, 24), Qt::AlignLeft, QStringLiteral("Packed 14.12.  Best before 17.12."));
  p.drawText(QRect(24, 124, 200, 24), Qt::AlignLeft, QStringLiteral("Price per kg"));
  p.drawText(QRect(224, 124, 200, 24), Qt::AlignRight, QStringLiteral("4.35"));
  heading.setPixelSize(26);
  p.setFont(heading);
  p.drawText(QRect(24, 152, 200, 32), Qt::AlignLeft, QStringLiteral("TOTAL"));
  p.drawText(QRect(224, 152, 200, 32), Qt::AlignRight, QStringLiteral("3.48"));
  // Bars of varying widths, as a barcode looks.
  int x = 64;
  // Even steps draw a bar and odd steps leave a gap. The width is 1 to 4 units of two pixels, so x
  // always advances. From 64 on: a bar of 2 pixels, a gap of 8, a bar of 6, a gap of 6, and so on.
  // The last bar may reach slightly past column 384, as the limit is tested before drawing.
  for (int i = 0; x < 384; ++i)
  {
    const int width = 1 + (i * 7 + i / 3) % 4;
    if (i % 2 == 0)
      p.fillRect(QRect(x, 196, width * 2, 70), Qt::black);
    x += width * 2;
  }
  p.setFont(text);
  p.drawText(QRect(24, 268, 400, 22), Qt::AlignHCenter, QStringLiteral("2 123456 003481"));
  // Painting ends before the image is read, so everything drawn has reached it.
  p.end();
  return remotetest::bitsOf(drawing);
}

// Adds remote mode to the service window fixture, with short ways to feed replies, look up widgets
// and count messages. `remote` belongs to the window started by StartRemote.
class RemoteModeTest : public ServiceWindowFixture
{
protected:
  void StartRemote()
  {
    Start({}, StartupHooks(), [](frmMain& w) { RemoteMode::install(w); });
    remote = RemoteMode::of(*window);
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on, so a null here
    // would surface again at the first use of `remote`.
    ASSERT_NE(remote, nullptr);
    // Split replies come with pauses; the line is not taken as quiet in between.
    ScaleConnection::Timing timing = window->connection().GetTiming();
    timing.quietMs = 3000;
    window->connection().SetTiming(timing);
  }

  void ConnectRemote()
  {
    // Whatever was sent while connecting is forgotten, so tests can compare the whole list of
    // received commands with exactly what they caused.
    ASSERT_TRUE(Connect());
    scale.ClearReceivedCommands();
  }

  ReplyDispatcher& dispatcher() { return window->connection().Dispatcher(); }
  void feed(const QList<QByteArray>& pieces)
  {
    // Bypasses the connection, so piece boundaries reach the dispatcher exactly as given and there
    // is no timing involved; the tests check results right after this returns. A quiet line has to
    // be signalled separately with LineQuiet.
    for (const QByteArray& piece : pieces)
      dispatcher().Feed(piece);
  }

  QLabel* label(const char* name) { return child<QLabel>(window.get(), name); }
  QString text(const char* name) { return label(name)->text(); }
  int messageCount(const char* key, int number)
  {
    // Looks for the text in the current language rather than a fixed string, so the count does not
    // depend on the wording. Tests clear the message window first when they need the count for one
    // step alone.
    return int(window->messages().content().count(
        language::text(QStringLiteral("REMOTE_TAB"), QString::fromLatin1(key), number)));
  }

  bool commandArrived(const QByteArray& command)
  {
    // Waits for one complete entry equal to `command`. It does not notice additional commands,
    // which is why most callers compare the full list afterwards.
    return WaitFor([&] { return scale.ReceivedCommands().contains(command); });
  }

  RemoteMode* remote = nullptr;
};
} // namespace

TEST_F(RemoteModeTest, EnteringSendsTheViewOptions)
{
  struct Case
  {
    bool display, labels, receipts;
    QByteArray expected;
  };
  // The literals are split after "\0" because a following digit would be read as part of the octal
  // escape: "\01" is a single byte of value 1, not a zero byte and the character 1. The enter
  // command and the three options are expected together as one entry.
  const Case cases[] = {
    {false, false, false,
     ":REMOTEENTER:\0:SENDQ2DISPLAYBMP:\0" "0\0:SENDLABELBMP:\0" "0\0:SENDRECEIPTBMP:\0" "0\0"_bytes},
    {true, false, true,
     ":REMOTEENTER:\0:SENDQ2DISPLAYBMP:\0" "1\0:SENDLABELBMP:\0" "0\0:SENDRECEIPTBMP:\0" "1\0"_bytes},
    {false, true, false,
     ":REMOTEENTER:\0:SENDQ2DISPLAYBMP:\0" "0\0:SENDLABELBMP:\0" "1\0:SENDRECEIPTBMP:\0" "0\0"_bytes},
  };
  StartRemote();
  ConnectRemote();
  for (const Case& c : cases)
  {
    scale.ClearReceivedCommands();
    // The options are set directly on the window, not through the menus, so that nothing is sent
    // before remote mode is entered.
    window->displayBmpsEnabled = c.display;
    window->labelsEnabled = c.labels;
    window->receiptsEnabled = c.receipts;
    window->hooks().enterRemoteMode();
    EXPECT_TRUE(commandArrived(c.expected)) << c.expected.toHex(' ').toStdString();
    EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>{c.expected});
  }
}

TEST_F(RemoteModeTest, LeavingClearsTheDisplayEndsScriptsAndTellsTheScale)
{
  StartRemote();
  int scriptsClosed = 0;
  int auditsClosed = 0;
  // The hooks only count their calls; the third one stays empty. They must run once each on
  // leaving, and not at all while disconnected.
  remote->setScriptHooks({[&] { ++scriptsClosed; }, [&] { ++auditsClosed; }, {}});
  FrameFields fields;
  fields.weight = "0012345";
  fields.alpha = "HELLO WORLD     ";
  remote->showDisplayFrame(remotetest::displayFrame(fields));
  auto* play = child<QPushButton>(window.get(), "btnScriptPlay");
  // Set by hand to give leaving a state to reset; the later check expects "False" here and on the
  // other two buttons.
  play->setProperty("tag", QStringLiteral("True"));

  // Not connected: nothing is sent and nothing changes.
  window->hooks().leaveRemoteMode();
  window->hooks().enterRemoteMode();
  EXPECT_EQ(text("lblWeightDisplay"), QStringLiteral("0012345"));
  EXPECT_EQ(play->property("tag").toString(), QStringLiteral("True"));
  EXPECT_EQ(scriptsClosed, 0);

  ConnectRemote();
  window->hooks().leaveRemoteMode();
  EXPECT_TRUE(commandArrived(":REMOTELEAVE:\0"_bytes));
  for (const char* name : {"lblWeightDisplay", "lblUnitPriceDisplay", "lblTareDisplay", "lblTotalPriceDisplay",
                           "lblAlphaDisplay"})
    EXPECT_TRUE(text(name).isEmpty()) << name;
  for (const char* name : {"btnScriptPlay", "btnScriptRec", "btnAudit"})
    EXPECT_EQ(child<QPushButton>(window.get(), name)->property("tag").toString(), QStringLiteral("False")) << name;
  EXPECT_EQ(play->text(), language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("btnScriptPlay"), 202));
  // The language key differs from the object name: the button is btnAudit, its caption is stored
  // under btnScriptAudit.
  EXPECT_EQ(child<QPushButton>(window.get(), "btnAudit")->text(),
            language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("btnScriptAudit"), 203));
  EXPECT_EQ(scriptsClosed, 1);
  EXPECT_EQ(auditsClosed, 1);
  EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>{":REMOTELEAVE:\0"_bytes});
}

TEST_F(RemoteModeTest, MenusSaveTheirOptionAndTellAConnectedScale)
{
  struct Case
  {
    const char* menu;
    const char* key;
    const char* saved;
    bool checked; // the item's own check mark afterwards
    QByteArray sent;
  };
  // The order matters, since each row starts from the state the previous one left. The style items
  // act as a pair and stay checked when triggered again, and still send their command; the
  // receipts item toggles, so its two rows expect on and then off.
  const Case cases[] = {
    {"mnuQStyle", "displayBmpsEnabled", "False", true, ":SENDQ2DISPLAYBMP:\0" "0\0"_bytes},
    {"mnuQ2Style", "displayBmpsEnabled", "True", true, ":SENDQ2DISPLAYBMP:\0" "1\0"_bytes},
    {"mnuLabels", "labelsEnabled", "True", true, ":SENDLABELBMP:\0" "1\0"_bytes},
    {"mnuReceipts", "receiptsEnabled", "True", true, ":SENDRECEIPTBMP:\0" "1\0"_bytes},
    {"mnuReceipts", "receiptsEnabled", "False", false, ":SENDRECEIPTBMP:\0" "0\0"_bytes},
  };
  StartRemote();
  auto* qStyle = child<QAction>(window.get(), "mnuQStyle");
  auto* q2Style = child<QAction>(window.get(), "mnuQ2Style");

  // Not connected: the option changes and is saved, nothing is sent.
  qStyle->trigger();
  child<QAction>(window.get(), "mnuReceipts")->trigger();
  EXPECT_FALSE(window->displayBmpsEnabled);
  EXPECT_TRUE(qStyle->isChecked());
  EXPECT_FALSE(q2Style->isChecked());
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::optionSetting, ServiceSettings::receiptsEnabled),
            QStringLiteral("True"));
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
  // Switches receipts back off, so that the first receipts row below turns the option on.
  child<QAction>(window.get(), "mnuReceipts")->trigger();

  ConnectRemote();
  for (const Case& c : cases)
  {
    scale.ClearReceivedCommands();
    auto* action = child<QAction>(window.get(), c.menu);
    action->trigger();
    EXPECT_TRUE(commandArrived(c.sent)) << c.menu;
    EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>{c.sent}) << c.menu;
    EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::optionSetting, QString::fromLatin1(c.key)),
              QLatin1String(c.saved))
        << c.menu;
    EXPECT_EQ(action->isChecked(), c.checked) << c.menu;
  }
  EXPECT_TRUE(q2Style->isChecked());
  EXPECT_FALSE(qStyle->isChecked());
}

TEST_F(RemoteModeTest, DisplayFrameFromTheScaleShowsSegmentsAlphaAndLeds)
{
  StartRemote();
  ConnectRemote();
  FrameFields fields;
  fields.weight = "0012345";
  fields.unitPrice = "00001299";
  fields.totalPrice = "00016035";
  fields.tare = "000150";
  fields.decimals = "3222";
  fields.alpha = "BREAD & BUTTER\r\n";
  fields.leds = "10000001000000000";
  // The frame arrives cut at 3, 40 and 84, so it has to be put together before anything can be
  // shown.
  scale.SendTextPieces(rmCut(remotetest::displayFrame(fields), {3, 40, 84}, 1000), 5);

  // The decimals "3222" place the points: three places for the weight, two for the others. The
  // expected weight 0012345 loses its last digit and reads 001.234, whereas the unit price
  // 00001299 keeps all eight digits as 000012.99.
  ASSERT_TRUE(WaitFor([&] { return text("lblWeightDisplay") == QStringLiteral("001.234"); }));
  EXPECT_EQ(text("lblUnitPriceDisplay"), QStringLiteral("000012.99"));
  EXPECT_EQ(text("lblTotalPriceDisplay"), QStringLiteral("000160.35"));
  EXPECT_EQ(text("lblTareDisplay"), QStringLiteral("0001.50"));
  // Carriage return and line feed must not break the line; they are expected as the characters
  // U+001D and U+001A.
  EXPECT_EQ(text("lblAlphaDisplay"), QString::fromUtf16(u"BREAD & BUTTER\u001d\u001a"));
  EXPECT_EQ(remote->ledFlagText(), QByteArray("10000001000000000"));
  // The two dummy labels hold the reference pictures for a lit and an unlit lamp, so the lamps are
  // judged by their image.
  const QImage on = label("imgDummyGreenLed")->pixmap().toImage();
  const QImage off = label("imgDummyOffLed")->pixmap().toImage();
  EXPECT_EQ(label("imgTareLed")->pixmap().toImage(), on);
  EXPECT_EQ(label("imgZeroLed")->pixmap().toImage(), off);
  EXPECT_EQ(label("imgFixLed")->pixmap().toImage(), on);
  for (const char* frame : {"frameWeightDisplay", "frameUnitPriceDisplay", "frameTareDisplay",
                            "frameTotalPriceDisplay", "frameAlphaDisplay"})
    EXPECT_FALSE(child<QGroupBox>(window.get(), frame)->isHidden()) << frame;
  EXPECT_TRUE(label("Q2DisplayPicture")->isHidden());

  // A single changed character within 0.1 s waits; two show at once.
  double now = 1000.0;
  // The clock reads the local `now` in seconds by reference, so assigning to it moves time on
  // without sleeping.
  remote->setClock([&] { return now; });
  fields.alpha = "BREAD & BUTTER  ";
  remote->showDisplayFrame(remotetest::displayFrame(fields)); // two differences
  EXPECT_EQ(text("lblAlphaDisplay"), QStringLiteral("BREAD & BUTTER  "));
  fields.alpha = "BREAD & BUTTER 1";
  // Only the last character differs and 0.05 s have passed, so the old text stays. The same frame
  // at 1000.2 is shown, so a held-back change appears only when a later frame brings it again.
  now = 1000.05;
  remote->showDisplayFrame(remotetest::displayFrame(fields));
  EXPECT_EQ(text("lblAlphaDisplay"), QStringLiteral("BREAD & BUTTER  "));
  now = 1000.2;
  remote->showDisplayFrame(remotetest::displayFrame(fields));
  EXPECT_EQ(text("lblAlphaDisplay"), QStringLiteral("BREAD & BUTTER 1"));

  // An unreadable frame goes to the common error report and changes nothing shown.
  fields.decimals = "x000";
  scale.SendText(remotetest::displayFrame(fields));
  ASSERT_TRUE(WaitFor([&] { return !prompt.messages.empty(); }));
  // The point still in the weight shows that the decimals of the refused frame were not applied.
  EXPECT_EQ(text("lblWeightDisplay"), QStringLiteral("001.234"));
}

TEST_F(RemoteModeTest, DisplayBitmapInAwkwardPiecesIsShownPixelForPixel)
{
  struct Case
  {
    const char* what;
    int rows;
    QList<qsizetype> cuts; // then pieces of `step`
    qsizetype step;
  };
  // Cuts inside a verb, inside a chunk number, just after a chunk's ":", inside the header's count.
  const Case cases[] = {
    {"small panel, odd pieces", 64, {5, 87, 95, 101}, 97},
    {"large panel, cuts at verbs and numbers", 128, {9, 89, 89 + 9, 89 + 11, 89 + 523 + 4}, 601},
    {"large panel, one byte at a time for the header", 128, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1500},
  };
  StartRemote();
  ConnectRemote();
  auto* picture = label("Q2DisplayPicture");
  for (const Case& c : cases)
  {
    const QByteArray bits = c.rows == 128 ? rmDisplayDrawing() : remotetest::noisyBits(c.rows * 56, 11);
    const QByteArray sent = remotetest::joined(remotetest::displayTransfer(bits));
    // Without clearing, the picture of the previous case would satisfy the wait below at once.
    picture->clear();
    scale.SendTextPieces(rmCut(sent, c.cuts, c.step), 3);
    ASSERT_TRUE(WaitFor([&] { return !picture->pixmap().isNull(); })) << c.what;
    EXPECT_FALSE(picture->isHidden()) << c.what;
    EXPECT_TRUE(child<QGroupBox>(window.get(), "frameWeightDisplay")->isHidden()) << c.what;
    const QImage shown = rmPictureOf(picture);
    // The small panel shows 192 columns and 64 rows doubled, hence 384 by 128; the large one shows
    // 320 by 128 unscaled. The size must be right before the pixels are compared, as the
    // comparison runs over the picture's own size.
    ASSERT_EQ(shown.size(), c.rows == 64 ? QSize(384, 128) : QSize(320, 128)) << c.what;
    QString where;
    EXPECT_TRUE(rmPictureMatches(shown, bits, c.rows, &where)) << c.what << ": " << where.toStdString();
  }
  EXPECT_EQ(messageCount("bitmapRefused", 6201), 0);
  EXPECT_TRUE(prompt.messages.empty());

  // The tab as a user sees it.
  child<QTabWidget>(window.get(), "SSTab1")->setCurrentIndex(frmMain::REMOTE_TAB);
  window->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/st-remote-display.png"));
}

TEST_F(RemoteModeTest, TouchesInsideTheGridNameTheirCell)
{
  StartRemote();
  feed(remotetest::displayTransfer(remotetest::noisyBits(64 * 56, 5))); // the small, 384-wide panel
  auto* picture = label("Q2DisplayPicture");
  ASSERT_EQ(picture->width(), 384);
  QSignalSpy touched(remote, &RemoteMode::displayTouched);
  // The points fit a grid of eight by eight cells, each 40 wide and 16 high: 45,20 gives column 45
  // / 40 = 1 and row 20 / 16 = 1, and 319,127 gives 7 and 7. The panel is 384 wide, so the strip
  // from 320 on lies outside the grid and must stay silent.
  const struct
  {
    QPoint at;
    int row, column; // -1: no touch
  } cases[] = {
    {{45, 20}, 1, 1}, {{1, 1}, 0, 0}, {{319, 127}, 7, 7}, {{350, 10}, -1, -1}, {{383, 127}, -1, -1},
  };
  for (const auto& c : cases)
  {
    touched.clear();
    QTest::mousePress(picture, Qt::LeftButton, {}, c.at);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, c.at);
    if (c.row < 0)
    {
      EXPECT_EQ(touched.count(), 0) << c.at.x();
      continue;
    }
    // Press and release together make one touch, not two.
    ASSERT_EQ(touched.count(), 1) << c.at.x();
    EXPECT_EQ(touched.first().at(0).toInt(), c.row);
    EXPECT_EQ(touched.first().at(1).toInt(), c.column);
  }
}

TEST_F(RemoteModeTest, BadBitmapsAreRefusedOnceOrPaddedAndKeepTheLastPicture)
{
  StartRemote();
  const QByteArray good = remotetest::noisyBits(64 * 56, 21);
  feed(remotetest::displayTransfer(good));
  auto* picture = label("Q2DisplayPicture");
  const QImage before = rmPictureOf(picture);

  struct Case
  {
    const char* what;
    QList<QByteArray> replies;
    bool thenQuiet = false; // the line goes quiet after them
  };
  // The sizes sit just off what is accepted. 2800 bytes are 50 rows, neither 64 nor 128. The label
  // announced with 31 rows carries 1166 * 56 = 65296 bytes, more than the 65240 of a 1165-row
  // label, so the byte total is checked apart from the row count. 2701 rows are one more than the
  // receipt roll holds.
  const Case cases[] = {
    {"display of 2800 bytes", remotetest::displayTransfer(remotetest::noisyBits(2800, 2))},
    {"display of 256 rows", remotetest::displayTransfer(remotetest::noisyBits(256 * 56, 3))},
    {"label taller than 1165 rows", remotetest::labelTransfer(remotetest::noisyBits(1200 * 56, 4), 1200)},
    {"label whose total is beyond the tallest label", remotetest::labelTransfer(remotetest::noisyBits(1166 * 56, 5), 31)},
    {"receipt of 2701 rows", remotetest::receiptTransfer(remotetest::noisyBits(2701 * 56, 6), 2701, true)},
    {"receipt header cut by a quiet line",
     {remotetest::receiptTransfer(remotetest::noisyBits(56, 7), 1, true).first().left(20)}, true},
  };
  for (const Case& c : cases)
  {
    window->messages().clear();
    feed(c.replies);
    if (c.thenQuiet)
      dispatcher().LineQuiet();
    // Exactly one message, although a refused bitmap goes on arriving in many chunks.
    EXPECT_EQ(messageCount("bitmapRefused", 6201), 1) << c.what;
  }
  // A refused bitmap must leave the shown display untouched and must not open a label or receipt
  // window.
  EXPECT_EQ(rmPictureOf(picture), before);
  EXPECT_EQ(remote->labelForm(), nullptr);
  EXPECT_EQ(remote->receiptForm(), nullptr);
  EXPECT_TRUE(prompt.messages.empty());

  // The last display chunk cut by a quiet line: the missing bytes are blank.
  window->messages().clear();
  const QByteArray bits = remotetest::noisyBits(64 * 56, 22);
  QByteArray sent = remotetest::joined(remotetest::displayTransfer(bits));
  sent.chop(500); // most of the last chunk
  feed({sent});
  dispatcher().LineQuiet();
  EXPECT_EQ(messageCount("bitmapShort", 6202), 1);
  QByteArray padded = bits;
  // 3084 bytes remain, which is 55 full rows and 4 bytes. Those 4 bytes cover columns 0 to 31,
  // left of the visible part, so the picture is blank from bitmap row 55 on.
  const qsizetype kept = 3584 - 500;
  padded.replace(kept, padded.size() - kept, QByteArray(padded.size() - kept, '\0'));
  QString where;
  EXPECT_TRUE(rmPictureMatches(rmPictureOf(picture), padded, 64, &where)) << where.toStdString();
}

TEST_F(RemoteModeTest, LabelOpensItsWindowFromTheBottomWithBars)
{
  StartRemote();
  const QByteArray tall = remotetest::noisyBits(600 * 56, 31);
  feed(rmCut(remotetest::joined(remotetest::labelTransfer(tall, 600)), {7, 24, 30, 24 + 575 + 11}, 333));
  LabelForm* form = remote->labelForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->objectName(), QStringLiteral("LabelForm"));
  EXPECT_EQ(form->windowTitle(), language::text(QStringLiteral("MISC"), QStringLiteral("capLabel"), 344));
  form->resize(470, 400);
  form->InitLabel(600);
  QScrollBar* bar = form->VScroll1();
  EXPECT_TRUE(bar->isVisible());
  // The label lies at the bottom of an area 1165 rows high. 600 rows start at 1165 - 600 = 565,
  // the minimum, and a window 400 high sees the end from 1165 - 400 = 765, the maximum. The offset
  // is the first visible row, so starting at the maximum shows the bottom of the label.
  EXPECT_EQ(bar->minimum(), 565);
  EXPECT_EQ(bar->maximum(), 765);
  EXPECT_EQ(bar->value(), 765);
  EXPECT_EQ(form->yOffset(), 765);
  EXPECT_FALSE(form->HScroll1()->isVisible());
  EXPECT_FALSE(form->GripperHandlePicture()->isVisible());
  bar->setValue(600);
  EXPECT_EQ(form->yOffset(), 600);

  // Narrower than the label: the bottom bar and the grip appear.
  form->resize(300, 400);
  EXPECT_TRUE(form->HScroll1()->isVisible());
  EXPECT_TRUE(form->GripperHandlePicture()->isVisible());
  // The grip fills the corner where the two bars meet.
  EXPECT_EQ(form->GripperHandlePicture()->geometry().topLeft(),
            QPoint(form->VScroll1()->geometry().left(), form->HScroll1()->geometry().top()));
  form->HScroll1()->setValue(40);
  EXPECT_EQ(form->xOffset(), 40);

  // A short label of our own drawing: fully in view, no vertical bar, pixel for pixel.
  form->resize(470, 560);
  const QByteArray drawing = rmLabelDrawing(300);
  feed(rmCut(remotetest::joined(remotetest::labelTransfer(drawing, 300)), {13, 14, 25}, 211));
  EXPECT_FALSE(form->VScroll1()->isVisible());
  EXPECT_EQ(form->yOffset(), 1165 - form->height());
  // The sideways position of 40 from the previous label must not carry over once the label fits
  // the width again.
  EXPECT_EQ(form->xOffset(), 0);
  const QImage shown = rmPictureOf(form);
  // A label shorter than the window sits on its lower edge; the space above it is not compared.
  const int top = form->height() - 300;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 448; ++x)
      ASSERT_EQ(qGray(shown.pixel(x, top + y)) < 128, remotetest::dotAt(drawing, x, y)) << x << "," << y;
  shown.save(QCoreApplication::applicationDirPath() + QStringLiteral("/st-label.png"));

  // 1700 bytes of 30 rows end with chunk 004 of 20 bytes: shown, without a message.
  window->messages().clear();
  // 30 rows take 30 * 56 = 1680 bytes, which is three chunks of 560. The 20 bytes of the fourth
  // chunk lie beyond the last row, so they must neither be drawn nor cause a complaint.
  const QByteArray odd = remotetest::noisyBits(1700, 32);
  feed({remotetest::joined(remotetest::labelTransfer(odd, 30))});
  EXPECT_EQ(messageCount("bitmapRefused", 6201), 0);
  EXPECT_EQ(messageCount("bitmapShort", 6202), 0);
  const QImage oddShown = rmPictureOf(form);
  const int oddTop = form->height() - 30;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 448; ++x)
      ASSERT_EQ(qGray(oddShown.pixel(x, oddTop + y)) < 128, remotetest::dotAt(odd, x, y)) << x << "," << y;

  // Closed, it opens again with the next label.
  form->close();
  feed(remotetest::labelTransfer(drawing, 300));
  EXPECT_TRUE(form->isVisible());
}

TEST_F(RemoteModeTest, ReceiptsRollUpAndKeepTheScrollPosition)
{
  StartRemote();
  feed(remotetest::receiptTransfer(QByteArray(40 * 56, char(0xff)), 40, true));
  ReceiptForm* form = remote->receiptForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), language::text(QStringLiteral("MISC"), QStringLiteral("capReceipt"), 345));
  QScrollBar* bar = form->VScroll1();
  EXPECT_EQ(bar->value(), bar->maximum());
  // The roll is 2700 rows high and new receipts enter at its lower end, so the first one opens
  // scrolled to the bottom.
  EXPECT_EQ(form->yOffset(), 2700 - form->height());

  // Moves away from the bottom, as a user reading older receipts would, so that a jump caused by
  // the next receipt would show.
  bar->setValue(100);
  // The second comes turned: a one-byte-per-row pattern that must land mirrored.
  QByteArray turned(60 * 56, '\0');
  for (int row = 0; row < 60; ++row)
    turned[row * 56] = 0x01; // pixel 7 of each row: turned by 180 degrees, pixel 447 - 7
  feed(rmCut(remotetest::joined(remotetest::receiptTransfer(turned, 60, false)), {16, 17, 27, 33}, 250));
  EXPECT_EQ(bar->value(), 100) << "new receipts leave the position";
  const QImage& roll = remote->bitmaps().receiptRoll();
  // The first receipt was 40 black rows at 2660 to 2699. The 60 rows of the second push it up to
  // 2600 to 2639, so row 2639 is its last and row 2640 the first of the new one.
  EXPECT_EQ(qGray(roll.pixel(0, 2639)), 0) << "the first receipt moved up";
  EXPECT_NE(qGray(roll.pixel(0, 2640)), 0);
  // Pixel 7 turned by 180 degrees lands at 447 - 7 = 440. Checking 441 and 7 as well rules out a
  // shift by one and a receipt drawn without turning.
  EXPECT_EQ(qGray(roll.pixel(440, 2640)), 0);
  EXPECT_EQ(qGray(roll.pixel(440, 2699)), 0);
  EXPECT_NE(qGray(roll.pixel(441, 2699)), 0);
  EXPECT_NE(qGray(roll.pixel(7, 2699)), 0);
}

TEST_F(RemoteModeTest, TabChangeAbandonsTransfersUnderWay)
{
  StartRemote();
  const QList<QByteArray> replies = remotetest::labelTransfer(remotetest::noisyBits(30 * 56, 41), 30);
  // The first three replies begin a label but do not complete it. After the transfers are cleared,
  // the remaining replies belong to nothing: they must not open a window, nor be reported as
  // refused or short.
  feed(replies.mid(0, 3));
  window->hooks().clearBitmapTransfers();
  feed(replies.mid(3));
  EXPECT_EQ(remote->labelForm(), nullptr);
  EXPECT_TRUE(window->messages().content().isEmpty());
}
