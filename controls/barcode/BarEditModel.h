// The barcode number of one product as CBarEditCtrl shows it: the template's
// pattern with the number's digits at the article ('A') positions, which are
// the only ones the user may change. No window; the control delegates here.
//
// Usages: 0 the edit is off; 1 the number laid out on the template; 2 a plain
// 13-digit article number; 3 a plain 6-digit one; 4 the article digits only;
// 5 (variable-length types) no number at all.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <functional>
#include <string>

class TZ418L1_EXPORT CBarEditModel {
public:
  // The stored template (type character and pattern) of a family and number.
  using TemplateSource = std::function<std::string(int family, int number)>;

  // Without a source the templates come from the settings (GetBarTemplate).
  explicit CBarEditModel(TemplateSource source = {});

  void SetBarcode(ULONGLONG reference, ULONGLONG number, UINT usage, UINT templateNumber, int family);
  ULONGLONG GetBarcode() const;
  void SetUsage(UINT usage);
  void SetReferenceNumber(UINT templateNumber);

  // The shown text; typing changes it through TypeDigit or SetText.
  const std::string& Text() const { return m_text; }
  // The user's text (read back when the edit loses the focus).
  void SetText(const std::string& text) { m_text = text; }
  // Keeps the number the text now shows.
  void ReadBack() { m_number = GetBarcode(); }
  bool IsEnabled() const { return m_enabled; }

  // The article run in the text: [RunStart, RunEnd); empty when there is none.
  int RunStart() const { return m_runStart; }
  int RunEnd() const { return m_runEnd; }
  // Overwrites the character at caret with a digit when the selection ends
  // at or before the last article position; false when the key is refused.
  bool TypeDigit(char ch, int& caret, int selectionEnd);
  // A caret position held inside the article run (its end included).
  int ClampCaret(int caret) const;

  ULONGLONG Number() const { return m_number; }
  UINT Usage() const { return m_usage; }
  UINT TemplateNumber() const { return m_templateNumber; }
  ULONGLONG Reference() const { return m_reference; }

private:
  // Where the number goes for the current template and usage.
  struct Layout {
    std::string pattern;     // the text with 'A' at the run positions
    int runStart = 0;
    int runLength = 0;
    int numberWidth = 0;     // digits the number is written in
    bool variable = false;
    bool usable = true;      // the run is all 'A'
    bool empty = false;      // usage 5 of a variable type
  };

  Layout MakeLayout(UINT usage) const;
  std::string ArticleDigits() const;
  ULONGLONG RebuildNumber(const std::string& articleDigits, UINT usage) const;
  void LoadTemplate();
  void Show();

  TemplateSource m_source;
  ULONGLONG m_reference = 0;
  ULONGLONG m_number = 0;
  UINT m_usage = 0;
  UINT m_templateNumber = 0;
  int m_family = 0;
  int m_type = 3;
  std::string m_pattern;     // the template's pattern
  Layout m_layout;
  std::string m_text;
  bool m_enabled = false;
  int m_runStart = 0;
  int m_runEnd = 0;
};
