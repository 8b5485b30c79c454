#include "controls/barcode/BarcodeTemplateCheck.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The limits of one type; the check reads them, never the type itself.
struct TemplateLimits {
  int type;
  int prefixDigits;   // leading fixed digits passed over (fixed-length types)
  int numberMin;      // article positions and fixed digits together
  int numberMax;
  int maxArticle;
  int minPriceWeight; // shortest 'P' or 'W' run
  int maxPrice;
  int maxWeight;
  bool weightPrefixAllowed; // 'V'
};

constexpr TemplateLimits kFixedLimits[] = {
    {0, 3, 1, 7, 7, 4, 6, 6, false},   {1, 1, 1, 11, 11, 4, 6, 6, true},  {2, 2, 1, 12, 12, 4, 6, 6, true},
    {3, 2, 1, 12, 12, 4, 7, 6, true},  {4, 2, 1, 12, 12, 4, 7, 6, true},  {8, 3, 1, 12, 12, 4, 7, 6, true},
};
// Types 3 and 4 may start with "FF" instead of the digit prefix.
constexpr TemplateLimits kDoubleFLimits = {-1, 0, 1, 14, 6, 4, 4, 4, false};
constexpr int kDoubleFTypes[] = {3, 4};

constexpr TemplateLimits kVariableLimits[] = {
    {5, 0, 13, 13, 13, 4, 7, 6, false},  {11, 0, 13, 13, 13, 4, 7, 6, false}, {12, 0, 13, 13, 13, 4, 7, 6, false},
    {6, 0, 1, 14, 14, 4, 7, 6, true},    {7, 0, 1, 14, 14, 4, 7, 6, true},    {9, 0, 1, 14, 14, 4, 7, 6, true},
    {13, 0, 13, 13, 13, 0, 0, 0, false}, {14, 0, 13, 13, 13, 0, 0, 0, false},
};
// Types whose patterns may hold check characters 'C' anywhere.
constexpr int kCheckCharTypes[] = {5, 11, 12, 13, 14};
// The one type whose number part only a 'C' may end, and which allows one 'C'.
constexpr int kSingleCheckType = 5;
// Fixed-length type whose pattern may end in any letter.
constexpr int kOpenEndType = 8;
// Literal text of this type takes no small letters and fewer signs.
constexpr int kPlainLiteralType = 6;
constexpr const char* kPlainLiteralSigns = " +-$%/.";
constexpr const char* kLiteralSigns = " =+?*-:!$#g%'/()@,.&";

// Further template letters, each with its run length. B, E and J never get
// past the character test, so they are listed but unusable.
struct LetterRun {
  char letter;
  int minimum;
  int maximum;
};
constexpr LetterRun kLetterRuns[] = {
    {'B', 1, 6}, {'D', 1, 2}, {'E', 1, 6}, {'G', 1, 2}, {'H', 1, 2},
    {'J', 1, 6}, {'M', 1, 2}, {'N', 1, 2}, {'S', 1, 8}, {'T', 1, 6},
};
constexpr int kLetterCount = static_cast<int>(std::size(kLetterRuns));

constexpr const char* kFixedLetters = "ADGHKMNPSTVW";

template <typename Table> const TemplateLimits* FindLimits(const Table& table, int type)
{
  for (const auto& limits : table)
    if (limits.type == type)
      return &limits;
  return nullptr;
}

bool Contains(const int* begin, const int* end, int value) { return std::find(begin, end, value) != end; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Flags of the parse state.
enum : unsigned {
  kArticleEnded = 0x01,
  kDigitAfterArticle = 0x02,
  kNumberEnded = 0x04,
  kWeightPrefixSeen = 0x08,
  kPriceEnded = 0x10,
  kWeightEnded = 0x20,
  kCheckSeen = 0x40,
  kWeightPrefixBarred = 0x80,
};

// Walks a pattern one character at a time; each step returns false on the
// first rule broken.
class TemplateParser {
public:
  TemplateParser(int type, const TemplateLimits& limits) : m_type(type), m_limits(limits)
  {
    if (!limits.weightPrefixAllowed)
      m_flags |= kWeightPrefixBarred;
  }

  bool Step(char ch)
  {
    if (IsDigit(ch) || ch == 'A')
      return NumberChar(ch);
    if (ch == 'P')
      return PriceOrWeight(m_price, m_limits.maxPrice, kPriceEnded, m_weight, kWeightEnded);
    if (ch == 'W')
      return PriceOrWeight(m_weight, m_limits.maxWeight, kWeightEnded, m_price, kPriceEnded);
    if (ch == 'V')
      return WeightPrefix();
    if (ch == 'C')
      return CheckChar();
    if (ch == 'K')
      return true;
    const int letter = LetterIndex(ch);
    return letter >= 0 && TableLetter(letter);
  }

  // Closes every open run and checks the minimums; a run never started is
  // not checked (a pattern of literal text alone has no number part).
  bool Finish()
  {
    CloseArticle();
    if (!CloseNumber(false, true) || !CloseLetters(-1) || !CloseRun(m_price, kPriceEnded) ||
        !CloseRun(m_weight, kWeightEnded))
      return false;
    return !(m_flags & kWeightPrefixSeen) || m_price >= m_limits.minPriceWeight;
  }

private:
  static int LetterIndex(char ch)
  {
    for (int i = 0; i < kLetterCount; ++i)
      if (kLetterRuns[i].letter == ch)
        return i;
    return -1;
  }

  bool NumberChar(char ch)
  {
    if (m_flags & (kArticleEnded | kNumberEnded))
      return false;
    ++m_number;
    if (ch == 'A') {
      if (m_flags & kDigitAfterArticle)
        return false;
      ++m_article;
    } else if (m_article > 0) {
      m_flags |= kDigitAfterArticle;
    }
    if (m_article > m_limits.maxArticle || m_number > m_limits.numberMax)
      return false;
    return CloseLetters(-1) && CloseRun(m_price, kPriceEnded) && CloseRun(m_weight, kWeightEnded);
  }

  bool TableLetter(int letter)
  {
    if (m_letterEnded[letter])
      return false;
    CloseArticle();
    if (!CloseNumber(false, false) || !CloseLetters(letter) || !CloseRun(m_price, kPriceEnded) ||
        !CloseRun(m_weight, kWeightEnded))
      return false;
    return ++m_letterCount[letter] <= kLetterRuns[letter].maximum;
  }

  bool PriceOrWeight(int& count, int maximum, unsigned endedFlag, int& otherCount, unsigned otherEnded)
  {
    if (m_flags & endedFlag)
      return false;
    CloseArticle();
    if (!CloseNumber(true, false) || !CloseLetters(-1) || !CloseRun(otherCount, otherEnded))
      return false;
    return ++count <= maximum;
  }

  bool WeightPrefix()
  {
    if (m_flags & (kWeightPrefixSeen | kWeightPrefixBarred))
      return false;
    m_limits.minPriceWeight = 4;
    m_limits.maxPrice = 5;
    m_limits.maxWeight = 5;
    if (m_price > m_limits.maxPrice || m_weight > m_limits.maxWeight)
      return false;
    CloseArticle();
    if (!CloseNumber(false, false) || !CloseLetters(-1) || !CloseRun(m_price, kPriceEnded) ||
        !CloseRun(m_weight, kWeightEnded))
      return false;
    m_flags |= kWeightPrefixSeen;
    return true;
  }

  bool CheckChar()
  {
    if (m_type == kSingleCheckType) {
      if (m_flags & kCheckSeen)
        return false;
      CloseArticle();
      if (!CloseNumber(false, true) || !CloseLetters(-1) || !CloseRun(m_price, kPriceEnded) ||
          !CloseRun(m_weight, kWeightEnded))
        return false;
    }
    m_flags |= kCheckSeen;
    return true;
  }

  void CloseArticle()
  {
    if (m_article > 0)
      m_flags |= kArticleEnded;
  }

  // always: the number part ends here even before it started, so it must
  // have reached its minimum; byCheck: the closer is a 'C' or the end.
  bool CloseNumber(bool always, bool byCheck)
  {
    if (m_flags & kNumberEnded)
      return true;
    if (m_number == 0 && !always)
      return true;
    if (m_number > 0 && m_type == kSingleCheckType && !byCheck)
      return false;
    if (m_number < m_limits.numberMin)
      return false;
    m_flags |= kNumberEnded;
    return true;
  }

  bool CloseRun(int count, unsigned endedFlag)
  {
    if (count == 0 || (m_flags & endedFlag))
      return true;
    m_flags |= endedFlag;
    return count >= m_limits.minPriceWeight;
  }

  bool CloseLetters(int except)
  {
    for (int i = 0; i < kLetterCount; ++i) {
      if (i == except || m_letterCount[i] == 0 || m_letterEnded[i])
        continue;
      m_letterEnded[i] = true;
      if (m_letterCount[i] < kLetterRuns[i].minimum)
        return false;
    }
    return true;
  }

  const int m_type;
  TemplateLimits m_limits;
  unsigned m_flags = 0;
  int m_number = 0;
  int m_article = 0;
  int m_price = 0;
  int m_weight = 0;
  int m_letterCount[kLetterCount] = {};
  bool m_letterEnded[kLetterCount] = {};
};

BarcodeTemplateResult Fail(size_t position) { return {false, static_cast<int>(position)}; }

bool IsLiteralChar(int type, char ch)
{
  if (IsDigit(ch) || (ch >= 'A' && ch <= 'Z'))
    return true;
  if (ch >= 'a' && ch <= 'z')
    return type != kPlainLiteralType;
  if (ch == '\0')
    return false;
  return std::strchr(type == kPlainLiteralType ? kPlainLiteralSigns : kLiteralSigns, ch) != nullptr;
}

bool StartsWith(const std::string& text, size_t at, const char* prefix)
{
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

} // namespace

bool CBarcodeTemplateCheck::IsVariableType(int type)
{
  return (type >= 5 && type <= 7) || (type >= 9 && type <= 14);
}

bool CBarcodeTemplateCheck::IsTemplateLetter(char ch)
{
  return IsDigit(ch) || (ch != '\0' && std::strchr(kFixedLetters, ch) != nullptr);
}

BarcodeTemplateResult CBarcodeTemplateCheck::Check(int type, const std::string& pattern)
{
  return IsVariableType(type) ? CheckVariable(type, pattern) : CheckFixed(type, pattern);
}

BarcodeTemplateResult CBarcodeTemplateCheck::CheckFixed(int type, const std::string& pattern)
{
  if (pattern.size() <= 1 || std::all_of(pattern.begin(), pattern.end(), IsDigit))
    return {};

  const TemplateLimits* limits = FindLimits(kFixedLimits, type);
  if (!limits)
    return Fail(0);
  size_t start = 0;
  const bool doubleFType = Contains(std::begin(kDoubleFTypes), std::end(kDoubleFTypes), type);
  if (doubleFType && pattern[0] == 'F') {
    if (pattern[1] != 'F')
      return Fail(1);
    limits = &kDoubleFLimits;
    start = 2;
  } else {
    while (start < pattern.size() && start < static_cast<size_t>(limits->prefixDigits) && IsDigit(pattern[start]))
      ++start;
  }

  const size_t last = pattern.size() - 1;
  for (size_t i = start; i < last; ++i)
    if (!IsTemplateLetter(pattern[i]))
      return Fail(i);

  TemplateParser parser(type, *limits);
  for (size_t i = start; i < pattern.size(); ++i)
    if (!parser.Step(pattern[i]))
      return Fail(i);
  if (!parser.Finish())
    return Fail(pattern.size());
  if (type != kOpenEndType && pattern[last] != 'C' && !IsDigit(pattern[last]))
    return Fail(last);
  return {};
}

BarcodeTemplateResult CBarcodeTemplateCheck::CheckVariable(int type, const std::string& pattern)
{
  if (pattern.empty())
    return {};
  const TemplateLimits* limits = FindLimits(kVariableLimits, type);
  if (!limits)
    return Fail(0);
  const bool checkChars = Contains(std::begin(kCheckCharTypes), std::end(kCheckCharTypes), type);

  TemplateParser parser(type, *limits);
  size_t i = 0;
  while (i < pattern.size()) {
    if (StartsWith(pattern, i, "%%(")) {
      // An application identifier: two to four digits in brackets.
      size_t end = i + 3;
      while (end < pattern.size() && end < i + 3 + 4 && IsDigit(pattern[end]))
        ++end;
      if (end - (i + 3) < 2 || end >= pattern.size() || pattern[end] != ')')
        return Fail(end);
      i = end + 1;
    } else if (StartsWith(pattern, i, "%%B")) {
      // Literal text up to the next "%%"; a further "%%B" continues it.
      i += 3;
      while (i < pattern.size()) {
        if (StartsWith(pattern, i, "%%B")) {
          i += 3;
        } else if (StartsWith(pattern, i, "%%(")) {
          break;
        } else if (StartsWith(pattern, i, "%%")) {
          i += 2;
          break;
        } else if (!IsLiteralChar(type, pattern[i])) {
          return Fail(i);
        } else {
          ++i;
        }
      }
    } else {
      const char ch = pattern[i];
      if (ch == '%')
        return Fail(StartsWith(pattern, i, "%%") ? i + 2 : i);
      const bool allowed = IsTemplateLetter(ch) || (ch == 'C' && checkChars);
      if (!allowed || !parser.Step(ch))
        return Fail(i);
      ++i;
    }
  }
  if (!parser.Finish())
    return Fail(pattern.size());
  return {};
}
