// What the shell's tests share: settings that let a start-up run without a
// window waiting for the user (no logon, no splash pause, no communications
// prompt), a private data folder, a recording prompt, and an application
// that records its start-up steps and can be told to fail one.
#pragma once
#include "app/gui/AppSwitches.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TZ418App.h"
#include "core/login/PasswordStore.h"
#include "platform/settings/Profile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace tztest {

class RecordingApp : public CTZ418App {
public:
  using CTZ418App::CTZ418App;

  std::vector<Step> steps;
  std::optional<Step> failAt;

protected:
  BOOL RunStep(Step step) override
  {
    steps.push_back(step);
    if (failAt && *failAt == step)
      return FALSE;
    return CTZ418App::RunStep(step);
  }
};

// A name for the one-copy lock and server that no other test process shares.
inline QString UniqueInstanceName()
{
  static int counter = 0;
  return QStringLiteral("tz418-shell-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ClearAllSettings();
    WriteProfileInt("Communications", "Prompt At Start", 1);
    WriteProfileInt("Settings", "Splash Time", 0);
    WriteProfileInt(CPasswordStore::kSection, "Password1 Disabled", 1);
  }

  // An application ready to start in this test's folders.
  void Prepare(CTZ418App& app)
  {
    app.SetDataFolder(m_data.path());
    app.SetInstanceName(m_instanceName);
  }

  QTemporaryDir m_data;
  QString m_instanceName = UniqueInstanceName();
  RecordingPrompt m_prompt;
};

// A started program (logged on at the manager's level, no scale medium
// prompt) and its main frame, ended after each test.
class StartedFrameTest : public ShellTest {
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    m_app = std::make_unique<RecordingApp>(QStringList());
    Prepare(*m_app);
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override
  {
    if (m_app)
      m_app->ExitInstance();
    m_app.reset();
    tzapp::CAppSwitches::SetAccessLevel(0);
  }

  std::unique_ptr<RecordingApp> m_app;
  CMainFrame* m_frame = nullptr;
};

} // namespace tztest
