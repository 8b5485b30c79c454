/*
 * Tests the application core's start check, texts, log and exit code on cores created inside the
 * tests. The first core alive becomes the current application, and the free functions
 * GetLangString and TzLog work through it, so a test must not begin with one still registered.
 * Settings outlive a single test and are therefore cleared before and after it, while language
 * files and logs go to a temporary folder of the fixture. Message boxes end up in the recording
 * prompt, where the tests read their text and flags.
 */
#include "core/app/AppCore.h"
#include "core/app/Log.h"
#include "platform/settings/Profile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

// An application core that runs on a system of our choosing.
class PretendApp : public CAppCore {
public:
  // The default is a version that may start, so tests that don't care about the system aren't
  // refused.
  explicit PretendApp(int winVer = WINVER_NT_OTHER) : m_winVer(winVer) {}
  using CAppCore::CanRunOnThisOS;

protected:
  // The start check gets its version through this virtual, so it sees the chosen one and not that
  // of the machine.
  int QueryWinVersion() const override { return m_winVer; }

private:
  int m_winVer;
};

class AppCore : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    // A core still alive here would stay the current application, and the test's own core would
    // not take its place.
    ASSERT_EQ(AfxGetAppCore(), nullptr);
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  std::string Path(const char* name) const { return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString(); }
  static std::string Read(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    // A file that can't be opened reads as empty text, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  static size_t Count(const std::string& text, const std::string& part)
  {
    size_t count = 0;
    // The search goes on behind the whole match, so "aa" is found once in "aaa". The part must not
    // be empty, or the position would never advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
      ++count;
    return count;
  }

  QTemporaryDir m_dir;
  tztest::RecordingPrompt m_prompt;
};

} // namespace

TEST_F(AppCore, StartsOnlyOnSupportedSystems)
{
  struct Case {
    int winVer;
    bool starts;
  };
  // Only 95, 98, ME and NT4 are refused; an unknown version may start.
  const Case cases[] = {{WINVER_UNKNOWN, true}, {WINVER_WIN32S, true}, {WINVER_95, false},  {WINVER_98, false},
                        {WINVER_ME, false},     {WINVER_NT_OTHER, true}, {WINVER_NT4, false}, {WINVER_2000, true},
                        {WINVER_XP, true},      {WINVER_2003, true},   {WINVER_VISTA, true}, {WINVER_7, true}};
  // The prompt keeps its calls over the whole loop, so the expected number is a running total: 1
  // after 95, 2 after 98. It also shows that CanRunOnThisOS and InitInstance together give one
  // message per refusal.
  size_t refusals = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "WinVer " << c.winVer);
    PretendApp app(c.winVer);
    EXPECT_EQ(app.CanRunOnThisOS(), c.starts);
    EXPECT_EQ(app.InitInstance(), c.starts ? TRUE : FALSE);
    if (!c.starts)
      ++refusals;
    const auto calls = m_prompt.Calls();
    ASSERT_EQ(calls.size(), refusals);
    if (!c.starts) {
      EXPECT_EQ(calls.back().text, app.GetLangString(3, "unsupportedOS", 5619));
      EXPECT_EQ(calls.back().text, GetDefaultLangText(5619));
      EXPECT_EQ(calls.back().flags, unsigned(TZ_MB_OK | TZ_MB_ICONSTOP));
      EXPECT_EQ(calls.back().caption, QCoreApplication::applicationName().toStdString());
    }
  }
}

TEST_F(AppCore, MissingLanguageFilesStopTheStartFirst)
{
  WriteProfileString("Settings", "Language", "NoSuchLanguage");
  // NT4 would be refused as well, so the single message below proves that the language check comes
  // first and ends the start.
  PretendApp app(WINVER_NT4);
  EXPECT_EQ(app.InitInstance(), FALSE);
  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Language files not found.");
  EXPECT_EQ(calls[0].flags, unsigned(TZ_MB_OK));
}

TEST_F(AppCore, LibrariesReachTheCurrentApplicationsTexts)
{
  QFile file(m_dir.path() + QStringLiteral("/Test.lng"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[3]\nunsupportedOS=Not on this system.\n");
  file.close();

  const std::string builtIn = GetDefaultLangText(5619);
  // With no application alive, the text comes from the built-in table.
  EXPECT_EQ(GetLangString(3, "unsupportedOS", 5619), builtIn);
  {
    PretendApp app;
    EXPECT_EQ(AfxGetAppCore(), &app);
    ASSERT_TRUE(app.GetTransLang()->Create(m_dir.path().toStdString(), "Test"));
    EXPECT_EQ(GetLangString(3, "unsupportedOS", 5619), "Not on this system.");
    {
      // A second core does not take over from the first.
      PretendApp second;
      EXPECT_EQ(AfxGetAppCore(), &app);
    }
    // Destroying the second core must not unregister the first.
    EXPECT_EQ(AfxGetAppCore(), &app);
  }
  EXPECT_EQ(AfxGetAppCore(), nullptr);
  EXPECT_EQ(GetLangString(3, "unsupportedOS", 5619), builtIn);
  // A key that isn't found, with 1 as its default id, comes back as its own name.
  EXPECT_EQ(GetLangString(3, "noSuchKey", 1), "noSuchKey");
}

TEST_F(AppCore, LoggingGoesToTheApplicationsLog)
{
  TZ_LOG("before any application"); // nowhere to go; must not fail
  PretendApp app;
  TZ_LOG("before the log");
  EXPECT_EQ(app.GetLog(), nullptr);

  app.SetLog(std::make_unique<CLog>(Path("app.log"), 0, 0));
  ASSERT_NE(app.GetLog(), nullptr);
  // TZ_LOG records the line it stands on, so the call must stay directly below this one.
  const int line = __LINE__ + 1;
  TZ_LOG("scale 3 did not answer");
  TzLog("no source");
  const std::string text = Read(Path("app.log"));
  EXPECT_NE(text.find(" - File: " + std::string(__FILE__) + ", Line: " + std::to_string(line) +
                      "\n{{{ scale 3 did not answer }}}\n"),
            std::string::npos);
  EXPECT_NE(text.find("Version " + app.GetLog()->GetProductVersion() + "\n{{{ no source }}}\n"), std::string::npos);
  // Messages logged while there was no log are dropped, not kept and written later.
  EXPECT_EQ(text.find("before"), std::string::npos);
}

// Writers on other threads keep a log alive while the application replaces it.
TEST_F(AppCore, ReplacingTheLogWhileThreadsWriteLosesNoEntry)
{
  constexpr int kThreads = 4;
  constexpr int kEntries = 100;
  constexpr int kLogs = 10;
  PretendApp app;
  app.SetLog(std::make_unique<CLog>(Path("log0"), 0, 0));

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int n = 0; n < kEntries; ++n)
        TzLog("entry");
    });
  // Each log has a file of its own, so the entries spread over log0 to log9 depending on when the
  // swaps happen.
  for (int i = 1; i < kLogs; ++i)
    app.SetLog(std::make_unique<CLog>(Path(("log" + std::to_string(i)).c_str()), 0, 0));
  // The writers must finish before the log is removed; an entry written without a log would be
  // missing from the total.
  for (auto& thread : threads)
    thread.join();
  app.SetLog(nullptr);
  EXPECT_EQ(app.GetLog(), nullptr);

  size_t entries = 0;
  for (int i = 0; i < kLogs; ++i)
    entries += Count(Read(Path(("log" + std::to_string(i)).c_str())), "{{{ entry }}}\n");
  // 4 threads with 100 entries each make 400, however the files share them. The search text
  // includes the braces and the line end, so an entry broken up by another writer would not count.
  EXPECT_EQ(entries, size_t(kThreads * kEntries));
}

TEST_F(AppCore, ExitInstanceGivesTheExitCode)
{
  PretendApp app;
  EXPECT_EQ(app.ExitInstance(), 0);
  app.SetExitCode(3);
  EXPECT_EQ(app.ExitInstance(), 3);
}
