// What the label tests build their formats and compare their files with.
#pragma once
#include "convert/label/LabelFormat.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace labeltest {

// A field by its file edges: XLeft, YTop, XRight, YBottom.
inline CField Field(BYTE usage, LONG xLeft, LONG yTop, LONG xRight, LONG yBottom, BYTE type = '1',
                    BYTE font = 'D', BYTE parameter = 0)
{
  CField field;
  field.m_nUsage = usage;
  field.m_nType = type;
  field.m_nFont = font;
  field.m_nParameter = parameter;
  field.m_rcField = CRect(xLeft, yBottom, xRight, yTop);
  return field;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The standard output of a barcode reader run on the image saved as a PNG. A
// missing reader fails the test: barcodes are only checked by reading them
// (scripts/setup.sh installs zbar-tools and zxing-cpp-tools).
inline QByteArray RunReader(const char* program, QStringList arguments, const QImage& image)
{
  const QString reader = QStandardPaths::findExecutable(QString::fromLatin1(program));
  if (reader.isEmpty()) {
    ADD_FAILURE() << program << " not found: install zbar-tools and zxing-cpp-tools (scripts/setup.sh)";
    return {};
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("image.png"));
  EXPECT_TRUE(image.convertToFormat(QImage::Format_Grayscale8).save(path));
  arguments.append(path);
  QProcess process;
  process.start(reader, arguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  return process.readAllStandardOutput();
}

// The texts zbar finds in an image, sorted, one a line: element strings as
// scanned, FNC1 as GS. `options` switch on symbologies it leaves off.
inline QStringList ReadBarcodes(const QImage& image, QStringList options = {})
{
  options.prepend(QStringLiteral("-Supca.enable"));
  options.prepend(QStringLiteral("-q"));
  options.prepend(QStringLiteral("--raw"));
  QStringList lines = QString::fromLatin1(RunReader("zbarimg", options, image)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

// The texts ZXingReader finds in an image, sorted: a DataBar Expanded's
// elements in brackets, a DataBar's GTIN alone, other texts as they are
// (separators as GS).
inline QStringList ReadWithZxing(const QImage& image)
{
  QStringList texts;
  const QString out = QString::fromUtf8(RunReader("ZXingReader", {}, image));
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
    if (line.startsWith(QLatin1String("Text:")) && open >= 0 && close > open)
      texts.append(line.mid(open + 1, close - open - 1));
  }
  texts.sort();
  return texts;
}

// The modules of libzint's own symbol of the data ('1' dark), row by row, as
// the zint program dumps them; a row's hex digits may end in light padding.
inline std::vector<std::string> ZintDump(int symbology, const QString& data)
{
  const QString zint = QStandardPaths::findExecutable(QStringLiteral("zint"));
  if (zint.isEmpty()) {
    ADD_FAILURE() << "zint not found: install zint (scripts/setup.sh)";
    return {};
  }
  QProcess process;
  process.start(zint, {QStringLiteral("-b"), QString::number(symbology), QStringLiteral("--dump"),
                       QStringLiteral("-d"), data});
  EXPECT_TRUE(process.waitForFinished(30000));
  std::vector<std::string> rows;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    std::string bits;
    for (char c : line) {
      const int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      for (int b = 3; nibble >= 0 && b >= 0; --b)
        bits += (nibble >> b) & 1 ? '1' : '0';
    }
    if (!bits.empty())
      rows.push_back(bits);
  }
  EXPECT_FALSE(rows.empty()) << "zint gave no symbol for " << data.toStdString();
  return rows;
}

// Widths of the alternating dark and light runs from the first dark to the last.
template <typename IsDark>
std::vector<int> Runs(int length, IsDark isDark)
{
  std::vector<int> runs;
  int first = 0;
  while (first < length && !isDark(first))
    ++first;
  int last = length - 1;
  while (last >= first && !isDark(last))
    --last;
  for (int i = first; i <= last; ++i) {
    if (i == first || isDark(i) != isDark(i - 1))
      runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// A row of the upright image across a one-row symbol shows the modules, each
// as the same whole number of dots.
inline void ExpectModulesAsDrawn(const QImage& upright, int y, const std::string& modules)
{
  const QImage gray = upright.convertToFormat(QImage::Format_Grayscale8);
  const uchar* line = gray.constScanLine(y);
  const std::vector<int> dots = Runs(gray.width(), [&](int x) { return line[x] < 128; });
  const std::vector<int> expected = Runs(static_cast<int>(modules.size()), [&](int i) { return modules[static_cast<std::size_t>(i)] == '1'; });
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(dots.size(), expected.size()) << "bars and spaces";
  const int module = dots.front() / expected.front();
  ASSERT_GE(module, 1);
  for (std::size_t i = 0; i < dots.size(); ++i)
    EXPECT_EQ(dots[i], expected[i] * module) << "run " << i;
}

} // namespace labeltest
