/*
 * Runs CLog against real files in a temporary folder and reads them back: the header of a new log,
 * appending to an old one, the size cap, disabling, a file that cannot be opened, and writes from
 * several threads. The fixture sets a fixed application version, because the stamp lines carry it,
 * and holds a recording prompt, so that the message about an unopenable file can be examined.
 * Entries are matched by pattern since their date and time vary.
 */
#include "core/app/Log.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sstream>
#include <thread>

namespace {

// The line that opens and closes a header. Finding it, or not finding it, is how the tests tell
// whether a header was written.
const std::string kStars(102, '*');

class LogFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    // The version belongs to the whole process, so it is kept here and put back in TearDown for
    // the tests of other fixtures.
    m_savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2, 1, 0, 7"));
  }
  void TearDown() override { QCoreApplication::setApplicationVersion(m_savedVersion); }

  std::string Path(const char* name = "tz418.log") const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }
  // An unreadable file gives a marker text, so that it cannot pass for an empty log.
  static std::string Read(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
  }
  // Writes the start text and then sets the exact length, so a file of some megabytes needs no
  // large buffer. A size equal to the text's length leaves just the text.
  static void Create(const std::string& path, const std::string& start, qint64 size)
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(start.data(), static_cast<qint64>(start.size()));
    ASSERT_TRUE(file.resize(size));
  }
  // Expects a text that begins with a star line. The search starts behind that line and so finds
  // the closing one; what follows its newline is returned. Without a closing line the result is
  // empty.
  static std::string AfterHeader(const std::string& text)
  {
    const auto end = text.find(kStars + "\n", kStars.size());
    return end == std::string::npos ? std::string() : text.substr(end + kStars.size() + 1);
  }
  static std::string Program() { return QCoreApplication::applicationName().toStdString(); }

  QTemporaryDir m_dir;
  QString m_savedVersion;
  tztest::RecordingPrompt m_prompt;
};

// The stamp line: "%x, %X  " then " <program> Version <version>".
std::string StampPattern(const std::string& program) { return "[^\n]+, [^\n]+   " + program + " Version 2\\.1\\.0\\.7"; }

// The pattern is anchored, so the whole text has to match and a stray line before or after an
// entry makes it fail.
QRegularExpressionMatch Match(const std::string& text, const std::string& pattern)
{
  const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromStdString(pattern)));
  return expression.match(QString::fromStdString(text));
}

} // namespace

TEST_F(LogFile, NewFileGetsTheHeaderThenEntries)
{
  {
    CLog log(Path(), 2000, 0);
    ASSERT_TRUE(log.IsOpen());
    // Read while the log is still open: the header must be in the file once the constructor has
    // returned.
    const std::string header = Read(Path());
    EXPECT_EQ(header.rfind(kStars + "\nTZ418 log file created:\t", 0), 0u);
    EXPECT_NE(header.find("\n\nOperating System:\t"), std::string::npos);
    EXPECT_EQ(AfterHeader(header), "");

    log.LogMessage("Connection refused", "ScaleLink.cpp", 12);
    log.LogMessage("Plain entry");
  }
  const std::string entries = AfterHeader(Read(Path()));
  // An entry logged with a file name has the file and line added to its stamp; the plain one ends
  // its stamp after the version.
  const std::string expected = StampPattern(Program()) + " - File: ScaleLink\\.cpp, Line: 12\n"
                                                        "\\{\\{\\{ Connection refused \\}\\}\\}\n" +
                               StampPattern(Program()) + "\n\\{\\{\\{ Plain entry \\}\\}\\}\n";
  EXPECT_TRUE(Match(entries, expected).hasMatch()) << entries;
}

TEST_F(LogFile, ExistingLogIsAppendedToWithoutANewHeader)
{
  Create(Path(), "earlier entry\n", 14);
  {
    CLog log(Path(), 2000, 0);
    log.LogMessage("later entry");
  }
  const std::string text = Read(Path());
  EXPECT_EQ(text.rfind("earlier entry\n", 0), 0u);
  EXPECT_EQ(text.find(kStars), std::string::npos);
  EXPECT_NE(text.find("{{{ later entry }}}\n"), std::string::npos);
}

TEST_F(LogFile, NothingIsWrittenForEmptyTextsOrWhenDisabled)
{
  // Starting with some content means that no header is due, so any write at all would show as a
  // change to these two bytes.
  Create(Path(), "x\n", 2);
  CLog log(Path(), 0, 0);
  log.LogMessage("");
  log.LogMessage("", "File.cpp", 3);
  log.LogSimple("");
  EXPECT_EQ(Read(Path()), "x\n");

  log.SetEnabled(false);
  log.LogMessage("ignored");
  log.LogSimple("ignored");
  EXPECT_EQ(Read(Path()), "x\n");

  log.SetEnabled(true);
  // Unlike LogMessage, this writes the bare text and a newline, with no stamp and no braces.
  log.LogSimple("simple text");
  EXPECT_EQ(Read(Path()), "x\nsimple text\n");
}

TEST_F(LogFile, LogOverItsCapIsEmptiedBeforeTheNextEntry)
{
  struct Case {
    DWORD capKB;
    qint64 size;
    bool emptied;
  };
  // Only a file larger than the cap is emptied. With 2000 KB the limit is 2048000 bytes: at
  // exactly that size the log is kept, and one byte more empties it and brings a new header.
  const Case cases[] = {
    {2000, 2000 * 1024 + 1, true},
    {2000, 2000 * 1024, false},
    {0, 1000 * 1024 + 1, true}, // 0 means 1000 KB
    {0, 1000 * 1024, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.capKB << " KB, file " << c.size << " bytes");
    Create(Path(), "old content\n", c.size);
    {
      CLog log(Path(), c.capKB, 0);
      log.LogMessage("next entry");
    }
    const std::string text = Read(Path());
    if (c.emptied) {
      EXPECT_EQ(text.rfind(kStars + "\n", 0), 0u);
      EXPECT_EQ(text.find("old content"), std::string::npos);
      EXPECT_TRUE(Match(AfterHeader(text), StampPattern(Program()) + "\n\\{\\{\\{ next entry \\}\\}\\}\n").hasMatch());
    } else {
      EXPECT_EQ(text.rfind("old content\n", 0), 0u);
      EXPECT_EQ(text.find(kStars), std::string::npos);
      // The search starts at the old size, so the entry has to stand behind the old content.
      EXPECT_NE(text.find("{{{ next entry }}}\n", static_cast<size_t>(c.size)), std::string::npos);
    }
  }
}

TEST_F(LogFile, CapIsHeldInBytesWithoutOverflow)
{
  // An empty path opens no file, which lets the cap be read without touching the disk.
  EXPECT_EQ(CLog(std::string(), 0, 0).GetSizeCap(), 1000u * 1024u);
  EXPECT_EQ(CLog(std::string(), 2000, 0).GetSizeCap(), 2000u * 1024u);
  // 8 * 1024 * 1024 KB is 8589934592 bytes, which does not fit in 32 bits, so the product must be
  // formed in a wider type.
  EXPECT_EQ(CLog(std::string(), 8u * 1024u * 1024u, 0).GetSizeCap(), 8ull * 1024 * 1024 * 1024);
}

TEST_F(LogFile, UnopenableFileIsReportedOnceThenIgnored)
{
  // The folder does not exist and the log does not create it. Opening and both writes meet the
  // same failure, yet only one message may appear.
  CLog log(Path("missing-folder/tz418.log"), 2000, 0);
  EXPECT_FALSE(log.IsOpen());
  log.LogMessage("lost");
  log.LogSimple("lost");

  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Unable to open Log file for writing");
  EXPECT_EQ(calls[0].caption, "Log");
  EXPECT_EQ(calls[0].flags, unsigned(TZ_MB_OK));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("missing-folder/tz418.log"))));
}

TEST_F(LogFile, EmptyPathWritesNothingAndAsksNothing)
{
  CLog log(std::string(), 2000, 0);
  log.LogMessage("nowhere");
  EXPECT_FALSE(log.IsOpen());
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(LogFile, ProgramVersionDropsBlanksAndUsesPoints)
{
  // The blanks go and the commas become points; a version already written with points is
  // unchanged.
  EXPECT_EQ(CLog::ProductVersionText(QStringLiteral("2, 1, 0, 7")), "2.1.0.7");
  EXPECT_EQ(CLog::ProductVersionText(QStringLiteral("7.0.0")), "7.0.0");
  EXPECT_EQ(CLog::ProductVersionText(QString()), "");
  EXPECT_EQ(CLog(std::string(), 0, 0).GetProductVersion(), "2.1.0.7");
}

// Entries of several threads: each stamp line is followed by its own message,
// and a full log is emptied by one thread only (one header).
TEST_F(LogFile, EntriesOfThreadsNeverInterleave)
{
  // Must stay at 10 or less, because the patterns below capture the thread number as a single
  // digit.
  constexpr int kThreads = 4;
  constexpr int kEntries = 150;
  // The cap of 0 means 1000 KB, which the 600 entries do not reach, so all of them can be counted.
  // With 1 KB the log is emptied again and again while the threads are writing.
  for (const DWORD capKB : {DWORD(0), DWORD(1)}) {
    SCOPED_TRACE(testing::Message() << "cap " << capKB << " KB");
    QFile::remove(QString::fromStdString(Path()));
    {
      CLog log(Path(), capKB, 0);
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
          for (int n = 0; n < kEntries; ++n)
            log.LogMessage("thread " + std::to_string(t) + " entry " + std::to_string(n), "Worker.cpp", t);
        });
      for (auto& thread : threads)
        thread.join();
    }
    const std::string text = Read(Path());
    ASSERT_EQ(text.rfind(kStars + "\n", 0), 0u);
    const std::string entries = AfterHeader(text);
    // Two threads that both found the log full and both emptied it could leave a second header
    // among the entries.
    EXPECT_EQ(entries.find(kStars), std::string::npos);

    std::istringstream in(entries);
    std::string stamp, message;
    int count = 0;
    const std::string stampLine = StampPattern(Program()) + " - File: Worker\\.cpp, Line: ([0-9])";
    const std::string messageLine = "\\{\\{\\{ thread ([0-9]) entry [0-9]+ \\}\\}\\}";
    // Lines are read in pairs. The thread passes its number both as the line in the stamp and in
    // the message, so equal captures show that the two lines were written as one unit.
    while (std::getline(in, stamp)) {
      ASSERT_TRUE(std::getline(in, message)) << stamp;
      const auto stampMatch = Match(stamp, stampLine);
      const auto messageMatch = Match(message, messageLine);
      ASSERT_TRUE(stampMatch.hasMatch()) << stamp;
      ASSERT_TRUE(messageMatch.hasMatch()) << message;
      EXPECT_EQ(stampMatch.captured(1), messageMatch.captured(1));
      ++count;
    }
    // Under the small cap only the entries since the last emptying remain. Their number depends on
    // timing, but the entry that caused the emptying is written after it, so there is at least
    // one.
    if (capKB == 0)
      EXPECT_EQ(count, kThreads * kEntries);
    else
      EXPECT_GE(count, 1);
  }
}
