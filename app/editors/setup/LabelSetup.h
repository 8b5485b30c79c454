// The label designer's settings: perimeter boxes, the overlap warning, the
// view a label opens in and the grid, and the example data string of each
// barcode type of the family. Built as a plain object too, by the label
// designer, to read them. Written on OK only; a data string is also stored
// when another type is chosen in the list.
#pragma once
#include "platform/pages/PropertyPage.h"

#include <array>

class CBarcodeSelect;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CLabelSetup : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 1016 };
  static constexpr const char* kSection = "Label Settings";
  enum Setting : int { kPerimeterBoxes, kOverlapWarning, kDefaultView, kShowGrid, kSettingCount };
  struct SettingRow {
    const char* key;
    int defaultValue;
    int control;
  };
  static const std::array<SettingRow, kSettingCount>& Settings();

  // What the data string edit takes for a barcode type.
  struct DataStringRule {
    int length;
    bool digitsOnly;
    bool upperCase;
  };
  static DataStringRule DataStringRuleOf(int type);

  CLabelSetup();

  int Get(Setting setting) const { return m_values[static_cast<std::size_t>(setting)]; }
  int GetScaleType() const { return m_scaleType; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  // Cancel resets the data string edit (nothing is stored).
  void OnCancel() override;
  void OnReset();

  // Stores the edit's text as type's data string; -1 stores nothing.
  void StoreBarcodeDataString(int type);

  QCheckBox* GetCheck(Setting setting) const;
  QComboBox* GetViewList() const { return m_viewList; }
  CBarcodeSelect* GetTypeList() const { return m_types; }
  QLineEdit* GetDataStringEdit() const { return m_dataString; }
  QPushButton* GetResetButton() const { return m_reset; }

private:
  void OnTypeChanged(int position);
  void OnDataStringEdited(const QString& text);
  // The edit's limits and string for the type at the list's position.
  void ShowType(int position);
  int TypeAt(int position) const;

  int m_typePosition = 0;
  CBarcodeSelect* m_types = nullptr;
  QLineEdit* m_dataString = nullptr;
  QPushButton* m_reset = nullptr;
  std::array<int, kSettingCount> m_values{};
  int m_scaleType = 0;
  std::array<QCheckBox*, kSettingCount> m_checks{};
  QComboBox* m_viewList = nullptr;
};
