// The main frame's menus, tool bar and the commands that are the frame's own.
#include "app/shell/MainFrame.h"

#include "app/editors/merge/PLUMergeDlg.h"
#include "app/editors/setup/SetupSheet.h"
#include "app/editors/product/ProductDoc.h"
#include "app/gui/AppSwitches.h"
#include "app/road/DataRoad.h"
#include "app/road/DataTransfer.h"
#include "app/road/FileBackup.h"
#include "app/road/FileManagerConverter.h"
#include "app/road/FileManagerDocs.h"
#include "app/gui/BalloonHelp.h"
#include "app/shell/FileManagerCommand.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardView.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/shell/KeyFrame.h"
#include "app/shell/ShellImages.h"
#include "app/shell/TZ418App.h"
#include "controls/widgets/ToolBar24.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/FilePaths.h"
#include "core/login/PasswordDlg.h"
#include "core/text/XmlTextCharset.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "platform/prompt/UserPrompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>

namespace {

enum class Rule { Always, MediumNotNone, ServiceLevel, NoProgress, QSeries, EditorFile, KeyboardTab };

// The menus by index, and the order the menu bar shows them in.
enum Menu : int { kFileMenu, kOptionsMenu, kHelpMenu, kKeyboardMenu, kMenuCount };
constexpr Menu kMenuBarOrder[] = {kFileMenu, kOptionsMenu, kKeyboardMenu, kHelpMenu};

// One row per command: its menu (a Menu, -1 none), the
// resource text ("?" included, as stored), its shortcut, when it is enabled
// and whether the tool bar carries it (with the style icon it shows).
struct CommandRow {
  UINT id;
  int menu;
  const char* text;
  const char* shortcut;
  Rule rule;
  int toolIcon; // a QStyle::StandardPixmap, or -1
  bool separatorBefore;
};

constexpr CommandRow kCommands[] = {
  {CMainFrame::ID_NEW_SESSION, 0, "&New?", "", Rule::Always, QStyle::SP_FileIcon, false},
  {CDataRoad::ID_FILE_OPEN, 0, "&Open...", "", Rule::EditorFile, QStyle::SP_DialogOpenButton, false},
  {CDataRoad::ID_FILE_SAVE, 0, "&Save", "", Rule::EditorFile, -1, false},
  {CDataRoad::ID_FILE_SAVE_TO, 0, "Save &To...", "", Rule::EditorFile, -1, false},
  {CMainFrame::ID_FILE_SEND, 0, "&Send Data Files\tCtrl+S?", "Ctrl+S", Rule::MediumNotNone, QStyle::SP_ArrowUp, true},
  {CMainFrame::ID_FILE_RECEIVE, 0, "&Receive Data Files \tCtrl+R?", "Ctrl+R", Rule::MediumNotNone, QStyle::SP_ArrowDown, false},
  {CMainFrame::ID_FILE_MANAGER_SEND, 0, "File &Manager: Send", "", Rule::Always, -1, false},
  {CMainFrame::ID_FILE_MANAGER_RECEIVE, 0, "File Manager: Recei&ve", "", Rule::Always, -1, false},
  {CMainFrame::ID_BACKUP_DATA, 0, "&Backup Data?", "", Rule::Always, QStyle::SP_DialogSaveButton, false},
  {CMainFrame::ID_CONVERT, 0, "&Convert Files", "", Rule::Always, QStyle::SP_BrowserReload, true},
  {CMainFrame::ID_PLU_MERGE, 0, "&PLU File Merge", "", Rule::Always, -1, false},
  {CMainFrame::ID_VIEW_FILE_TYPE, 0, "&View File Type?", "", Rule::Always, QStyle::SP_FileDialogInfoView, false},
  {CMainFrame::ID_FILE_PRINT_SETUP, 0, "P&rint Setup...", "", Rule::Always, -1, true},
  {CMainFrame::ID_APP_EXIT, 0, "E&xit", "Alt+F4", Rule::Always, -1, true},
  {CMainFrame::ID_UPGRADE_WIZARD, 1, "&Upgrade Wizard", "", Rule::ServiceLevel, -1, false},
  {CMainFrame::ID_DELETE_LOGOS, 1, "&Delete Logos", "", Rule::MediumNotNone, -1, false},
  {CMainFrame::ID_RESTORE_KEYBOARDS, 1, "Restore Fixed Keyboards?", "", Rule::MediumNotNone, -1, false},
  {CMainFrame::ID_OPTIONS_SETUP, 1, "&Setup TZ418?", "", Rule::NoProgress, -1, true},
  {CMainFrame::ID_OPTIONS_COMMS, 1, "&Communications", "", Rule::Always, QStyle::SP_DriveNetIcon, false},
  {CMainFrame::ID_CHANGE_PASSWORD, 1, "Change &Password", "", Rule::Always, -1, false},
  {CMainFrame::ID_MODEM, 1, "&Modem", "", Rule::QSeries, -1, false},
  {CMainFrame::ID_VIEW_TOOLBAR, 1, "&Tool Bar", "", Rule::Always, -1, true},
  {CMainFrame::ID_SERVICE_TOOL, -1, "Service Tool", "", Rule::ServiceLevel, QStyle::SP_ComputerIcon, false},
  {CMainFrame::ID_APP_ABOUT, 2, "&About TZ418...", "", Rule::Always, QStyle::SP_MessageBoxInformation, false},
  // The keyboard tab's own menu: its view's commands (Print Setup joins them).
  {CKeyboardView::ID_VIEW_CREATEBUTTON, 3, "Create &Button", "", Rule::KeyboardTab, -1, false},
  {CKeyboardView::ID_VIEW_ZOOMIN, 3, "Zoom &In", "", Rule::KeyboardTab, -1, false},
  {CKeyboardView::ID_VIEW_ZOOMOUT, 3, "Zoom &Out", "", Rule::KeyboardTab, -1, false},
  {CKeyboardView::ID_VIEW_PRINT, 3, "&Print...\tCtrl+P", "Ctrl+P", Rule::KeyboardTab, -1, true},
  {CKeyboardView::ID_VIEW_PRINTPREVIEW, 3, "Print Pre&view", "", Rule::KeyboardTab, -1, false},
};

constexpr const char* kMenuTitles[kMenuCount] = {"&File", "&Options", "&Help", "&Keyboard"};
// The keyboard tab, whose menu and tool bar carry the view's commands.
constexpr int kKeyboardTab = 3;

// The keyboard tab's view, when the keyboard document has one.
CKeyboardView* KeyboardViewOf(const CMainFrame& frame)
{
  const CKeyboardDoc* document = frame.m_pKeyboardDoc;
  if (const CTZ418App* app = AfxGetTZ418App(); app && !document)
    document = app->GetKeyboardDoc();
  if (document)
    for (QWidget* view : document->GetViews())
      if (auto* keyboard = dynamic_cast<CKeyboardView*>(view))
        return keyboard;
  return nullptr;
}

// Menu texts are translated when shown: category 50 holds them by command
// id ("m1042"); without a translation the resource text shows, less the
// trailing mark of a text still to be translated.
constexpr int kMenuCategory = 50;

QString MenuText(UINT id, const char* resourceText)
{
  const std::string key = "m" + std::to_string(id);
  const std::string translated = GetLangString(kMenuCategory, key.c_str(), 0);
  QString text = QString::fromStdString(translated == key ? std::string(resourceText) : translated);
  // The shortcut column belongs to the action, not its text.
  text = text.section(QLatin1Char('\t'), 0, 0).trimmed();
  if (text.endsWith(QLatin1Char('?')))
    text.chop(1);
  return text;
}

const char kAllFilesFilter[] = "All Files (*.*)|*.*||";

// What the road of a data file works on: the frame's documents, page
// managers and current data file (the documents are found again until
// the frame has been activated).
RoadFrame RoadStateOf(CMainFrame* frame)
{
  RoadFrame state;
  state.frame = frame;
  state.dataFile = &frame->m_strDataFile;
  state.fileEndian = frame->m_chFileEndian;
  state.backupTimer = &frame->m_backupTimer;
  state.product = frame->m_pProductDoc;
  state.system = frame->m_pSystemDoc;
  state.label = frame->m_pLabelDoc;
  state.keyboard = frame->m_pKeyboardDoc;
  if (const CTZ418App* app = AfxGetTZ418App(); app && !state.product) {
    state.product = app->GetProductDoc();
    state.system = app->GetSystemDoc();
    state.label = app->GetLabelDoc();
    state.keyboard = app->GetKeyboardDoc();
  }
  if (const CTZ418App* app = AfxGetTZ418App())
    state.countModifiedDocs = [app] { return app->CountModifiedDocs(); };
  state.productPages = frame->m_pProductPages;
  state.systemPages = frame->m_pSystemPages;
  return state;
}

} // namespace

void CMainFrame::CreateMenus()
{
  // The road answers the editors' and the file manager's messages to the frame.
  CDataRoad::Attach(this, [this] { return RoadStateOf(this); });
  // The file manager gathers from the documents the road holds at each use.
  SetFileManagerPartsMaker([](CMainFrame& frame) {
    FileManagerParts parts;
    parts.docs = std::make_unique<CFileManagerDocs>([frame = &frame] { return RoadStateOf(frame); });
    parts.converter = std::make_unique<CFileManagerConverter>();
    return parts;
  });
  // The editors' Load From and Save To open it over this frame while it lives.
  SetFileManagerRunner(
    [self = QPointer<CMainFrame>(this)](bool send, int type, const std::string& fileName) {
      if (!self)
        return static_cast<int>(TZ_IDCANCEL);
      return RunFileManager(*self, send, static_cast<DATATYPE>(type), fileName) == QDialog::Accepted
               ? static_cast<int>(TZ_IDOK)
               : static_cast<int>(TZ_IDCANCEL);
    },
    this);
  connect(this, &QObject::destroyed, [owner = static_cast<const void*>(this)] { ClearFileManagerRunner(owner); });
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuBar"));
  for (const Menu menu : kMenuBarOrder) {
    QMenu* popup = bar->addMenu(QString::fromLatin1(kMenuTitles[menu]));
    popup->setObjectName(QStringLiteral("Menu%1").arg(menu));
    connect(popup, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    m_menus[menu] = popup;
  }
  std::vector<QStyle::StandardPixmap> toolIcons;
  for (const CommandRow& row : kCommands) {
    auto* action = new QAction(MenuText(row.id, row.text), this);
    action->setObjectName(QStringLiteral("ID_%1").arg(row.id));
    action->setData(row.id);
    if (*row.shortcut)
      action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    if (row.id == ID_VIEW_TOOLBAR) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    connect(action, &QAction::triggered, this, [this, id = row.id] { OnCommand(id); });
    addAction(action); // shortcuts work without the menu open
    if (row.menu >= 0) {
      if (row.separatorBefore)
        m_menus[row.menu]->addSeparator();
      m_menus[row.menu]->addAction(action);
    }
    m_commands[row.id] = action;
  }
  // Print Setup is the File menu's command; the keyboard menu offers it too.
  QMenu* keyboardMenu = m_menus[kKeyboardMenu];
  keyboardMenu->addAction(m_commands[ID_FILE_PRINT_SETUP]);
  connect(keyboardMenu, &QMenu::aboutToShow, this, [this] {
    const CKeyboardView* view = KeyboardViewOf(*this);
    for (const CommandRow& row : kCommands)
      if (row.rule == Rule::KeyboardTab)
        m_commands[row.id]->setEnabled(view && view->OnUpdateViewPrint());
  });
  connect(keyboardMenu, &QMenu::aboutToHide, this, &CMainFrame::UpdateCommandStates);
  // The tool bar's buttons, in table order; the images follow the same order.
  for (const CommandRow& row : kCommands)
    if (row.toolIcon >= 0) {
      m_wndToolBar->addAction(m_commands[row.id]);
      toolIcons.push_back(static_cast<QStyle::StandardPixmap>(row.toolIcon));
    }
  m_wndToolBar->SetFullColorImage(MakeToolBarStrip(toolIcons), TzRGB(255, 0, 255), TzRGB(192, 192, 192));
}

void CMainFrame::FillKeyboardToolBar()
{
  auto* keys = dynamic_cast<CKeyFrame*>(GetTabFrame(kKeyboardTab));
  if (!keys || !keys->GetToolBar() || !keys->GetToolBar()->actions().isEmpty())
    return;
  keys->GetToolBar()->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const CommandRow& row : kCommands)
    if (row.rule == Rule::KeyboardTab) {
      if (row.separatorBefore)
        keys->GetToolBar()->addSeparator();
      keys->GetToolBar()->addAction(m_commands[row.id]);
    }
}

void CMainFrame::TranslateMenus()
{
  for (const CommandRow& row : kCommands)
    if (QAction* action = GetCommand(row.id)) {
      action->setText(MenuText(row.id, row.text));
      // The tool tip and the status-bar prompt name the command as its menu does.
      const QString plain = action->text().remove(QLatin1Char('&'));
      action->setToolTip(plain);
      action->setStatusTip(plain);
    }
}

void CMainFrame::UpdateFrameMenu(UINT templateId)
{
  // The product, system and label tabs share the File and Options items; the
  // keyboard tab (menu 2) adds its own menu.
  m_nMenuId = templateId;
  TranslateMenus();
  UpdateCommandStates();
}

QAction* CMainFrame::GetCommand(UINT id) const
{
  const auto it = m_commands.find(id);
  return it == m_commands.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandStates()
{
  const int level = tzapp::CAppSwitches::GetAccessLevel();
  for (const CommandRow& row : kCommands) {
    QAction* action = GetCommand(row.id);
    if (!action)
      continue;
    bool enabled = true;
    switch (row.rule) {
    case Rule::Always: break;
    case Rule::MediumNotNone: enabled = m_nMedia != kMediaNone; break;
    case Rule::ServiceLevel: enabled = level == 1; break;
    case Rule::NoProgress: enabled = m_pProgress.isNull(); break;
    case Rule::QSeries: enabled = RegGetScaleType() == 0; break;
    case Rule::EditorFile: {
      const CDataRoad* road = CDataRoad::Of(this);
      enabled = road && road->IsEditorFileCommandEnabled(row.id);
      break;
    }
    case Rule::KeyboardTab:
      // Ctrl+P must reach the view whenever the tab is up; the view does
      // nothing without a current keyboard, and the open menu greys them.
      enabled = m_nMenuId == kKeyboardMenuId && KeyboardViewOf(*this) != nullptr;
      break;
    }
    action->setEnabled(enabled);
  }
  if (const auto keyboard = m_menus.find(kKeyboardMenu); keyboard != m_menus.end())
    keyboard->second->menuAction()->setVisible(m_nMenuId == kKeyboardMenuId);
  if (QAction* toolBar = GetCommand(ID_VIEW_TOOLBAR); toolBar && m_wndToolBar)
    toolBar->setChecked(!m_wndToolBar->isHidden());
}

namespace {

// The product editor's limits: its document's, or before the frame has found
// its documents the application's; without one those of the editors' default
// generation.
EDIT_LIMITS ProductEditorLimits(const CMainFrame& frame)
{
  const CProductDoc* document = frame.m_pProductDoc;
  if (const CTZ418App* app = AfxGetTZ418App(); app && !document)
    document = app->GetProductDoc();
  EDIT_LIMITS limits{};
  if (document)
    limits = document->GetEditLimits();
  else
    CFileConvert().GetEditorLimits(&limits);
  return limits;
}

// The merge dialog, preset to the product editor's generation; it has no parent.
void RunPLUFileMerge(const CMainFrame& frame)
{
  const EDIT_LIMITS limits = ProductEditorLimits(frame);
  CPLUMergeDlg dialog(&limits);
  dialog.DoModal();
}

} // namespace

void CMainFrame::OnCommand(UINT id)
{
  UpdateCommandStates();
  if (const QAction* action = GetCommand(id); action && !action->isEnabled())
    return;
  switch (id) {
  case ID_CONVERT: OnConvert(); break;
  case ID_VIEW_FILE_TYPE: OnViewFileType(); break;
  case ID_SERVICE_TOOL: OnServiceTool(); break;
  case ID_CHANGE_PASSWORD: OnChangePassword(); break;
  case ID_MODEM: OnModem(); break;
  case ID_OPTIONS_SETUP: OnSetup(); break;
  case ID_OPTIONS_COMMS: OnCommunications(); break;
  case ID_UPGRADE_WIZARD: OnUpgradeWizard(); break;
  case ID_BACKUP_DATA: OnBackupData(); break;
  case ID_PLU_MERGE: RunPLUFileMerge(*this); break;
  case ID_FILE_MANAGER_SEND: RunFileManager(*this, true, DATA_ALL, m_strDataFile); break;
  case ID_FILE_MANAGER_RECEIVE: RunFileManager(*this, false, DATA_ALL, std::string()); break;
  case ID_FILE_SEND:
  case ID_FILE_RECEIVE:
  case ID_DELETE_LOGOS:
  case ID_RESTORE_KEYBOARDS: {
    // The transfer reads the connection settings as they are when it runs.
    CDataTransfer* transfer = CDataTransfer::Attach(
      this, {[this] { return m_nMedia; }, [this] { return m_strScaleIP; },
             [this](QWidget* dialog) { SetProgressDialog(dialog); }, [this] { return ProductEditorLimits(*this); }});
    switch (id) {
    case ID_FILE_SEND: transfer->OnSend(); break;
    case ID_FILE_RECEIVE: transfer->OnReceive(); break;
    case ID_DELETE_LOGOS: transfer->OnDeleteLogos(); break;
    default: transfer->OnRestoreKeyboards(); break;
    }
    m_nLinkKind = transfer->GetLinkKind();
    break;
  }
  case ID_NEW_SESSION:
    if (CDataRoad* road = CDataRoad::Of(this))
      road->OnNewEditSession();
    break;
  case CDataRoad::ID_FILE_OPEN:
  case CDataRoad::ID_FILE_SAVE:
  case CDataRoad::ID_FILE_SAVE_TO:
    if (CDataRoad* road = CDataRoad::Of(this))
      road->OnEditorFileCommand(id);
    break;
  case ID_APP_ABOUT:
    if (CTZ418App* app = AfxGetTZ418App())
      app->OnAppAbout();
    break;
  case ID_FILE_PRINT_SETUP:
    if (CTZ418App* app = AfxGetTZ418App())
      app->OnFilePrintSetup();
    break;
  case ID_APP_EXIT:
  case ID_CLOSE: close(); break;
  case CKeyboardView::ID_VIEW_CREATEBUTTON:
  case CKeyboardView::ID_VIEW_ZOOMIN:
  case CKeyboardView::ID_VIEW_ZOOMOUT:
  case CKeyboardView::ID_VIEW_PRINT:
  case CKeyboardView::ID_VIEW_PRINTPREVIEW:
    if (CKeyboardView* view = KeyboardViewOf(*this))
      view->OnCommand(id);
    break;
  case ID_VIEW_TOOLBAR:
    if (m_wndToolBar)
      m_wndToolBar->setVisible(m_wndToolBar->isHidden());
    UpdateCommandStates();
    break;
  default:
    break;
  }
}

void CMainFrame::OnConvert()
{
  CSelectVerDlg versions(this);
  if (versions.exec() != QDialog::Accepted)
    return;
  CFileSaveExtDlg source(TRUE, nullptr, nullptr, 0, kAllFilesFilter, this);
  source.setWindowTitle(QString::fromStdString(GetLangString(4, "fileToConvert", 6013)));
  if (source.exec() != QDialog::Accepted)
    return;
  CFileSaveExtDlg target(FALSE, nullptr, nullptr, CFileSaveExtModel::kOverwritePrompt, kAllFilesFilter, this);
  target.setWindowTitle(QString::fromStdString(GetLangString(4, "convertToFile", 6014)));
  if (target.exec() != QDialog::Accepted)
    return;
  CFileConvert convert(source.GetPathName(), target.GetPathName(), versions.GetVersion(), versions.GetScaleType(),
                       'N');
  // The conversion road, which writes the target; Create(letters) alone only
  // loads a file for the editors.
  if (!convert.Create(0, "ABCDEFGLPS"))
    convert.DisplayLastError();
}

void CMainFrame::OnViewFileType()
{
  // The dialog shows the chosen file's kind and details; nothing else happens.
  CFileSaveExtDlg dialog(TRUE, nullptr, nullptr, 0, kAllFilesFilter, this);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "fileToView", 6028)));
  dialog.exec();
}

QStringList CMainFrame::ServiceToolArguments(const QStringList& own)
{
  QStringList arguments;
  if (!own.contains(QStringLiteral("-x")))
    arguments << QStringLiteral("-x");
  arguments << own;
  return arguments;
}

void CMainFrame::OnServiceTool()
{
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tz418ST");
  // An argument list, never a command line: nothing in it is read by a shell.
  if (!QProcess::startDetached(program, ServiceToolArguments(QCoreApplication::arguments().mid(1))))
    TzMessageBox(GetLangString(3, "serviceUtilFailed", 5505), TZ_MB_OK | TZ_MB_ICONSTOP);
}

void CMainFrame::OnChangePassword()
{
  CPasswordDlg dialog(this, CLoginModel::kChangeMode);
  dialog.exec();
}

void CMainFrame::OnModem()
{
  TzMessageBox(GetLangString(26, "dialUpNotAvailable", 8530), TZ_MB_OK | TZ_MB_ICONINFORMATION);
}

void CMainFrame::OnSetup()
{
  m_backupTimer.StopTicking();
  // The backup page is the road's; its schedule is written when it goes.
  CFileBackup backup;
  bool changed = false;
  {
    CSetupSheet sheet(&backup, this);
    if (sheet.DoModal() == TZ_IDOK) {
      changed = sheet.SetupChanged();
      BroadcastCommsChanged();
    }
  }
  // The editors' character set may have changed: XML files follow it.
  UseCharsetForXmlText(RegGetEditorDefaultLang());
  // A backup schedule set here is first checked a minute from now.
  if (backup.GetInterval() > 0)
    m_backupTimer.SetTimeout(60000);
  if (changed && TzMessageBox(GetLangString(3, "setupChanged", 5641), m_strAppTitle,
                              TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) == TZ_IDYES) {
    if (CDataRoad* road = CDataRoad::Of(this))
      road->OnNewEditSession();
  }
  m_backupTimer.StartTicking();
}

void CMainFrame::OnBackupData()
{
  if (m_bBackupBusy) {
    TzMessageBox(GetLangString(3, "fileIsUptoDate", 5526), m_strAppTitle, TZ_MB_OK | TZ_MB_ICONINFORMATION);
    return;
  }
  CFileBackup backup;
  RunBackup(backup);
}

void CMainFrame::RunBackup(CFileBackup& backup)
{
  m_bBackupBusy = 1;
  m_backupTimer.StopTicking();
  CDataRoad* road = CDataRoad::Of(this);
  std::string path;
  if (road && road->CountModifiedDocs() > 0)
    path = backup.MakeBackupPath(road->BackupDataFileName());
  if (!path.empty()) {
    const std::string title = m_strAppTitle + " - " + GetLangString(4, "creatingBackup", 6167);
    const std::string text = GetLangString(4, "waitBackup", 6168) + "\n\n" + CompactFilePath(this, path);
    CBalloonHelp::LaunchBalloon(title, text, BalloonAnchorFor(this), CBalloonHelp::kIconInformation,
                                isMinimized() ? CBalloonHelp::unSHOW_TOPMOST : 0, this, std::string(), 5000);
    // The editors' generation; the copy leaves their changed marks and file name alone.
    const EDIT_LIMITS limits = ProductEditorLimits(*this);
    if (const int error = road->SaveSystemFile(path, limits.versionIndex, limits.scaleType, false, true))
      DisplayDCUFileError(static_cast<DCUERROR>(error));
    else if (backup.PruneBackups())
      backup.StampLastBackup();
  }
  m_backupTimer.StartTicking();
  m_bBackupBusy = 0;
}
