/*
 * Starts and ends the program as a fixed list of steps. InitInstance walks kSteps and RunStep
 * carries out each one; the first that returns FALSE ends the start. The steps build on each other
 * through members: the instance guard, the splash, the main frame and the document templates,
 * which own the way to all documents and views. Once running, the document getters, the message
 * broadcast and the modified count all walk those templates. ExitInstance takes things down again,
 * the frame before the templates.
 */
#include "app/shell/TZ418App.h"

#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelFrame.h"
#include "app/designers/label/LabelView.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardView.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/ProductFrame.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/editors/system/SystemFrame.h"
#include "app/gui/AppSwitches.h"
#include "controls/docview/Document.h"
#include "app/gui/MultiTabDocTemplate.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/InstanceGuard.h"
#include "app/shell/KeyFrame.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ShellImages.h"
#include "app/shell/SplashWnd.h"
#include "core/app/Log.h"
#include "core/app/RegistryReaders.h"
#include "core/text/XmlTextCharset.h"
#include "core/login/PasswordDlg.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr char kPrivilegesText[] =
  "You do not have sufficient privileges to run this application.\n"
  "You require a minimum of Modify, Read & Execute, Read & Write Permissions.\n"
  "TZ418 will not run.";
constexpr char kWriteTestName[] = "C69C34B3-C067-416b-80A0-11920E743677";

struct StepRow {
  CTZ418App::Step step;
  const char* name;
};
// The row order is the start order. RegistryRoot has to come before the steps that read settings,
// such as SplashPause; MainFrame and DocTemplates have to come before InitialUpdate, which joins
// the two.
constexpr StepRow kSteps[] = {
  {CTZ418App::Step::WriteTest, "WriteTest"},       {CTZ418App::Step::BaseStartup, "BaseStartup"},
  {CTZ418App::Step::RegistryRoot, "RegistryRoot"}, {CTZ418App::Step::Logon, "Logon"},
  {CTZ418App::Step::OneInstance, "OneInstance"},   {CTZ418App::Step::Splash, "Splash"},
  {CTZ418App::Step::SplashPause, "SplashPause"},   {CTZ418App::Step::Sockets, "Sockets"},
  {CTZ418App::Step::Dao, "Dao"},                   {CTZ418App::Step::DialUp, "DialUp"},
  {CTZ418App::Step::MainFrame, "MainFrame"},       {CTZ418App::Step::DocTemplates, "DocTemplates"},
  {CTZ418App::Step::Log, "Log"},                   {CTZ418App::Step::MenuHook, "MenuHook"},
  {CTZ418App::Step::SplashClose, "SplashClose"},   {CTZ418App::Step::InitialUpdate, "InitialUpdate"},
  {CTZ418App::Step::ShowFrame, "ShowFrame"},       {CTZ418App::Step::Icon, "Icon"},
};

} // namespace

// Null when there is no application object or it is of another class, so callers test the result.
CTZ418App* AfxGetTZ418App() { return dynamic_cast<CTZ418App*>(AfxGetAppCore()); }

// Falls back to "?" for a step that has no row in kSteps.
const char* CTZ418App::StepName(Step step)
{
  for (const StepRow& row : kSteps)
    if (row.step == step)
      return row.name;
  return "?";
}

// The exit-after-start switch is looked up once here; m_smokeRun then keeps the login dialog and
// the splash from appearing, so such a run needs no user.
CTZ418App::CTZ418App(const QStringList& arguments)
  : m_arguments(arguments), m_smokeRun(arguments.contains(QLatin1String(kExitAfterStartSwitch)))
{
}

CTZ418App::~CTZ418App()
{
  // The frames' views point at the documents: the frame goes first.
  m_pMainFrame.reset();
  // After ExitInstance both members are empty already and the destructor has nothing left to do
  // here.
  m_templates.clear();
}

// A folder set in m_dataFolder wins over the platform's per-user location. The write test and the
// log both ask here, so the folder tested is the one the log goes to.
QString CTZ418App::GetDataFolder() const
{
  if (!m_dataFolder.isEmpty())
    return m_dataFolder;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Steps already done are not undone here when a later one fails. A declined login, for example,
// stops at the fourth row, before a guard, splash or frame exists.
BOOL CTZ418App::InitInstance()
{
  for (const StepRow& row : kSteps)
    if (!RunStep(row.step))
      return FALSE;
  return TRUE;
}

// TRUE lets the start go on, FALSE ends it. Steps that cannot fail return TRUE whatever they did.
BOOL CTZ418App::RunStep(Step step)
{
  switch (step) {
  case Step::WriteTest: return CheckWriteAccess();
  case Step::BaseStartup: return CAppCore::InitInstance();
  case Step::RegistryRoot:
    SetupRegistryRoot(tz::kOrganisation);
    // With the settings readable, XML files take the editors' character set.
    UseCharsetForXmlText(RegGetEditorDefaultLang());
    return TRUE;
  // Levels 0 and 1 both let the start go on; only a negative level ends it.
  case Step::Logon: return GetAccessLevel() >= 0;
  case Step::OneInstance:
    // With the developer switch no guard is made at all, so this copy neither looks for another
    // one nor answers one.
    if (m_arguments.contains(QLatin1String(kDeveloperSwitch))) {
      m_bDeveloperFlag1 = m_bDeveloperFlag2 = 1;
      tzapp::CAppSwitches::SetDeveloperFlags(true);
      return TRUE;
    }
    // The question is the reverse of the step's result: another copy running means FALSE, and the
    // start ends.
    return !IsAnotherInstanceRunning();
  case Step::Splash: return ShowSplash();
  case Step::SplashPause: PauseForSplash(); return TRUE;
  case Step::Sockets: return TRUE; // Qt's network classes need no start-up
  case Step::Dao:
    if (!m_daoInit.InitApplicationInstance())
      return FALSE;
    // The engine is fetched only once the initialisation has succeeded.
    m_pDaoEngine = m_daoInit.GetEngine();
    return TRUE;
  case Step::DialUp: m_hRasLibrary = nullptr; return TRUE;
  case Step::MainFrame: return CreateMainFrame();
  case Step::DocTemplates: return AddDocTemplates();
  case Step::Log: OpenLog(); return TRUE;
  case Step::MenuHook: return TRUE; // Qt's menus need no hook
  case Step::SplashClose: CloseSplash(); return TRUE;
  case Step::InitialUpdate: InitialUpdateFrames(); return TRUE;
  case Step::ShowFrame: ShowMainFrame(); return TRUE;
  case Step::Icon: SetIcon(); return TRUE;
  }
  return FALSE;
}

BOOL CTZ418App::CheckWriteAccess()
{
  // What the program writes lies in its data folder, so that is where the
  // right to write is tested.
  const QString folder = GetDataFolder();
  // mkpath creates missing parents and also succeeds when the folder is there already, so a first
  // run passes as well as later ones.
  bool writable = !folder.isEmpty() && QDir().mkpath(folder);
  if (writable) {
    // Creating a real file tests the right itself instead of reading permissions. Truncate lets a
    // probe left over from an earlier run be reused, and the file is removed again at once.
    QFile probe(folder + QLatin1Char('/') + QLatin1String(kWriteTestName));
    writable = probe.open(QIODevice::WriteOnly | QIODevice::Truncate);
    probe.close();
    probe.remove();
  }
  if (!writable)
    TzMessageBox(kPrivilegesText, TZ_MB_OK | TZ_MB_ICONSTOP);
  return writable ? TRUE : FALSE;
}

// More than a getter: it runs the login and publishes the result. CAppSwitches receives the level
// in any case, and the main frame's menu rules read it there (level 1 enables the service
// commands). SetCurrentAccessLevel gets it only when the login succeeded; otherwise
// m_endedByChoice marks the end as the user's own.
int CTZ418App::GetAccessLevel()
{
  int level;
  if (m_smokeRun)
    level = 0; // a smoke run starts and leaves at once: the lower level, no dialog
  else
    level = CPasswordDlg::StartupLogin(nullptr);
  m_nAccessLevel = level;
  tzapp::CAppSwitches::SetAccessLevel(level);
  if (level >= 0)
    SetCurrentAccessLevel(level);
  else
    m_endedByChoice = true;
  return level;
}

// The answer has lasting effects. On FALSE this copy keeps the guard in m_instanceGuard for the
// rest of its run and answers later copies through the handler; on TRUE the guard is dropped again
// and the start is to end.
BOOL CTZ418App::IsAnotherInstanceRunning()
{
  m_instanceGuard = std::make_unique<CInstanceGuard>(m_instanceName);
  if (m_instanceGuard->Acquire()) {
    m_instanceGuard->SetHandler([this](const QStringList& arguments) {
      OnCommandLineHandedOver(arguments);
      // The frame is created several steps later, so until then the reply is g_uInstanceMessage
      // itself.
      return m_pMainFrame ? m_pMainFrame->OnInstanceMessage() : g_uInstanceMessage;
    });
    return FALSE;
  }
  TzMessageBox(GetLangString(3, "oneInstance", 5503), TZ_MB_OK);
  // The other copy comes to the front; this one ends whether it answered or not.
  m_instanceGuard->HandOver(m_arguments);
  m_instanceGuard.reset();
  // Sets the same mark as a declined login.
  m_endedByChoice = true;
  return TRUE;
}

void CTZ418App::OnCommandLineHandedOver(const QStringList& arguments)
{
  m_handedCommandLine = arguments;
  TzLog("Another copy was started with: " + arguments.join(QLatin1Char(' ')).toStdString());
}

// A smoke run counts as success without a splash; m_splash then stays empty, and PauseForSplash
// and CloseSplash do nothing.
BOOL CTZ418App::ShowSplash()
{
  if (m_smokeRun)
    return TRUE;
  std::unique_ptr<CObject> object = TZ_RUNTIME_CLASS(CPRXXSplashWnd)->CreateObject();
  auto* splash = dynamic_cast<CPRXXSplashWnd*>(object.get());
  if (!splash || !splash->HasPicture()) {
    TzMessageBox("Failed to create splash screen", TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  // object and splash point to the same window. Releasing it here hands it to m_splash with one
  // owner; on the failing path above, object still destroys it.
  object.release();
  m_splash.reset(splash);
  m_splash->show();
  return TRUE;
}

void CTZ418App::PauseForSplash()
{
  if (!m_splash)
    return;
  // The setting is in milliseconds and is forced into 0 to 60000: -5 becomes 0 and skips the
  // pause, 90000 becomes one minute.
  const int pause = std::clamp(GetProfileInt("Settings", "Splash Time", kDefaultSplashMs), 0, 60000);
  if (pause == 0)
    return;
  // The splash keeps painting and the program's events go on meanwhile.
  QEventLoop loop;
  // The loop is the timer's context object, so the timer cannot call a loop that is gone.
  QTimer::singleShot(pause, &loop, &QEventLoop::quit);
  loop.exec();
}

BOOL CTZ418App::CreateMainFrame()
{
  m_pMainFrame = std::make_unique<CMainFrame>();
  if (!m_pMainFrame->LoadFrame()) {
    // A frame that failed to load is destroyed at once, so after this step a set m_pMainFrame
    // means a loaded one.
    m_pMainFrame.reset();
    return FALSE;
  }
  return TRUE;
}

BOOL CTZ418App::AddDocTemplates()
{
  // resourceId is not the tab index: the keyboard is tab 3 with resource 2, the label tab 2 with
  // resource 3, and product and system share resource 1.
  struct TemplateRow {
    UINT resourceId;
    const CRuntimeClass* document;
    const CRuntimeClass* frame;
    const CRuntimeClass* view;
  };
  // The order fixes the tabs: 0 product, 1 system, 2 label, 3 keyboard.
  const TemplateRow rows[] = {
    {1, TZ_RUNTIME_CLASS(CProductDoc), TZ_RUNTIME_CLASS(CProductFrame), TZ_RUNTIME_CLASS(CProductFormView)},
    {1, TZ_RUNTIME_CLASS(CSystemDoc), TZ_RUNTIME_CLASS(CSystemFrame), TZ_RUNTIME_CLASS(CSystemFormView)},
    {3, TZ_RUNTIME_CLASS(CLabelDoc), TZ_RUNTIME_CLASS(CLabelFrame), TZ_RUNTIME_CLASS(CLabelView)},
    {2, TZ_RUNTIME_CLASS(CKeyboardDoc), TZ_RUNTIME_CLASS(CKeyFrame), TZ_RUNTIME_CLASS(CKeyboardView)},
  };
  for (const TemplateRow& row : rows) {
    auto docTemplate = std::make_unique<CMultiTabDocTemplate>(row.resourceId, row.document, row.frame, row.view);
    docTemplate->PreCreateDoc(true);
    m_templates.push_back(std::move(docTemplate));
  }
  return TRUE;
}

void CTZ418App::OpenLog()
{
  // SetLog takes over the log object; m_pLog merely points to it, which is why ExitInstance clears
  // m_pLog before it calls SetLog(nullptr).
  SetLog(std::make_unique<CLog>(QString(GetDataFolder() + QStringLiteral("/TZ418.LOG")).toStdString(), 2000, 1));
  m_pLog = GetLog();
}

// Called at the end of the start and again from ExitInstance; the second call finds m_splash empty
// unless the start stopped in between.
void CTZ418App::CloseSplash()
{
  if (m_splash) {
    m_splash->close();
    m_splash.reset();
  }
}

void CTZ418App::InitialUpdateFrames()
{
  for (const auto& docTemplate : m_templates)
    docTemplate->InitialUpdateFrame(m_pMainFrame.get());
}

void CTZ418App::ShowMainFrame()
{
  if (!m_pMainFrame)
    return;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = m_pMainFrame->frameGeometry();
    // The available geometry leaves out task bars and docks. A 1000 x 700 frame in an area of 1920
    // x 1040 at the origin gets its corner at (460, 170). The frame geometry includes the title
    // bar, and move() places that outer corner too.
    frame.moveCenter(screen->availableGeometry().center());
    m_pMainFrame->move(frame.topLeft());
  }
  m_pMainFrame->ActivateFrame(-1);
  m_pMainFrame->update();
}

void CTZ418App::SetIcon()
{
  const QIcon icon = MakeAppIcon();
  if (m_pMainFrame)
    m_pMainFrame->setWindowIcon(icon);
  // The application icon serves windows that have none of their own.
  QApplication::setWindowIcon(icon);
}

// Each reset is harmless on a member that was never filled. The guard goes after the frame and the
// documents, so this copy holds its place until they are gone.
int CTZ418App::ExitInstance()
{
  CloseSplash();
  m_pMainFrame.reset();
  m_templates.clear();
  m_instanceGuard.reset();
  m_hRasLibrary = nullptr;
  m_pLog = nullptr;
  SetLog(nullptr);
  UseCharsetForXmlText(-1);
  return CAppCore::ExitInstance();
}

// Returns the first match in template order, or null when no such document is open, as before the
// templates are added.
CDocument* CTZ418App::FindOpenDocument(const CRuntimeClass* documentClass) const
{
  for (const auto& docTemplate : m_templates)
    for (CDocument* document : docTemplate->GetDocuments())
      if (document->IsKindOf(documentClass))
        return document;
  return nullptr;
}

CProductDoc* CTZ418App::GetProductDoc() const
{
  // The cast holds because FindOpenDocument returns only documents of the class asked for; null
  // passes through unchanged.
  return static_cast<CProductDoc*>(FindOpenDocument(TZ_RUNTIME_CLASS(CProductDoc)));
}
CSystemDoc* CTZ418App::GetSystemDoc() const
{
  return static_cast<CSystemDoc*>(FindOpenDocument(TZ_RUNTIME_CLASS(CSystemDoc)));
}
CLabelDoc* CTZ418App::GetLabelDoc() const
{
  return static_cast<CLabelDoc*>(FindOpenDocument(TZ_RUNTIME_CLASS(CLabelDoc)));
}
CKeyboardDoc* CTZ418App::GetKeyboardDoc() const
{
  return static_cast<CKeyboardDoc*>(FindOpenDocument(TZ_RUNTIME_CLASS(CKeyboardDoc)));
}

// Goes by documents rather than by the tab on top, so views on tabs in the background get the
// message too. Before the templates exist it does nothing.
void CTZ418App::SendMessageToAllViews(UINT message, WPARAM wParam, LPARAM lParam)
{
  for (const auto& docTemplate : m_templates)
    for (CDocument* document : docTemplate->GetDocuments())
      for (QWidget* view : document->GetViews())
        SendAppMessage(view, message, wParam, lParam);
}

// Counts documents, not changes: ten edits in the product document and one in the label document
// give 2. RoadStateOf hands this count to the data road.
int CTZ418App::CountModifiedDocs() const
{
  int count = 0;
  for (const auto& docTemplate : m_templates)
    for (const CDocument* document : docTemplate->GetDocuments())
      if (document->IsModified())
        ++count;
  return count;
}

void CTZ418App::OnAppAbout()
{
  CAboutDlg about(m_pMainFrame.get());
  about.exec();
}

// The printer is made at first use and kept, so what is chosen in the page setup lasts for later
// calls in the same run.
QPrinter& CTZ418App::GetPrinter()
{
  if (!m_printer)
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_printer;
}

void CTZ418App::OnFilePrintSetup()
{
  // The dialog works directly on the shared printer, so there is nothing to copy back when it
  // closes.
  QPageSetupDialog setup(&GetPrinter(), m_pMainFrame.get());
  setup.exec();
}
