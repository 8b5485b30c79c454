// Key objects: defaults of each kind, the factory, copying and the text form,
// text fitting, the font record, drawing at two zooms, line hit testing,
// object commands and loading pictures.
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace key_object_test {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Canvas(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kGrey);
  return image;
}

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// Draws the object as the editor does, at a zoom.
QImage DrawAt(CDiagramEntity& obj, int width, int height, double zoom)
{
  QImage image = Canvas(width, height);
  QPainter painter(&image);
  obj.DrawObject(&painter, zoom);
  painter.end();
  return image;
}

// Pixels other than the background, and the box around them.
QRect InkBounds(const QImage& image)
{
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Pixel(image, x, y) != kGrey)
        ink |= QRect(x, y, 1, 1);
  return ink;
}

std::u16string Text(const CKeyObject& obj) { return obj.GetTextString(); }

struct KindCase {
  int type;
  COLORREF colour;
  bool background;
  BOOL border;
  const char16_t* text;
  QSize minimum;
};

TEST(KeyObjectDefaults, EachKindStartsWithItsOwnDefaults)
{
  const KindCase cases[] = {
    {KEYOBJ_BUTTON, 0xFFFFFF, true, TRUE, u"", QSize(1, 1)},
    {KEYOBJ_TEXT, 0x000000, false, TRUE, u"Text", QSize(1, 1)},
    {KEYOBJ_LINE, 0x000000, true, TRUE, u"", QSize(-1, -1)},
    {KEYOBJ_RECT, 0xFFFFFF, true, TRUE, u"", QSize(1, 1)},
    {KEYOBJ_IMAGE, 0xFFFFFF, true, FALSE, u"", QSize(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto obj = CKeyFactory::Create(c.type);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetKeyType(), c.type);
    EXPECT_TRUE(obj->From(c.type));
    EXPECT_EQ(obj->GetColour(), c.colour);
    EXPECT_EQ(obj->IsBackgroundAllowed(), c.background);
    EXPECT_EQ(obj->GetBorder(), c.border);
    EXPECT_EQ(Text(*obj), std::u16string(c.text));
    EXPECT_EQ(obj->GetMinimumSize(), c.minimum);
    EXPECT_EQ(obj->GetBorderColour(), 0u);
    EXPECT_EQ(obj->GetFormat(), 0x811u);
    EXPECT_EQ(obj->GetLineWidth(), 1);
    EXPECT_FALSE(obj->IsModifiable());
    EXPECT_EQ(obj->GetFont().lfHeight, -11);
    EXPECT_EQ(GetFaceName(obj->GetFont()), "Arial");
  }
}

TEST(KeyObjectDefaults, ResetBringsBackTheCommonDefaultsAndKeepsTheType)
{
  CKeyText text;
  text.SetGroup(7);
  text.SetModifiable(true);
  text.SetLineWidth(4);
  text.ResetToDefault();
  EXPECT_EQ(text.GetColour(), 0xFFFFFFu);
  EXPECT_TRUE(text.IsBackgroundAllowed());
  EXPECT_EQ(text.GetGroup(), 0);
  EXPECT_EQ(text.GetLineWidth(), 1);
  EXPECT_FALSE(text.IsModifiable());
  EXPECT_EQ(text.GetKeyType(), KEYOBJ_TEXT);
  CWordArray units;
  text.GetText(units);
  EXPECT_EQ(units, CWordArray{0});
}

TEST(KeyObjectText, FormatAlwaysKeepsNoPrefixAndEmptyTextKeepsItsTerminator)
{
  CKeyRect obj;
  obj.SetFormat(0);
  EXPECT_EQ(obj.GetFormat(), 0x800u);
  obj.SetText(u"ab");
  CWordArray units;
  obj.GetText(units);
  EXPECT_EQ(units, (CWordArray{u'a', u'b', 0}));
  obj.SetText(u"");
  obj.GetText(units);
  EXPECT_EQ(units, CWordArray{0});
  obj.SetText(nullptr);
  obj.GetText(units);
  EXPECT_EQ(units, CWordArray{0});
  EXPECT_FALSE(obj.HasText());
}

TEST(KeyFactory, MakesOnlyTheFiveKinds)
{
  struct Case {
    int type;
    bool made;
  };
  const Case cases[] = {{INT_MIN, false}, {-1, false}, {0, false}, {1, true}, {2, true},
                        {3, true},        {4, true},  {5, true},  {6, false}, {INT_MAX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto obj = CKeyFactory::Create(c.type);
    EXPECT_EQ(obj != nullptr, c.made);
    if (obj) {
      EXPECT_EQ(obj->GetKeyType(), c.type);
    }
  }
  EXPECT_TRUE(dynamic_cast<CKeyButton*>(CKeyFactory::Create(1).get()));
  EXPECT_TRUE(dynamic_cast<CKeyText*>(CKeyFactory::Create(2).get()));
  EXPECT_TRUE(dynamic_cast<CKeyLine*>(CKeyFactory::Create(3).get()));
  EXPECT_TRUE(dynamic_cast<CKeyRect*>(CKeyFactory::Create(4).get()));
  EXPECT_TRUE(dynamic_cast<CKeyImage*>(CKeyFactory::Create(5).get()));
  EXPECT_FALSE(CKeyText::CreateObject(3));
  EXPECT_FALSE(CKeyLine::CreateObject(2));
  EXPECT_FALSE(CKeyButton::CreateObject(0));
}

// Every kind reads its own text form back; a line keeps its direction.
TEST(KeyObjectTextForm, EachKindRoundTrips)
{
  for (int type = KEYOBJ_BUTTON; type <= KEYOBJ_IMAGE; ++type) {
    SCOPED_TRACE(type);
    const auto obj = CKeyFactory::Create(type);
    obj->SetRect(100.5, 50.25, 10.0, 12.0);
    obj->SetTitle("pic,one:two;three");
    obj->SetName("name");
    obj->SetGroup(3);
    const std::string line = obj->GetString();
    const auto read = CKeyFactory::Create(type);
    ASSERT_TRUE(read->FromString(line)) << line;
    EXPECT_EQ(read->GetString(), line);
    EXPECT_EQ(read->GetTitle(), "pic,one:two;three");
    EXPECT_EQ(read->GetGroup(), 3);
  }
  CKeyLine line;
  line.SetRect(CRect(100, 50, 10, 10));
  CKeyLine read;
  ASSERT_TRUE(read.FromString(line.GetString()));
  EXPECT_EQ(read.GetRect(), CRect(100, 50, 10, 10));
}

void SetAllFields(CKeyObject& obj)
{
  LOGFONT font = MakePointFont(120, "Courier");
  font.lfWeight = FW_BOLD;
  font.lfItalic = 1;
  obj.SetFont(font);
  obj.SetColour(0x123456);
  obj.SetBorderColour(0x654321);
  obj.SetFormat(0x25);
  obj.SetLineWidth(3);
  obj.AllowBackground(false);
  obj.SetBorder(FALSE);
  obj.SetModifiable(true);
  obj.SetText(u"Ab\u00e9");
  obj.SetGroup(9);
  obj.SetRect(1, 2, 30, 40);
  obj.SetTitle("title");
}

// Clone keeps every key field, the group and the kind.
TEST(KeyObjectCopy, CloneKeepsEveryField)
{
  for (int type = KEYOBJ_BUTTON; type <= KEYOBJ_IMAGE; ++type) {
    SCOPED_TRACE(type);
    const auto obj = CKeyFactory::Create(type);
    SetAllFields(*obj);
    const auto clone = obj->Clone();
    auto* key = dynamic_cast<CKeyObject*>(clone.get());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetKeyType(), type);
    EXPECT_EQ(key->GetFont(), obj->GetFont());
    EXPECT_EQ(key->GetColour(), 0x123456u);
    EXPECT_EQ(key->GetBorderColour(), 0x654321u);
    EXPECT_EQ(key->GetFormat(), 0x825u);
    EXPECT_EQ(key->GetLineWidth(), 3);
    EXPECT_FALSE(key->IsBackgroundAllowed());
    EXPECT_EQ(key->GetBorder(), FALSE);
    EXPECT_TRUE(key->IsModifiable());
    EXPECT_EQ(Text(*key), u"Ab\u00e9");
    EXPECT_EQ(key->GetGroup(), 9);
    EXPECT_EQ(key->GetRect(), CRect(1, 2, 30, 40));
    EXPECT_EQ(key->GetTitle(), "title");
  }
}

TEST(KeyObjectCopy, ImageCloneHasTheSourcePicture)
{
  CKeyImage image;
  QImage red(3, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  image.SetImage(red);
  const auto clone = image.Clone();
  const auto* copy = dynamic_cast<CKeyImage*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetImage(), red);
}

TEST(KeyObjectFit, ClipRectMovesCutsAndCentres)
{
  struct Case {
    QSize key;
    CRect in;
    CRect out;
  };
  const Case cases[] = {
    {QSize(100, 60), CRect(0, 0, 40, 20), CRect(31, 21, 71, 41)},
    // Wider than the key: cut to the key less 2, then centred.
    {QSize(100, 60), CRect(0, 0, 200, 20), CRect(2, 21, 99, 41)},
    // Taller than the key.
    {QSize(100, 60), CRect(0, 0, 20, 100), CRect(41, 2, 61, 59)},
    // Odd leftovers are truncated.
    {QSize(101, 61), CRect(0, 0, 40, 20), CRect(31, 21, 71, 41)},
  };
  for (const auto& c : cases) {
    CRect rect = c.in;
    CKeyObject::ClipRect(c.key, rect);
    EXPECT_EQ(rect, c.out) << c.key.width() << "x" << c.key.height();
  }
}

TEST(KeyObjectFit, AddTextAndDataAddsTheDataLine)
{
  struct Case {
    LONGLONG data;
    bool asCharacter;
    const char16_t* text;
  };
  const Case cases[] = {
    {123, false, u"Word\n123"},
    {-1, false, u"Word"},
    {-1, true, u"Word"},
    {0x41, true, u"Word\nA"},
    {0x7A, true, u"Word\nz"},
    {0x35, true, u"Word\n5"},
    {0x2E, true, u"Word"},
    {0x141, true, u"Word"},
    {-2, false, u"Word\n-2"},
    {9999999999999LL, false, u"Word\n9999999999999"},
  };
  CKeyText one;
  one.AddTextAndData("Word", QSize(100, 60), -1, false);
  const LONG oneLine = one.GetRect().Height();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    CKeyText obj;
    obj.AddTextAndData("Word", QSize(100, 60), c.data, c.asCharacter);
    EXPECT_EQ(Text(obj), std::u16string(c.text));
    const CRect rect = obj.GetRect();
    EXPECT_GE(rect.left, 1);
    EXPECT_LE(rect.right, 98);
    EXPECT_GE(rect.top, 1);
    EXPECT_LE(rect.bottom, 58);
    // Centred, up to the truncated half pixel.
    EXPECT_LE(std::abs((rect.left + rect.right) - 100), 2);
    const bool twoLines = std::u16string(c.text).find(u'\n') != std::u16string::npos;
    if (twoLines) {
      EXPECT_GT(rect.Height(), oneLine);
    } else {
      EXPECT_EQ(rect.Height(), oneLine);
    }
  }
}

// The field fit does not widen the measured text; the data fit does.
TEST(KeyObjectFit, CalcTextFieldRectSetsTheTextFirstAndDoesNotWiden)
{
  CKeyText added;
  added.AddTextAndData("Sale", QSize(200, 60), -1, false);
  CKeyText field;
  field.CalcTextFieldRect(u"Sale", QSize(200, 60));
  EXPECT_EQ(Text(field), u"Sale");
  EXPECT_EQ(field.GetRect().Width() + 1, added.GetRect().Width());
  EXPECT_EQ(field.GetRect().Height(), added.GetRect().Height());
}

TEST(KeyObjectFit, WordsBreakOntoLinesOfTheirOwn)
{
  CKeyText one;
  one.CalcTextFieldRect(u"Open", QSize(200, 100));
  CKeyText two;
  two.CalcTextFieldRect(u"Open Open", QSize(200, 100));
  EXPECT_EQ(two.GetRect().Width(), one.GetRect().Width());
  EXPECT_GT(two.GetRect().Height(), one.GetRect().Height());
}

TEST(KeyObjectZoom, SidesAndFontHeightRoundByAddingAHalf)
{
  CKeyRect obj;
  obj.SetRect(10.4, 10.5, 20.25, 30.75);
  EXPECT_EQ(obj.GetZoomRect(2.0), CRect(21, 21, 41, 62));
  EXPECT_EQ(obj.GetZoomRect(1.0), CRect(10, 11, 20, 31));
  struct Case {
    LONG height;
    double zoom;
    LONG zoomed;
  };
  // Truncation is toward zero, so negative heights come out a pixel small.
  const Case cases[] = {{-11, 2.0, -21}, {-11, 1.0, -10}, {10, 1.5, 15},
                        {10, 1.25, 13},  {0, 3.0, 0},     {INT_MIN, 2.0, INT_MIN},
                        {INT_MAX, 4.0, INT_MAX}};
  for (const auto& c : cases) {
    LOGFONT font = obj.GetFont();
    font.lfHeight = c.height;
    obj.SetFont(font);
    EXPECT_EQ(obj.GetZoomedFont(c.zoom).lfHeight, c.zoomed) << c.height << " x " << c.zoom;
  }
  // Sides from a damaged file stay at the ends of the coordinate range.
  CKeyLine line;
  line.SetRect(-1e300, 0, 1e300, std::nan(""));
  EXPECT_EQ(line.GetZoomRect(2.0), CRect(INT_MIN, 0, INT_MAX, 0));
}

TEST(KeyFont, RecordMapsToQtFonts)
{
  const LOGFONT standard = MakePointFont(80, "Arial");
  EXPECT_EQ(standard.lfHeight, -11);
  EXPECT_EQ(standard.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(standard.lfWeight, 0);
  EXPECT_EQ(MakePointFont(120, "Arial").lfHeight, -16);

  struct Case {
    LONG height;
    LONG weight;
    BYTE italic;
    int pixels;
    int qtWeight;
  };
  const Case cases[] = {
    {-11, 0, 0, 11, QFont::Normal},       {-20, FW_BOLD, 1, 20, QFont::Bold},
    {0, 400, 0, 11, QFont::Normal},       {INT_MIN, 5000, 0, 4096, 1000},
    {-1, -7, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    LOGFONT log = standard;
    log.lfHeight = c.height;
    log.lfWeight = c.weight;
    log.lfItalic = c.italic;
    const QFont font = FontFromLogFont(log);
    EXPECT_EQ(font.pixelSize(), c.pixels);
    EXPECT_EQ(font.weight(), c.qtWeight);
    EXPECT_EQ(font.italic(), c.italic != 0);
  }
  // A cell height holds the character height and the leading.
  LOGFONT cell = standard;
  cell.lfHeight = 40;
  const int pixels = FontFromLogFont(cell).pixelSize();
  EXPECT_GT(pixels, 20);
  EXPECT_LE(pixels, 40);

  LOGFONT styled = MakePointFont(100, "DejaVu Sans");
  styled.lfWeight = FW_BOLD;
  styled.lfUnderline = 1;
  styled.lfStrikeOut = 1;
  const LOGFONT back = LogFontFromFont(FontFromLogFont(styled));
  EXPECT_EQ(back.lfHeight, styled.lfHeight);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_EQ(GetFaceName(back), "DejaVu Sans");
}

TEST(KeyFont, FaceNameAlwaysKeepsItsTerminator)
{
  LOGFONT font;
  SetFaceName(font, std::string(40, 'x'));
  EXPECT_EQ(GetFaceName(font), std::string(LF_FACESIZE - 1, 'x'));
  EXPECT_EQ(font.lfFaceName[LF_FACESIZE - 1], 0);
  // A record read from a file may fill the whole array.
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 'y');
  EXPECT_EQ(GetFaceName(font), std::string(LF_FACESIZE, 'y'));
}

struct FrameCase {
  double zoom;
  int lineWidth;
  // Inside the frame and just outside the object.
  QPoint frame[2];
  QPoint fill;
  QPoint outside;
};

TEST(KeyObjectDrawing, RectangleFillsAndFramesAtEachZoom)
{
  const FrameCase cases[] = {
    {1.0, 1, {QPoint(2, 2), QPoint(11, 11)}, QPoint(3, 3), QPoint(12, 12)},
    {2.0, 1, {QPoint(5, 5), QPoint(22, 22)}, QPoint(6, 6), QPoint(24, 24)},
    {2.0, 2, {QPoint(7, 7), QPoint(20, 20)}, QPoint(8, 8), QPoint(24, 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom * 10 + c.lineWidth);
    CKeyRect obj;
    obj.SetRect(2, 2, 12, 12);
    obj.SetLineWidth(c.lineWidth);
    const QImage image = DrawAt(obj, 30, 30, c.zoom);
    for (const QPoint& p : c.frame)
      EXPECT_EQ(Pixel(image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    EXPECT_EQ(Pixel(image, c.fill.x(), c.fill.y()), kWhite);
    EXPECT_EQ(Pixel(image, c.outside.x(), c.outside.y()), kGrey);
    EXPECT_EQ(InkBounds(image), QRect(QPoint(2 * int(c.zoom), 2 * int(c.zoom)), QSize(10, 10) * int(c.zoom)));
  }
}

TEST(KeyObjectDrawing, TextDrawsOnlyItsLettersInBlack)
{
  CKeyText obj;
  obj.SetRect(0, 0, 60, 20);
  const QImage one = DrawAt(obj, 130, 50, 1.0);
  const QRect ink1 = InkBounds(one);
  ASSERT_FALSE(ink1.isEmpty());
  EXPECT_TRUE(QRect(0, 0, 60, 20).contains(ink1));
  // No fill: the corners keep the background.
  EXPECT_EQ(Pixel(one, 0, 19), kGrey);
  const QImage two = DrawAt(obj, 130, 50, 2.0);
  const QRect ink2 = InkBounds(two);
  EXPECT_TRUE(QRect(0, 0, 120, 40).contains(ink2));
  EXPECT_GT(ink2.width(), ink1.width() * 3 / 2);
  // Without text nothing is drawn at all.
  obj.SetText(u"");
  EXPECT_TRUE(InkBounds(DrawAt(obj, 130, 50, 1.0)).isEmpty());
  // Nor without a background.
  CKeyRect bare;
  bare.SetRect(0, 0, 10, 10);
  bare.AllowBackground(false);
  EXPECT_TRUE(InkBounds(DrawAt(bare, 20, 20, 1.0)).isEmpty());
}

TEST(KeyObjectDrawing, LineRunsFromTheFirstCornerToTheSecond)
{
  struct Case {
    double zoom;
    int lineWidth;
    QPoint on;
    QPoint off;
  };
  const Case cases[] = {
    {1.0, 1, QPoint(10, 10), QPoint(10, 12)},
    {2.0, 1, QPoint(20, 20), QPoint(20, 23)},
    {2.0, 3, QPoint(20, 17), QPoint(20, 25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom * 10 + c.lineWidth);
    CKeyLine line;
    line.SetRect(CRect(17, 10, 3, 10));
    line.SetLineWidth(c.lineWidth);
    const QImage image = DrawAt(line, 40, 40, c.zoom);
    EXPECT_EQ(Pixel(image, c.on.x(), c.on.y()), kBlack);
    EXPECT_EQ(Pixel(image, c.off.x(), c.off.y()), kGrey);
  }
}

TEST(KeyObjectDrawing, ImageStretchesIntoItsRectangle)
{
  const QRgb red = 0xFFFF0000;
  const QRgb blue = 0xFF0000FF;
  CKeyImage obj;
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(red);
  obj.SetImage(picture);
  obj.SetRect(1, 1, 5, 5);
  for (const double zoom : {1.0, 2.0}) {
    const QImage image = DrawAt(obj, 20, 20, zoom);
    const int z = static_cast<int>(zoom);
    EXPECT_EQ(InkBounds(image), QRect(z, z, 4 * z, 4 * z));
    EXPECT_EQ(Pixel(image, z, z), red);
  }
  obj.SetBorder(TRUE);
  obj.SetBorderColour(0xFF0000);
  const QImage framed = DrawAt(obj, 20, 20, 2.0);
  EXPECT_EQ(Pixel(framed, 2, 2), blue);
  EXPECT_EQ(Pixel(framed, 4, 4), red);
  obj.SetImage(QImage());
  EXPECT_TRUE(InkBounds(DrawAt(obj, 20, 20, 1.0)).isEmpty());
  // A new image shows its placeholder.
  CKeyImage fresh;
  fresh.SetRect(0, 0, 8, 8);
  EXPECT_FALSE(fresh.GetImage().isNull());
  EXPECT_FALSE(InkBounds(DrawAt(fresh, 20, 20, 1.0)).isEmpty());
}

TEST(KeyLineHits, BodyAndEndMarkers)
{
  struct Case {
    CRect line;
    QPoint point;
    int hit;
  };
  const Case cases[] = {
    {CRect(10, 10, 100, 10), QPoint(50, 11), HIT_BODY},
    {CRect(10, 10, 100, 10), QPoint(50, 9), HIT_BODY},
    {CRect(10, 10, 100, 10), QPoint(50, 13), HIT_NONE},
    {CRect(10, 10, 100, 10), QPoint(12, 12), HIT_TOPLEFT},
    {CRect(10, 10, 100, 10), QPoint(101, 11), HIT_BOTTOMRIGHT},
    {CRect(10, 10, 100, 10), QPoint(55, 40), HIT_NONE},
    {CRect(100, 50, 10, 10), QPoint(55, 30), HIT_BODY},
    {CRect(100, 50, 10, 10), QPoint(99, 49), HIT_TOPLEFT},
    {CRect(100, 50, 10, 10), QPoint(11, 11), HIT_BOTTOMRIGHT},
    {CRect(100, 50, 10, 10), QPoint(90, 10), HIT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x() << "," << c.point.y());
    CKeyLine line;
    line.SetRect(c.line);
    EXPECT_EQ(line.GetRect(), c.line);
    EXPECT_EQ(line.GetHitCode(c.point), c.hit);
    // The editor hands the rectangle normalised.
    CRect screen = c.line;
    screen.NormalizeRect();
    EXPECT_EQ(line.GetHitCode(c.point, screen), c.hit);
    EXPECT_EQ(line.GetHitCode(c.point, c.line), c.hit);
  }
}

TEST(KeyLineHits, BodyInRectFollowsTheLineNotItsBox)
{
  CKeyLine line;
  line.SetRect(CRect(100, 50, 10, 10));
  EXPECT_TRUE(line.BodyInRect(CRect(50, 25, 60, 35)));
  EXPECT_TRUE(line.BodyInRect(CRect(60, 35, 50, 25)));
  // Inside the box, away from the diagonal.
  EXPECT_FALSE(line.BodyInRect(CRect(80, 10, 100, 20)));
  EXPECT_EQ(line.GetCursor(HIT_BODY), Qt::SizeAllCursor);
  EXPECT_EQ(line.GetCursor(HIT_BOTTOMRIGHT), Qt::SizeAllCursor);
  EXPECT_EQ(line.GetCursor(HIT_TOPMIDDLE), Qt::ArrowCursor);
}

CKeyRect* AddRect(CDiagramEntityContainer& page, double left, bool selected)
{
  auto obj = std::make_unique<CKeyRect>();
  obj->SetRect(left, 0, left + 20, 20);
  CKeyRect* raw = obj.get();
  page.Add(std::move(obj));
  raw->Select(selected ? TRUE : FALSE);
  return raw;
}

TEST(KeyObjectCommands, CutActsAndTheDeliveryGoesOn)
{
  CDiagramEntityContainer page;
  CKeyRect* first = AddRect(page, 0, true);
  EXPECT_EQ(first->DoMessage(OBJCMD_CUT, nullptr), FALSE);
  EXPECT_EQ(page.GetSize(), 0);
  EXPECT_EQ(page.ObjectsInPaste(), 1);
}

TEST(KeyObjectCommands, DuplicatingTwoSelectedObjectsDuplicatesBoth)
{
  CDiagramEntityContainer page;
  AddRect(page, 0, true);
  AddRect(page, 100, true);
  page.SendMessageToObjects(OBJCMD_DUPLICATE, TRUE, nullptr);
  ASSERT_EQ(page.GetSize(), 4);
  EXPECT_FALSE(page.GetAt(0)->IsSelected());
  EXPECT_FALSE(page.GetAt(1)->IsSelected());
  EXPECT_TRUE(page.GetAt(2)->IsSelected());
  EXPECT_TRUE(page.GetAt(3)->IsSelected());
  EXPECT_EQ(page.GetAt(2)->GetRect(), CRect(10, 10, 30, 30));
  EXPECT_EQ(page.GetAt(3)->GetRect(), CRect(110, 10, 130, 30));
}

class CTestDialog : public CDiagramPropertyDlg {
public:
  CTestDialog() : CDiagramPropertyDlg(0) {}
  void LoadValues() override {}
};

class CDialogRect : public CKeyRect {
public:
  explicit CDialogRect(CDiagramPropertyDlg* dlg) { SetPropertyDialog(dlg, 5); }
};

TEST(KeyObjectCommands, ClosePropertiesHidesTheFirstShowingDialog)
{
  CTestDialog hiddenDlg;
  CTestDialog shownDlg;
  CDiagramEntityContainer page;
  page.Add(std::make_unique<CDialogRect>(&hiddenDlg));
  page.Add(std::make_unique<CDialogRect>(&shownDlg));
  page.GetAt(1)->ShowProperties(nullptr, TRUE);
  ASSERT_TRUE(shownDlg.isVisible());
  EXPECT_EQ(page.GetAt(0)->DoMessage(OBJCMD_CLOSEPROPERTIES, nullptr), FALSE);
  page.SendMessageToObjects(OBJCMD_CLOSEPROPERTIES, FALSE, nullptr);
  EXPECT_FALSE(shownDlg.isVisible());
  EXPECT_EQ(page.GetAt(1)->DoMessage(OBJCMD_CLOSEPROPERTIES, nullptr), FALSE);
  page.RemoveAll();
}

// Picture files named in keyboard files are looked up beside the keyboard
// file and must be small regular image files.
class KeyImageLoad : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("board")));
    QImage picture(3, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(Path("board/pic.png")));
    QImage wide(CKeyImage::kMaxSide + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    ASSERT_TRUE(wide.save(Path("board/wide.png")));
    QFile text(Path("board/notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QFile big(Path("board/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(CKeyImage::kMaxFileBytes + 1));
  }

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  std::string Board() const { return Path("board").toStdString(); }

  QTemporaryDir dir;
};

TEST_F(KeyImageLoad, RefusesWhatIsNotASmallRegularPicture)
{
  struct Case {
    std::string path;
    std::string base;
    KeyImageError error;
  };
  const Case cases[] = {
    {"pic.png", Board(), KeyImageError::None},
    {Path("board/pic.png").toStdString(), "/nonexistent", KeyImageError::None},
    {"pic.png", std::string(), KeyImageError::NotFound},
    {"missing.png", Board(), KeyImageError::NotFound},
    {"", Board(), KeyImageError::NotFound},
    {".", Board(), KeyImageError::NotRegularFile},
    {"/dev/zero", Board(), KeyImageError::NotRegularFile},
    {"big.png", Board(), KeyImageError::TooLarge},
    {"wide.png", Board(), KeyImageError::TooLarge},
    {"notes.png", Board(), KeyImageError::NotImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CKeyImage image;
    image.SetTitle("old");
    const QImage before = image.GetImage();
    KeyImageError error = KeyImageError::NotImage;
    const bool loaded = image.LoadFromFile(c.path, c.base, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(loaded, c.error == KeyImageError::None);
    if (loaded) {
      EXPECT_EQ(image.GetImage().size(), QSize(3, 4));
      EXPECT_EQ(image.GetTitle(), c.path);
    } else {
      EXPECT_EQ(image.GetImage(), before);
      EXPECT_EQ(image.GetTitle(), "old");
    }
  }
}

} // namespace key_object_test
