/*
 * Lays a product number out on a barcode template and reads it back from the edited text.
 * LoadTemplate fetches type and pattern, MakeLayout works out from them and the usage where the
 * article digits stand, and Show writes the number there. Changing usage or template takes the
 * digits out of the old text, rebuilds the number where needed and shows it anew through
 * SetBarcode.
 */
#include "controls/barcode/BarEditModel.h"

#include "controls/barcode/BarcodeComboModel.h"
#include "controls/barcode/BarcodeTemplateCheck.h"
#include "core/print/PrintValueFormat.h"

#include <algorithm>

namespace {

constexpr UINT kUsageOff = 0;
constexpr UINT kUsageTemplate = 1;
constexpr UINT kUsageArticle13 = 2;
constexpr UINT kUsageArticle6 = 3;
constexpr UINT kUsageArticleOnly = 4;
constexpr UINT kUsageNoNumber = 5;

constexpr int kOpenEndType = 8;
constexpr int kSingleCheckType = 5;
// Any number of 19 digits fits in 64 unsigned bits; one of 20 digits may not.
constexpr int kMaxDigits = 19;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The leading digits of text as a number; non-digits count as '0' when asked.
ULONGLONG ParseNumber(const std::string& text, bool otherAsZero)
{
  // For "12A4" the result is 12, or 1204 with otherAsZero. Digits after the nineteenth are
  // ignored, and an empty text gives 0.
  ULONGLONG value = 0;
  int digits = 0;
  for (char ch : text) {
    if (!IsDigit(ch) && !otherAsZero)
      break;
    if (++digits > kMaxDigits)
      break;
    value = value * 10 + static_cast<ULONGLONG>(IsDigit(ch) ? ch - '0' : 0);
  }
  return value;
}

// The digits of pattern before end that stand for themselves: not those of
// application identifiers ("%%(nn)") or literal text ("%%B..").
std::string FixedDigitsBefore(const std::string& pattern, size_t end)
{
  // For "%%(01)21AAAA" with end at the first 'A', the identifier is skipped and the result is
  // "21".
  std::string digits;
  size_t i = 0;
  while (i < end) {
    if (pattern.compare(i, 3, "%%(") == 0) {
      const size_t close = pattern.find(')', i);
      i = close == std::string::npos ? end : close + 1;
    } else if (pattern.compare(i, 3, "%%B") == 0) {
      const size_t close = pattern.find("%%", i + 3);
      i = close == std::string::npos ? end : close;
      // The "%%" found may close the literal or open the next element. Only a closing one is
      // stepped over, so "%%BX%%5A" yields "5"; an opening one is left for the next pass.
      if (i < end && pattern.compare(i, 3, "%%(") != 0 && pattern.compare(i, 3, "%%B") != 0)
        i += 2;
    } else {
      if (IsDigit(pattern[i]))
        digits.push_back(pattern[i]);
      ++i;
    }
  }
  return digits;
}

// The number in at least width digits, zero-filled.
std::string Digits(ULONGLONG number, size_t width)
{
  // GetBigString is asked for at most 19 digits; a wider field gets its remaining zeros below.
  std::string digits = GetBigString(number, static_cast<BYTE>(std::min<size_t>(width, kMaxDigits)), FALSE);
  if (digits.size() < width)
    digits.insert(0, width - digits.size(), '0');
  return digits;
}

} // namespace

CBarEditModel::CBarEditModel(TemplateSource source) : m_source(std::move(source))
{
  if (!m_source)
    m_source = &CBarcodeComboModel::GetBarTemplate;
}

void CBarEditModel::LoadTemplate()
{
  std::string stored = m_source(m_family, static_cast<int>(m_templateNumber));
  // The first character is the type digit and the rest the pattern. An empty template or a type
  // out of range is replaced by the default as a whole, so type and pattern stay matched.
  int type = stored.empty() ? -1 : stored[0] - '0';
  if (type < 0 || type >= CBarcodeTemplateCheck::kTypeCount) {
    stored = CBarcodeComboModel::kDefaultStored;
    type = CBarcodeComboModel::kDefaultType;
  }
  m_type = type;
  m_pattern = stored.substr(1);
}

// Takes the usage as an argument because RebuildNumber needs the layout of a usage that is not yet
// the current one. Usage 2 is laid out on the default template whatever the type.
CBarEditModel::Layout CBarEditModel::MakeLayout(UINT usage) const
{
  Layout layout;
  layout.variable = CBarcodeTemplateCheck::IsVariableType(m_type) && usage != kUsageArticle13;
  std::string pattern = m_pattern;
  if (layout.variable) {
    if (usage == kUsageNoNumber) {
      layout.empty = true;
      return layout;
    }
    if (pattern.find('A') == std::string::npos)
      pattern = CBarcodeComboModel::kDefaultTemplate;
  } else if (usage == kUsageArticle13) {
    pattern = CBarcodeComboModel::kDefaultTemplate;
  } else if (usage == kUsageArticle6) {
    pattern = "AAAAAA";
  }

  const size_t first = pattern.find('A');
  const size_t last = pattern.rfind('A');
  if (first != std::string::npos) {
    // The run reaches from the first 'A' to the last. In "21AA0AAC" the 0 lies inside it, so the
    // layout is not usable and Show disables the edit. Without any 'A' the run is just empty.
    layout.usable = std::all_of(pattern.begin() + static_cast<long>(first),
                                pattern.begin() + static_cast<long>(last) + 1, [](char ch) { return ch == 'A'; });
    layout.runStart = static_cast<int>(first);
    layout.runLength = static_cast<int>(last - first + 1);
  }
  if (layout.variable && layout.usable) {
    // Shown: the fixed digits in front (one type only), the run, its 'C'.
    std::string shown;
    // A variable type 5 with the pattern "%%(01)21AAAAC" is shown as "21AAAAC" with its run at 2;
    // another variable type shows "AAAAC" with its run at 0.
    if (m_type == kSingleCheckType)
      shown = FixedDigitsBefore(pattern, first);
    layout.runStart = static_cast<int>(shown.size());
    shown.append(static_cast<size_t>(layout.runLength), 'A');
    if (pattern.find('C', last) != std::string::npos)
      shown.push_back('C');
    pattern = shown;
  }
  layout.pattern = pattern;
  layout.numberWidth = static_cast<int>(pattern.size());
  // Here the number has one digit more than the text: a pattern of 13 characters gives a width of
  // 14, and the leading digit is not shown.
  if (m_type == kOpenEndType && !layout.variable && usage != kUsageArticle13 && usage != kUsageArticle6)
    ++layout.numberWidth;
  return layout;
}

void CBarEditModel::Show()
{
  m_layout = MakeLayout(m_usage);
  m_runStart = m_runEnd = 0;
  if (m_layout.empty) {
    m_text.clear();
    m_enabled = false;
    return;
  }
  m_text = m_layout.pattern;
  if (!m_layout.usable) {
    m_enabled = false;
    return;
  }
  // The number is written in its width and laid under the text from the
  // right, so a text read back gives the same number again.
  const std::string digits = Digits(m_number, std::max(m_layout.numberWidth, static_cast<int>(m_text.size())));
  // Digits returns at least the width asked for, which is no less than the text, so the offset
  // cannot be negative. Excess leading digits are skipped.
  const size_t offset = digits.size() - m_text.size();
  const size_t start = static_cast<size_t>(m_layout.runStart);
  const size_t length = static_cast<size_t>(m_layout.runLength);
  // Only the run is overwritten; other pattern characters stay. With "21AAAAAC" the number
  // 21123450 shows as "2112345C". Under usage 4 the number is the article alone, so its last five
  // digits fill the run: 12345 gives the same text.
  for (size_t i = 0; i < length; ++i)
    m_text[start + i] = m_usage == kUsageArticleOnly ? digits[digits.size() - length + i] : digits[offset + start + i];
  m_runStart = m_layout.runStart;
  m_runEnd = m_layout.runStart + m_layout.runLength;
}

void CBarEditModel::SetBarcode(ULONGLONG reference, ULONGLONG number, UINT usage, UINT templateNumber, int family)
{
  m_enabled = usage != kUsageOff;
  m_reference = reference;
  m_number = number;
  m_usage = usage;
  m_templateNumber = templateNumber;
  m_family = family;
  // Has to come before Show, which lays the text out from the type and pattern loaded here.
  LoadTemplate();
  const bool enabled = m_enabled;
  Show();
  m_enabled = m_enabled && enabled;
}

ULONGLONG CBarEditModel::GetBarcode() const
{
  // Template letters outside the run are still in the text, so they count as zeros here:
  // "2112345C" reads as 21123450. Under usage 4 only the run counts, giving 12345.
  if (m_usage == kUsageOff || m_usage == kUsageTemplate)
    return ParseNumber(m_text, true);
  if (m_usage == kUsageArticleOnly)
    return ParseNumber(ArticleDigits(), false);
  return ParseNumber(m_text, false);
}

std::string CBarEditModel::ArticleDigits() const
{
  // SetText accepts any length, so the text may be shorter than the run; the result is then empty
  // and parses as 0.
  if (m_runEnd <= m_runStart || static_cast<size_t>(m_runEnd) > m_text.size())
    return std::string();
  return m_text.substr(static_cast<size_t>(m_runStart), static_cast<size_t>(m_runEnd - m_runStart));
}

// Puts article digits back into a full number for Show. With "21AAAAAC", a width of 8 and the
// digits 12345 this makes "00123450", so 123450: the fixed 21 is not carried into the number.
ULONGLONG CBarEditModel::RebuildNumber(const std::string& articleDigits, UINT usage) const
{
  const Layout layout = MakeLayout(usage);
  if (usage == kUsageArticleOnly || !layout.usable || layout.runLength == 0)
    return ParseNumber(articleDigits, false);
  // The article digits, zero-filled to the run, at the run; '0' elsewhere.
  std::string number(std::max(static_cast<size_t>(layout.numberWidth), layout.pattern.size()), '0');
  const size_t length = static_cast<size_t>(layout.runLength);
  const std::string run = Digits(ParseNumber(articleDigits, false), length);
  const size_t offset = number.size() - layout.pattern.size() + static_cast<size_t>(layout.runStart);
  // An article longer than the run keeps its last digits: 123456 in a run of five becomes 23456.
  number.replace(offset, length, run.substr(run.size() - length));
  return ParseNumber(number, false);
}

void CBarEditModel::SetUsage(UINT usage)
{
  if (usage == m_usage || usage == kUsageOff)
    return;
  // Only a change to or from usage 2 converts the number, as its plain article number has another
  // layout. Between the other usages m_number is kept as it is.
  if (m_usage == kUsageArticle13 || usage == kUsageArticle13) {
    const std::string digits = ArticleDigits();
    if (m_usage == kUsageArticle13) {
      LoadTemplate();
      m_number = RebuildNumber(digits, usage);
    } else {
      m_number = ParseNumber(digits, false);
    }
  }
  SetBarcode(m_reference, m_number, usage, m_templateNumber, m_family);
}

void CBarEditModel::SetReferenceNumber(UINT templateNumber)
{
  if (templateNumber == m_templateNumber)
    return;
  // Read before the template changes, while text and run still belong together; the same article
  // then moves to its place in the new template.
  const std::string digits = ArticleDigits();
  m_templateNumber = templateNumber;
  LoadTemplate();
  m_number = RebuildNumber(digits, m_usage);
  SetBarcode(m_reference, m_number, m_usage, m_templateNumber, m_family);
}

bool CBarEditModel::TypeDigit(char ch, int& caret, int selectionEnd)
{
  // With the run at [2, 7) a digit typed at 6 is taken and moves the caret to 7, where the next
  // one is refused. A refusal leaves text and caret untouched.
  if (!m_enabled || !IsDigit(ch) || m_runEnd <= m_runStart || selectionEnd > m_runEnd - 1)
    return false;
  // A caret in front of the run is moved to its first position, so fixed characters are not
  // overwritten.
  caret = std::clamp(caret, m_runStart, m_runEnd - 1);
  m_text[static_cast<size_t>(caret)] = ch;
  ++caret;
  return true;
}

// The end is included so that the caret can rest behind the last digit; an empty run always gives
// its start.
int CBarEditModel::ClampCaret(int caret) const { return std::clamp(caret, m_runStart, m_runEnd); }
