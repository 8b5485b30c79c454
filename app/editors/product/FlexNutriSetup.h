// The set-up page of the flexible nutrition sheet: the nutrition label
// format, the serving size and the standard measure with their units, the
// servings per container (or the scale calculates them), and whether the
// amounts per standard measure are calculated or entered by hand.
#pragma once
#include "app/editors/product/PLUPageBase.h"

#include <cstdint>

class CIntegerEdit;
class QCheckBox;
class QComboBox;

class CFlexNutriSetup : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CFlexNutriSetup)
public:
  static constexpr int IDD = 1001;
  // Controls (objectNames "IDC_<number>").
  static constexpr int IDC_LABEL_FORMAT = 1562;
  static constexpr int IDC_SERVING_SIZE = 1564;
  static constexpr int IDC_SERVING_UNITS = 1566;
  static constexpr int IDC_STANDARD_MEASURE = 1568;
  static constexpr int IDC_STANDARD_UNITS = 1570;
  static constexpr int IDC_CALCULATED_AMOUNTS = 1572;
  static constexpr int IDC_SERVINGS = 1574;
  static constexpr int IDC_CALCULATE_SERVINGS = 1577;

  CFlexNutriSetup();
  ~CFlexNutriSetup() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  // The edits' ranges and error text, the unit lists on their first entry.
  void ApplyLimits();

  CIntegerEdit* LabelFormatEdit() const { return m_labelFormat; }
  CIntegerEdit* ServingSizeEdit() const { return m_servingSize; }
  CIntegerEdit* StandardMeasureEdit() const { return m_standardMeasure; }
  CIntegerEdit* ServingsEdit() const { return m_servings; }
  QComboBox* ServingUnitsList() const { return m_servingUnits; }
  QComboBox* StandardUnitsList() const { return m_standardUnits; }
  QCheckBox* CalculatedAmountsCheck() const { return m_calculatedAmounts; }
  QCheckBox* CalculateServingsCheck() const { return m_calculateServings; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void ApplyCalculateServings();
  void OnServingUnitsChanged();
  // Marks the record only when the controls hold something else than it.
  void MarkIfEdited();
  bool ControlsDifferFrom(const CPLUItem& record) const;
  void SetServingsRange(bool calculate);

  CIntegerEdit* m_labelFormat = nullptr;
  CIntegerEdit* m_servingSize = nullptr;
  CIntegerEdit* m_standardMeasure = nullptr;
  CIntegerEdit* m_servings = nullptr;
  QComboBox* m_servingUnits = nullptr;
  QComboBox* m_standardUnits = nullptr;
  QCheckBox* m_calculatedAmounts = nullptr;
  QCheckBox* m_calculateServings = nullptr;

  std::int64_t m_nLabelFormat = 0;
  std::int64_t m_nServingSize = 1;
  std::int64_t m_nStandardMeasure = 100;
  std::int64_t m_nServings = 1;
  int m_nServingUnits = 0;
  int m_nStandardUnits = 0;
  bool m_bCalculatedAmounts = true;
  bool m_bCalculateServings = false;
  // The label format belongs to a separate nutrition panel only.
  bool m_bLabelFormatUsed = false;
  // Set while the page itself moves values into the controls.
  bool m_quiet = false;
};
