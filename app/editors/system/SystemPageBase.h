// What the system editor's pages share: the system view they sit in, the
// file name and generation shown while a page is up, the file manager's
// commands, and the save road (the main frame's combined data file when it
// holds one, else the page's own file). The pages fill in the hooks.
#pragma once
#include "keyboard/filemanager/FileManagerKinds.h"
#include "platform/types/WinTypes.h"

#include <initializer_list>
#include <string>

class CEmailAlertDoc;
class CFileConvert;
class CSystemFormView;
class QEvent;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;
struct EDIT_LIMITS;

class CSystemPageBase {
public:
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;

  CSystemPageBase(const CSystemPageBase&) = delete;
  CSystemPageBase& operator=(const CSystemPageBase&) = delete;

  void ShowFileName();
  void UpdateVersionText();
  // 1, or the file manager's result when it has to name the file. With
  // kSaveEditorOwnFile the page's own file: 2 when nothing was written.
  LRESULT OnSaveEditor(WPARAM how = 0);
  LRESULT OnSaveDataFile(WPARAM convert);
  void OnLoadFrom();
  void OnSaveTo();

protected:
  explicit CSystemPageBase(QWidget* page) : m_pPage(page) {}
  virtual ~CSystemPageBase() = default;

  // The system view among the page's parents.
  CSystemFormView* FindSystemView();
  // How every page comes up: no spin control, its file name and generation shown.
  void ShowActivePage();
  // A button of the page, named for its control id.
  QPushButton* MakeButton(int id, const QString& text);
  // The page's buttons on one line, to the right.
  static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
  // The user's yes to a reset.
  static bool ConfirmReset();
  // The editor messages the page manager hands on; false for any other event.
  bool DispatchAppMessage(QEvent* event);

  // ---- Hooks ---------------------------------------------------------------------
  // False while the page has no document to work on.
  virtual bool HasPageData() const = 0;
  // The controls into the data; false (the user told why) when they cannot be taken.
  virtual bool TakeValues() = 0;
  virtual const std::string& PageFileName() const = 0;
  // The file manager's data kind (DATATYPE) of the page.
  virtual int PageDataKind() const = 0;
  // The generation shown; null when there is none.
  virtual const EDIT_LIMITS* PageLimits() const = 0;
  // The generation the page saves in.
  virtual const EDIT_LIMITS& SaveLimits() const { return *PageLimits(); }
  // The page's own file (the user names one when it has none); false when
  // nothing was written.
  virtual bool SaveOwnFile(int targetVersion) = 0;
  virtual void PutPageInto(CFileConvert& convert) = 0;
  virtual LRESULT OnResetEditor() { return 1; }
  // The print command; false when the page has none.
  virtual bool OnPrintCommand() { return false; }

  QWidget* const m_pPage;
  CSystemFormView* m_pView = nullptr;

private:
  bool OnPageCommand(UINT id);
};

// The two pages of the alerts folder edit the same e-mail alert settings.
class CAlertPageBase : public CSystemPageBase {
public:
  CEmailAlertDoc* GetSettings() const { return m_pSettings; }
  // After the user's yes, the page's part of the settings to its defaults.
  void OnReset();

protected:
  // pageId: the document's page the changed mark is kept for.
  CAlertPageBase(QWidget* page, int pageId) : CSystemPageBase(page), m_pageId(pageId) {}

  // The view and the settings of its document.
  CEmailAlertDoc* FindSettings();
  // The settings into the page's controls.
  virtual void ShowSettings() = 0;

  bool HasPageData() const override { return m_pSettings != nullptr; }
  const std::string& PageFileName() const override;
  int PageDataKind() const override { return DATA_EMAIL; }
  const EDIT_LIMITS* PageLimits() const override;
  bool SaveOwnFile(int targetVersion) override;
  void PutPageInto(CFileConvert& convert) override;

  const int m_pageId;
  CEmailAlertDoc* m_pSettings = nullptr;
};
