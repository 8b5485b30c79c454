// GS1 DataBar Omnidirectional and Expanded as the label engine draws them,
// read back upright and turned by two independent barcode readers.
#include "app/designers/label/LabelPrintEngine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using QSPrinterWrapper::PrintWrapper;

namespace {

// Wider than a label, so that every symbol gets modules of two dots or more:
// a reader's view of one-dot modules says more about the reader than the code.
constexpr int kFormatWidth = 1400; // 0.1 mm

// Runs a reader on the image saved as a PNG and gives its standard output; a
// missing reader fails the test (scripts/setup.sh installs both).
QString RunReader(const char* program, QStringList arguments, const QImage& image)
{
  const QString reader = QStandardPaths::findExecutable(QString::fromLatin1(program));
  if (reader.isEmpty()) {
    ADD_FAILURE() << program << " not found: install zbar-tools and zxing-cpp-tools (scripts/setup.sh)";
    return {};
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("label.png"));
  EXPECT_TRUE(image.convertToFormat(QImage::Format_Grayscale8).save(path));
  arguments.append(path);
  QProcess process;
  process.start(reader, arguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  return QString::fromLatin1(process.readAllStandardOutput());
}

// zbar gives the element string as scanned: FNC1 as GS, no brackets.
std::vector<std::string> ReadWithZbar(const QImage& image)
{
  const QString out = RunReader(
      "zbarimg", {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdatabar.enable"),
                  QStringLiteral("-Sdatabar-exp.enable")},
      image);
  std::vector<std::string> lines;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    lines.push_back(line.toStdString());
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The other reader gives an Expanded symbol's elements in brackets and an
// Omnidirectional one's GTIN alone.
std::vector<std::string> ReadWithZxing(const QImage& image)
{
  const QString out = RunReader("ZXingReader", {QStringLiteral("-1")}, image);
  std::vector<std::string> texts;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
    if (open >= 0 && close > open)
      texts.push_back(line.mid(open + 1, close - open - 1).toStdString());
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

struct DataBarCase {
  const char* name;
  BarcodeKind kind;
  const char* text;
  const char* zbar;  // as zbar reads it
  const char* zxing; // as the other reader reads it
};

void PrintTo(const DataBarCase& c, std::ostream* os)
{
  *os << c.name;
}

class DataBarReadTest : public ::testing::TestWithParam<DataBarCase> {};

TEST_P(DataBarReadTest, BothReadersDecodeItUprightAndTurned)
{
  const DataBarCase& c = GetParam();
  PrintWrapper engine;
  engine.InitEngine();
  for (int rotation : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "field rotation " << rotation);
    engine.SetLabelFormat(0, kFormatWidth, {});
    engine.SetBarcodeType(0, static_cast<int>(c.kind));
    struct Field {
      int xLeft, yTop, xRight, yBottom;
    };
    const Field f = rotation % 2 == 0 ? Field{30, 700, 1370, 300} : Field{100, 1500, 450, 100};
    engine.SetLabelField(PrintWrapper::kUsageBarcode, rotation, f.xLeft, f.yTop, f.xRight, f.yBottom, 'D',
                         QString::fromLatin1(c.text), 0, 0);
    const QImage image = engine.Render();
    ASSERT_FALSE(image.isNull());
    // The field alone, as a scanner aimed at it sees it: one reader misses a
    // lone row symbol in a tall image of mostly white.
    const int height = image.height();
    const QRect dots(QPoint(PrintWrapper::Dots(f.xLeft), height - PrintWrapper::Dots(f.yTop)),
                     QPoint(PrintWrapper::Dots(f.xRight) - 1, height - PrintWrapper::Dots(f.yBottom) - 1));
    const QImage symbol = image.copy(dots);
    EXPECT_EQ(ReadWithZbar(symbol), std::vector<std::string>{c.zbar});
    EXPECT_EQ(ReadWithZxing(symbol), std::vector<std::string>{c.zxing});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataBarReadTest,
    ::testing::Values(
        // The label preview's example for the kind: "01" in front, wrong check digit.
        DataBarCase{"OmniPreviewExample", BarcodeKind::Gs1Omni, "0198765432109876", "0198765432109879",
                    "98765432109879"},
        DataBarCase{"OmniBracketed", BarcodeKind::Gs1Omni, "(01)09501101530003", "0109501101530003",
                    "09501101530003"},
        DataBarCase{"OmniWithoutCheckDigit", BarcodeKind::Gs1Omni, "0950110153000", "0109501101530003",
                    "09501101530003"},
        // Characters from the lowest and the highest value groups.
        DataBarCase{"OmniZero", BarcodeKind::Gs1Omni, "00000000000000", "0100000000000000", "00000000000000"},
        DataBarCase{"OmniLargest", BarcodeKind::Gs1Omni, "99999999999997", "0199999999999997", "99999999999997"},
        DataBarCase{"OmniMixed", BarcodeKind::Gs1Omni, "04006381333931", "0104006381333931", "04006381333931"},
        // The preview's example with its brackets taken out.
        DataBarCase{"ExpandedPreviewExample", BarcodeKind::Gs1Expanded, "10RSS EX 1234", "10RSS EX 1234",
                    "(10)RSS EX 1234"},
        DataBarCase{"ExpandedVariableElementFirst", BarcodeKind::Gs1Expanded, "(10)AB12(21)XY",
                    "10AB12\x1d"
                    "21XY",
                    "(10)AB12(21)XY"},
        DataBarCase{"ExpandedLowerCaseAndPunctuation", BarcodeKind::Gs1Expanded, "(21)x y!(10)12345(240)a",
                    "21x y!\x1d"
                    "1012345\x1d"
                    "240a",
                    "(21)x y!(10)12345(240)a"},
        DataBarCase{"ExpandedFixedElements", BarcodeKind::Gs1Expanded, "(01)09501101530003(3103)000150",
                    "01095011015300033103000150", "(01)09501101530003(3103)000150"},
        DataBarCase{"ExpandedShortestSymbol", BarcodeKind::Gs1Expanded, "(10)1", "101", "(10)1"},
        DataBarCase{"ExpandedOddDigitBeforeFnc1", BarcodeKind::Gs1Expanded, "(10)A1(21)7",
                    "10A1\x1d"
                    "217",
                    "(10)A1(21)7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataBarSymbolTest, TextsTheKindsCannotCarryGiveNoSymbol)
{
  struct Case {
    BarcodeKind kind;
    const char* text;
  };
  const std::string tooLong = "(10)" + std::string(75, '7');
  const Case cases[] = {
      {BarcodeKind::Gs1Omni, ""},
      {BarcodeKind::Gs1Omni, "12AB5678901234"},
      {BarcodeKind::Gs1Omni, "123456789012"},
      {BarcodeKind::Gs1Omni, "(01)123456789012345"},
      {BarcodeKind::Gs1Omni, "(02)12345678901234"},
      {BarcodeKind::Gs1Expanded, ""},
      {BarcodeKind::Gs1Expanded, "ABC"},
      {BarcodeKind::Gs1Expanded, "(10"},
      {BarcodeKind::Gs1Expanded, "()12"},
      {BarcodeKind::Gs1Expanded, "(10)AB#"},
      {BarcodeKind::Gs1Expanded, "(10)caf\xe9"},
      {BarcodeKind::Gs1Expanded, tooLong.c_str()},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(EncodeBarcode(c.kind, c.text)) << static_cast<int>(c.kind) << " " << c.text;
}

// The longest data that fits 20 symbol characters is drawn and read; two
// digits more are not drawn.
TEST(DataBarSymbolTest, ExpandedTakesAtMostTwentyCharacters)
{
  const std::string digits(60, '7');
  const auto symbol = EncodeDataBarExpanded("(10)" + digits);
  ASSERT_TRUE(symbol);
  // 20 characters of 17 modules, 10 finders of 15 and the four guard modules
  // less the leading space, which joins the quiet zone.
  EXPECT_EQ(symbol->Modules() - 2 * symbol->quietModules, 20 * 17 + 10 * 15 + 3);
  // Drawn two dots a module, as wide as it needs.
  QImage image(symbol->Modules() * 2, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  int x = symbol->quietModules * 2;
  for (std::size_t i = 0; i < symbol->runs.size(); ++i) {
    if (i % 2 == 0)
      for (int y = 0; y < image.height(); ++y)
        for (int k = 0; k < symbol->runs[i] * 2; ++k)
          image.setPixel(x + k, y, qRgb(0, 0, 0));
    x += symbol->runs[i] * 2;
  }
  EXPECT_EQ(ReadWithZbar(image), std::vector<std::string>{"10" + digits});
  EXPECT_FALSE(EncodeDataBarExpanded("(10)" + digits + "77"));
}

} // namespace
