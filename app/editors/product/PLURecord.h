// The record page of the product editor: the main fields of the current PLU
// record (price block, group, taxes, tare and weights, label format, sales
// texts, logo, information label, keyboard reference, nutrition panel and
// the traceability switch). Which fields are offered, and their ranges, come
// from PLURecordRules.h; the page loads and stores them through the record
// and marks the record changed only when the user edits a field.
#pragma once
#include "app/editors/product/PLUPageBase.h"
#include "app/editors/product/PLURecordRules.h"

#include <QPointer>

#include <map>

class CIntegerEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class CPLURecord : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLURecord)
public:
  static constexpr int IDD = 1012;

  CPLURecord();
  ~CPLURecord() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  CIntegerEdit* Edit(int id) const;
  QComboBox* Combo(int id) const;
  QCheckBox* CarcassBox() const;
  QLabel* Title(int id) const;
  const plurecord::RecordLimits& Limits() const { return m_limits; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void ApplyLimits();
  void ApplyEnableRules();
  plurecord::RecordState CurrentState() const;
  void FillNutritionList();
  void ReconcileNutritionPanel();
  void ImmediateWrite();
  // ---- User edits -------------------------------------------------------------
  void OnUserEdit();
  void OnPriceTypeChanged(int position);
  void OnNutritionPanelChanged();

  std::map<int, QPointer<CIntegerEdit>> m_edits;
  std::map<int, QPointer<QComboBox>> m_combos;
  std::map<int, QPointer<QLabel>> m_titles;
  QPointer<QCheckBox> m_carcass;
  plurecord::RecordLimits m_limits;
  plurecord::TemplateSwitches m_switches;
  int m_nPriceTypePosition = 0;
  // Set while the page fills its own controls.
  bool m_quiet = false;
};
