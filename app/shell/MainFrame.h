// The support tool's main window: the four editor tabs, the menu bar, the
// tool bar and a status bar whose second pane tells the connection. It keeps
// the connection settings (medium and scale address), runs the timers and
// carries out the menu commands that are not an editor's.
#pragma once
#include "app/gui/MDITabFrame.h"
#include "platform/messages/AppMessages.h"
#include "core/app/Timer.h"
#include "platform/types/WinTypes.h"

#include <QPointer>

#include <map>
#include <string>

class CCommsSetupPropSheet;
class CDCUBase;
class CDCUSocket;
class CDocument;
class CFileBackup;
class CKeyboardDoc;
class CLabelDoc;
class CProductDoc;
class CSystemDoc;
class CPageManager;
class CToolBar24;
class QAction;
class QLabel;
class QMenu;
class QTimer;

class CMainFrame : public CMDITabFrame {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CMainFrame)
public:
  // Media, as "Communications" "Media" stores them.
  static constexpr int kMediaSerial = 0;
  static constexpr int kMediaLan = 1;
  static constexpr int kMediaNone = 2;
  static constexpr int kMediaModem = 3;

  // Command ids of the menus and tool bar.
  enum Command : UINT {
    ID_FILE_SEND = 1042,
    ID_FILE_RECEIVE = 1023,
    ID_OPTIONS_SETUP = 1041,
    ID_OPTIONS_COMMS = 1077,
    ID_DELETE_LOGOS = 1079,
    ID_CONVERT = 1080,
    ID_UPGRADE_WIZARD = 1081,
    ID_CHANGE_PASSWORD = 1082,
    ID_MODEM = 1084,
    ID_SERVICE_TOOL = 33006,
    ID_VIEW_FILE_TYPE = 33007,
    ID_PLU_MERGE = 33017,
    ID_NEW_SESSION = 33027,
    ID_BACKUP_DATA = 33029,
    ID_RESTORE_KEYBOARDS = 33048,
    ID_FILE_MANAGER_SEND = 33051,
    ID_FILE_MANAGER_RECEIVE = 33052,
    ID_CLOSE = 32502,
    ID_FILE_PRINT_SETUP = 57606,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
  };
  // The menu id of the keyboard tab's template, which adds the keyboard menu.
  static constexpr UINT kKeyboardMenuId = 2;
  // Timer 1: the delayed communications prompt.
  static constexpr int kStartupPromptDelayMs = 2000;

  CMainFrame();
  ~CMainFrame() override;

  // The frame's creation (the framework's load of frame resource 1): false
  // when a step fails, and the frame is then not to be used.
  BOOL LoadFrame();
  // Shows the frame: -1 picks show-normal for a hidden window and restore for
  // a minimised one; the saved placement is applied for any other value.
  // Then the documents are found, tab 0 is selected and the last data file
  // is reopened.
  void ActivateFrame(int show = -1);

  void ShowConnectionStatus(int medium);
  void SetConnectionPaneText(const std::string& text);
  QString GetConnectionPaneText() const;

  // A menu or tool-bar command by id; null when the frame has none.
  QAction* GetCommand(UINT id) const;
  // Runs the command as the menu would (a disabled command does nothing).
  void OnCommand(UINT id);
  // Enables the commands by the current medium, level and transfer.
  void UpdateCommandStates();

  // Another copy of the program was started: this window comes to the front
  // (restored when minimised). The answer is the instance message.
  UINT OnInstanceMessage();

  // The transfer's progress dialog (owned elsewhere); while one is open the
  // set-up command is disabled and closing is ignored.
  void SetProgressDialog(QWidget* dialog);
  QWidget* GetProgressDialog() const { return m_pProgress.data(); }

  // The communications set-up's results.
  void ApplyCommsSettings(int medium, const std::string& scaleIP);

  // The default scale address: "Communications" "Default Scale IP".
  static std::string DefaultScaleIP();
  // The service tool's arguments for a program started with own (without
  // the program's name).
  static QStringList ServiceToolArguments(const QStringList& own);

  // ---- State other rooms read -----------------------------------------
  CDCUSocket* m_pSocket = nullptr;
  std::string m_strScaleIP;
  CTimer m_backupTimer;
  char m_chFileEndian = 'N';
  CDCUBase* m_pLink = nullptr;
  CTimer m_modemTimer;
  BYTE m_chFileKind = 0;
  int m_nMedia = kMediaLan;
  int m_nLinkKind = 2;
  QPointer<QWidget> m_pProgress;
  std::string m_strAppTitle;
  std::string m_strDataFile;
  BYTE m_bBackupBusy = 0;
  CProductDoc* m_pProductDoc = nullptr;
  CLabelDoc* m_pLabelDoc = nullptr;
  CKeyboardDoc* m_pKeyboardDoc = nullptr;
  CSystemDoc* m_pSystemDoc = nullptr;
  CPageManager* m_pProductPages = nullptr;
  CPageManager* m_pSystemPages = nullptr;

  int GetFontsAdded() const { return m_nFontsAdded; }
  UINT GetMenuId() const { return m_nMenuId; }
  CToolBar24* GetToolBar() const { return m_wndToolBar; }
  QTimer* GetStartupPromptTimer() const { return m_startupPrompt; }

  void UpdateFrameMenu(UINT templateId) override;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

  // The editors' save question before closing: TZ_IDCANCEL keeps the frame.
  int SaveModifiedDocuments();

private:
  int OnCreate();
  bool CreateStatusBar();
  bool CreateToolBar();
  void CreateMenus();
  // The keyboard tab's tool bar carries the keyboard menu's view commands.
  void FillKeyboardToolBar();
  void TranslateMenus();
  void AddFonts();
  void RemoveFonts();

  // Commands (MainFrameCommands.cpp).
  void OnConvert();
  void OnViewFileType();
  void OnServiceTool();
  void OnChangePassword();
  void OnModem();
  void OnSetup();
  void OnBackupData();
  // Saves the editors' data into a backup file when one of them is modified;
  // the backup never becomes the current data file.
  void RunBackup(CFileBackup& backup);
  // Communications (MainFrameComms.cpp).
  void OnCommunications();
  void OnUpgradeWizard();
  // The delayed connection prompt; while the data file reopened at start-up
  // is still loading it waits for the load to end.
  void OnStartupPrompt();
  // Runs the sheet; on OK stores its settings and takes medium and address.
  bool RunCommsSheet(CCommsSetupPropSheet& sheet);
  void BroadcastCommsChanged();

  void OnBackupTick();
  void OnModemCheck();
  void SaveWindowState();

  QLabel* m_messagePane = nullptr;
  QLabel* m_connectionPane = nullptr;
  CToolBar24* m_wndToolBar = nullptr;
  std::map<UINT, QAction*> m_commands;
  std::map<int, QMenu*> m_menus;
  QTimer* m_startupPrompt = nullptr;
  // The start-up reopen of the data file is running; the prompt came during it.
  bool m_reopening = false;
  bool m_promptAfterReopen = false;
  int m_nFontsAdded = 0;
  UINT m_nMenuId = 1;
  bool m_created = false;
};
