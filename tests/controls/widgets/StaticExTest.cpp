/*
 * Drives two widgets through their public calls and checks either the state they report or the
 * pixels they paint. The label tests render a CStaticEx into an image and read it back as COLORREF
 * values, so nothing has to be shown on a screen. Link clicks are observed from outside, by a URL
 * handler object and by a parent that collects WM_NOTIFY messages. The toolbar tests feed
 * CToolBar24 a strip drawn in memory and read the result from its image lists and its actions'
 * icons. The URL handlers and the tooltip source outlive a single widget, so the tests that set
 * them also clear them.
 */
#include "controls/widgets/StaticEx.h"
#include "controls/widgets/SystemColors.h"
#include "controls/widgets/ToolBar24.h"
#include "platform/messages/AppMessage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = TzRGB(255, 0, 0);
constexpr COLORREF kBlue = TzRGB(0, 0, 255);
constexpr COLORREF kWhite = TzRGB(255, 255, 255);

COLORREF PixelAt(const QImage& image, int x, int y)
{
  const QColor c = image.pixelColor(x, y);
  return TzRGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Only exact matches count. The blended edge pixels of smoothed glyphs drop out, so tests on text
// ask for more than some number of pixels, while solid fills can be counted exactly.
int CountPixels(const QImage& image, COLORREF colour)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += PixelAt(image, x, y) == colour ? 1 : 0;
  return count;
}

QImage Render(QWidget& widget)
{
  // A new QImage holds undefined pixels, so it is filled before rendering. QWidget::render also
  // draws child widgets by default, which lets a parent's image show the label lying on it.
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}

// A big bold label, so that glyphs have solid inner pixels.
void MakeBig(CStaticEx& label, const QString& text)
{
  label.resize(200, 60);
  label.SetText(text).SetFontSize(28).SetFontBold(TRUE);
}

// Records what the system was asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
public:
  std::vector<QUrl> opened;
public Q_SLOTS:
  // QDesktopServices finds this slot by its name, given as the string "open" at registration, so
  // renaming it breaks the link test without a compile error.
  void open(const QUrl& url) { opened.push_back(url); }
};

// A parent that records the WM_NOTIFY messages of its children.
class NotifyParent : public QWidget {
public:
  std::vector<std::pair<WPARAM, LPARAM>> notes;

protected:
  bool event(QEvent* event) override
  {
    // The pointer is tested before the message number because AsAppMessage yields null for events
    // of other kinds; those go on to QWidget.
    if (const auto* msg = AsAppMessage(event); msg && msg->Message() == 0x004E) {
      notes.emplace_back(msg->WParam(), msg->LParam());
      return true;
    }
    return QWidget::event(event);
  }
};

TEST(StaticEx, SettersChainAndDescribeTheFont)
{
  CStaticEx label;
  CStaticEx& same = label.SetTextColor(TzRGB(1, 2, 3))
                        .SetFontBold(TRUE)
                        .SetFontItalic(TRUE)
                        .SetFontUnderline(TRUE)
                        .SetFontSize(17)
                        .SetFontName(QString(40, QLatin1Char('x')), 0)
                        .SetBkColor(kRed, kBlue, CStaticEx::Gradient)
                        .SetSunken(TRUE)
                        .SetBorder(TRUE)
                        .SetTransparent(FALSE)
                        .SetLink(TRUE, FALSE)
                        .SetLinkCursor(QCursor(Qt::PointingHandCursor))
                        .SetFont3D(TRUE, CStaticEx::Sunken)
                        .SetRotationAngle(45, TRUE)
                        .SetText3DHiliteColor(kBlue)
                        .FlashText(TRUE)
                        .FlashBackground(FALSE)
                        .SetText(QStringLiteral("Title"));
  EXPECT_EQ(&same, &label);
  EXPECT_EQ(label.GetTextColor(), TzRGB(1, 2, 3));
  EXPECT_EQ(label.LabelFont().weight(), QFont::Bold);
  EXPECT_TRUE(label.LabelFont().italic());
  EXPECT_TRUE(label.LabelFont().underline());
  EXPECT_EQ(label.LabelFont().pointSize(), 17);
  // The name passed in has 40 letters and 31 come back, the most a LOGFONT face name holds beside
  // its terminating null.
  EXPECT_EQ(label.LabelFont().family().size(), 31);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(label.GetStyle() & CStaticEx::SS_NOTIFY);
  EXPECT_TRUE(label.IsFlashing()) << "stopping a background flash leaves a text flash running";
  EXPECT_EQ(label.text(), QStringLiteral("Title"));

  // Takes back what the first chain set: the link style and the hand cursor must go together,
  // while the size of 0 has to leave the 17 points alone.
  label.SetFontBold(FALSE).SetFontSize(0).SetLink(FALSE, FALSE);
  EXPECT_EQ(label.LabelFont().weight(), QFont::Normal);
  EXPECT_EQ(label.LabelFont().pointSize(), 17) << "a size below 1 point is ignored";
  EXPECT_FALSE(label.GetStyle() & CStaticEx::SS_NOTIFY);
  EXPECT_NE(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(StaticEx, TextFormatFollowsTheStaticStyle)
{
  struct Case {
    DWORD style;
    const char* text;
    int flags;
  };
  // SS_CENTERIMAGE centres vertically for a single line only. Text with a line break starts at the
  // top and wraps, yet stays centred across even when SS_RIGHT is set as well.
  const Case cases[] = {
      {CStaticEx::SS_LEFT, "a", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
      {CStaticEx::SS_CENTER, "a", Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap},
      {CStaticEx::SS_RIGHT, "a", Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap},
      {CStaticEx::SS_LEFTNOWORDWRAP, "a", Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine},
      {CStaticEx::SS_CENTERIMAGE, "one line", Qt::AlignCenter | Qt::TextSingleLine},
      {CStaticEx::SS_RIGHT | CStaticEx::SS_CENTERIMAGE, "two\r\nlines",
       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CStaticEx::TextFlags(c.style, QString::fromLatin1(c.text)), c.flags) << c.style << " " << c.text;
}

TEST(StaticEx, FlashingTextAlternatesWithTheBackgroundEachTick)
{
  struct Case {
    bool customBack;
    COLORREF hidden; // the text colour in the off phase
  };
  // Without a back colour of its own the label shows black text in the off phase; with one, the
  // text takes that colour and vanishes into it.
  for (const Case& c : {Case{false, TzRGB(0, 0, 0)}, Case{true, TzRGB(0, 128, 0)}}) {
    CStaticEx label;
    label.SetTextColor(kRed);
    if (c.customBack)
      label.SetBkColor(TzRGB(0, 128, 0));
    label.FlashText(TRUE);
    EXPECT_TRUE(label.IsFlashing());
    EXPECT_EQ(label.CurrentTextColor(), kRed);
    // Ticks are given by hand. Qt delivers timer events from an event loop, and none runs here, so
    // the phase changes exactly once per call.
    label.OnTimer(CStaticEx::FLASH_TIMER);
    EXPECT_EQ(label.CurrentTextColor(), c.hidden);
    label.OnTimer(7); // another timer changes nothing
    EXPECT_EQ(label.CurrentTextColor(), c.hidden);
    label.OnTimer(CStaticEx::FLASH_TIMER);
    EXPECT_EQ(label.CurrentTextColor(), kRed);
    // This third tick leaves the text in its off phase on purpose: stopping the flash from there
    // must bring the red back.
    label.OnTimer(CStaticEx::FLASH_TIMER);
    label.FlashText(FALSE);
    EXPECT_FALSE(label.IsFlashing());
    EXPECT_EQ(label.CurrentTextColor(), kRed) << "stopping shows the text again";
    label.OnTimer(CStaticEx::FLASH_TIMER);
    EXPECT_EQ(label.CurrentTextColor(), kRed) << "no flash, no toggling";
  }

  // On screen: red glyphs, then black ones, then red again.
  CStaticEx label;
  MakeBig(label, QStringLiteral("MMMM"));
  label.SetTextColor(kRed).FlashText(TRUE);
  EXPECT_GT(CountPixels(Render(label), kRed), 50);
  label.OnTimer(CStaticEx::FLASH_TIMER);
  const QImage hidden = Render(label);
  EXPECT_EQ(CountPixels(hidden, kRed), 0);
  EXPECT_GT(CountPixels(hidden, TzRGB(0, 0, 0)), 50);
  label.OnTimer(CStaticEx::FLASH_TIMER);
  EXPECT_GT(CountPixels(Render(label), kRed), 50);
}

TEST(StaticEx, FlashingBackgroundSwapsTheColours)
{
  CStaticEx label;
  label.resize(40, 20);
  label.SetTextColor(kRed).SetBkColor(kBlue).FlashBackground(TRUE);
  EXPECT_EQ(PixelAt(Render(label), 1, 1), kBlue);
  // Unlike a text flash, which only changes the text colour, a background flash exchanges the two:
  // the fill turns red and the text blue.
  label.OnTimer(CStaticEx::FLASH_TIMER);
  EXPECT_EQ(label.CurrentBackColor(), kRed);
  EXPECT_EQ(label.CurrentTextColor(), kBlue);
  EXPECT_EQ(PixelAt(Render(label), 1, 1), kRed);
}

TEST(StaticEx, GradientBackgroundOfAFiftyPixelLabelHasFiftyBands)
{
  CStaticEx label;
  label.resize(50, 8);
  label.SetBkColor(kRed, kBlue, CStaticEx::Gradient);
  const QImage image = Render(label);
  std::set<COLORREF> bands;
  for (int x = 0; x < 50; ++x)
    bands.insert(PixelAt(image, x, 4));
  EXPECT_EQ(bands.size(), 50u);
  EXPECT_EQ(PixelAt(image, 0, 4), kRed);
  // The last band stops one step short of blue. At x = 49 of 50, red is 255 * 1 / 50 = 5.1 and
  // blue 255 * 49 / 50 = 249.9; both are cut, not rounded, giving 5 and 249.
  EXPECT_EQ(PixelAt(image, 49, 4), TzRGB(5, 0, 249));

  label.SetBkColor(kBlue); // back to a solid fill
  EXPECT_EQ(CountPixels(Render(label), kBlue), 50 * 8);
}

TEST(StaticEx, TransparentLabelShowsItsParent)
{
  QWidget parent;
  parent.resize(60, 30);
  parent.setAutoFillBackground(true);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 0));
  parent.setPalette(palette);
  auto* label = new CStaticEx(&parent);
  label->setGeometry(0, 0, 60, 30);
  // The blue stays set throughout. The first render proves that the label covers its parent, the
  // second that transparency wins over a back colour.
  label->SetBkColor(kBlue);
  EXPECT_EQ(PixelAt(Render(parent), 2, 2), kBlue);
  label->SetTransparent(TRUE);
  EXPECT_EQ(PixelAt(Render(parent), 2, 2), TzRGB(255, 255, 0));
}

// The box around the pixels of the colour; null when there are none.
QRect InkBox(const QImage& image, COLORREF ink)
{
  // Uniting a null rectangle with another gives the other one, so the first hit sets the box
  // instead of stretching it from the origin.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) == ink)
        box |= QRect(x, y, 1, 1);
  return box;
}

TEST(StaticEx, RotatedTextRunsUpwardsCentredOnTheLabel)
{
  CStaticEx label;
  label.resize(160, 160);
  label.SetText(QStringLiteral("Rotated text")).SetFontSize(14).SetFontBold(TRUE);
  label.SetTextColor(kRed).SetBkColor(kWhite);
  const QRect flat = InkBox(Render(label), kRed);
  ASSERT_FALSE(flat.isNull());
  EXPECT_GT(flat.width(), flat.height());

  label.SetRotationAngle(90, TRUE);
  const QRect upright = InkBox(Render(label), kRed);
  ASSERT_FALSE(upright.isNull());
  EXPECT_GT(upright.height(), upright.width());
  EXPECT_NEAR(upright.center().y(), 80, 6) << "centred along the baseline";
  // The baseline runs through the centre; the glyphs stand to its left.
  EXPECT_LE(upright.right(), 82);
  // With the check above, the right edge may lie from 74 to 82, around the centre column 80 of the
  // 160 pixel label.
  EXPECT_GE(upright.right(), 74);

  // Text starts at the bottom: the first word's capital is the lowest ink.
  label.SetText(QStringLiteral("I ......."));
  const QImage image = Render(label);
  const QRect ink = InkBox(image, kRed);
  int lowestTallColumnInk = 0;
  for (int x = ink.left(); x <= ink.right(); ++x)
    lowestTallColumnInk += PixelAt(image, x, ink.bottom() - 1) == kRed ? 1 : 0;
  EXPECT_GT(lowestTallColumnInk, 5) << "the I lies across the bottom end";

  // The angle is still 90, but the second argument switches rotation off, so the text must lie
  // flat again.
  label.SetRotationAngle(90, FALSE);
  const QRect again = InkBox(Render(label), kRed);
  EXPECT_GT(again.width(), again.height());
}

TEST(StaticEx, ThreeDTextAddsTheHiliteCopyOnePixelAway)
{
  constexpr COLORREF kGreen = TzRGB(0, 255, 0);
  struct Case {
    CStaticEx::Type3D type;
    QPoint shift;
  };
  for (const Case& c : {Case{CStaticEx::Sunken, QPoint(1, 1)}, Case{CStaticEx::Raised, QPoint(-1, -1)}}) {
    CStaticEx label;
    MakeBig(label, QStringLiteral("HH"));
    label.SetTextColor(kRed).SetBkColor(kWhite).SetText3DHiliteColor(kGreen);
    // Measured before the 3-D effect is on, as the reference for the copy. If the plain box starts
    // at (10, 12), the sunken copy must start at (11, 13) and the raised one at (9, 11).
    const QRect plain = InkBox(Render(label), kRed);
    EXPECT_EQ(CountPixels(Render(label), kGreen), 0);
    label.SetFont3D(TRUE, c.type);
    const QRect hilite = InkBox(Render(label), kGreen);
    ASSERT_FALSE(hilite.isNull());
    EXPECT_EQ(hilite.topLeft(), plain.topLeft() + c.shift);
  }
  // Rotated 3-D text draws too.
  CStaticEx label;
  MakeBig(label, QStringLiteral("HH"));
  label.SetFont3D(TRUE, CStaticEx::Raised).SetText3DHiliteColor(kGreen).SetRotationAngle(30, TRUE);
  EXPECT_GT(CountPixels(Render(label), kGreen), 0);
}

TEST(StaticEx, LinkClicksNotifyTheParentOrOpenOnlyWebAndMailAddresses)
{
  UrlRecorder recorder;
  const char* schemes[] = {"http", "https", "mailto", "file", "ftp"};
  // The handlers also cover file and ftp, so that an unwanted attempt to open such an address is
  // recorded here instead of reaching the desktop.
  for (const char* scheme : schemes)
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

  struct Case {
    const char* text;
    bool link;
    bool notify;
    const char* opened; // empty: nothing
    bool notified;
  };
  // A link set to notify never opens its address, not even a web one; it tells the parent instead.
  // A link that does not notify opens web and mail addresses and drops a file URL or a bare path.
  const Case cases[] = {
      {"https://example.com/help", false, false, "", false}, // a plain label takes no clicks
      {"https://example.com/help", true, false, "https://example.com/help", false},
      {"mailto:support@example.com", true, false, "mailto:support@example.com", false},
      {"file:///etc/passwd", true, false, "", false},
      {"/bin/sh", true, false, "", false},
      {"https://example.com/help", true, true, "", true},
  };
  for (const auto& c : cases) {
    recorder.opened.clear();
    NotifyParent parent;
    parent.resize(300, 40);
    auto* label = new CStaticEx(&parent);
    // The number in the object name is the control id that the parent receives as WPARAM, 1234
    // below.
    label->setObjectName(QStringLiteral("IDC_1234"));
    label->setGeometry(0, 0, 300, 40);
    label->SetText(QString::fromLatin1(c.text));
    if (c.link)
      label->SetLink(TRUE, c.notify ? TRUE : FALSE);
    int signalled = 0;
    QObject::connect(label, &CStaticEx::linkClicked, [&signalled] { ++signalled; });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    const std::string opened = recorder.opened.empty() ? "" : recorder.opened.front().toString().toStdString();
    EXPECT_EQ(opened, c.opened) << c.text;
    EXPECT_EQ(parent.notes.size(), c.notified ? 1u : 0u) << c.text;
    // A failed EXPECT does not end the test, so the emptiness check keeps the index below from
    // reading past an empty vector.
    if (c.notified && !parent.notes.empty()) {
      EXPECT_EQ(parent.notes[0].first, 1234u);
      EXPECT_EQ(parent.notes[0].second, static_cast<LPARAM>(CStaticEx::NM_LINKCLICK));
      EXPECT_EQ(signalled, 1);
    }
  }
  for (const char* scheme : schemes)
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// A strip of three 32 x 32 images with a magenta (mask) corner each.
QImage ToolStrip()
{
  QImage strip(3 * 32, 32, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  QPainter painter(&strip);
  const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 30), QColor(30, 30, 200)};
  // Each block covers pixels 4 to 29 of its cell in both directions. Pixel (0, 0) is therefore
  // mask colour and (10, 10) picture, which the toolbar test relies on.
  for (int i = 0; i < 3; ++i)
    painter.fillRect(i * 32 + 4, 4, 26, 26, colours[i]);
  return strip;
}

std::string LongTip(UINT id)
{
  // The id stands after the first 100 characters, so a tip cut to 80 consists of the letter a
  // alone, whichever button it belongs to.
  return std::string(100, 'a') + std::to_string(id);
}

TEST(ToolBar24, FullColourImagesMakeThreeListsOf32By32)
{
  CToolBar24 bar;
  EXPECT_EQ(bar.iconSize(), QSize(32, 32));
  QAction* first = bar.AddButton(100, QStringLiteral("Open"));
  QAction* second = bar.AddButton(101, QStringLiteral("Save"));
  bar.addSeparator();
  QAction* third = bar.AddButton(102, QStringLiteral("Send"));

  const COLORREF tone = TzRGB(192, 192, 192);
  ASSERT_TRUE(bar.SetFullColorImage(ToolStrip(), TzRGB(255, 0, 255), tone));
  for (const CImageList* list : {&bar.NormalImages(), &bar.HotImages(), &bar.DisabledImages()}) {
    ASSERT_EQ(list->GetImageCount(), 3);
    EXPECT_EQ(list->GetWidth(), 32);
    const QImage image = list->GetImage(1).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "mask colour is transparent";
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 255);
  }
  const QColor hot = bar.HotImages().GetImage(0).toImage().pixelColor(10, 10);
  EXPECT_EQ(hot, QColor(200, 30, 30)) << "the hot image is the plain bitmap";
  const QColor normal = bar.NormalImages().GetImage(0).toImage().pixelColor(10, 10);
  // The tone is 192 in each channel: red has to fall from 200 and green has to rise from 30.
  EXPECT_LT(normal.red(), 200) << "at rest toned towards the tone colour";
  EXPECT_GT(normal.green(), 30);
  const QColor disabled = bar.DisabledImages().GetImage(0).toImage().pixelColor(10, 10);
  EXPECT_EQ(disabled.red(), disabled.green());
  EXPECT_EQ(disabled.green(), disabled.blue());

  // Buttons take the images in order, separators none.
  const QImage thirdHot = third->icon().pixmap(QSize(32, 32), QIcon::Active).toImage();
  // The third button is the fourth item on the bar but takes the third image, since the separator
  // uses none up.
  EXPECT_EQ(thirdHot.pixelColor(10, 10), QColor(30, 30, 200));
  EXPECT_EQ(second->icon().pixmap(QSize(32, 32), QIcon::Active).toImage().pixelColor(10, 10), QColor(30, 160, 30));
  EXPECT_EQ(first->icon().pixmap(QSize(32, 32), QIcon::Disabled).toImage().pixelColor(10, 10), disabled);

  EXPECT_FALSE(bar.SetFullColorImage(QImage(16, 16, QImage::Format_RGB32), 0, tone));
  EXPECT_FALSE(bar.SetFullColorImage(UINT{0xFFFF}, 0, tone)) << "no such bitmap resource";
  EXPECT_EQ(bar.HotImages().GetImageCount(), 3) << "a failed load keeps the images";
}

TEST(ToolBar24, TooltipsComeFromTheSourceCutTo80Characters)
{
  CToolBar24 bar;
  // Added while no source is set, so this button gets its tip only from the later UpdateToolTips.
  QAction* before = bar.AddButton(7, QStringLiteral("Before"));
  CToolBar24::SetToolTipSource(&LongTip);
  QAction* after = bar.AddButton(8, QStringLiteral("After"));
  EXPECT_EQ(after->toolTip(), QString(80, QLatin1Char('a')));
  bar.UpdateToolTips();
  EXPECT_EQ(before->toolTip().size(), 80);
  CToolBar24::SetToolTipSource(nullptr);
}

TEST(ToolBar24, FloatingTheFirstTimeRemovesTheCloseBox)
{
  CToolBar24 bar;
  bar.OnFloatingChanged(true);
  EXPECT_FALSE(bar.IsCloseRemoved()) << "not asked for";
  bar.OnFloatingChanged(false);
  // RemoveClose only notes the wish for a bar that is docked; the box goes when the bar next
  // floats.
  bar.RemoveClose(true);
  bar.OnFloatingChanged(true);
  EXPECT_TRUE(bar.IsCloseRemoved());
  EXPECT_FALSE(bar.windowFlags() & Qt::WindowCloseButtonHint);
  bar.OnFloatingChanged(false);
  EXPECT_FALSE(bar.IsCloseRemoved()) << "docking resets";
}

} // namespace

#include "StaticExTest.moc"
