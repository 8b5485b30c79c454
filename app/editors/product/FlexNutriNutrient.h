// The nutrient page of the flexible nutrition sheet: a grid with one row per
// nutrient definition of the system data, the amount per serving and the
// amount per standard measure of the current record (entered by hand, or
// calculated from the amount per serving), and a list that turns an amount
// into a mark ("Less Than", "<", "Trace", "Nil").
#pragma once
#include "app/editors/product/FlexNutriAmounts.h"
#include "app/editors/product/PLUPageBase.h"
#include "controls/grid/GridCtrl.h"

#include <vector>

class CPrintInfo;
class CPrintPrevPage;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;

class CFlexNutriNutrient : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CFlexNutriNutrient)
public:
  static constexpr int IDD = 1002;
  static constexpr int IDC_GRID = 1573;
  static constexpr int IDC_AMOUNT_TYPE = 1578;
  static constexpr int IDC_AMOUNT_TYPE_CAPTION = 1579;
  static constexpr int IDC_PRINT = 57609;
  // Grid columns.
  enum Column { kReference = 0, kDescription = 1, kPerServing = 2, kPerStandard = 3, kUnits = 4, kColumnCount };
  // The record's amount pairs; more definitions than these are not shown.
  static constexpr int kMaxRows = 51;

  CFlexNutriNutrient();
  ~CFlexNutriNutrient() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

  // The definitions the rows show; by default the system document's.
  void SetNutrients(const std::vector<sysdata::EDITOR_NUTRIENT>* nutrients) { m_pNutrients = nutrients; }

  CGridCtrl* Grid() const { return m_grid; }
  QComboBox* AmountTypeList() const { return m_types; }
  QPushButton* PrintButton() const { return m_print; }

  // ---- Printing: the grid under a header naming the record ------------------------
  // The printable page that prints and previews the grid for this page.
  CPrintPrevPage* PrintPage() const { return m_printPage; }
  // Its print steps.
  void PreparePrinting();
  void PrepareDC(QPainter* dc, CPrintInfo* pInfo);
  void PrintPage(QPainter* dc, CPrintInfo* pInfo);
  void EndPrinting(QPainter* dc);

protected:
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  bool SetupGrid();
  // Columns to their contents; the description takes the width left over.
  void FitColumns();
  void FindNutrients();
  // An amount (a value or a negative code) into the cell.
  void SetAmountCell(int amount, int row, int column);
  // Column 3 of row from column 2, when the amounts are not entered by hand.
  void CalcStandardAmount(int row);
  // The amount a cell holds: its code when it shows a mark, else its value.
  int CellAmount(int row, int column) const;
  int RowDecimals(int row) const;
  std::string RowUnitName(int row) const;
  void UpdateTypeList();
  void OnGridNotify(int row, int column, int code);
  void OnTypeChosen();

  CGridCtrl* m_grid = nullptr;
  QComboBox* m_types = nullptr;
  QLabel* m_typesCaption = nullptr;
  QPushButton* m_print = nullptr;
  CPrintPrevPage* m_printPage = nullptr;
  CGridPrintInfo m_gridPrint;
  bool m_bGridPrintBegun = false;
  const std::vector<sysdata::EDITOR_NUTRIENT>* m_pNutrients = nullptr;
  // The record's set-up when it was loaded.
  bool m_bManual = false;
  flexnutri::Measures m_measures;
  bool m_quiet = false;
};
