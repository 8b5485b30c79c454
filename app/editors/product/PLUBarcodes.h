// The barcodes page of the product editor: whether the record's barcode is
// used (off, on, scan only), its format number and its number, which is typed
// through the template of that format. A format number of 0 stands for the
// machine's default format.
#pragma once
#include "app/editors/product/PLUPageBase.h"
#include "convert/framework/EditLimits.h"

#include <QString>

class CBarEditCtrl;
class CIntegerEdit;
class QComboBox;

class CPLUBarcodes : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUBarcodes)
public:
  static constexpr int IDD = 1062;
  static constexpr int IDC_USAGE = 1453;
  static constexpr int IDC_FORMAT = 1233;
  static constexpr int IDC_NUMBER = 1145;
  enum Usage { kDisabled = 0, kEnabled = 1, kScanOnly = 2 };

  // Which controls take input for the limits and the usage.
  struct BarcodeRule {
    bool usageEnabled;
    bool formatEnabled;
    bool numberEnabled;
  };
  static BarcodeRule RuleFor(const EDIT_LIMITS& limits, int usage);
  // The usage the number edit is given for a record's usage.
  static UINT EditUsage(const EDIT_LIMITS& limits, int usage);
  // "Machine Ref" of the scale family's barcode formats; 1 when negative.
  static int DefaultFormat(int scaleType);

  CPLUBarcodes();
  ~CPLUBarcodes() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  QComboBox* UsageList() const { return m_usageList; }
  CIntegerEdit* FormatEdit() const { return m_formatEdit; }
  CBarEditCtrl* NumberEdit() const { return m_numberEdit; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void FillList();
  void ApplyEnableRule();
  void OnUsageChanged();
  void OnFormatChanged();
  void MarkIfEdited();
  EDIT_LIMITS Limits() const;

  QComboBox* m_usageList = nullptr;
  CIntegerEdit* m_formatEdit = nullptr;
  CBarEditCtrl* m_numberEdit = nullptr;
  int m_usage = 0;
  long m_format = 0;
  // The user typed in the number edit, or changed its usage or template.
  bool m_numberTouched = false;
  QString m_loadedText;
  bool m_quiet = false;
};
