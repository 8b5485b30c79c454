// Keypad-style numeric entry: the state and rules behind CIntegerEdit, kept
// free of any window so they can be driven directly. Digits shift in from the
// right, the value is shown with a fixed number of decimals, and a value
// outside the range is refused.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstdint>
#include <string>

class TZ418L1_EXPORT CIntegerEditModel {
public:
  // Powers of ten 10^0..10^18, the ones that fit a signed 64-bit value.
  static const std::int64_t tenToThePower[19];
  // Digits of a 64-bit magnitude never exceed 19; entry is cut to 18 so the
  // shifted value always fits.
  static constexpr int kMaxEntryDigits = 18;

  static std::uint64_t llabs(std::int64_t value);
  // Number of decimal digits of the magnitude; 0 for 0.
  static int IntegerCharCount(std::int64_t value);

  // What a key did: whether the popup must go and the parent hears EN_CHANGE.
  enum class Key { Digit, Backspace, Delete, Sign, Other };

  BOOL SetLLValue(std::int64_t value, BOOL negative);
  std::int64_t GetLLValue(int* negative = nullptr) const;
  void SetRange(std::int64_t minimum, std::int64_t maximum, BOOL validateOnLeaving, BOOL clear);
  void SetFormatting(BYTE decimals, char separator);
  void SetItemData(long data);
  long GetItemData() const { return m_itemData; }
  void SetErrorMessage(const std::string& text) { m_errorText = text; }
  void EnableRangeCheck(BOOL enable) { m_rangeCheck = enable != FALSE; }
  void EnableNegativeZero(BOOL enable) { m_negativeZero = enable != FALSE; }
  void SetNoTests(bool noTests) { m_noTests = noTests; }

  // A typed character; returns true when it was a digit (the caller restarts
  // the pause timer and hides the popup).
  bool OnChar(char ch);
  // Delete key.
  void OnDelete();
  // The 2-second pause after a digit ran out: the next digit starts afresh.
  void OnPauseElapsed() { m_pauseElapsed = true; }

  void Clear();
  void ToggleSign();
  BOOL OnValidate();
  // The error text with %1 and %2 replaced by the formatted range.
  std::string ErrorText() const;
  // The value as shown with the current decimals and separator.
  std::string Format(std::int64_t value, bool negative) const;
  void RebuildText();

  const std::string& Text() const { return m_text; }
  bool IsNegative() const { return !m_positive; }
  bool IsNewEntry() const { return m_newEntry; }
  std::int64_t Minimum() const { return m_min; }
  std::int64_t Maximum() const { return m_max; }
  BYTE Decimals() const { return m_decimals; }
  char Separator() const { return m_separator; }
  bool ValidateOnLeaving() const { return m_validateOnLeaving; }
  bool RangeCheck() const { return m_rangeCheck; }
  bool NegativeZero() const { return m_negativeZero; }
  bool NoTests() const { return m_noTests; }
  const std::string& ErrorMessage() const { return m_errorText; }
  // True once: the next change notification is withheld from the parent.
  bool TakeQuietChange()
  {
    const bool quiet = m_quietChange;
    m_quietChange = false;
    return quiet;
  }

  // Copies settings (not the value), as the control's assignment does.
  void CopySettings(const CIntegerEditModel& other);

private:
  int AllowedDigits() const;
  static std::int64_t CutToDigits(std::int64_t value, int digits);

  std::int64_t m_value = 0;
  bool m_positive = true;
  std::int64_t m_min = 0;
  std::int64_t m_max = 99;
  int m_maxDigits = 2;
  int m_minDigits = 1;
  BYTE m_decimals = 0;
  char m_separator = '.';
  bool m_newEntry = true;
  long m_itemData = -1;
  bool m_rangeCheck = true;
  bool m_negativeZero = true;
  bool m_noTests = false;
  bool m_validateOnLeaving = false;
  bool m_pauseElapsed = false;
  bool m_quietChange = false;
  std::string m_errorText;
  std::string m_text;
};
