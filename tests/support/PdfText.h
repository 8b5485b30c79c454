// Printed PDF files read back with poppler's tools (poppler-utils is part of
// the set-up: a missing tool fails the test, it never skips it).
#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tztest {

// A poppler tool's output.
inline QString RunPoppler(const char* tool, const QStringList& args)
{
  const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  EXPECT_FALSE(exe.isEmpty()) << tool << " (poppler-utils) is not installed";
  if (exe.isEmpty())
    return {};
  QProcess process;
  process.start(exe, args);
  EXPECT_TRUE(process.waitForFinished(20000)) << tool << " did not finish";
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (0: every page), laid out as printed.
inline QString PdfText(const QString& pdf, int page = 0)
{
  QStringList args{QStringLiteral("-layout")};
  if (page > 0)
    args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  return RunPoppler("pdftotext", args << pdf << QStringLiteral("-"));
}

// The page count pdfinfo gives; -1 when it gives none.
inline int PdfPages(const QString& pdf)
{
  for (const QString& line : RunPoppler("pdfinfo", {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:")))
      return line.mid(6).trimmed().toInt();
  return -1;
}

} // namespace tztest
