// The nutrient definitions page of the system editor: the 50 nutrients of
// the system data in a grid (description, daily reference amount, unit,
// decimal places, given in the unit or as %RDA, two thresholds and three
// guide messages). Every finished edit goes into the document at once. The
// definitions are saved as a nutrient file of their own, or by the main
// frame in its combined data file; the grid prints in landscape.
#pragma once
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/SystemPageBase.h"
#include "app/pages/PageContract.h"
#include "controls/grid/GridCtrl.h"
#include "controls/print/PrintPrevPage.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <string>

class CSystemDoc;
class QPushButton;
struct EDIT_LIMITS;

class CNutriDef : public CPrintPrevPage, public CObject, public CPageContract, public CSystemPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CNutriDef)
public:
  // Controls of the page (objectNames "IDC_<number>").
  static constexpr int IDD = 1073;
  static constexpr int IDC_RESET = 1341;
  static constexpr int IDC_PRINT = 57609;
  static constexpr int IDC_GRID = 1580;
  static constexpr int kNutrientFileType = 106;

  CNutriDef();
  ~CNutriDef() override;

  // ---- Page contract -------------------------------------------------------------
  void OnPageCreated() override;
  BOOL OnSetActive() override;

  // ---- What the document and the view call ---------------------------------------
  // The document's definitions were replaced by a load.
  void NutrientsLoaded();
  // A combined data file with the definitions was written.
  void DataFileWritten();
  // The limits the page edits in: those of the definitions' generation.
  const EDIT_LIMITS& Limits() const;

  // ---- Grid ------------------------------------------------------------------------
  BOOL SetupGrid();
  void LoadGrid();
  void StoreGrid();
  void SetSpecifiedInList(int row);
  CGridCtrl& Grid() { return m_grid; }

  // ---- Saving ----------------------------------------------------------------------
  // The definitions as a nutrient file at path in targetVersion; the
  // data-file error is shown on failure.
  BOOL SaveToFile(const std::string& path, int targetVersion);
  // Without a file name the user names one. path: the file written, empty
  // when none was.
  void SaveWithDialog(std::string& path, int targetVersion);
  void ResetToDefaults();

  // ---- Commands and messages -----------------------------------------------------
  void OnReset();
  LRESULT OnGridChanged(int row, int column);
  void OnFileSave() { OnSaveEditor(); }
  LRESULT OnResetEditor() override;

  // ---- Printing --------------------------------------------------------------------
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;

  CSystemDoc* GetDocument() const { return m_pDocument; }
  QPushButton* Button(int id) const;

protected:
  bool event(QEvent* event) override;
  bool HasPageData() const override { return m_pDocument != nullptr; }
  bool TakeValues() override;
  const std::string& PageFileName() const override;
  int PageDataKind() const override { return DATA_NUTRITION; }
  const EDIT_LIMITS* PageLimits() const override { return &Limits(); }
  // Saved in the editor's generation, shown in the definitions' own.
  const EDIT_LIMITS& SaveLimits() const override;
  bool SaveOwnFile(int targetVersion) override;
  void PutPageInto(CFileConvert& convert) override;

private:
  void BuildControls();

  CGridCtrl m_grid;
  char m_cOutputByteOrder = 'N';
  CSystemDoc* m_pDocument = nullptr;
  // The orientation before printing, restored afterwards.
  int m_nPrintOrientation = 1;
  CGridPrintInfo m_gridPrint;
  bool m_bGridPrintBegun = false;
  QPushButton* m_btnReset = nullptr;
  QPushButton* m_btnPrint = nullptr;
  // Set while the page fills the grid itself.
  bool m_quiet = false;
  // The definitions as the grid last showed them: a row still so is no edit.
  nutridef::ShownRows m_shownRows;
};
