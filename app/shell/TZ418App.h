// The support tool's application object: whether the program may run (write
// access to its data folder, a logon, no second copy), the services every
// editor needs, the main frame and the four document templates whose frames
// are the editor tabs; and, for the other rooms, the open documents and a
// message to every view.
#pragma once
#include "core/app/AppCore.h"
#include "core/store/DaoThreadInit.h"
#include "platform/types/WinTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class CDocument;
class CInstanceGuard;
class CKeyboardDoc;
class CLabelDoc;
class CProductDoc;
class CSystemDoc;
class CMainFrame;
class CMultiTabDocTemplate;
class CPRXXSplashWnd;
class QPrinter;
class CRuntimeClass;

class CTZ418App : public QObject, public CAppCore {
  Q_OBJECT
public:
  // The start-up steps, in the order they run.
  enum class Step {
    WriteTest,
    BaseStartup,
    RegistryRoot,
    Logon,
    OneInstance,
    Splash,
    SplashPause,
    Sockets,
    Dao,
    DialUp,
    MainFrame,
    DocTemplates,
    Log,
    MenuHook,
    SplashClose,
    InitialUpdate,
    ShowFrame,
    Icon,
  };
  static const char* StepName(Step step);

  // arguments: the command line without the program's name.
  explicit CTZ418App(const QStringList& arguments);
  ~CTZ418App() override;

  // Runs the steps in order; FALSE (the program ends) at the first that fails.
  BOOL InitInstance() override;
  // Releases what start-up made; also after a failed start-up.
  int ExitInstance() override;

  BOOL CheckWriteAccess();
  void SetupRegistryRoot(const char* registryKey);
  int GetAccessLevel();
  BOOL IsAnotherInstanceRunning();

  CDocument* FindOpenDocument(const CRuntimeClass* documentClass) const;
  CProductDoc* GetProductDoc() const;
  CSystemDoc* GetSystemDoc() const;
  CLabelDoc* GetLabelDoc() const;
  CKeyboardDoc* GetKeyboardDoc() const;
  void InitialUpdateFrames();
  void SendMessageToAllViews(UINT message, WPARAM wParam, LPARAM lParam);
  // The open documents of every template that hold changes.
  int CountModifiedDocs() const;
  void OnAppAbout();
  // The framework's print set-up: the printer and page that the program's
  // printing starts from.
  void OnFilePrintSetup();
  QPrinter& GetPrinter();

  CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
  const std::vector<std::unique_ptr<CMultiTabDocTemplate>>& GetTemplates() const { return m_templates; }
  const QStringList& GetArguments() const { return m_arguments; }
  // The command line the last later copy handed over.
  const QStringList& GetHandedCommandLine() const { return m_handedCommandLine; }
  CInstanceGuard* GetInstanceGuard() const { return m_instanceGuard.get(); }
  // Start-up ended because the user cancelled the logon or another copy
  // runs: the program ends without an error.
  bool EndedByChoice() const { return m_endedByChoice; }

  // Where the write test, the log and the instance lock live; tests point
  // them elsewhere before InitInstance.
  void SetDataFolder(const QString& folder) { m_dataFolder = folder; }
  QString GetDataFolder() const;
  void SetInstanceName(const QString& name) { m_instanceName = name; }

  int m_nAccessLevel = 0;
  BYTE m_bDeveloperFlag1 = 0;
  BYTE m_bDeveloperFlag2 = 0;
  CLog* m_pLog = nullptr;
  // The engine of the database classes for the main thread.
  std::shared_ptr<CDaoEngine> m_pDaoEngine;
  // There is no dial-up layer here: the handle stays null.
  void* m_hRasLibrary = nullptr;

  // The start-up switch that skips the one-copy test and sets the developer
  // flags, and the smoke-run switch (start, then leave; no logon, no splash).
  static constexpr const char* kDeveloperSwitch = "-kzhtltax";
  static constexpr const char* kExitAfterStartSwitch = "--exit-after-start";
  // How long the splash shows: "Settings" "Splash Time" (ms).
  static constexpr int kDefaultSplashMs = 5000;

protected:
  // One step of start-up; tests watch or fail steps here.
  virtual BOOL RunStep(Step step);

private:
  BOOL ShowSplash();
  void PauseForSplash();
  BOOL CreateMainFrame();
  BOOL AddDocTemplates();
  void OpenLog();
  void CloseSplash();
  void ShowMainFrame();
  void SetIcon();
  void OnCommandLineHandedOver(const QStringList& arguments);

  QStringList m_arguments;
  bool m_smokeRun = false;
  bool m_endedByChoice = false;
  QString m_dataFolder;
  QString m_instanceName;
  QStringList m_handedCommandLine;
  std::unique_ptr<CInstanceGuard> m_instanceGuard;
  std::unique_ptr<CPRXXSplashWnd> m_splash;
  std::unique_ptr<QPrinter> m_printer;
  CDaoThreadInit m_daoInit;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::vector<std::unique_ptr<CMultiTabDocTemplate>> m_templates;
};

// The running support tool's application object; null when there is none.
CTZ418App* AfxGetTZ418App();
