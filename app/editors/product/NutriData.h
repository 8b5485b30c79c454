// The fixed nutrition panel of a PLU, as generations before the flexible
// panel print it: its layout (long or short, and whether it comes before or
// after the PLU) and its twenty values. The values and their ranges are one
// table (ValueFields).
#pragma once
#include "app/editors/product/PLUPageBase.h"

#include <cstdint>
#include <span>

class CIntegerEdit;
class QRadioButton;

class CNutriData : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CNutriData)
public:
  static constexpr int IDD = 1044;
  static constexpr int kValueCount = 20;
  static constexpr int kMaxAmount = 9999;
  static constexpr int kMaxPercent = 999;

  // One value of the panel, in the record's order: its edit, its title and
  // the highest value it takes.
  struct ValueField {
    int edit;
    int title;
    const char* key;
    UINT text;
    int maximum;
  };
  static std::span<const ValueField> ValueFields();

  CNutriData();
  ~CNutriData() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  CIntegerEdit* ValueEdit(int index) const { return m_edits[index]; }
  // format: 0 long, 1 short; order: 0 PLU first, 1 panel first.
  QRadioButton* FormatButton(int format) const { return m_formats[format]; }
  QRadioButton* OrderButton(int order) const { return m_orders[order]; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void ApplyRanges();
  // Marks the record only when the controls hold something else than it.
  void MarkIfEdited();
  bool ControlsDifferFrom(const CPLUItem& record) const;

  CIntegerEdit* m_edits[kValueCount] = {};
  QRadioButton* m_formats[2] = {};
  QRadioButton* m_orders[2] = {};
  int m_format = 0;
  int m_order = 0;
  std::int64_t m_values[kValueCount] = {};
  // Set while the page itself moves values into the controls.
  bool m_quiet = false;
};
