// Start-up runs its steps in order and stops at the first that fails; a
// cancelled logon ends it without a window; only one copy runs per user.
#include "keyboard/designer/KeyboardDoc.h"
#include "app/editors/product/ProductDoc.h"
#include "app/gui/AppSwitches.h"
#include "controls/docview/Document.h"
#include "app/gui/MultiTabDocTemplate.h"
#include "app/gui/SplitWndSave.h"
#include "app/shell/KeyFrame.h"
#include "app/shell/MainFrame.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using tztest::RecordingApp;
using Step = CTZ418App::Step;

namespace {

const std::vector<Step> kAllSteps = {
  Step::WriteTest,    Step::BaseStartup, Step::RegistryRoot,  Step::Logon,       Step::OneInstance,
  Step::Splash,       Step::SplashPause, Step::Sockets,       Step::Dao,         Step::DialUp,
  Step::MainFrame,    Step::DocTemplates, Step::Log,          Step::MenuHook,    Step::SplashClose,
  Step::InitialUpdate, Step::ShowFrame,  Step::Icon,
};

// A view that records the messages sent to every view.
class ViewMessages : public QObject {
public:
  std::vector<UINT> messages;
  bool eventFilter(QObject*, QEvent* event) override
  {
    // Views also hear their own folder bars, which a reset may switch.
    if (const CAppMessageEvent* message = AsAppMessage(event); message && message->Message() >= WM_APP)
      messages.push_back(message->Message());
    return false;
  }
};

} // namespace

class StartupTest : public tztest::ShellTest {};

TEST_F(StartupTest, StepsRunInOrderAndMakeTheFrameWithFourTabs)
{
  RecordingApp app{QStringList()};
  Prepare(app);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.steps, kAllSteps);
  EXPECT_EQ(app.m_nAccessLevel, 0);
  EXPECT_EQ(tzapp::CAppSwitches::GetAccessLevel(), 0);
  EXPECT_FALSE(app.m_bDeveloperFlag1);

  CMainFrame* frame = app.GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  ASSERT_EQ(frame->GetTabCount(), 4);
  EXPECT_EQ(frame->GetActiveTab(), 0);
  // The tabs follow the templates: product, system, label, keyboard.
  const std::vector<UINT> ids = {1, 1, 3, 2};
  for (int tab = 0; tab < 4; ++tab)
    EXPECT_EQ(frame->GetTabFrame(tab)->GetTemplateID(), ids[size_t(tab)]) << tab;
  EXPECT_TRUE(app.GetProductDoc()->IsKindOf(TZ_RUNTIME_CLASS(CProductDoc)));
  EXPECT_TRUE(app.GetKeyboardDoc()->IsKindOf(TZ_RUNTIME_CLASS(CKeyboardDoc)));
  EXPECT_EQ(frame->m_pProductDoc, app.GetProductDoc());
  EXPECT_EQ(frame->m_pSystemDoc, app.GetSystemDoc());
  EXPECT_NE(frame->m_pProductPages, nullptr);
  EXPECT_NE(frame->m_pSystemPages, nullptr);
  EXPECT_EQ(app.FindOpenDocument(TZ_RUNTIME_CLASS(CMainFrame)), nullptr);

  // The keyboard tab splits its view and form.
  auto* keyFrame = dynamic_cast<CKeyFrame*>(frame->GetTabFrame(3));
  ASSERT_NE(keyFrame, nullptr);
  ASSERT_NE(keyFrame->GetSplitter(), nullptr);
  EXPECT_EQ(keyFrame->GetSplitter()->count(), 2);

  // The log lies in the data folder.
  EXPECT_NE(app.m_pLog, nullptr);
  EXPECT_TRUE(QFile::exists(m_data.path() + QStringLiteral("/TZ418.LOG")));

  // One message reaches every view.
  ViewMessages recorder;
  size_t views = 0;
  for (const auto& docTemplate : app.GetTemplates())
    for (QWidget* view : docTemplate->GetDocument()->GetViews()) {
      view->installEventFilter(&recorder);
      ++views;
    }
  EXPECT_EQ(views, 8u) << "the product and keyboard tabs have two views, the label tab three";
  app.SendMessageToAllViews(WM_RESET_EDITOR, 0, 0);
  EXPECT_EQ(recorder.messages, std::vector<UINT>(views, WM_RESET_EDITOR));

  // Offscreen screenshot of the frame: tabs, menu bar, tool bar, status bar.
  frame->resize(900, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/mainframe.png")));
  for (const auto& call : m_prompt.Calls())
    ADD_FAILURE() << "unexpected message: " << call.text;
  app.ExitInstance();
}

TEST_F(StartupTest, AFailingStepEndsStartUpThere)
{
  for (const Step failing : {Step::WriteTest, Step::Logon, Step::Splash, Step::Dao, Step::MainFrame}) {
    SetUp();
    RecordingApp app{QStringList()};
    Prepare(app);
    app.failAt = failing;
    EXPECT_FALSE(app.InitInstance()) << CTZ418App::StepName(failing);
    ASSERT_FALSE(app.steps.empty());
    EXPECT_EQ(app.steps.back(), failing) << "no step after the one that failed";
    EXPECT_TRUE(std::equal(app.steps.begin(), app.steps.end(), kAllSteps.begin()));
    EXPECT_TRUE(app.GetTemplates().empty()) << CTZ418App::StepName(failing);
    if (app.GetMainFrame()) {
      EXPECT_FALSE(app.GetMainFrame()->isVisible());
    }
    app.ExitInstance();
  }
}

TEST_F(StartupTest, AFolderThatCannotBeWrittenEndsStartUpWithThePrivilegesText)
{
  // A file where the data folder should be: nothing can be made inside it.
  const QString blocker = m_data.path() + QStringLiteral("/blocker");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  RecordingApp app{QStringList()};
  Prepare(app);
  app.SetDataFolder(blocker + QStringLiteral("/data"));
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.steps, std::vector<Step>{Step::WriteTest});
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text.rfind("You do not have sufficient privileges to run this application.", 0), 0u);
  EXPECT_EQ(m_prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONSTOP));
  EXPECT_FALSE(app.EndedByChoice());
  app.ExitInstance();

  // A writable folder leaves no test file behind.
  RecordingApp good{QStringList()};
  Prepare(good);
  EXPECT_TRUE(good.CheckWriteAccess());
  EXPECT_EQ(QDir(m_data.path()).entryList(QDir::Files), QStringList{QStringLiteral("blocker")});
}

TEST_F(StartupTest, ACancelledLogonEndsWithoutAWindowOrAMessage)
{
  // The manager's password is asked for; the user cancels the dialog.
  WriteProfileInt(CPasswordStore::kSection, "Password1 Disabled", 0);
  bool cancelled = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
      cancelled = true;
    }
  });
  poll.start(20);
  // A bound, so a dialog that is never found cannot hang the test; tied to
  // the poll, so it cannot fire into a later test's windows.
  QTimer::singleShot(10000, &poll, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
  RecordingApp app{QStringList()};
  Prepare(app);
  EXPECT_FALSE(app.InitInstance());
  poll.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(app.steps.back(), Step::Logon);
  EXPECT_EQ(app.m_nAccessLevel, -1);
  EXPECT_TRUE(app.EndedByChoice()) << "a clean end, not an error";
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_TRUE(m_prompt.Calls().empty());
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, ASecondCopyHandsItsCommandLineToTheFirstAndEnds)
{
  RecordingApp first{QStringList()};
  Prepare(first);
  ASSERT_TRUE(first.InitInstance());
  CMainFrame* frame = first.GetMainFrame();
  frame->showMinimized();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return frame->isMinimized(); }));

  const QStringList arguments = {QStringLiteral("plu.xml"), QStringLiteral("--mode"), QStringLiteral("a b")};
  RecordingApp second(arguments);
  Prepare(second);
  EXPECT_FALSE(second.InitInstance());
  EXPECT_EQ(second.steps.back(), Step::OneInstance);
  EXPECT_TRUE(second.EndedByChoice());
  EXPECT_EQ(second.GetMainFrame(), nullptr);
  ASSERT_FALSE(m_prompt.Calls().empty());
  EXPECT_EQ(m_prompt.Calls().back().text, GetLangString(3, "oneInstance", 5503));

  EXPECT_EQ(first.GetHandedCommandLine(), arguments);
  EXPECT_FALSE(frame->isMinimized()) << "the first copy's window is restored";
  second.ExitInstance();

  // With the developer switch a copy runs beside the first.
  RecordingApp beside(QStringList{QStringLiteral("-kzhtltax")});
  Prepare(beside);
  ASSERT_TRUE(beside.InitInstance());
  EXPECT_TRUE(beside.m_bDeveloperFlag1);
  EXPECT_TRUE(beside.m_bDeveloperFlag2);
  EXPECT_TRUE(tzapp::CAppSwitches::GetDeveloperFlag1());
  EXPECT_TRUE(tzapp::CAppSwitches::GetDeveloperFlag2());
  EXPECT_EQ(beside.GetInstanceGuard(), nullptr) << "the one-copy test was skipped";
  beside.ExitInstance();
  tzapp::CAppSwitches::SetDeveloperFlags(false);
  first.ExitInstance();

  // Once the first copy is gone, a new copy is the first again.
  RecordingApp again{QStringList()};
  Prepare(again);
  ASSERT_TRUE(again.InitInstance());
  again.ExitInstance();
}
