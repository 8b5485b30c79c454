// The modal totals choice before a totals receive: which period to read
// (0 both, X then X2; 1 only X; 2 only X2) and whether the scale clears its
// totals after reading.
#pragma once
#include "platform/types/WinTypes.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;

class CTotalsCollectDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr int IDC_PERIOD_BOTH = 1001;
  static constexpr int IDC_PERIOD_X = 1002;
  static constexpr int IDC_PERIOD_X2 = 1003;
  static constexpr int IDC_CLEAR_AFTER = 1004;

  explicit CTotalsCollectDlg(QWidget* parent = nullptr);
  ~CTotalsCollectDlg() override;

  // The choices: read from the controls when the dialog ends with OK, shown
  // in them when it opens.
  int m_nPeriod = 0;
  BOOL m_bClearAfterReading = FALSE;

  // The totals job's argument: period << 16 | clear flag.
  LPARAM GetJobArgument() const;

  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QButtonGroup* m_periods;
  QCheckBox* m_clear;
};
