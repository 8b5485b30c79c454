// A PLU page that edits one text of the current record in the scale's own
// character sets: the display text (index 0) or texts 1 to 6 in the product
// view, the nutrition texts in the flexible nutrition sheet. Around the
// scale-text editor it offers the scale's font codes, its print effects, an
// on-screen keyboard of special characters in banks, the character counts
// against the text's limit and the label preview of the edited text. A
// hosting sheet sets the page up before showing it (text index, maximum
// length, editable, formatting, caption).
#pragma once
#include "app/editors/product/PLUPageBase.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <string>

class CAEdit;
class CExKeyboard;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CTextEditor : public CPLUPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CTextEditor)
public:
  static constexpr int IDD = 1018;
  // Control numbers (objectNames "IDC_<number>").
  static constexpr int IDC_EDITOR = 1228;
  static constexpr int IDC_FONTS = 1111;
  static constexpr int IDC_EFFECTS = 1118;
  static constexpr int IDC_KEYBOARD = 1492;
  static constexpr int IDC_BANK = 1415;
  static constexpr int IDC_BANK_SPIN = 1450;
  static constexpr int IDC_COUNT = 1185;
  static constexpr int IDC_FREE = 1255;
  static constexpr int IDC_CHARSET = 1557;
  static constexpr UINT ID_CUT = 33002;
  static constexpr UINT ID_COPY = 33003;
  static constexpr UINT ID_PASTE = 33004;

  // One font code per entry of the font list, in list order.
  static constexpr const char* kFontCodes = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
  static constexpr int kInitialMaxLength = 1500;
  static constexpr int kInitialFontSelection = 11;
  static constexpr BYTE kInitialHighestSpecialChar = 183;

  CTextEditor();
  ~CTextEditor() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // ---- Set up by the hosting view or sheet -------------------------------------
  // Characters the text may hold; with a window the editor's limit at once.
  void SetMaxLength(int length);
  int GetMaxLength() const { return m_nMaxLength; }
  // Effects (and, on the display text page, line breaks) allowed or not.
  void EnableFormatting(BOOL enable);
  // The page's title when a sheet hosts it.
  void SetCaption(const std::string& text);
  void SetCaption(const QString& text);
  // 0 the display text, n text n of the record; -1 until set.
  void SetTextIndex(int index) { m_nTextIndex = index; }
  int GetTextIndex() const { return m_nTextIndex; }
  // 0 shows the text read-only (a sheet offers fewer texts than it hosts).
  void SetEditable(BYTE editable) { m_bEditable = editable; }
  BYTE GetEditable() const { return m_bEditable; }
  // Forget the length last counted, so the next count refreshes everything.
  void ResetLastLength() { m_nLastLength = -1; }
  int GetLastLength() const { return m_nLastLength; }
  // The highest special character the keyboard offers; the page takes it
  // from the limits again whenever it is shown.
  void SetHighestSpecialChar(BYTE code) { m_nHighestChar = code; }
  BYTE GetHighestSpecialChar() const { return m_nHighestChar; }
  // The character set the text is edited in (CAEdit::CHARSET); the page
  // follows the document's default language whenever it is shown.
  void SetCharacterSet(int charset) { m_nCharset = charset; }
  int GetCharacterSet() const { return m_nCharset; }

  // ---- Operations --------------------------------------------------------------
  // The editor's text into the record at the text index, when it has that text.
  void WriteText(CPLUItem& record) const;
  // The count and free-space texts for length, then the preview.
  void UpdateCounts(int length);
  // The label preview and the sub-header show the record with the edited text.
  void PreviewText();
  void SetupKeyboard();
  void UpdateCharsetText();
  void FillEffects();
  void SelectEffectData(int number);

  // ---- Controls, for the hosting sheet and for tests -------------------------------
  CAEdit* Editor() const { return m_pEditor; }
  QComboBox* FontList() const { return m_pFonts; }
  QComboBox* EffectList() const { return m_pEffects; }
  CExKeyboard* Keyboard() const { return m_pKeyboard; }
  QSpinBox* BankSpin() const { return m_pBankSpin; }
  QLineEdit* BankNumber() const { return m_pBankNumber; }
  const QString& CountText() const { return m_strCount; }
  const QString& FreeText() const { return m_strFree; }
  const QString& CharsetText() const { return m_strCharset; }

protected:
  void LoadRecord(const CPLUItem& record) override;
  void StoreRecord(CPLUItem& record) override;

private:
  void BuildControls();
  void OnEditorNotify(UINT code);
  void OnFontChosen(int index);
  void OnEffectChosen(int index);
  void OnBankChanged();
  void OnKeyboardChar(int code);
  // The keys of the shown bank in the font of the editor's character set.
  void LabelKeys();
  // The count and free-space texts for length, without the preview.
  void ShowCounts(int length);
  // The page's texts into their controls.
  void ShowTexts();
  // The limits' highest special character of the editor's character set.
  BYTE HighestCharOfCharset() const;
  BOOL DisplayTextSwitchOn() const;

  CExKeyboard* m_pKeyboard = nullptr;
  QSpinBox* m_pBankSpin = nullptr;
  QLineEdit* m_pBankNumber = nullptr;
  CAEdit* m_pEditor = nullptr;
  QComboBox* m_pFonts = nullptr;
  QString m_strCount;
  int m_nFontSelection = kInitialFontSelection;
  QString m_strFree;
  QString m_strCharset;
  QComboBox* m_pEffects = nullptr;
  QLabel* m_pCountLabel = nullptr;
  QLabel* m_pFreeLabel = nullptr;
  QLabel* m_pCharsetLabel = nullptr;
  QPushButton* m_pClipboardButtons[3] = {};
  QString m_strCaption;
  int m_nTextIndex = -1;
  int m_nMaxLength = kInitialMaxLength;
  int m_nLastLength = -1;
  int m_nCharset = 0;
  BYTE m_bEditable = 1;
  BYTE m_nHighestChar = kInitialHighestSpecialChar;
  // The formatting switch while the page has no window yet.
  BOOL m_bFormatting = TRUE;
  // The display text page found the template's switch off at creation.
  bool m_bDisplayLocked = false;
  // Set while the page itself puts text into the editor.
  bool m_bQuiet = false;
};
