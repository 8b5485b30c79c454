// The label print engine: geometry dot by dot, texts where asked, turned
// fields, every barcode type read back by a barcode reader, and the crossed
// field with its reason for a barcode that cannot be drawn.
#include "app/designers/label/LabelPrintEngine.h"
#include "core/images/Dib.h"
#include "tests/app/designers/label/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>

#include <clocale>
#include <ostream>
#include <locale>

using QSPrinterWrapper::PrintWrapper;

namespace {

constexpr int kLabelWidth = 597; // 0.1 mm

// The expected positions go through the engine's own conversion, so they round as the engine does.
// Four units make three dots: 100 units are 75 dots.
int D(int units)
{
  return PrintWrapper::Dots(units);
}

// Index 1 is a printed dot in the one-bit image that Render returns. pixelIndex needs such an
// indexed format and a position inside the image.
bool Printed(const QImage& image, int x, int y)
{
  return image.pixelIndex(x, y) == 1;
}

// The smallest rectangle around the printed dots. It starts as a null rectangle, which a union
// ignores, and stays null when nothing is printed, so callers test isEmpty() before they rely on
// its edges.
QRect InkBounds(const QImage& image)
{
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Printed(image, x, y))
        bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// Every printed dot lies in one of the areas and every dot of them is printed.
void ExpectInkExactly(const QImage& image, const std::vector<QRect>& areas)
{
  int wrong = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool expected = std::any_of(areas.begin(), areas.end(), [&](const QRect& a) { return a.contains(x, y); });
      // The count goes up for every wrong dot, but only the first five are reported one by one, so
      // a shifted field does not flood the log.
      if (Printed(image, x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "dot (" << x << ", " << y << ") " << (expected ? "not printed" : "printed");
    }
  EXPECT_EQ(wrong, 0);
}

// The dots of a rectangle given in label units as the engine places them.
QRect DotRect(const QImage& image, int xLeft, int yTop, int xRight, int yBottom)
{
  // Label units count y upwards from the bottom edge and image rows count down from the top, hence
  // the subtraction from the height. QRect takes its bottom right corner as inclusive, hence the
  // -1. In an image 600 dots high, the field 100, 600, 400, 400 covers columns 75 to 299 and rows
  // 150 to 299.
  return QRect(QPoint(D(xLeft), image.height() - D(yTop)), QPoint(D(xRight) - 1, image.height() - D(yBottom) - 1));
}

using labeltest::ReadBarcodes;

// Every test gets a fresh engine, initialised and with an empty format. The image is only as high
// as its fields reach, so tests that need a known height add HeightMark. That prints dot (0, 0),
// which an exact comparison has to list or the test has to erase. Its index 99 keeps it apart from
// the fields under test.
class LabelPrintEngineTest : public ::testing::Test {
protected:
  PrintWrapper engine;

  void SetUp() override
  {
    engine.InitEngine();
    engine.SetLabelFormat(0, kLabelWidth, QStringLiteral("test"));
  }

  // A one-dot mark at the top left that fixes the image height at `yTop` units.
  void HeightMark(int yTop) { engine.SetLabelField(PrintWrapper::kUsageLine, 0, 0, yTop, 2, yTop, 1, {}, 0, 99); }
};

TEST_F(LabelPrintEngineTest, LinesAndBoxesCoverExactlyTheirDots)
{
  struct Case {
    const char* name;
    // The thickness travels in different arguments: a line takes it from the font, 1, 5 or 3 dots
    // here, while a box takes it from the parameter and has an ordinary font character.
    int usage, xLeft, yTop, xRight, yBottom, font, parameter;
    // A function rather than a fixed list, because the rows depend on the image height, which is
    // known only after rendering.
    std::vector<QRect> (*expected)(const QImage&);
  };
  // A line has equal y or equal x at both ends, so DotRect gives it a height or width of 0. The
  // adjusted() call then adds the thickness, downwards for a horizontal line and to the right for
  // a vertical one.
  const Case cases[] = {
      {"horizontal line one dot", 26, 100, 500, 400, 500, 1, 0,
       [](const QImage& i) { return std::vector{DotRect(i, 100, 500, 400, 500).adjusted(0, 0, 0, 1)}; }},
      {"horizontal line five dots", 26, 100, 500, 400, 500, 5, 0,
       [](const QImage& i) { return std::vector{DotRect(i, 100, 500, 400, 500).adjusted(0, 0, 0, 5)}; }},
      {"vertical line three dots", 26, 250, 700, 250, 100, 3, 0,
       [](const QImage& i) { return std::vector{DotRect(i, 250, 700, 250, 100).adjusted(0, 0, 3, 0)}; }},
      {"box one dot", 27, 50, 600, 550, 200, 'D', 1,
       [](const QImage& i) {
         const QRect r = DotRect(i, 50, 600, 550, 200);
         return std::vector{QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
       }},
      {"box four dots", 27, 50, 600, 550, 200, 'D', 4,
       [](const QImage& i) {
         // The frame grows inwards from the rectangle's edges. right() and bottom() are the last
         // dots inside, so a band of 4 starts 3 before them.
         const QRect r = DotRect(i, 50, 600, 550, 200);
         return std::vector{QRect(r.left(), r.top(), r.width(), 4), QRect(r.left(), r.bottom() - 3, r.width(), 4),
                            QRect(r.left(), r.top(), 4, r.height()), QRect(r.right() - 3, r.top(), 4, r.height())};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the format drops the fields of the case before; without it the shapes would pile up
    // in one image.
    engine.SetLabelFormat(0, kLabelWidth, {});
    HeightMark(800);
    engine.SetLabelField(c.usage, 0, c.xLeft, c.yTop, c.xRight, c.yBottom, static_cast<char>(c.font), {}, c.parameter,
                         0);
    const QImage image = engine.Render();
    // Fatal, because the comparison of the dots below reads pixel indexes and means nothing in
    // another format.
    ASSERT_EQ(image.format(), QImage::Format_Mono);
    EXPECT_EQ(image.width(), D(kLabelWidth));
    EXPECT_EQ(image.height(), D(800));
    std::vector<QRect> areas = c.expected(image);
    areas.push_back(QRect(0, 0, 1, 1)); // the height mark
    ExpectInkExactly(image, areas);
  }
}

TEST_F(LabelPrintEngineTest, ImageBytesFollowTheBitmapInfo)
{
  HeightMark(300);
  engine.SetLabelField(PrintWrapper::kUsageLine, 0, 100, 200, 100, 100, 1, {}, 0, 0);
  const auto bytes = engine.CreateImage();
  ASSERT_TRUE(bytes);
  const auto info = engine.get_InternalBitmap();
  EXPECT_EQ(info.bmWidth, D(kLabelWidth));
  EXPECT_EQ(info.bmHeight, D(300));
  EXPECT_EQ(info.bmBitsPixel, 1);
  // Rows are padded to an even number of bytes, so a row's offset has to come from bmWidthBytes
  // and not from the width.
  EXPECT_EQ(info.bmWidthBytes % 2, 0);
  EXPECT_GE(info.bmWidthBytes * 8, info.bmWidth);
  // A dot halfway down the vertical line. The leftmost dot of a byte is its highest bit: x is 75,
  // which is byte 9 of the row with mask 0x10. Dot 76 has mask 0x08 in the same byte and must be
  // clear, as the line is one dot wide.
  const int x = D(100);
  const int y = D(300) - D(150);
  EXPECT_TRUE(bytes[static_cast<std::size_t>(y * info.bmWidthBytes + x / 8)] & (0x80 >> (x % 8)));
  EXPECT_FALSE(bytes[static_cast<std::size_t>(y * info.bmWidthBytes + (x + 1) / 8)] & (0x80 >> ((x + 1) % 8)));
  EXPECT_EQ(bytes[0], 0x80); // the height mark alone in the first byte

  engine.SetLabelFormat(0, kLabelWidth, {});
  EXPECT_FALSE(engine.CreateImage()) << "a format without fields has no extent";
}

TEST_F(LabelPrintEngineTest, TextLiesInItsRectangleFromTheTopLeft)
{
  HeightMark(1000);
  engine.SetLabelField(1, 0, 100, 800, 500, 600, 'D', QStringLiteral("HELLO"), 0, 0);
  QImage image = engine.Render();
  // Erases the height mark, which would otherwise stretch the ink bounds to the image's corner.
  image.setPixel(0, 0, 0);
  const QRect field = DotRect(image, 100, 800, 500, 600);
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(field.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  // The left gap may be an eighth of the font height and the top gap a third, which leaves room
  // for the blank space a font keeps around its letters.
  EXPECT_LE(ink.left() - field.left(), PrintWrapper::FontDots('D') / 8);
  EXPECT_LE(ink.top() - field.top(), PrintWrapper::FontDots('D') / 3);
  // Capitals about as tall as the font asks.
  EXPECT_NEAR(ink.height(), PrintWrapper::FontDots('D') * 0.73, PrintWrapper::FontDots('D') * 0.15);

  // A field too small for its text clips it.
  engine.SetLabelFormat(0, kLabelWidth, {});
  HeightMark(1000);
  // The field is only 200 by 40 units, or 150 by 30 dots. Ink that reaches its last column shows
  // that the text was cut off there and not shrunk to fit.
  engine.SetLabelField(1, 0, 100, 800, 300, 760, 'D', QStringLiteral("A TEXT LONGER THAN ITS FIELD"), 0, 0);
  image = engine.Render();
  image.setPixel(0, 0, 0);
  const QRect small = DotRect(image, 100, 800, 300, 760);
  EXPECT_FALSE(InkBounds(image).isEmpty());
  EXPECT_TRUE(small.contains(InkBounds(image)));
  EXPECT_EQ(InkBounds(image).right(), small.right()) << "the text runs on to the field's edge";
}

// A field turned r quarters shows the upright field's dots turned r quarters
// clockwise, in a rectangle of the turned size at the same place. Edges on
// whole dots (multiples of 4 units) so both rectangles round alike.
TEST_F(LabelPrintEngineTest, FieldRotationTurnsItsContents)
{
  struct Shape {
    int usage;
    const char* text;
  };
  const Shape shapes[] = {{1, "F7q"}, {10, "Code-128"}};
  for (const Shape& shape : shapes) {
    engine.SetLabelFormat(0, kLabelWidth, {});
    HeightMark(900);
    engine.SetLabelField(shape.usage, 0, 100, 800, 400, 648, 'F', QString::fromLatin1(shape.text), 0, 0);
    const QImage upright = engine.Render();
    // Only the field's own dots are kept, so the height mark and the position in the image play no
    // part in the comparison.
    const QImage uprightField = upright.copy(DotRect(upright, 100, 800, 400, 648));
    ASSERT_FALSE(InkBounds(uprightField).isEmpty());
    for (int rotation : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << shape.text << " rotation " << rotation);
      const bool across = rotation % 2 == 1;
      // A quarter or three quarter turn swaps the sides and keeps the top left corner. The field
      // of 300 by 152 units becomes 152 by 300, with xRight 252 and yBottom 500, so 225 by 114
      // dots turn into 114 by 225.
      const int xRight = across ? 100 + (800 - 648) : 400;
      const int yBottom = across ? 800 - (400 - 100) : 648;
      engine.SetLabelFormat(0, kLabelWidth, {});
      HeightMark(900);
      engine.SetLabelField(shape.usage, rotation, 100, 800, xRight, yBottom, 'F', QString::fromLatin1(shape.text), 0,
                           0);
      const QImage turned = engine.Render();
      const QImage turnedField = turned.copy(DotRect(turned, 100, 800, xRight, yBottom));
      // A positive angle turns clockwise here, because y runs downwards in a QImage.
      const QImage expected = uprightField.transformed(QTransform().rotate(90.0 * rotation));
      // Fatal, since the loop below reads both images at the same positions and would run outside
      // the smaller one.
      ASSERT_EQ(turnedField.size(), expected.size());
      int differing = 0;
      for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
          differing += expected.pixelIndex(x, y) != turnedField.pixelIndex(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(LabelPrintEngineTest, LabelRotationTurnsTheWholeImage)
{
  // Draws the same text and box under a given label rotation. There is no height mark, so the size
  // of the image comes from these two fields alone.
  auto layout = [&](int rotation) {
    engine.SetLabelFormat(rotation, kLabelWidth, {});
    engine.SetLabelField(1, 0, 20, 590, 400, 450, 'H', QStringLiteral("Ab"), 0, 0);
    engine.SetLabelField(27, 0, 10, 300, 200, 100, 'D', {}, 3, 1);
    return engine.Render();
  };
  const QImage upright = layout(0);
  const QImage halfTurn = layout(2);
  // transformed() may return another pixel format, and the conversion back to one bit makes the
  // two images comparable.
  EXPECT_EQ(halfTurn, upright.transformed(QTransform().rotate(180)).convertToFormat(QImage::Format_Mono));
  // Turned a quarter the label's long side runs along x before the image is
  // turned, so the image stays as wide as the head's share of the label.
  const QImage quarter = layout(1);
  // After a quarter turn the largest x of the fields decides the height: the text ends at 400 and
  // the box at 200, so the image is D(400) high.
  EXPECT_EQ(quarter.width(), D(kLabelWidth));
  EXPECT_EQ(quarter.height(), D(400));
}

TEST_F(LabelPrintEngineTest, PerimeterBoxFramesTheImage)
{
  // Must be set before Render. The frame is one dot wide and runs through (0, 0), so the height
  // mark needs no area of its own below.
  engine.PerimeterBox = true;
  HeightMark(200);
  const QImage image = engine.Render();
  ExpectInkExactly(image, {QRect(0, 0, image.width(), 1), QRect(0, image.height() - 1, image.width(), 1),
                           QRect(0, 0, 1, image.height()), QRect(image.width() - 1, 0, 1, image.height())});
}

TEST_F(LabelPrintEngineTest, LogoDotsLandAtTheFieldsTopLeft)
{
  QSPrinterWrapper::bmp_template logo;
  logo.width = 10;
  logo.height = 2;
  // Ten dots need two bytes a row, highest bit first. 0xC0 sets dots 0 and 1, and 0x40 in the
  // second byte sets dot 8 + 1 = 9. The second row is blank.
  logo.bits = {0xC0, 0x40, 0x00, 0x00}; // dots (0,0), (1,0), (9,0)
  HeightMark(500);
  // The logo is tied to its field by the index, 3 in both calls. It is drawn dot for dot and not
  // stretched: the field is 150 by 75 dots, yet the ink stays within 10 by 2.
  engine.LoadLogo(&logo, 3);
  engine.SetLabelField(PrintWrapper::kUsageLogo, 0, 100, 400, 300, 300, 0, {}, 0, 3);
  const QImage image = engine.Render();
  const QPoint at = DotRect(image, 100, 400, 300, 300).topLeft();
  ExpectInkExactly(image, {QRect(at, QSize(2, 1)), QRect(at + QPoint(9, 0), QSize(1, 1)), QRect(0, 0, 1, 1)});
}

enum class Reader { Zbar, Zxing };

// One symbol to draw and read back. What is read can differ from the text given, for example by an
// added check digit or by brackets left out, so both are listed.
struct BarcodeCase {
  const char* name;
  BarcodeKind kind;
  const char* text; // UTF-8
  Reader reader;
  const char* read; // as the reader gives it
};

// GoogleTest finds this by its name and shows a failing case by its label instead of a dump of the
// struct's bytes.
void PrintTo(const BarcodeCase& c, std::ostream* os)
{
  *os << c.name;
}

class LabelBarcodeTest : public LabelPrintEngineTest, public ::testing::WithParamInterface<BarcodeCase> {};

TEST_P(LabelBarcodeTest, ReaderDecodesItUprightAndTurnedByEachQuarter)
{
  const BarcodeCase& c = GetParam();
  for (int rotation : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "field rotation " << rotation);
    engine.SetLabelFormat(0, kLabelWidth, {});
    // The kind belongs to a field index and not to the field call, so the 0 here has to match the
    // last argument of SetLabelField.
    engine.SetBarcodeType(0, static_cast<int>(c.kind));
    // A symbol turned a quarter runs along y, so it gets a tall field of 350 by 800 units in place
    // of the wide one of 540 by 400.
    if (rotation % 2 == 0)
      engine.SetLabelField(PrintWrapper::kUsageBarcode, rotation, 30, 700, 570, 300, 'D', QString::fromUtf8(c.text),
                           0, 0);
    else
      engine.SetLabelField(PrintWrapper::kUsageBarcode, rotation, 100, 900, 450, 100, 'D', QString::fromUtf8(c.text),
                           0, 0);
    std::vector<PrintWrapper::FieldProblem> problems;
    const QImage image = engine.Render(&problems);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().reason.toStdString();
    const QStringList read = c.reader == Reader::Zbar ? ReadBarcodes(image) : labeltest::ReadWithZxing(image);
    // The whole list is compared: a second symbol found by the reader fails the test just as a
    // wrong text does.
    EXPECT_EQ(read, QStringList{QString::fromUtf8(c.read)});
  }
}

// A missing check digit is added and a wrong one replaced: 400638133393 weighs 20 + 3 * 23 = 89,
// so both EAN-13 rows read back with a final 1. A GS1 element of variable length, such as (10), is
// closed by the separator 0x1d when another follows; fixed ones are simply joined. Literals are
// split after \x1d and \x9f because a hex escape would swallow the digits or letters behind it.
// The last argument makes each row's name the test's name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LabelBarcodeTest,
    ::testing::Values(
        BarcodeCase{"Ean13", BarcodeKind::Ean13, "400638133393", Reader::Zbar, "4006381333931"},
        BarcodeCase{"Ean13WrongCheckDigit", BarcodeKind::Ean13, "4006381333930", Reader::Zbar, "4006381333931"},
        BarcodeCase{"Upc13", BarcodeKind::Upc13, "2100001012342", Reader::Zbar, "2100001012342"},
        BarcodeCase{"Scan", BarcodeKind::Scan, "221234500000", Reader::Zbar, "2212345000005"},
        BarcodeCase{"Ean8", BarcodeKind::Ean8, "9638507", Reader::Zbar, "96385074"},
        BarcodeCase{"UpcA", BarcodeKind::UpcA, "03600029145", Reader::Zbar, "036000291452"},
        BarcodeCase{"Itf14", BarcodeKind::Itf14, "1540014128876", Reader::Zbar, "15400141288763"},
        BarcodeCase{"Itf14WrongCheckDigit", BarcodeKind::Itf14, "15400141288760", Reader::Zbar, "15400141288763"},
        BarcodeCase{"Code128Text", BarcodeKind::Code128, "Label-42 abc", Reader::Zbar, "Label-42 abc"},
        BarcodeCase{"Code128DigitRuns", BarcodeKind::Code128, "TZ123456789x", Reader::Zbar, "TZ123456789x"},
        BarcodeCase{"Code128AllDigits", BarcodeKind::Code128, "0012345678", Reader::Zbar, "0012345678"},
        BarcodeCase{"Code128OddDigitRun", BarcodeKind::Code128, "A12345b", Reader::Zbar, "A12345b"},
        BarcodeCase{"Code128ControlCharacters", BarcodeKind::Code128, "\tTab\x01", Reader::Zbar, "\tTab\x01"},
        BarcodeCase{"Code128Latin1", BarcodeKind::Code128, "Caf\xc3\xa9", Reader::Zxing, "Caf\xc3\xa9"},
        BarcodeCase{"Ean128FixedElements", BarcodeKind::Ean128, "(01)09501101530003(3103)000150", Reader::Zbar,
                    "01095011015300033103000150"},
        BarcodeCase{"Ean128VariableElement", BarcodeKind::Ean128, "(10)AB12(21)XY", Reader::Zbar,
                    "10AB12\x1d"
                    "21XY"},
        // The preview's example: the brackets taken out.
        BarcodeCase{"Ean128PreviewExample", BarcodeKind::Ean128, "10EAN128", Reader::Zbar, "10EAN128"},
        BarcodeCase{"Code39", BarcodeKind::Code39, "TZ-418 $/+%.", Reader::Zbar, "TZ-418 $/+%."},
        BarcodeCase{"Code39Extended", BarcodeKind::Code39Extended, "Ab1", Reader::Zbar, "A+B1"},
        BarcodeCase{"Pdf417Text", BarcodeKind::Pdf417Text, "This is PDF417 Text", Reader::Zxing,
                    "This is PDF417 Text"},
        BarcodeCase{"Pdf417TextBeyondLatin1", BarcodeKind::Pdf417Text, "Gr\xc3\xbc\xc3\x9f" "e \xce\xb1\xce\xb2\xce\xb3",
                    Reader::Zxing, "Gr\xc3\xbc\xc3\x9f" "e \xce\xb1\xce\xb2\xce\xb3"},
        BarcodeCase{"Pdf417AIElements", BarcodeKind::Pdf417AI, "(01)09501101530003(10)AB12(21)XY", Reader::Zxing,
                    "010950110153000310AB12\x1d"
                    "21XY"},
        BarcodeCase{"Pdf417AIPreviewExample", BarcodeKind::Pdf417AI, "This is PDF417 AI", Reader::Zxing,
                    "This is PDF417 AI"}),
    [](const auto& info) { return std::string(info.param.name); });

// No barcode type is set for field 0, so the engine has to pick a kind from the eight digits. The
// test checks the text that is read, not which kind was picked.
TEST_F(LabelPrintEngineTest, BarcodeKindFollowsTheTextWhenNotGiven)
{
  HeightMark(700);
  engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 30, 650, 570, 300, 'D', QStringLiteral("96385074"), 0, 0);
  EXPECT_EQ(ReadBarcodes(engine.Render()), QStringList{QStringLiteral("96385074")});
}

// A PDF417 takes as many columns as give it the largest modules in its field:
// a wide field, a tall narrow one and a small square each read.
TEST_F(LabelPrintEngineTest, Pdf417FitsItsColumnsToTheField)
{
  const QString text = QStringLiteral("Net weight 1.234 kg, packed 01/02/24, use by 08/02/24, PLU 4711");
  struct Shape {
    int xLeft, yTop, xRight, yBottom;
  };
  // The fields measure 560 by 100, 240 by 700 and 200 by 200 units, so one fixed number of columns
  // would not suit all three.
  for (const Shape& f : {Shape{20, 900, 580, 800}, Shape{200, 900, 440, 100}, Shape{200, 600, 400, 400}}) {
    SCOPED_TRACE(testing::Message() << f.xRight - f.xLeft << " x " << f.yTop - f.yBottom);
    engine.SetLabelFormat(0, kLabelWidth, {});
    HeightMark(950);
    engine.SetBarcodeType(0, static_cast<int>(BarcodeKind::Pdf417Text));
    engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, f.xLeft, f.yTop, f.xRight, f.yBottom, 'D', text, 0, 0);
    std::vector<PrintWrapper::FieldProblem> problems;
    const QImage image = engine.Render(&problems);
    EXPECT_TRUE(problems.empty()) << problems.front().reason.toStdString();
    const QRect field = DotRect(image, f.xLeft, f.yTop, f.xRight, f.yBottom);
    // Measured in a copy of the field, so the coordinates start at its own corner. The check below
    // wants 80 percent of one side, in whole numbers: a field 420 dots wide is filled from 336
    // dots on.
    const QRect ink = InkBounds(image.copy(field));
    EXPECT_TRUE(QRect(QPoint(0, 0), field.size()).contains(ink));
    // The symbol fills the field's width or its height but for a module or two.
    EXPECT_TRUE(ink.width() * 10 >= field.width() * 8 || ink.height() * 10 >= field.height() * 8)
        << ink.width() << " x " << ink.height() << " in " << field.width() << " x " << field.height();
    EXPECT_EQ(labeltest::ReadWithZxing(image), QStringList{text});
  }
}

// The field's four corners are printed: it is crossed. A drawn symbol leaves
// them white, its quiet zones on either side.
bool Crossed(const QImage& image, const QRect& field)
{
  // right() and bottom() are the last dots inside the field, so these are its true corners. All
  // four must be printed, since a single one could belong to something else.
  return Printed(image, field.left(), field.top()) && Printed(image, field.right(), field.top()) &&
         Printed(image, field.left(), field.bottom()) && Printed(image, field.right(), field.bottom());
}

// The text is a std::string so that a row can build a long one. The width comes last with a
// default, so only the rows about small fields name it.
struct RefusedCase {
  BarcodeKind kind;
  std::string text;   // UTF-8
  const char* reason; // part of it
  int width = 400;    // of the field, in units
};

// A text a type cannot carry, or a field too small for its symbol, shows as a
// crossed field, and the engine says why.
TEST_F(LabelPrintEngineTest, BarcodeThatCannotBeDrawnShowsACrossedFieldAndWhy)
{
  // The digit rows have a length that fits neither with nor without the check digit, or contain a
  // letter. GS1 DataBar Limited takes only item numbers that begin with 0 or 1, so the one that
  // begins with 2 is out of range. The value 15 stands for no kind, and the engine has to answer
  // it with a reason as well.
  const RefusedCase cases[] = {
      {BarcodeKind::Ean13, "40063813339", "13 digits"},
      {BarcodeKind::Ean13, "40063813339A", "13 digits"},
      {BarcodeKind::Ean8, "963850741", "8 digits"},
      {BarcodeKind::UpcA, "0360002914", "12 digits"},
      {BarcodeKind::Itf14, "154001412887", "14 digits"},
      {BarcodeKind::Code39, "lower", "small letters"},
      {BarcodeKind::Code39, "A*B", "Invalid character"},
      {BarcodeKind::Code39Extended, "caf\xc3\xa9", "ASCII"},
      {BarcodeKind::Code128, "", "no data"},
      {BarcodeKind::Code128, "\xce\xb1", "8859-1"},
      {BarcodeKind::Ean128, "(01", "does not close"},
      {BarcodeKind::Ean128, "()12", "2 to 4 digits"},
      {BarcodeKind::Ean128, "(1)2", "2 to 4 digits"},
      {BarcodeKind::Ean128, "EAN128", "begins with an application identifier"},
      {BarcodeKind::Gs1Expanded, "(10)AB#", "Invalid character"},
      {BarcodeKind::Gs1Expanded, "(10)caf\xc3\xa9", "not supported by GS1"},
      {BarcodeKind::Gs1Expanded, "ABC", "begins with an application identifier"},
      {BarcodeKind::Gs1Expanded, "(10", "does not close"},
      {BarcodeKind::Gs1Expanded, "()12", "2 to 4 digits"},
      {BarcodeKind::Gs1Omni, "12AB5678901234", "GTIN"},
      {BarcodeKind::Gs1Omni, "123456789012", "GTIN"},
      {BarcodeKind::Gs1Omni, "(01)123456789012345", "GTIN"},
      {BarcodeKind::Gs1Omni, "(02)12345678901234", "GTIN"},
      {BarcodeKind::Gs1Limited, "29501101530007", "out of range"},
      {BarcodeKind::Pdf417AI, "(10)AB(2", "does not close"},
      {BarcodeKind::Pdf417Text, std::string(2000, 'x'), "too long"},
      {static_cast<BarcodeKind>(15), "123", "not known"},
      // Fields too small for the symbol: 40 units are 30 dots across.
      {BarcodeKind::Ean13, "4006381333931", "the field is 30 x 150 dots", 40},
      {BarcodeKind::Pdf417Text, "This is PDF417 Text", "the field is 30 x 150 dots", 40},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << BarcodeKindName(c.kind) << " " << c.text);
    engine.SetLabelFormat(0, kLabelWidth, {});
    HeightMark(700);
    // Index 4 differs from the field's place in the format, where it comes second after the height
    // mark. The check of fieldIndex below therefore shows that a problem carries the index the
    // caller gave.
    engine.SetBarcodeType(4, static_cast<int>(c.kind));
    // The usual width of 400 units gives 300 dots. A width of 40 gives 30, and 600 down to 400
    // gives 150 dots in height, the numbers the reason quotes.
    engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 100, 600, 100 + c.width, 400, 'D',
                         QString::fromStdString(c.text), 0, 4);
    std::vector<PrintWrapper::FieldProblem> problems;
    const QImage image = engine.Render(&problems);
    EXPECT_TRUE(Crossed(image, DotRect(image, 100, 600, 100 + c.width, 400)));
    // Fatal, because front() below needs an entry. The height mark must not add a problem of its
    // own.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().fieldIndex, 4);
    EXPECT_TRUE(problems.front().reason.contains(QString::fromLatin1(c.reason)))
        << problems.front().reason.toStdString();
  }
}

// Any text in a field of any type, the lengths and characters a user may
// type or paste: the label renders, and a field is crossed exactly when the
// engine says why.
TEST_F(LabelPrintEngineTest, NoTextUpsetsAnyBarcodeType)
{
  // Runs through the 95 printable ASCII characters from space to ~ again and again, so brackets,
  // digits, letters and signs all turn up in one text of 2000.
  std::string mixed;
  for (int i = 0; i < 2000; ++i)
    mixed += static_cast<char>(' ' + i % 95);
  // The last two texts hold a NUL in the middle, so their lengths are given: 2 + 1 + 2 = 5 and 4 +
  // 1 + 4 = 9. Without a length the text would end at the NUL. The literal is split after \0
  // because \034 would be read as a single octal escape.
  const QString texts[] = {
      QString(),
      QStringLiteral("7"),
      QString(2000, QLatin1Char('7')),
      QString::fromStdString(mixed),
      QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xce\xb1\xce\xb2\xce\xb3 \xe2\x82\xac \xf0\x9f\x98\x80"),
      QString::fromUtf8("12\0" "34", 5),
      QString::fromUtf8("(01)\0" "(10)", 9),
  };
  // The range takes in -1 and kBarcodeKindCount itself, so the engine also meets type numbers at
  // and beyond the edges of the list.
  for (int type = -1; type <= kBarcodeKindCount; ++type)
    for (const QString& text : texts) {
      SCOPED_TRACE(testing::Message() << "type " << type << " text of " << text.size());
      engine.SetLabelFormat(0, kLabelWidth, {});
      HeightMark(700);
      engine.SetBarcodeType(0, type);
      engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 30, 600, 570, 300, 'D', text, 0, 0);
      std::vector<PrintWrapper::FieldProblem> problems;
      const QImage image = engine.Render(&problems);
      ASSERT_FALSE(image.isNull());
      const bool crossed = Crossed(image, DotRect(image, 30, 600, 570, 300));
      // Neither outcome is required for a given text, only that both signs agree: a crossed field
      // without a reason fails, and so does a reason without a cross.
      EXPECT_EQ(crossed, !problems.empty());
      for (const auto& problem : problems)
        EXPECT_FALSE(problem.reason.isEmpty());
    }
}

TEST(LabelEngineHelpersTest, BracketsLeaveAnAIBarcodeInPlace)
{
  // A writable array, because the call edits the text where it stands. It drops the four brackets
  // and closes the gaps, so 24 characters become 20 and the end has to be marked anew.
  char text[] = "(01)09501101530003(10)AB";
  PrintWrapper::Compat_RemoveBracketsFromAIBarcode(text);
  EXPECT_STREQ(text, "010950110153000310AB");
}

TEST(LabelEngineHelpersTest, FontCharactersAndListIndexesMatch)
{
  // Digits map to 0 to 9 and letters go on from 10, so X is 10 + 23 = 33. Z would be 35 but is
  // held at 33, and a space falls back to 0. Several characters can therefore share an index.
  const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'D', 13}, {'X', 33}, {'Z', 33}, {' ', 0}};
  for (const auto& [font, index] : cases)
    EXPECT_EQ(PrintWrapper::AsciiFontToIndex(font), index) << font;
  // Only the way from index to character and back is exact, so the loop starts from the index.
  for (int index = 0; index < PrintWrapper::kFontCount; ++index)
    EXPECT_EQ(PrintWrapper::AsciiFontToIndex(PrintWrapper::IndexFontToAscii(index)), index);
  EXPECT_LT(PrintWrapper::FontDots('0'), PrintWrapper::FontDots('X'));
}

TEST(LabelEngineDefaultsTest, DefaultFormatsLieInsideTheirLabel)
{
  // 0 and 256 lie just outside the format numbers and give null, so a caller has to check the
  // pointer before using it.
  EXPECT_EQ(PrintWrapper::GetDefaultLabelFormat(QSPrinterWrapper::SCALE_STANDARD, 0), nullptr);
  EXPECT_EQ(PrintWrapper::GetDefaultLabelFormat(QSPrinterWrapper::SCALE_STANDARD, 256), nullptr);
  for (int number : {1, 2, 3, 4, 103, 255}) {
    SCOPED_TRACE(number);
    const auto* format = PrintWrapper::GetDefaultLabelFormat(QSPrinterWrapper::SCALE_HN, number);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format, PrintWrapper::GetDefaultLabelFormat(QSPrinterWrapper::SCALE_HN, number)) << "kept, not rebuilt";
    // Built with the array's full size, so it does not rely on a closing NUL. The part before the
    // first space must be the number, 103 for format 103.
    const std::string description(format->description, sizeof(format->description));
    EXPECT_EQ(description.substr(0, description.find(' ')), std::to_string(number));
    // Across the head the label is 59.7 mm: y when turned a quarter, else x.
    const int across = kLabelWidth;
    int fields = 0;
    for (int i = 0; i < QSPrinterWrapper::kDefaultFormatFields; ++i) {
      const auto& field = format->fields[i];
      // Usage 0 marks an unused slot here, and such slots may lie between used ones, so the loop
      // skips them instead of stopping.
      if (field.usage == 0)
        continue;
      ++fields;
      // Equal edges are allowed, because a line has no extent in one direction.
      EXPECT_LE(field.xLeft, field.xRight);
      EXPECT_LE(field.yBottom, field.yTop);
      EXPECT_LE(format->rotation == 1 ? field.yTop : field.xRight, across);
    }
    // Without this a format of nothing but unused slots would pass, since the loop would check
    // nothing.
    EXPECT_GE(fields, 3);
  }
}

// A default format drawn with the example texts and the built-in logos shows
// its barcode readably.
TEST(LabelEngineDefaultsTest, DefaultFormatsRenderWithAReadableBarcode)
{
  PrintWrapper engine;
  engine.InitEngine();
  QStringList texts;
  // The list is indexed by usage, which is what lets the loop below take a field's text as
  // texts[f.usage].
  engine.get_fieldExampleText(texts, true);
  for (int number : {1, 2, 3}) {
    SCOPED_TRACE(number);
    const auto* format = PrintWrapper::GetDefaultLabelFormat(QSPrinterWrapper::SCALE_STANDARD, number);
    ASSERT_NE(format, nullptr);
    engine.SetLabelFormat(format->rotation, kLabelWidth, {});
    for (int i = 0; i < QSPrinterWrapper::kDefaultFormatFields; ++i) {
      const auto& f = format->fields[i];
      if (f.usage == 0)
        continue;
      // The slot number i serves both as logo index and as field index, and that ties the picture
      // to its field. Logo 102 stands in for whichever logo a format asks for.
      if (f.usage == PrintWrapper::kUsageLogo)
        engine.LoadLogo(engine.GetLogoDefault(102), i);
      engine.SetLabelField(f.usage, f.rotation, f.xLeft, f.yTop, f.xRight, f.yBottom, f.font, texts[f.usage],
                           f.parameter, i);
    }
    const QImage image = engine.Render();
    EXPECT_EQ(image.width(), D(kLabelWidth));
    // Comparing the whole list requires exactly one readable barcode on the label, so a default
    // format without one would fail too.
    EXPECT_EQ(ReadBarcodes(image), QStringList{texts[PrintWrapper::kUsageBarcode]});
  }
}

TEST(LabelEngineDefaultsTest, BuiltInLogosAreTheNumbers100To102)
{
  // The numbers next to the range on both sides, and the highest one that is still a valid format
  // number; for logos they give null.
  for (int number : {99, 103, 255})
    EXPECT_EQ(PrintWrapper::GetLogoDefault(number, QSPrinterWrapper::HEAD_TYPE_1), nullptr) << number;
  for (int number = 100; number <= 102; ++number) {
    SCOPED_TRACE(number);
    for (auto head : {QSPrinterWrapper::HEAD_TYPE_0, QSPrinterWrapper::HEAD_TYPE_1}) {
      const auto* logo = PrintWrapper::GetLogoDefault(number, head);
      ASSERT_NE(logo, nullptr);
      EXPECT_GT(logo->width, 0);
      EXPECT_GT(logo->height, 0);
      // Logo rows are rounded up to whole bytes and no further, so a width of 13 takes 2 bytes.
      // This differs from the engine's image, whose rows are padded to an even count.
      ASSERT_EQ(logo->bits.size(), static_cast<std::size_t>((logo->width + 7) / 8 * logo->height));
      // The size checks would also hold for a blank picture, so at least one byte must contain a
      // dot.
      EXPECT_TRUE(std::any_of(logo->bits.begin(), logo->bits.end(), [](BYTE b) { return b != 0; }));
    }
  }
}

// A logo's .bmp file image reads back to the same dots, also where a row ends
// inside a byte; a logo whose bytes do not cover its size gives no file.
TEST(LabelEngineDefaultsTest, ALogoBitmapFileReadsBackDotForDot)
{
  QSPrinterWrapper::bmp_template logo;
  logo.width = 13;
  logo.height = 3;
  // Two bytes for each of three rows. The first sets only the outermost dots, 0 and 12. The second
  // has a bit set at place 14, past the width of 13, which must not show. The rows all differ, so
  // a file read back upside down would fail.
  logo.bits = {0x80, 0x08, 0x55, 0xAA, 0xFF, 0xF8};
  const std::vector<BYTE> file = QSPrinterWrapper::LogoBitmapFile(logo);
  ASSERT_FALSE(file.empty());
  CDib dib(file.data(), file.size(), "logo.bmp");
  EXPECT_EQ(dib.GetBitCount(), 1);
  ASSERT_TRUE(dib.CreateDeviceBitmap()) << dib.GetLastError();
  const QImage& image = dib.GetDeviceBitmap();
  ASSERT_EQ(image.size(), QSize(13, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 13; ++x) {
      const bool dot = logo.bits[static_cast<std::size_t>(y * 2 + x / 8)] & (0x80 >> (x % 8));
      // A set bit is a printed dot and has to come back dark, so swapped colours in the file's
      // palette would show here.
      EXPECT_EQ(qGray(image.pixel(x, y)) < 128, dot) << x << ", " << y;
    }

  // No width, no height, 5 bytes where 2 * 3 = 6 are needed, and a negative width. For -8 the sum
  // (width + 7) / 8 gives 0 bytes a row in whole numbers, so a check of the byte count alone would
  // let it through.
  const struct {
    int width, height;
    std::size_t bytes;
  } bad[] = {{0, 3, 6}, {13, 0, 0}, {13, 3, 5}, {-8, 1, 1}};
  for (const auto& b : bad) {
    QSPrinterWrapper::bmp_template wrong;
    wrong.width = b.width;
    wrong.height = b.height;
    wrong.bits.assign(b.bytes, 0xFF);
    EXPECT_TRUE(QSPrinterWrapper::LogoBitmapFile(wrong).empty()) << b.width << " x " << b.height;
  }
}

// Example numbers are written with '.' under any C, C++ or Qt default locale.
class CommaLocaleTest : public ::testing::Test {
protected:
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };

  void SetUp() override
  {
    // The C++, Qt and C locales are set separately, as number formatting may go through any of
    // them. The locale object takes over the new facet and deletes it. setlocale comes last
    // because std::locale::global may itself change the C locale; with an empty name it takes the
    // one of the environment.
    m_oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "");
  }
  void TearDown() override
  {
    // The same order on the way back: restoring a named C++ locale also sets the C locale, so the
    // call for "C" has to follow it. A comma left behind would reach the tests that run later in
    // this process.
    std::locale::global(m_oldGlobal);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
  }

private:
  std::locale m_oldGlobal;
};

TEST_F(CommaLocaleTest, ExampleNumbersUseAPoint)
{
  PrintWrapper engine;
  engine.InitEngine();
  // Has to come before the example texts are fetched, since the store name is the entry for usage
  // 0.
  engine.SetupStorename(QStringLiteral("Store name line 1"));
  QStringList texts;
  engine.get_fieldExampleText(texts, true);
  // Fatal, as the lines below index the list up to 20.
  ASSERT_EQ(texts.size(), PrintWrapper::kUsageCount);
  EXPECT_EQ(texts[0], QStringLiteral("Store name line 1"));
  EXPECT_EQ(texts[4], QStringLiteral("0.500"));
  EXPECT_EQ(texts[7], QStringLiteral("12.34"));
  EXPECT_EQ(texts[8], QStringLiteral("1.234"));
  EXPECT_EQ(texts[9], QStringLiteral("15.23"));
  EXPECT_EQ(texts[20], QStringLiteral("0.005"));
}

// A label with a text, a box and barcodes of three kinds, one of them turned;
// the image is kept in the temp folder as tz-label-render.png for a look.
TEST_F(LabelPrintEngineTest, WholeLabelRendersAndItsBarcodesRead)
{
  engine.SetLabelFormat(0, kLabelWidth, QStringLiteral("whole"));
  engine.SetLabelField(1, 0, 30, 980, 570, 900, 'A', QStringLiteral("Tomatoes 1.234 kg"), 0, 0);
  engine.SetLabelField(27, 0, 20, 990, 580, 880, 'D', {}, 3, 1);
  // No type is set for field 2, so its kind comes from the 13 digits. Fields 3 and 4 name theirs,
  // each under its own index.
  engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 40, 850, 560, 550, 'D', QStringLiteral("4006381333931"), 0, 2);
  engine.SetBarcodeType(3, static_cast<int>(BarcodeKind::Code128));
  engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 40, 500, 560, 200, 'D', QStringLiteral("TZ418-label"), 0, 3);
  engine.SetBarcodeType(4, static_cast<int>(BarcodeKind::Pdf417AI));
  engine.SetLabelField(PrintWrapper::kUsageBarcode, 3, 40, 180, 560, 20, 'D',
                       QStringLiteral("(01)09501101530003(3103)001234(10)LOT42"), 0, 4);
  const QImage image = engine.Render();
  EXPECT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("tz-label-render.png"))));
  // Only two texts are expected here, because this reader's list does not include the PDF417. That
  // one is read by the other reader from a cut-out of its field.
  EXPECT_EQ(ReadBarcodes(image), (QStringList{QStringLiteral("4006381333931"), QStringLiteral("TZ418-label")}));
  // The brackets are gone and there is no separator: (01) and (3103) have fixed lengths, and (10)
  // comes last, so nothing has to mark its end.
  EXPECT_EQ(labeltest::ReadWithZxing(image.copy(DotRect(image, 40, 180, 560, 20))),
            QStringList{QStringLiteral("0109501101530003310300123410LOT42")});
}

} // namespace
