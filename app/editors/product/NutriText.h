// The two texts of a PLU's fixed nutrition panel, serving size and servings
// per container, typed in the scale's character set. A font list and the
// special-character keyboard insert into the editor that last had the focus.
// Each text is stored in a field of fixed width (kFieldWidths); what goes in
// always fits it, font and effect tokens included.
#pragma once
#include "app/editors/product/PLUPageBase.h"

#include <cstddef>
#include <string>

class CAEdit;
class CExKeyboard;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CNutriText : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CNutriText)
public:
  static constexpr int IDD = 1045;
  enum TextIndex { kServingSize = 0, kServingsPerContainer = 1, kTextCount = 2 };
  // Characters each text takes (its field holds one more, the terminator).
  static constexpr int kFieldWidths[kTextCount] = {20, 10};
  // The font list's characters, one per entry; the list starts at kFirstFont.
  static constexpr const char* kFontCodes = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
  static constexpr int kFirstFont = 6;

  // The longest start of a stored text that fits width characters without
  // splitting a font change or an effect token.
  static std::string FitToField(const std::string& text, std::size_t width);

  CNutriText();
  ~CNutriText() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  CAEdit* Editor(int text) const { return m_editors[text]; }
  CExKeyboard* Keyboard() const { return m_keyboard; }
  QSpinBox* BankSpin() const { return m_bankSpin; }
  QComboBox* FontList() const { return m_fontList; }
  // The editor the font list and the keyboard insert into; null at first.
  CAEdit* TargetEditor() const { return m_target; }
  QLabel* CountText(int text) const { return m_counts[text]; }
  QLabel* FreeText(int text) const { return m_free[text]; }
  QLabel* CharsetText(int text) const { return m_charsets[text]; }

protected:
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  // The keyboard's banks, the editors' lengths and the bank spin.
  void ApplyLimits();
  // The editors follow the document's editor language.
  void ApplyLanguage();
  void UpdateCounts(int text, bool always = false);
  void UpdateCharsetText(int text);
  void OnEditorNotify(int text, unsigned code);
  void OnFontChosen(int position);
  void OnKeyboardCharacter(int code);
  // The text the record holds in field text, as far as its terminator.
  static std::string RecordText(const CPLUItem& record, int text);
  void MarkIfEdited();

  CAEdit* m_editors[kTextCount] = {};
  QLabel* m_counts[kTextCount] = {};
  QLabel* m_free[kTextCount] = {};
  QLabel* m_charsets[kTextCount] = {};
  CExKeyboard* m_keyboard = nullptr;
  QLineEdit* m_bankNumber = nullptr;
  QSpinBox* m_bankSpin = nullptr;
  QComboBox* m_fontList = nullptr;
  CAEdit* m_target = nullptr;
  int m_lastLengths[kTextCount] = {-1, -1};
  int m_language = 0;
  bool m_quiet = false;
};
