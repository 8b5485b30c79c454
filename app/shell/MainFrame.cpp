#include "app/shell/MainFrame.h"

#include "app/gui/AppSwitches.h"
#include "app/gui/ChildTabWnd.h"
#include "app/designers/label/LabelDoc.h"
#include "app/shell/ButtonDialogLinks.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "controls/docview/Document.h"
#include "app/network/NetworkLookups.h"
#include "app/pages/PageManager.h"
#include "app/road/DataRoad.h"
#include "app/road/FileBackup.h"
#include "app/shell/InstanceGuard.h"
#include "app/shell/TZ418App.h"
#include "app/shell/WindowPlacement.h"
#include "controls/textedit/ScaleFonts.h"
#include "controls/widgets/ToolBar24.h"
#include "core/app/AppCore.h"
#include "core/app/FontChange.h"
#include "core/app/RegistryReaders.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace {

// What the keyboard document asks of the main frame; nothing once it is gone.
KeyboardDocHost KeyboardHostOf(CMainFrame* frame)
{
  const QPointer<CMainFrame> self(frame);
  KeyboardDocHost host;
  host.mainWindow = [self]() -> QWidget* { return self.data(); };
  host.dataFile = [self] { return self ? self->m_strDataFile : std::string(); };
  host.countModifiedDocs = [] {
    const CTZ418App* app = AfxGetTZ418App();
    return app ? app->CountModifiedDocs() : 0;
  };
  host.fileManager = [](bool send, int dataKind, const std::string& path) {
    return OpenFileManager(send, dataKind, path);
  };
  host.statusText = [self](const std::string& text) {
    if (CKeyboardDoc* document = self ? self->m_pKeyboardDoc : nullptr)
      for (QWidget* view : document->GetViews())
        for (QWidget* parent = view; parent; parent = parent->parentWidget())
          if (auto* tab = qobject_cast<CChildTabWnd*>(parent)) {
            tab->SetStatusText(text);
            return;
          }
  };
  return host;
}

} // namespace

TZ_IMPLEMENT_DYNAMIC(CMainFrame, CMDITabFrame)

namespace {

constexpr char kBarsSection[] = "Settings/WindowControls/ControlBars";
constexpr char kBarsEntry[] = "State";
constexpr char kNoScaleIP[] = "0.0.0.0";

// The four font files of the frame and the scale faces they stand for.
struct FrameFont {
  const char* file;
  const char* face;
};
constexpr FrameFont kFrameFonts[] = {
  {"F6EN.FNT", "TZ418 Font6 EN"},
  {"F7EL.FNT", "TZ418 Font7 EL"},
  {"F6AR.FNT", "TZ418 Font6 AR"},
  {"F6CR.FNT", "TZ418 Font6 CR"},
};

CPageManager* PagesOf(CDocument* document)
{
  if (!document)
    return nullptr;
  for (QWidget* view : document->GetViews())
    if (auto* pages = dynamic_cast<CPageManager*>(view))
      return pages;
  return nullptr;
}

} // namespace

CMainFrame::CMainFrame()
{
  setObjectName(QStringLiteral("MainFrame"));
  // The size of a first start; a saved placement replaces it.
  resize(1000, 700);
  m_strScaleIP = GetProfileString("Communications", "Scale Connection IP", DefaultScaleIP());
  if (m_strScaleIP == kNoScaleIP)
    m_strScaleIP = DefaultScaleIP();
  m_nMedia = GetProfileInt("Communications", "Media", kMediaLan);
  const char endian = RegGetFileOutputEndian();
  m_chFileEndian = endian == 'H' ? 'H' : 'N';
  m_strAppTitle = GetLangString(4, "appTitle", 6000);
  // Set before the connection status may start it: a ticker started without
  // a period would wait for ever.
  m_modemTimer.SetTimeout(2000);
  AddFonts();
}

CMainFrame::~CMainFrame()
{
  m_backupTimer.StopTicking();
  m_modemTimer.StopTicking();
  // The connection objects belong to transfers, which close them themselves;
  // the settings of the connection stay for the next start.
  WriteProfileString("Communications", "Scale Connection IP", m_strScaleIP);
  WriteProfileInt("Communications", "Media", m_nMedia);
  WriteProfileInt("Settings", "File Endian", static_cast<int>(m_chFileEndian));
  if (m_created)
    WriteProfileString("Settings", "Class Name", "");
  RemoveFonts();
}

std::string CMainFrame::DefaultScaleIP()
{
  return GetDefaultScaleIP();
}

void CMainFrame::AddFonts()
{
  // The scale fonts are files of the installation: a font counts as added
  // when its file is there.
  m_nFontsAdded = 0;
  for (const FrameFont& font : kFrameFonts)
    if (CScaleFonts::FindFont(font.face))
      ++m_nFontsAdded;
  if (m_nFontsAdded > 0)
    SendFontChangeMessage();
}

void CMainFrame::RemoveFonts()
{
  if (m_nFontsAdded > 0)
    SendFontChangeMessage();
  m_nFontsAdded = 0;
}

BOOL CMainFrame::LoadFrame()
{
  // The window's name is the title; no document name is added to it.
  setWindowTitle(QString::fromStdString(m_strAppTitle));
  if (OnCreate() == -1)
    return FALSE;
  m_created = true;
  return TRUE;
}

int CMainFrame::OnCreate()
{
  if (!CreateStatusBar())
    return -1;
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  if (!CreateToolBar())
    return -1;
  if (!InitTabs(true))
    return -1;
  CreateMenus();
  ShowConnectionStatus(m_nMedia);
  TranslateMenus();

  m_startupPrompt = new QTimer(this);
  m_startupPrompt->setSingleShot(true);
  m_startupPrompt->setInterval(kStartupPromptDelayMs);
  connect(m_startupPrompt, &QTimer::timeout, this, &CMainFrame::OnStartupPrompt);
  m_startupPrompt->start();

  // A later copy finds this one by the instance server's name.
  WriteProfileString("Settings", "Class Name", CInstanceGuard::DefaultName().toStdString());
  m_backupTimer.SetTimeout(60000);
  m_backupTimer.StartTicking(this, WM_BACKUP_TICK);
  UpdateCommandStates();
  return 0;
}

bool CMainFrame::CreateStatusBar()
{
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  m_messagePane = new QLabel(bar);
  m_messagePane->setObjectName(QStringLiteral("MessagePane"));
  m_connectionPane = new QLabel(bar);
  m_connectionPane->setObjectName(QStringLiteral("ConnectionPane"));
  // Pane 1 is as wide as 35 characters.
  m_connectionPane->setMinimumWidth(m_connectionPane->fontMetrics().averageCharWidth() * 35);
  bar->addWidget(m_messagePane, 1);
  bar->addPermanentWidget(m_connectionPane);
  return true;
}

bool CMainFrame::CreateToolBar()
{
  m_wndToolBar = new CToolBar24(this);
  m_wndToolBar->setObjectName(QStringLiteral("MainToolBar"));
  m_wndToolBar->setMovable(true);
  m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
  // A stored layout that names bars which are gone is applied to those that exist.
  const std::vector<unsigned char> state = GetProfileBinary(kBarsSection, kBarsEntry);
  if (!state.empty())
    restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())));
  return true;
}

void CMainFrame::ActivateFrame(int show)
{
  if (show == -1) {
    if (isHidden())
      show = SW_SHOWNORMAL;
    else if (isMinimized())
      show = SW_RESTORE;
  }
  if (show != -1) {
    if (const auto saved = CWindowPlacement::Parse(GetProfileString("Settings", "WindowPos"))) {
      CWindowPlacement placement = *saved;
      if (show != SW_SHOWNORMAL)
        placement.showCmd = static_cast<UINT>(show);
      placement.Apply(this);
    } else if (show == SW_RESTORE) {
      showNormal();
    } else {
      show == SW_SHOWMAXIMIZED ? showMaximized() : this->show();
    }
  }
  raise();
  activateWindow();

  if (const CTZ418App* app = AfxGetTZ418App()) {
    m_pProductDoc = app->GetProductDoc();
    m_pLabelDoc = app->GetLabelDoc();
    m_pKeyboardDoc = app->GetKeyboardDoc();
    m_pSystemDoc = app->GetSystemDoc();
  }
  if (m_pKeyboardDoc)
    m_pKeyboardDoc->SetHost(KeyboardHostOf(this));
  LinkButtonDialog();
  m_pProductPages = PagesOf(m_pProductDoc);
  m_pSystemPages = PagesOf(m_pSystemDoc);
  FillKeyboardToolBar();
  SelectTab(0);
  if (CDataRoad* road = CDataRoad::Of(this)) {
    // The load lets events run: a prompt due meanwhile waits for its end,
    // rather than open behind the wait dialog over a load it holds up.
    m_reopening = true;
    road->ReopenLastDataFile();
    m_reopening = false;
    if (m_promptAfterReopen) {
      m_promptAfterReopen = false;
      QTimer::singleShot(0, this, &CMainFrame::OnStartupPrompt);
    }
  }
}

void CMainFrame::SetConnectionPaneText(const std::string& text)
{
  const QString value = QString::fromStdString(text);
  if (m_connectionPane && m_connectionPane->text() != value)
    m_connectionPane->setText(value);
}

QString CMainFrame::GetConnectionPaneText() const
{
  return m_connectionPane ? m_connectionPane->text() : QString();
}

void CMainFrame::ShowConnectionStatus(int medium)
{
  m_modemTimer.StopTicking();
  std::string text;
  switch (medium) {
  case kMediaSerial:
    text = GetLangString(4, "serialPort", 6036);
    break;
  case kMediaNone:
    text = GetLangString(4, "noConnection", 6035);
    m_strScaleIP = kNoScaleIP;
    break;
  case kMediaLan:
    text = GetLangString(4, "scaleSelected", 6037) + " = " + m_strScaleIP + " (" + GetLangString(4, "lan", 6090) + ")";
    break;
  case kMediaModem:
    text = GetLangString(4, "scaleSelected", 6037) + " = " + m_strScaleIP + " (" + GetLangString(4, "modem", 6087) + ")";
    m_modemTimer.StartTicking(this, WM_MODEM_CHECK);
    break;
  default:
    break;
  }
  SetConnectionPaneText(text);
  UpdateCommandStates();
}

void CMainFrame::ApplyCommsSettings(int medium, const std::string& scaleIP)
{
  m_nMedia = medium;
  m_strScaleIP = scaleIP == kNoScaleIP && medium != kMediaNone ? DefaultScaleIP() : scaleIP;
}

UINT CMainFrame::OnInstanceMessage()
{
  if (isMinimized())
    showNormal();
  raise();
  activateWindow();
  return g_uInstanceMessage;
}

void CMainFrame::SetProgressDialog(QWidget* dialog)
{
  m_pProgress = dialog;
  UpdateCommandStates();
}

bool CMainFrame::event(QEvent* event)
{
  if (const CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_BACKUP_TICK:
      OnBackupTick();
      return true;
    case WM_MODEM_CHECK:
      OnModemCheck();
      return true;
    default:
      break;
    }
  }
  return CMDITabFrame::event(event);
}

void CMainFrame::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange)
    TranslateMenus();
  CMDITabFrame::changeEvent(event);
}

void CMainFrame::OnBackupTick()
{
  if (m_bBackupBusy)
    return;
  // The first check comes a minute after start, the others every ten minutes.
  if (m_backupTimer.GetTimeout() == 60000)
    m_backupTimer.SetTimeout(600000);
  CFileBackup backup;
  if (backup.IsBackupDue())
    RunBackup(backup);
}

void CMainFrame::OnModemCheck()
{
  // There is no dial-up layer here, so a modem medium never has a connection.
  if (m_nMedia != kMediaModem)
    return;
  m_nMedia = kMediaNone;
  ShowConnectionStatus(kMediaNone);
  TzMessageBox(GetLangString(26, "rasDisconnected", 8522), TZ_MB_OK | TZ_MB_ICONWARNING);
}

int CMainFrame::SaveModifiedDocuments()
{
  CDataRoad* road = CDataRoad::Of(this);
  return road ? road->SaveModifiedPrompt() : TZ_IDNO;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
  if (m_pProgress || m_bBackupBusy) {
    event->ignore();
    return;
  }
  m_backupTimer.StopTicking();
  if (SaveModifiedDocuments() == TZ_IDCANCEL) {
    m_backupTimer.StartTicking();
    event->ignore();
    return;
  }
  SaveWindowState();
  event->accept();
}

void CMainFrame::SaveWindowState()
{
  WriteProfileString("Settings", "WindowPos", CWindowPlacement::Capture(this).ToString());
  const QByteArray state = saveState();
  WriteProfileBinary(kBarsSection, kBarsEntry, std::vector<unsigned char>(state.begin(), state.end()));
}
