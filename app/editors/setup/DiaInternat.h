// The international settings: currency, price and total digits and decimals,
// the scale capacity (and from it the weight decimals), the date format, the
// decimal punctuation and the family's default barcode type. Built as a
// plain object too, by whoever needs the number formats. Written on OK only.
#pragma once
#include "platform/pages/PropertyPage.h"

#include <array>

class CBarcodeSelect;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CDiaInternat : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 1017 };
  static constexpr const char* kSection = "International";

  // The settings, in the order the table keeps them.
  enum Setting : int {
    kCurrency,
    kItemDP,
    kItemDigits,
    kTotalDP,
    kTotalDigits,
    kCapacity,
    kPunctuation,
    kDateFormat,
    kAlphaDate,
    kDPDate,
    kSettingCount
  };
  struct SettingRow {
    const char* key;
    int defaultValue;
    int control;
  };
  static const std::array<SettingRow, kSettingCount>& Settings();
  // The capacity list, in order.
  static constexpr int kCapacityCount = 15;
  static const char* const kCapacities[kCapacityCount];
  // Weight decimals of a capacity position: 0 for 0, 2 for 1 and 2, else 3.
  static int WeightDecimalsOf(int capacity);

  CDiaInternat();

  int Get(Setting setting) const { return m_values[setting]; }
  int GetWeightDecimals() const { return m_weightDecimals; }
  char GetDecimalPoint() const { return m_values[kPunctuation] != 0 ? ',' : '.'; }
  int GetScaleType() const { return m_scaleType; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

  QComboBox* GetList(Setting setting) const;
  CBarcodeSelect* GetBarcodeList() const { return m_barcodes; }

private:
  std::array<int, kSettingCount> m_values{};
  int m_scaleType = 0;
  int m_weightDecimals = 3;
  std::array<QComboBox*, kSettingCount> m_lists{};
  QCheckBox* m_alphaDate = nullptr;
  QCheckBox* m_dpDate = nullptr;
  QRadioButton* m_points = nullptr;
  QRadioButton* m_commas = nullptr;
  CBarcodeSelect* m_barcodes = nullptr;
};
