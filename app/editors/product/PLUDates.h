// The dates page of the product editor: the two dates a PLU prints on its
// label, each a type (none, days, months, hours or time) and an offset from
// the day of packing. Which controls are offered and which offsets they take
// follow the editor limits and the chosen types (DateRule).
#pragma once
#include "app/editors/product/PLUPageBase.h"
#include "convert/framework/EditLimits.h"

#include <cstdint>

class CIntegerEdit;
class QComboBox;

class CPLUDates : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUDates)
public:
  static constexpr int IDD = 1060;
  static constexpr int kDates = 2;
  // The date types, in list order.
  enum DateType { kDisabled = 0, kDays = 1, kMonths = 2, kTime = 3 };

  // What a date's controls allow for the limits and its type.
  struct DateRule {
    bool listEnabled;
    bool offsetEnabled;
    std::int64_t maxOffset;
    bool validateOnLeaving;
  };
  // date: 0 or 1.
  static DateRule RuleFor(const EDIT_LIMITS& limits, int date, int type);

  CPLUDates();
  ~CPLUDates() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  QComboBox* TypeList(int date) const { return m_lists[date]; }
  CIntegerEdit* OffsetEdit(int date) const { return m_edits[date]; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  // The lists' entries and the offsets' error text.
  void FillLists();
  void ApplyEnableRule();
  void OnTypeChanged();
  // Marks the record only when the controls hold something else than it.
  void MarkIfEdited();
  bool ControlsDifferFrom(const CPLUItem& record) const;
  EDIT_LIMITS Limits() const;

  QComboBox* m_lists[kDates] = {};
  CIntegerEdit* m_edits[kDates] = {};
  int m_types[kDates] = {};
  int m_lastTypes[kDates] = {};
  std::int64_t m_offsets[kDates] = {};
  // Set while the page itself moves values into the controls.
  bool m_quiet = false;
};
