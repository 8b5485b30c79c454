// What the shell's tests share: settings that let a start-up run without a
// window waiting for the user (no logon, no splash pause, no communications
// prompt), a private data folder, a recording prompt, an application that
// records its start-up steps and can be told to fail one, the frame's
// commands given from its menu while a script answers their windows, a
// file opened through the file manager's Load File, an editor's pages
// clicked in its folder bar, the program shown at its first start's size
// with its tabs clicked, an editor's panes, and a new keyboard.
#pragma once
#include "app/gui/AppSwitches.h"
#include "app/pages/PageInfo.h"
#include "app/pages/PageManager.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TZ418App.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/docview/Document.h"
#include "controls/widgets/OutlookCtrl.h"
#include "core/login/PasswordStore.h"
#include "keyboard/designer/CreateKeyboardDlg.h"
#include "keyboard/designer/KeyboardForm.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/support/FixedRouting.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tztest {

// The command from the frame's menu, while script answers its windows.
inline void RunCommand(CMainFrame* frame, UINT id, std::vector<ModalScript::Step> steps)
{
  ModalScript script(std::move(steps));
  QAction* action = frame->GetCommand(id);
  ASSERT_NE(action, nullptr) << id;
  frame->UpdateCommandStates();
  ASSERT_TRUE(action->isEnabled()) << id;
  action->trigger();
  EXPECT_TRUE(script.Done()) << "command " << id << " did not open every window expected";
  EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
}

// The file clicked in a file dialog's list, once the list has read its folder.
inline void ClickFile(QFileDialog* dialog, const QString& path)
{
  dialog->setDirectory(QFileInfo(path).absolutePath());
  auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  auto* files = qobject_cast<QFileSystemModel*>(view->model());
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return files->index(path).isValid(); }));
  const QModelIndex index = files->index(path);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  ASSERT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QFileInfo(path).fileName());
}

// The page's item in the view's folder bar clicked as the user clicks it:
// its folder first (the bar animates the change), then the item; the page
// on show is checked after settleMs more of events.
inline void ClickBarPage(CPageManager* view, CObject* page, int settleMs = 0)
{
  const CPageInfo* info = view->FindPageInfo(page);
  ASSERT_NE(info, nullptr);
  COutlookCtrl* bar = view->GetBar();
  if (bar->GetSelFolder() != info->nFolder) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Model().GetFolderRect(info->nFolder).center());
    ASSERT_EQ(bar->GetSelFolder(), info->nFolder);
  }
  ASSERT_TRUE(ProcessEventsUntil(
    [&] { return bar->AnimationStepsLeft() == 0 && !bar->Model().GetIconRect(info->nItem).isEmpty(); }));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Model().GetIconRect(info->nItem).center());
  if (settleMs > 0)
    WaitUntil([] { return false; }, settleMs);
  ASSERT_EQ(view->GetActivePage(), dynamic_cast<QWidget*>(page));
}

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

// The file manager's Load File pressed once its scan has ended, so no scan
// result lands while the open dialog runs, and after its step has returned,
// so the open dialog it brings is the script's next window.
inline ModalScript::Step PressLoadFile()
{
  return On<CFileManagerDlg>([](CFileManagerDlg* dialog) {
    auto* load = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_LOAD_FILE));
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(load->isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
    QTimer::singleShot(0, load, [load] { QTest::mouseClick(load, Qt::LeftButton); });
  });
}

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
    // The file manager scans as it opens: never the machine's networks.
    CFileManagerDlg::SetDiscoveryPreparer([](CUDPServiceSocket& discovery) {
      discovery.SetRouting(std::make_shared<LoopbackRouting>(std::vector<std::string>{}));
      discovery.SetServicePort(1);
    });
    WriteQuietStart();
  }

  // No start-up box, splash or password: a test that clears the settings
  // writes these again, or a late start-up timer opens a box over its own.
  static void WriteQuietStart()
  {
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

  // The texts of the messages the user was shown, in order.
  std::vector<std::string> Messages() const
  {
    std::vector<std::string> texts;
    for (const auto& call : m_prompt.Calls())
      texts.push_back(call.text);
    return texts;
  }
  bool Said(const std::string& text) const
  {
    const std::vector<std::string> said = Messages();
    return std::find(said.begin(), said.end(), text) != said.end();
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
    BeforeStart();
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

  // Writes settings the program reads as it starts (all were just cleared).
  virtual void BeforeStart() {}

  void Run(UINT id, std::vector<ModalScript::Step> steps) { RunCommand(m_frame, id, std::move(steps)); }

  std::unique_ptr<RecordingApp> m_app;
  CMainFrame* m_frame = nullptr;
};

// The started program's frame at the size of a first start, on show; what
// its windows left to delete goes before the program ends.
class ShownFrameTest : public StartedFrameTest {
protected:
  void SetUp() override
  {
    StartedFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resize(1000, 700);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
  }
  void TearDown() override
  {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StartedFrameTest::TearDown();
  }

  // The tab clicked in the frame's tab bar, and let settle.
  void ClickTab(int tab)
  {
    QTabBar* tabs = m_frame->GetTabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    WaitUntil([] { return false; }, 200);
    ASSERT_EQ(m_frame->GetActiveTab(), tab);
  }
};

// The view (or other pane) of type T of a document; null when it has none.
template <class T>
T* PaneOf(const CDocument* document)
{
  if (document)
    for (QWidget* view : document->GetViews())
      if (auto* pane = dynamic_cast<T*>(view))
        return pane;
  return nullptr;
}

// The keyboard form's New pressed: the create dialog's first kind, described.
inline void NewKeyboard(CKeyboardForm* form, const QString& description)
{
  ASSERT_NE(form, nullptr);
  QPushButton* create = nullptr;
  for (QPushButton* button : form->findChildren<QPushButton*>())
    if (button->text() == QString::fromStdString(GetLangString(33, "new", 4123)))
      create = button;
  ASSERT_NE(create, nullptr);
  ModalScript script({On<CCreateKbrdDlg>([description](CCreateKbrdDlg* dialog) {
    dialog->DescriptionEdit()->setText(description);
    dialog->accept();
  })});
  QTest::mouseClick(create, Qt::LeftButton);
  EXPECT_TRUE(script.Done()) << "New asked for no keyboard";
}

} // namespace tztest
