// What the workbook tests share: reading a written workbook back with an
// independent reader (openpyxl under the system's own Python, running a
// script that prints the sheets as JSON), and the local date-time text that
// dates are read from and written as.
#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

#include <ctime>
#include <string>

inline constexpr const char* kWorkbookPython = "/usr/bin/python3";

// Runs script on the workbook at path (its first argument) and takes what it
// prints as the array of sheets; the script exits with 3 when openpyxl is
// missing. A missing reader fails the test, never skips it: scripts/setup.sh
// installs it with the Debian package python3-openpyxl.
inline void RunWorkbookReader(const char* script, const std::string& path, QJsonArray& sheets)
{
  sheets = {};
  ASSERT_TRUE(QFile::exists(QString::fromLatin1(kWorkbookPython)))
    << kWorkbookPython << " is missing; scripts/setup.sh installs it with python3-openpyxl to read workbooks back";
  QProcess python;
  python.start(QString::fromLatin1(kWorkbookPython),
               {QStringLiteral("-c"), QString::fromLatin1(script), QString::fromStdString(path)});
  ASSERT_TRUE(python.waitForFinished(60000))
    << kWorkbookPython << " did not run: " << python.errorString().toStdString();
  ASSERT_EQ(python.exitStatus(), QProcess::NormalExit) << python.readAllStandardError().toStdString();
  ASSERT_NE(python.exitCode(), 3) << "python3-openpyxl is not installed for " << kWorkbookPython
                                  << "; scripts/setup.sh installs it";
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
  ASSERT_TRUE(doc.isArray());
  sheets = doc.array();
}

// The C library's "%c" text of a local date and time; daylight saving as the
// zone has it on that day.
inline std::string CDate(int year, int month, int day, int hour, int minute, int second)
{
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  std::mktime(&tm); // fills in the weekday that "%c" shows
  char text[128];
  std::strftime(text, sizeof text, "%c", &tm);
  return text;
}
