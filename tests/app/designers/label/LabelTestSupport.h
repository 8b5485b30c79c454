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

// The texts the barcode reader finds in an image, sorted, one a line. A
// missing reader fails the test: barcodes are only checked by reading them.
inline QStringList ReadBarcodes(const QImage& image)
{
  const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (reader.isEmpty()) {
    ADD_FAILURE() << "zbarimg not found: install zbar-tools (scripts/setup.sh)";
    return {};
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("image.png"));
  EXPECT_TRUE(image.convertToFormat(QImage::Format_Grayscale8).save(path));
  QProcess process;
  process.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Supca.enable"), path});
  EXPECT_TRUE(process.waitForFinished(30000));
  QStringList lines = QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

} // namespace labeltest
