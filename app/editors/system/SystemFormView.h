// The view of the system-data tab: a page manager whose folder bar switches
// the system editor's pages (logos, nutrient definitions, e-mail alerts). It
// shows the pages the loaded generation supports, hands the editor's file
// messages and commands to its pages, and asks the main frame's road how a
// save request is to go.
#pragma once
#include "controls/docview/View.h"
#include "app/pages/PageManager.h"

#include "app/gui/EditorSaveHost.h"

#include <functional>

class CFileConvert;
class CSystemDoc;
struct EDIT_LIMITS;

// What a page's save request needs of the main frame.
using SystemSaveHost = EditorSaveHost;

class CSystemFormView : public CPageManager, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CSystemFormView)
public:
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;

  CSystemFormView();
  ~CSystemFormView() override;

  void OnInitialUpdate() override;

  CSystemDoc* GetSystemDoc() const { return m_pDocument; }
  // The nutrient definitions page object (its window comes when first shown).
  CObject* GetNutrientPage() const { return m_pNutrientPage; }
  // The e-mail details and alert page objects.
  CObject* GetEmailPage() const { return m_pEmailPage; }
  CObject* GetAlertPage() const { return m_pAlertPage; }

  // ---- Which pages are offered ---------------------------------------------------
  // 'C': the nutrient page by the limits' nutrient definitions; 'E': the
  // e-mail details and alert pages by the limits' e-mail alerts; then the
  // page of the kind is selected (the tab stays).
  void ShowPagesForLimits(const EDIT_LIMITS& limits, int kind);
  void ShowPagesForConverter(const CFileConvert& convert, int kind);
  // The editor generation's own pages.
  void ShowPagesForEditor();

  // ---- Messages and commands ---------------------------------------------------------
  LRESULT OnResetEditor(WPARAM wParam, LPARAM lParam);
  // Every page puts its data into the converter (wParam).
  LRESULT OnSaveDataFile(WPARAM wParam, LPARAM lParam);
  // The active page's save (how: WM_SAVE_EDITOR's wParam); 2 with no active page.
  LRESULT OnSaveEditor(WPARAM how = 0);
  // The dialog id of the active page; 0 when no page is on show.
  int GetActivePageId() const;
  // Whether File Save is offered (the document's rule for the active page).
  bool OnUpdateFileSave() const;
  bool OnCommand(UINT id, QObject* source) override;

  // The main frame's road sets how a save request goes; without it a page
  // saves its own file.
  void SetSaveHost(std::function<SystemSaveHost()> host) { m_saveHost = std::move(host); }
  SystemSaveHost GetSaveHost() const;

protected:
  bool event(QEvent* event) override;

private:
  void AddSystemPages();

  CSystemDoc* m_pDocument = nullptr;
  CObject* m_pNutrientPage = nullptr;
  CObject* m_pEmailPage = nullptr;
  CObject* m_pAlertPage = nullptr;
  std::function<SystemSaveHost()> m_saveHost;
};
