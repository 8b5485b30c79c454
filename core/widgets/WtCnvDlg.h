// The dialog in which the user picks the unit weights are converted to when
// a file moves between data generations whose weight data differ. It only
// turns the choice into a conversion flag; the data families do the arithmetic.
#pragma once
#include "tz418L1_export.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

class TZ418L1_EXPORT CWtCnvDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 1065 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDOK = 1,
    IDC_WTCNV_PROMPT = 1625,
    IDC_WTCNV_METRIC = 1626,
    IDC_WTCNV_CENTAL = 1627,
    IDC_WTCNV_AVOIR = 1628,
  };
  static QString ControlName(int id);

  // The choice starts on decimal pounds in a cental market, else on kilograms.
  explicit CWtCnvDlg(QWidget* parent = nullptr);
  ~CWtCnvDlg() override;

  // 0 kilograms, 1 decimal pounds, 2 pounds and ounces.
  int GetChoice() const { return m_nChoice; }
  // The conversion flag of the dialog's choice.
  int GetDecodedConversion() const { return GetDecodedConversion(m_nChoice); }
  // 0 -> 1, 1 -> 2, 2 -> 4, anything else -> 0.
  static int GetDecodedConversion(int choice);
  // True when the user's locale is English (United States).
  static bool IsCentalMarket();

  void accept() override;

private:
  void OnInitDialog();

  int m_nChoice = 0;
  QLabel* m_prompt = nullptr;
  QButtonGroup* m_group = nullptr;
  QPushButton* m_okButton = nullptr;
};
