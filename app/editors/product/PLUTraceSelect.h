// The traceability page of the product editor: the current record's panel
// (trace record) reference with its switch, its traceability scheme and its
// lot number prompt. The traceability switch itself is on the record page.
// Which controls are enabled and their ranges come from the editor limits
// through two small tables, so that a generation's limits alone decide them.
#pragma once
#include "app/editors/product/PLUPageBase.h"

#include <cstdint>
#include <utility>

struct EDIT_LIMITS;
class CIntegerEdit;
class QCheckBox;

class CPLUTraceSelect : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUTraceSelect)
public:
  static constexpr UINT IDD = 1063;
  static constexpr int IDC_PANEL_SWITCH = 1173;
  static constexpr int IDC_PANEL_REF = 1308;
  static constexpr int IDC_PANEL_TITLE = 1297;
  static constexpr int IDC_SCHEME = 1623;
  static constexpr int IDC_SCHEME_TITLE = 1621;
  static constexpr int IDC_LOT_PROMPT = 1615;
  // A record's trace record reference when it has none.
  static constexpr std::int64_t kNoPanelRef = 0xFFFF;

  CPLUTraceSelect();
  ~CPLUTraceSelect() override;

  // Whether control is enabled under limits, for a record whose traceability
  // is on or off and with the panel switch as given.
  static bool IsEnabled(int control, const EDIT_LIMITS& limits, bool traceOn, bool panelSwitchOn);
  // The range of a numeric control under limits.
  static std::pair<std::int64_t, std::int64_t> RangeOf(int control, const EDIT_LIMITS& limits);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  CIntegerEdit* Edit(int id) const;
  QCheckBox* Check(int id) const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void ApplyLimits();
  void ApplyEnables();
  bool CurrentTraceOn() const;
  void OnPanelSwitchClicked();
  void OnEdited();

  BOOL m_bPanelSwitch = FALSE;
  std::int64_t m_nPanelRef = kNoPanelRef;
  BYTE m_nScheme = 1;
  BOOL m_bLotPrompt = TRUE;
  // Values put into the controls by the page are no edits.
  bool m_loading = false;

  // Children of the page.
  CIntegerEdit* m_panelRef = nullptr;
  CIntegerEdit* m_scheme = nullptr;
  QCheckBox* m_panelSwitch = nullptr;
  QCheckBox* m_lotPrompt = nullptr;
};
