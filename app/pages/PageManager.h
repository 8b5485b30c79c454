// The form view that hosts an editor's pages: a folder bar whose items stand
// for pages, the page area where the selected page shows, a title and a
// subtitle above it, and three shared controls the pages may enable. Pages
// are made from their runtime class when added; their windows when first
// shown. The page being left is asked first and may refuse.
//
// Messages it takes (CAppMessageEvents sent or posted to it): the folder
// bar's WM_USER+1, WM_USER+108 (passed on to every page), WM_COMMS_CHANGED,
// 0x222 (the tab became active or inactive) and WM_PAGE_REFOCUS.
#pragma once
#include "app/pages/PageInfo.h"
#include "controls/print/PrintViews.h"
#include "platform/messages/AppMessage.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class COutlookCtrl;
class CPageSpinCtrl;
class CPrefsStatic;
class QFrame;
class QPushButton;

// What a view page is made with: the frame that owns it and its document.
struct CPageCreateContext {
  QWidget* pCurrentFrame = nullptr;
  QObject* pCurrentDoc = nullptr;
};

class CPageManager : public CPrintFormView, public CObject {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CPageManager)
public:
  // Control numbers of the form (objectNames "IDC_<number>").
  static constexpr int IDC_PAGE_SUBHEADER = 1511;
  static constexpr int IDC_PAGE_HEADER = 1526;
  static constexpr int IDC_PAGE_FRAME = 1527;
  static constexpr int IDC_PAGE_SPIN = 1530;
  static constexpr int IDC_PAGE_BAR = 1624;
  static constexpr int IDC_SAVE_TO = 1668;
  static constexpr int IDC_LOAD_FROM = 1669;
  // EnableControls flags.
  static constexpr UINT kSpinControl = 1;
  static constexpr UINT kSaveToButton = 2;
  static constexpr UINT kLoadFromButton = 4;
  // Messages besides those of AppMessages.h.
  static constexpr UINT WM_PAGES_BROADCAST = WM_USER + 108;
  static constexpr UINT WM_MDIACTIVATE_MSG = 0x0222;

  explicit CPageManager(QWidget* parent = nullptr);
  ~CPageManager() override;

  // Makes the page from its class and an item for it at the end of folder;
  // the page's window is made when it is first shown. Null when the class
  // cannot be created or its object is not a window.
  CObject* AddPage(const CRuntimeClass* pageClass, const std::string& caption, UINT id, int folder, int image);
  // Shows the page of the folder's item and selects it in the bar; the bar's
  // answer, 0 for an empty folder or an item without a page.
  int SelectPage(int folder, int item);
  // SW_SHOW (true): puts the page's item back where it was added; SW_HIDE
  // (false): hides the page and takes its item out of the bar.
  void ShowPageInBar(CObject* page, BOOL show);
  // Repairs the bar's selection and enters (TRUE) or leaves (FALSE) the
  // selected page; the page's answer, 1 when no page is selected.
  BOOL ActivateCurrentPage(BOOL activate);
  // Goes back from the current selection to the one before; 1 when it did.
  BOOL RevertPageSelection(CObject* page);
  // Every page with a window that was entered: UpdateData(saveAndValidate)
  // and, with killActive, OnKillActive. FALSE at the first refusal.
  BOOL UpdatePagesData(BOOL saveAndValidate, BOOL killActive);
  // OnWizardNext on every page with a window (the editor limits changed).
  void UpdatePageLimits();
  // Sends the message to every page that has a window; returns 1.
  LRESULT SendMessageToPages(UINT message, WPARAM wParam, LPARAM lParam);
  // The page of the selected item while its window shows, else null.
  QWidget* GetActivePage() const;
  // Bits kSpinControl, kSaveToButton, kLoadFromButton.
  void EnableControls(UINT flags, BOOL enable);
  void SetHeaderText(const std::string& text);
  void SetHeaderText(const QString& text);
  void SetSubHeaderText(const QString& text);
  void SetSubHeaderText(const std::string& text);
  QString GetHeaderText() const;
  QString GetSubHeaderText() const;

  // Folder bar.
  int AddFolder(const char* name, DWORD data);
  BOOL SetImageList(UINT bitmapId, UINT bitmapId24, int size, int grow, COLORREF mask);
  // Selects the bar's item in the open folder (the page is shown).
  void SetSelItem(int item);
  void EnableAnimation(bool enable);
  int GetTotalItemCount() const;

  // Makes a view page's window: a visible child of the page area with id 0.
  // A null context stands for one naming this view as the frame.
  virtual BOOL CreatePageView(QWidget* page, const CPageCreateContext* context);
  // The Escape key, from any control of the view; nothing here.
  virtual void OnEscape();
  virtual LRESULT OnCommsChanged(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnTabActivate(WPARAM wParam);
  // Every key press inside the view reaches this first; Escape calls OnEscape.
  virtual void OnKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
  // The base's initial update, the shared controls' texts, the page area.
  virtual void OnInitialUpdate();

  // A command (button, menu) goes to the active page first: the page's
  // answer, or false when the view should handle it itself.
  virtual bool OnCommand(UINT id, QObject* source);
  // The same for a control's notification record (WM_NOTIFY).
  virtual bool OnNotify(WPARAM id, LPARAM header);

  // Parts, for the derived views and for tests.
  COutlookCtrl* GetBar() const { return m_wndBar; }
  CPageSpinCtrl* GetSpin() const { return m_wndSpin; }
  QPushButton* GetSaveToButton() const { return m_btnSaveTo; }
  QPushButton* GetLoadFromButton() const { return m_btnLoadFrom; }
  CPrefsStatic* GetHeader() const { return m_wndHeader; }
  CPrefsStatic* GetSubHeader() const { return m_wndSubHeader; }
  // The widget that holds the form's controls; derived views add theirs here.
  QWidget* GetForm() const { return m_form; }
  // The page area, in the form's co-ordinates.
  QRect GetPageRect() const;
  const std::vector<std::unique_ptr<CPageInfo>>& GetPages() const { return m_pages; }
  CPageInfo* FindPageInfo(const CObject* page) const;
  // The bar item the page is shown as; null when it is out of the bar.
  void* GetPageItem(const CObject* page) const;

  std::string m_strTitle;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Places the form's controls; derived views that add controls may move them.
  virtual void LayoutControls();

private:
  LRESULT OnBarNotify(WPARAM code, LPARAM lParam);
  void ShowPage(CPageInfo* info, bool show);
  void CreateAndPlacePage(CPageInfo* info);
  CPageInfo* RecordOf(int folder, int item) const;
  void RefocusLater();

  std::vector<std::unique_ptr<CPageInfo>> m_pages;
  QRect m_rcPage;
  // Page object to its bar item (null once taken out of the bar).
  std::map<const CObject*, void*> m_mapPageItems;
  QWidget* m_form = nullptr;
  QFrame* m_wndPageFrame = nullptr;
  CPrefsStatic* m_wndHeader = nullptr;
  CPrefsStatic* m_wndSubHeader = nullptr;
  COutlookCtrl* m_wndBar = nullptr;
  CPageSpinCtrl* m_wndSpin = nullptr;
  QPushButton* m_btnSaveTo = nullptr;
  QPushButton* m_btnLoadFrom = nullptr;
  QPointer<QWidget> m_pActivePage;
  // The page on show and the one shown before it.
  CPageInfo* m_curRecord = nullptr;
  CPageInfo* m_prevRecord = nullptr;
  // Set while the view moves the bar itself, so the pages are not asked.
  bool m_quietBar = false;
  // The key press being passed up its widgets, so it is seen once.
  const QEvent* m_lastKey = nullptr;
  QPointer<QObject> m_lastKeyReceiver;
};
