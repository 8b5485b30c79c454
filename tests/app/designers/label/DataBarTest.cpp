// GS1 DataBar as the label engine draws it, upright and turned by each
// quarter: Omnidirectional and Expanded read back by two independent barcode
// readers, Limited (which neither reads) compared module for module with the
// zint program's own symbol of the same data.
#include "app/designers/label/LabelPrintEngine.h"
#include "tests/app/designers/label/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <ostream>
#include <string>
#include <zint.h>

using QSPrinterWrapper::PrintWrapper;

namespace {

// Wider than a label, so that every symbol gets modules of two dots or more:
// a reader's view of one-dot modules says more about the reader than the code.
constexpr int kFormatWidth = 1400; // 0.1 mm

// The barcode field alone, turned back upright, as a scanner aimed at it sees
// it: one reader misses a lone row symbol in a tall image of mostly white.
// An upright field spans the format but for 3 mm either side.
QImage UprightField(PrintWrapper& engine, BarcodeKind kind, const QString& text, int rotation,
                    int formatWidth = kFormatWidth)
{
  engine.InitEngine();
  engine.SetLabelFormat(0, formatWidth, {});
  engine.SetBarcodeType(0, static_cast<int>(kind));
  struct Field {
    int xLeft, yTop, xRight, yBottom;
  };
  const Field f = rotation % 2 == 0 ? Field{30, 700, formatWidth - 30, 300} : Field{100, 1500, 450, 100};
  engine.SetLabelField(PrintWrapper::kUsageBarcode, rotation, f.xLeft, f.yTop, f.xRight, f.yBottom, 'D', text, 0, 0);
  std::vector<PrintWrapper::FieldProblem> problems;
  const QImage image = engine.Render(&problems);
  EXPECT_TRUE(problems.empty()) << problems.front().reason.toStdString();
  if (image.isNull())
    return {};
  const int height = image.height();
  const QRect dots(QPoint(PrintWrapper::Dots(f.xLeft), height - PrintWrapper::Dots(f.yTop)),
                   QPoint(PrintWrapper::Dots(f.xRight) - 1, height - PrintWrapper::Dots(f.yBottom) - 1));
  return image.copy(dots).transformed(QTransform().rotate(-90.0 * rotation));
}

struct DataBarCase {
  const char* name;
  BarcodeKind kind;
  const char* text;
  const char* zbar;  // as zbar reads it; null where it misreads (below)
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
  const QStringList zbarOptions = {QStringLiteral("-Sdatabar.enable"), QStringLiteral("-Sdatabar-exp.enable")};
  for (int rotation : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "field rotation " << rotation);
    const QImage symbol = UprightField(engine, c.kind, QString::fromLatin1(c.text), rotation);
    ASSERT_FALSE(symbol.isNull());
    if (c.zbar) {
      EXPECT_EQ(labeltest::ReadBarcodes(symbol, zbarOptions), QStringList{QString::fromLatin1(c.zbar)});
    }
    EXPECT_EQ(labeltest::ReadWithZxing(symbol), QStringList{QString::fromLatin1(c.zxing)});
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
        // Digits after a separator that ends letters: zbar does not go back
        // to numeric there and reads "2Q" for "21" (as in the zint program's
        // own picture of the same data), the other reader reads it right.
        DataBarCase{"ExpandedVariableElementFirst", BarcodeKind::Gs1Expanded, "(10)AB12(21)XY", nullptr,
                    "(10)AB12(21)XY"},
        DataBarCase{"ExpandedLowerCaseAndPunctuation", BarcodeKind::Gs1Expanded, "(21)x y!(10)12345(240)a", nullptr,
                    "(21)x y!(10)12345(240)a"},
        DataBarCase{"ExpandedVariableElementOfDigits", BarcodeKind::Gs1Expanded, "(10)1234(21)XY",
                    "101234\x1d"
                    "21XY",
                    "(10)1234(21)XY"},
        DataBarCase{"ExpandedFixedElements", BarcodeKind::Gs1Expanded, "(01)09501101530003(3103)000150",
                    "01095011015300033103000150", "(01)09501101530003(3103)000150"},
        DataBarCase{"ExpandedShortestSymbol", BarcodeKind::Gs1Expanded, "(10)1", "101", "(10)1"},
        DataBarCase{"ExpandedOddDigitBeforeFnc1", BarcodeKind::Gs1Expanded, "(10)A1(21)7",
                    "10A1\x1d"
                    "217",
                    "(10)A1(21)7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The GTIN as the engine takes it, and the 14 digits zint is given for the
// same symbol.
struct LimitedCase {
  const char* text;
  const char* gtin;
};

TEST(DataBarLimitedTest, ModulesMatchZintsOwnSymbolUprightAndTurned)
{
  const LimitedCase cases[] = {
      {"09501101530003", "09501101530003"},
      {"0950110153000", "09501101530003"},    // check digit added
      {"(01)15012345678904", "15012345678907"}, // check digit mended
      {"0112345678901234", "12345678901231"},   // the preview's example
      {"00000000000000", "00000000000000"},
      {"19999999999999", "19999999999991"},
  };
  PrintWrapper engine;
  for (const LimitedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<std::string> modules = labeltest::ZintDump(BARCODE_DBAR_LTD, QString::fromLatin1(c.gtin));
    ASSERT_EQ(modules.size(), 1u);
    for (int rotation : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "field rotation " << rotation);
      const QImage symbol = UprightField(engine, BarcodeKind::Gs1Limited, QString::fromLatin1(c.text), rotation);
      ASSERT_FALSE(symbol.isNull());
      // Across the bars, above the human-readable line.
      labeltest::ExpectModulesAsDrawn(symbol, symbol.height() / 4, modules.front());
    }
  }
}

// Long data: a symbol of ten pairs of characters is drawn and read in a wide
// format, but is wider than a label's field can hold; data beyond the
// symbology's 68 digits after "(10)" gives none at all.
TEST(DataBarExpandedTest, LongDataNeedsAWideFieldAndHasALimit)
{
  const std::string digits(60, '7');
  PrintWrapper engine;
  const QImage symbol = UprightField(engine, BarcodeKind::Gs1Expanded, QString::fromStdString("(10)" + digits), 0, 2000);
  EXPECT_EQ(labeltest::ReadBarcodes(symbol, {QStringLiteral("-Sdatabar-exp.enable")}),
            QStringList{QString::fromStdString("10" + digits)});

  struct Case {
    std::size_t digits;
    const char* reason;
  };
  for (const Case c : {Case{60, "the field is 420 x 300 dots"}, Case{68, "the field is"}, Case{69, "too long"}}) {
    SCOPED_TRACE(c.digits);
    engine.SetLabelFormat(0, 597, {});
    engine.SetBarcodeType(0, static_cast<int>(BarcodeKind::Gs1Expanded));
    engine.SetLabelField(PrintWrapper::kUsageBarcode, 0, 17, 700, 577, 300, 'D',
                         QString::fromStdString("(10)" + std::string(c.digits, '7')), 0, 0);
    std::vector<PrintWrapper::FieldProblem> problems;
    engine.Render(&problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems.front().reason.contains(QString::fromLatin1(c.reason))) << problems.front().reason.toStdString();
  }
}

} // namespace
