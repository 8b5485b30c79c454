// The promotion page of the product editor: the current record's promotion
// type with its values and triggers, batch number, promotional message and
// its conditional switch, the promotion logo reference and the quantity and
// transaction limits, with the price block it depends on (loaded, stored and
// opened by the view). What each type shows and opens is PLUPromoRules.
#pragma once
#include "app/editors/product/PLUPageBase.h"
#include "app/editors/product/PLUPromoRules.h"

#include <map>

class CDataExchange;
class CIntegerEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class CPLUPromo : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUPromo)
public:
  // Controls of the page (objectNames "IDC_<number>").
  static constexpr int IDD = 1061;
  static constexpr int IDC_PROMOTION = 1116;
  static constexpr int IDC_FREQUENT_SHOPPER = 1127;
  static constexpr int IDC_BATCH = 1152;
  static constexpr int IDC_VALUE = 1108;
  static constexpr int IDC_TRIGGER = 1110;
  static constexpr int IDC_THIRD = 1109;
  static constexpr int IDC_SECOND_TRIGGER = 1141;
  static constexpr int IDC_MESSAGE = 1217;
  static constexpr int IDC_CONDITIONAL = 1215;
  static constexpr int IDC_LOGO = 1552;
  static constexpr int IDC_QUANTITY_LIMIT = 1556;
  static constexpr int IDC_TRANSACTION_LIMIT = 1555;
  static constexpr int IDC_VALUE_TITLE = 1289;
  static constexpr int IDC_TRIGGER_TITLE = 1424;
  static constexpr int IDC_THIRD_TITLE = 1291;
  static constexpr int IDC_FREQUENT_SHOPPER_TITLE = 1171;
  static constexpr int IDC_QUANTITY_LIMIT_TITLE = 1550;

  CPLUPromo();
  ~CPLUPromo() override;

  BOOL OnInitDialog() override;
  LRESULT OnWizardNext() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CIntegerEdit* Edit(int id) const;
  QComboBox* PromotionList() const { return m_promotion; }
  QComboBox* PriceTypeList() const { return m_priceType; }
  QComboBox* PriceBaseList() const { return m_priceBase; }
  QComboBox* FrequentShopperList() const { return m_frequentShopper; }
  QCheckBox* ConditionalCheck() const { return m_conditional; }
  QLabel* Title(int id) const;

  // A promotion list entry chosen (as the user does): the promotion is reset
  // to its type.
  void OnPromotionChosen(QComboBox* list);

protected:
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  plupromo::Allowances Allow() const;
  plupromo::Formats FormatsOf(bool weighed) const;
  void ApplyFixedRanges();
  void ApplyTypeRanges(int type);
  void ApplyEnables(int type);
  void FillPromotionList();
  void ShowType(int type);
  void ResetPromotion(int type);
  // ---- Price block ------------------------------------------------------------
  void ApplyPriceRule();
  void OnPriceTypeChanged(int position);
  void OnPriceEdited();

  std::map<int, CIntegerEdit*> m_edits;
  std::map<int, QLabel*> m_titles;
  QComboBox* m_promotion = nullptr;
  QComboBox* m_frequentShopper = nullptr;
  QCheckBox* m_conditional = nullptr;
  QComboBox* m_priceType = nullptr;
  QComboBox* m_priceBase = nullptr;
  CIntegerEdit* m_price = nullptr;
  CIntegerEdit* m_multiple = nullptr;
  int m_nPriceTypePosition = 0;
  // Set while the page fills its own controls.
  bool m_quiet = false;
  bool m_weighed = false;
  bool m_negativePrice = false;
  int m_logoType = 0;
  int m_lastPromotion = -1;
  int m_lastFrequentShopper = -1;
};
