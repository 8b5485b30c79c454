// The first page of the product editor: every PLU record in one row, the
// selected row the record the other pages edit, and the operations on whole
// records: new, delete, copy (also to another department), quick search by
// department and number, quick change of the three prices, select and
// deselect all, and the printed list (CPLUListReport). The rows are the
// document's list order (CPLUListModel).
#pragma once
#include "app/editors/product/PLUListReport.h"
#include "app/pages/PageContract.h"
#include "controls/print/PrintPrevPage.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <QPointer>

#include <vector>

class CIntegerEdit;
class CPLUItem;
class CPLUListModel;
class CProductDoc;
class CProductFormView;
class QLabel;
class QPushButton;
class QTableView;

class CPLUFileList : public CPrintPrevPage, public CObject, public CPageContract {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUFileList)
public:
  // Controls of the page (objectNames "IDC_<number>").
  static constexpr int IDD = 1005;
  static constexpr int IDC_LIST = 1470;
  static constexpr int IDC_SEARCH_DEPARTMENT = 1235;
  static constexpr int IDC_SEARCH_PLU = 1148;
  static constexpr int IDC_PRICE = 1180;
  static constexpr int IDC_SECOND_PRICE = 1528;
  static constexpr int IDC_THIRD_PRICE = 1529;
  static constexpr int IDC_NEW = 1151;
  static constexpr int IDC_DELETE = 1153;
  static constexpr int IDC_COPY = 1161;
  static constexpr int IDC_PRINT = 57609;
  static constexpr int IDC_SELECT_ALL = 1522;
  static constexpr int IDC_DESELECT_ALL = 1523;
  static constexpr int IDC_COUNT = 1386;
  static constexpr int IDC_SECOND_TITLE = 1538;
  static constexpr int IDC_THIRD_TITLE = 1539;

  CPLUFileList();
  ~CPLUFileList() override;

  // ---- Page contract ------------------------------------------------------------
  void OnPageCreated() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL UpdatePageData(BOOL saveAndValidate) override;

  // ---- The printed PLU list (the Print button previews it) -------------------------
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  const CPLUListReport& Report() const { return m_report; }

  // ---- What the document and the view call ------------------------------------
  // A row for the record of key at position (-1 appends); with select it is
  // the only selected row. The row's index.
  int AddRecordRow(ULONGLONG key, int position, bool select);
  void SelectionChanged();
  void UpdateCount();
  // The document's rows were replaced (a load, a reset): shown again, sorted
  // by the current key, nothing selected.
  void ResortList();
  BOOL SelectNextRow();
  BOOL SelectPreviousRow();
  void EnableListButtons(BOOL enable);
  void EnableSearchFields(BOOL enable);
  void ClearPrices();

  // ---- The page's own commands ---------------------------------------------------
  void OnNew();
  void OnDelete();
  void OnCopy();
  void OnColumnClick(int column);
  void OnSelectAll();
  void OnDeselectAll();
  void OnQuickSearch();
  void OnQuickPrice(int id);

  // The selected rows, ascending; the first is "the selected row".
  std::vector<int> SelectedRows() const;
  void SelectOnly(int row);
  int GetSortKey() const { return m_nSortKey; }
  QTableView* ListControl() const { return m_list; }
  CPLUListModel* Model() const { return m_model; }
  CIntegerEdit* Edit(int id) const;
  QPushButton* Button(int id) const;
  QLabel* CountText() const { return m_count; }

private:
  void BuildControls();
  void ApplyRanges();
  void ShowPrices(const CPLUItem& record);
  // The record of the selected row; null when none is selected.
  CPLUItem* SelectedRecord() const;
  // A copy of source stored under key and given its selected row.
  void StoreCopy(const CPLUItem& source, ULONGLONG key);
  void RemoveRow(ULONGLONG key);
  void FirstRecordAdded();
  void RefreshListAfterChange();

  CProductFormView* m_pView = nullptr;
  CProductDoc* m_pDocument = nullptr;
  CPLUListModel* m_model = nullptr;
  QTableView* m_list = nullptr;
  QLabel* m_count = nullptr;
  QLabel* m_secondTitle = nullptr;
  QLabel* m_thirdTitle = nullptr;
  std::vector<QPointer<CIntegerEdit>> m_edits;
  std::vector<QPointer<QPushButton>> m_buttons;
  int m_nSortKey = 2;
  // Set while the page moves the selection or fills edits itself.
  bool m_quiet = false;
  CPLUListReport m_report;
};
