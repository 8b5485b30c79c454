// The alert page of the system editor's alerts folder: the alerts a scale
// reports by e-mail, one grid row per slot of the generation's alert set
// (number, description, status, trigger limit). Choosing a description puts
// that alert's defaults in the row; an alert appears once only.
#pragma once
#include "app/editors/system/SystemPageBase.h"
#include "app/pages/PageContract.h"
#include "controls/grid/GridCtrl.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <QWidget>

class QPushButton;

class CAlertDetails : public QWidget, public CObject, public CPageContract, public CAlertPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CAlertDetails)
public:
  static constexpr int IDD = 1098;
  static constexpr int IDC_GRID = 1614;
  static constexpr int IDC_DELETE = 1616;
  static constexpr int IDC_RESET = 1652;
  static constexpr int IDC_PRINT = 57609;
  enum Column : int { kNumberColumn, kDescriptionColumn, kStatusColumn, kLimitColumn, kColumns };
  // Alerts from this number on are counted errors whose limit the user sets.
  static constexpr int kFirstCountedAlert = 100;
  static constexpr const char* kEmptySlot = "------";

  CAlertDetails();
  ~CAlertDetails() override;

  void OnPageCreated() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  void SettingsLoaded();

  void SetupGrid();
  void LoadGrid();
  void ReadGrid();
  CGridCtrl& Grid() { return m_grid; }

  LRESULT OnGridEndEdit(int row, int column);
  void OnDelete();
  // The alert report is the details page's.
  void OnPrintReport();
  LRESULT OnResetEditor() override;

  QPushButton* Button(int id) const;

protected:
  bool event(QEvent* event) override;
  bool TakeValues() override;
  bool OnPrintCommand() override;
  void ShowSettings() override { LoadGrid(); }

private:
  void FillRow(int row, WORD number, BYTE status, WORD limit);

  CGridCtrl m_grid;
  QPushButton* m_btnDelete = nullptr;
  QPushButton* m_btnReset = nullptr;
  QPushButton* m_btnPrint = nullptr;
  bool m_quiet = false;
};
