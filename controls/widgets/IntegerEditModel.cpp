/*
 * Keeps a number and a separate sign flag and derives the shown text from both. RebuildText is the
 * common last step: it cuts the value to the digits allowed for its sign, settles the sign of zero
 * and formats the text. Typing is limited by digit count alone; OnValidate checks the range
 * itself, for SetLLValue before it accepts a value and for the control on request. m_newEntry and
 * m_pauseElapsed decide whether the next digit extends the number or replaces it.
 */
#include "controls/widgets/IntegerEditModel.h"

#include <algorithm>
#include <limits>

const std::int64_t CIntegerEditModel::tenToThePower[19] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

std::uint64_t CIntegerEditModel::llabs(std::int64_t value)
{
  // Through unsigned so the most negative value has a magnitude too.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

int CIntegerEditModel::IntegerCharCount(std::int64_t value)
{
  int count = 0;
  for (std::uint64_t magnitude = llabs(value); magnitude != 0; magnitude /= 10)
    ++count;
  return count;
}

std::int64_t CIntegerEditModel::CutToDigits(std::int64_t value, int digits)
{
  // The table ends at 10^18, and no 64-bit value has more than 19 digits, so nothing needs cutting
  // from there on.
  if (digits >= 19 || IntegerCharCount(value) <= digits)
    return value;
  // Keeps the low digits: 125 cut to two is 125 % 100 = 25. With 0 digits the power is 1 and the
  // result is 0.
  const auto power = static_cast<std::uint64_t>(tenToThePower[std::max(digits, 0)]);
  const auto magnitude = static_cast<std::int64_t>(llabs(value) % power);
  return value < 0 ? -magnitude : magnitude;
}

int CIntegerEditModel::AllowedDigits() const
{
  if (m_noTests)
    return 10;
  // Each sign has its own limit: a range of -5 to 999 allows one digit after a minus and three
  // without.
  return m_positive ? m_maxDigits : m_minDigits;
}

BOOL CIntegerEditModel::SetLLValue(std::int64_t value, BOOL negative)
{
  const std::int64_t old = m_value;
  // OnValidate reads m_value, so the new value is stored first and rolled back on refusal.
  m_value = value;
  if (!OnValidate()) {
    m_value = old;
    return FALSE;
  }
  m_newEntry = true;
  m_positive = negative == FALSE;
  RebuildText();
  return TRUE;
}

std::int64_t CIntegerEditModel::GetLLValue(int* negative) const
{
  if (negative)
    *negative = m_positive ? 0 : 1;
  return m_value;
}

void CIntegerEditModel::SetRange(std::int64_t minimum, std::int64_t maximum, BOOL validateOnLeaving, BOOL clear)
{
  m_min = minimum;
  // A maximum below the minimum is raised to it, so the range is never inverted.
  m_max = std::max(maximum, minimum);
  m_validateOnLeaving = validateOnLeaving != FALSE;
  // Only the lower side is clamped. A value above the maximum loses leading digits in RebuildText:
  // 150 under 99 becomes 50.
  if (m_value < m_min)
    m_value = m_min;
  m_maxDigits = IntegerCharCount(m_max);
  m_minDigits = IntegerCharCount(m_min);
  if (clear) {
    Clear();
    m_positive = true;
  }
  m_quietChange = true;
  RebuildText();
}

void CIntegerEditModel::SetFormatting(BYTE decimals, char separator)
{
  // More decimals than a 64-bit value has digits would only pad with zeros.
  m_decimals = std::min<BYTE>(decimals, 19);
  m_separator = separator;
  m_quietChange = true;
  RebuildText();
}

void CIntegerEditModel::SetItemData(long data)
{
  m_itemData = data;
  m_text.clear();
}

bool CIntegerEditModel::OnChar(char ch)
{
  if (ch >= '0' && ch <= '9') {
    // Only a digit uses up the elapsed pause; a sign key or backspace leaves it pending.
    if (m_pauseElapsed) {
      Clear();
      m_pauseElapsed = false;
    }
    // A new entry starts from nothing rather than from the cleared value.
    const std::uint64_t base = m_newEntry ? 0 : llabs(m_value);
    m_newEntry = false;
    const int allowed = std::min(AllowedDigits(), kMaxEntryDigits);
    // A value set from code may have 19 digits, so ten times it needs more than 64 bits.
    unsigned __int128 shifted = static_cast<unsigned __int128>(base) * 10 + static_cast<unsigned>(ch - '0');
    // The oldest digit drops off the left: with a maximum of 99, typing 5 after 12 gives 125 % 100
    // = 25.
    shifted %= static_cast<unsigned __int128>(tenToThePower[std::max(allowed, 0)]);
    const auto magnitude = static_cast<std::int64_t>(shifted);
    m_itemData = -1;
    m_value = m_positive ? magnitude : -magnitude;
    RebuildText();
    return true;
  }
  if (ch == '\b') {
    Clear();
    RebuildText();
  } else if (ch == '+' || ch == '-') {
    ToggleSign();
  }
  return false;
}

void CIntegerEditModel::OnDelete()
{
  Clear();
  RebuildText();
}

void CIntegerEditModel::Clear()
{
  // The cleared value is the one nearest zero that the minimum permits: 5 for a minimum of 5, 0
  // for -10.
  m_value = m_min < 0 ? 0 : m_min;
  m_newEntry = true;
  m_itemData = -1;
}

void CIntegerEditModel::ToggleSign()
{
  if (m_min >= 0)
    return;
  // With a maximum of 0 only the minus makes sense, so either sign key sets it instead of
  // toggling.
  if (m_max == 0) {
    m_positive = false;
  } else {
    m_positive = !m_positive;
    // With negative zero on, a sign key starts a new entry: 12 then '-' shows "-0", and 5 then
    // gives -5. With it off, 12 becomes -12.
    if (m_negativeZero)
      Clear();
  }
  // The most negative 64-bit value has a magnitude one above the largest positive one, hence the
  // cap.
  const auto magnitude = static_cast<std::int64_t>(std::min<std::uint64_t>(
      llabs(m_value), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
  m_value = m_positive ? magnitude : -magnitude;
  RebuildText();
}

BOOL CIntegerEditModel::OnValidate()
{
  const bool outOfRange = m_value < m_min || m_value > m_max;
  // An empty text counts as nothing entered and passes. After a refusal the next digit replaces
  // the rejected number.
  if (outOfRange && m_rangeCheck && !m_text.empty() && !m_noTests) {
    m_newEntry = true;
    return FALSE;
  }
  return TRUE;
}

std::string CIntegerEditModel::Format(std::int64_t value, bool negative) const
{
  std::string digits = std::to_string(llabs(value));
  // One digit more than the decimals guarantees a digit before the separator: 5 with two decimals
  // is padded to "005" and becomes "0.05".
  const std::size_t precision = std::size_t(m_decimals) + 1;
  if (digits.size() < precision)
    digits.insert(0, precision - digits.size(), '0');
  if (m_decimals > 0)
    digits.insert(digits.size() - m_decimals, 1, m_separator);
  if (negative)
    digits.insert(0, 1, '-');
  return digits;
}

std::string CIntegerEditModel::ErrorText() const
{
  std::string text = m_errorText;
  const std::string low = Format(m_min, m_min < 0);
  const std::string high = Format(m_max, m_max < 0);
  // Replace the markers in one pass so a replacement is never re-scanned.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? low : high;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void CIntegerEditModel::RebuildText()
{
  m_value = CutToDigits(m_value, AllowedDigits());
  // With negative zero off, a minus pressed on a zero value is dropped again here.
  if (m_value == 0 && !m_positive && !m_negativeZero)
    m_positive = true;
  m_text = Format(m_value, !m_positive);
}

void CIntegerEditModel::CopySettings(const CIntegerEditModel& other)
{
  m_separator = other.m_separator;
  m_decimals = other.m_decimals;
  m_min = other.m_min;
  m_max = other.m_max;
  m_errorText = other.m_errorText;
  m_rangeCheck = other.m_rangeCheck;
  m_negativeZero = other.m_negativeZero;
  m_noTests = other.m_noTests;
  m_maxDigits = other.m_maxDigits;
  m_minDigits = other.m_minDigits;
  m_validateOnLeaving = other.m_validateOnLeaving;
  RebuildText();
}
