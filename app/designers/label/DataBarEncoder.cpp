// GS1 DataBar Omnidirectional and Expanded, each in one row. Symbol
// characters are element widths found by ranking: a value picks the n-th
// width combination of its group, counted as the symbology counts them.
#include "app/designers/label/BarcodeSymbol.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

// The helpers sit in their own namespace: this folder is compiled in batches
// that share one anonymous namespace.
namespace {
namespace databar {

// One group of character values: the values from `first` on share the module
// counts and widest elements of their odd and even elements. `narrowOdd` and
// `narrowEven` say which set needs an element one module wide.
struct CharGroup {
  int first;
  int oddModules, evenModules;
  int oddWidest, evenWidest;
  int oddCount, evenCount; // width combinations used of each set
  bool narrowOdd, narrowEven;
};

// Omnidirectional: the outside characters (0 to 2840) and the inside ones (0 to 1596).
constexpr std::array<CharGroup, 5> kOutsideGroups = {{
    {0, 12, 4, 8, 1, 161, 1, false, true},
    {161, 10, 6, 6, 3, 80, 10, false, true},
    {961, 8, 8, 4, 5, 31, 34, false, true},
    {2015, 6, 10, 3, 6, 10, 70, false, true},
    {2715, 4, 12, 1, 8, 1, 126, false, true},
}};
constexpr std::array<CharGroup, 4> kInsideGroups = {{
    {0, 5, 10, 2, 7, 4, 84, true, false},
    {336, 7, 8, 4, 5, 20, 35, true, false},
    {1036, 9, 6, 6, 3, 48, 10, true, false},
    {1516, 11, 4, 8, 1, 81, 1, true, false},
}};
// Expanded: 12-bit characters.
constexpr std::array<CharGroup, 5> kExpandedGroups = {{
    {0, 12, 5, 7, 2, 87, 4, true, false},
    {348, 10, 7, 5, 4, 52, 20, true, false},
    {1388, 8, 9, 4, 5, 30, 52, true, false},
    {2948, 6, 11, 3, 6, 10, 104, true, false},
    {3988, 4, 13, 1, 8, 1, 204, true, false},
}};

// Finder patterns, five elements each, space first when not mirrored.
constexpr std::array<std::array<std::uint8_t, 5>, 9> kOmniFinders = {{
    {3, 8, 2, 1, 1},
    {3, 5, 5, 1, 1},
    {3, 3, 7, 1, 1},
    {3, 1, 9, 1, 1},
    {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1},
    {2, 3, 8, 1, 1},
    {1, 5, 7, 1, 1},
    {1, 3, 9, 1, 1},
}};
constexpr std::array<std::array<std::uint8_t, 5>, 6> kExpandedFinders = {{
    {1, 8, 4, 1, 1}, // A
    {3, 6, 4, 1, 1}, // B
    {3, 4, 6, 1, 1}, // C
    {3, 2, 8, 1, 1}, // D
    {2, 6, 5, 1, 1}, // E
    {2, 2, 9, 1, 1}, // F
}};
// The finders of an Expanded row by its number of pairs (2 to 11); 0 is A.
constexpr std::array<const char*, 10> kFinderSequences = {
    "AA", "ABB", "ACBD", "AEBDC", "AEBDDF", "AEBDEFF", "AABBCCDD", "AABBCCDEE", "AABBCCDEFF", "AABBCDDEEFF"};

// Check character included. The symbology allows 22 in a row, but readers
// take rows of ten pairs at most, and no wider row fits across a label.
constexpr int kMaxExpandedChars = 20;

using Widths = std::array<std::uint8_t, 8>; // odd, even, odd, even, ...

int Choose(int n, int r)
{
  if (r < 0 || n < r)
    return 0;
  long long result = 1;
  for (int i = 1; i <= r; ++i)
    result = result * (n - r + i) / i;
  return static_cast<int>(result);
}

// The value-th combination of four widths adding up to `modules`, none wider
// than `widest`, with a one-module element when `needNarrow`: widths are tried
// from 1 up, each skipping the combinations the remaining elements allow. The
// counts follow the symbology's own formula, which readers share, rather than
// an exact count.
std::array<int, 4> RankedWidths(int value, int modules, int widest, bool needNarrow)
{
  constexpr int elements = 4;
  std::array<int, 4> widths{};
  bool narrowSeen = false;
  for (int bar = 0; bar < elements - 1; ++bar) {
    const int rest = elements - bar - 1; // elements after this one
    int width = 1;
    for (; width < modules - rest; ++width) {
      int count = Choose(modules - width - 1, rest - 1);
      const bool noNarrowYet = !narrowSeen && width > 1;
      if (needNarrow && noNarrowYet && modules - width - rest >= rest)
        count -= Choose(modules - width - rest - 1, rest - 1);
      if (rest > 1) {
        int tooWide = 0;
        for (int big = modules - width - (rest - 1); big > widest; --big)
          tooWide += Choose(modules - width - big - 1, rest - 2);
        count -= tooWide * rest;
      } else if (modules - width > widest) {
        --count;
      }
      if (value < count)
        break;
      value -= count;
    }
    narrowSeen = narrowSeen || width == 1;
    widths[static_cast<std::size_t>(bar)] = width;
    modules -= width;
  }
  widths[elements - 1] = modules;
  return widths;
}

template <std::size_t N>
Widths CharacterWidths(int value, const std::array<CharGroup, N>& groups, bool oddMajor)
{
  std::size_t g = N - 1;
  while (value < groups[g].first)
    --g;
  const CharGroup& group = groups[g];
  const int v = value - group.first;
  const int oddValue = oddMajor ? v / group.evenCount : v % group.oddCount;
  const int evenValue = oddMajor ? v % group.evenCount : v / group.oddCount;
  const auto odd = RankedWidths(oddValue, group.oddModules, group.oddWidest, group.narrowOdd);
  const auto even = RankedWidths(evenValue, group.evenModules, group.evenWidest, group.narrowEven);
  Widths widths{};
  for (std::size_t i = 0; i < 4; ++i) {
    widths[2 * i] = static_cast<std::uint8_t>(odd[i]);
    widths[2 * i + 1] = static_cast<std::uint8_t>(even[i]);
  }
  return widths;
}

// Elements of a row, the first a space, to the engine's runs (bar first): the
// leading and any trailing one-module guard space join the quiet zones.
BarcodeSymbol ToSymbol(std::vector<std::uint8_t> elements, std::string humanText)
{
  BarcodeSymbol symbol;
  symbol.runs.assign(elements.begin() + 1, elements.end());
  if (symbol.runs.size() % 2 == 0)
    symbol.runs.pop_back();
  symbol.humanText = std::move(humanText);
  return symbol;
}

void Append(std::vector<std::uint8_t>& elements, const Widths& widths, bool mirrored)
{
  for (std::size_t i = 0; i < widths.size(); ++i)
    elements.push_back(widths[mirrored ? widths.size() - 1 - i : i]);
}

void Append(std::vector<std::uint8_t>& elements, const std::array<std::uint8_t, 5>& finder, bool mirrored)
{
  for (std::size_t i = 0; i < finder.size(); ++i)
    elements.push_back(finder[mirrored ? finder.size() - 1 - i : i]);
}

// --- Expanded data: the general purpose field in numeric, alphanumeric and
// ISO 646 encodation.

enum class Mode { Numeric, Alpha, Iso };

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The 6-bit alphanumeric value of a character other than a digit, or -1.
int AlphaValue(char c)
{
  if (c >= 'A' && c <= 'Z')
    return 32 + (c - 'A');
  constexpr std::string_view kPunctuation = "*,-./";
  const std::size_t at = kPunctuation.find(c);
  return at == std::string_view::npos ? -1 : 58 + static_cast<int>(at);
}

// The 7- or 8-bit ISO 646 value of a character other than a digit, or -1.
int IsoValue(char c)
{
  if (c >= 'A' && c <= 'Z')
    return 64 + (c - 'A');
  if (c >= 'a' && c <= 'z')
    return 90 + (c - 'a');
  constexpr std::string_view kPunctuation = "!\"%&'()*+,-./:;<=>?_ ";
  const std::size_t at = kPunctuation.find(c);
  return at == std::string_view::npos ? -1 : 232 + static_cast<int>(at);
}

class BitWriter {
public:
  std::vector<bool> bits;

  void Put(int value, int count)
  {
    for (int i = count - 1; i >= 0; --i)
      bits.push_back(((value >> i) & 1) != 0);
  }
};

std::size_t DigitsAhead(std::string_view data, std::size_t from)
{
  std::size_t end = from;
  while (end < data.size() && IsDigit(data[end]))
    ++end;
  return end - from;
}

// The general purpose bits of the data (FNC1 as kFnc1Mark); false for a
// character the symbology cannot carry.
bool EncodeGeneral(std::string_view data, BitWriter& out, Mode& mode)
{
  std::size_t i = 0;
  while (i < data.size()) {
    const char c = data[i];
    const char next = i + 1 < data.size() ? data[i + 1] : '\0';
    // A digit and an FNC1, in either order, or two digits.
    const bool pairAhead = (IsDigit(c) && (IsDigit(next) || next == kFnc1Mark)) || (c == kFnc1Mark && IsDigit(next));
    if (mode == Mode::Numeric) {
      if (pairAhead) {
        const auto digit = [](char d) { return d == kFnc1Mark ? 10 : d - '0'; };
        out.Put(11 * digit(c) + digit(next) + 8, 7);
        i += 2;
        continue;
      }
      out.Put(0, 4); // to alphanumeric
      mode = Mode::Alpha;
      continue;
    }
    // Readers differ on where an FNC1 read in the other encodations leaves
    // them, so it is only ever written in numeric.
    if (DigitsAhead(data, i) >= 4 || (pairAhead && (c == kFnc1Mark || next == kFnc1Mark))) {
      out.Put(0, 3); // to numeric
      mode = Mode::Numeric;
      continue;
    }
    if (IsDigit(c)) {
      out.Put(5 + (c - '0'), 5);
      ++i;
      continue;
    }
    if (mode == Mode::Alpha) {
      if (AlphaValue(c) < 0) {
        if (IsoValue(c) < 0)
          return false;
        out.Put(4, 5); // to ISO 646
        mode = Mode::Iso;
        continue;
      }
      out.Put(AlphaValue(c), 6);
    } else {
      const int value = IsoValue(c);
      if (value < 0)
        return false;
      out.Put(value, value >= 232 ? 8 : 7);
    }
    ++i;
  }
  return true;
}

std::optional<std::vector<int>> ExpandedCharacters(std::string_view data)
{
  BitWriter out;
  out.Put(0, 1); // no composite
  out.Put(0, 2); // general encodation from the first element on
  out.Put(0, 2); // length field, set below
  Mode mode = Mode::Numeric;
  if (!EncodeGeneral(data, out, mode))
    return std::nullopt;
  const std::size_t dataChars = std::max<std::size_t>(3, (out.bits.size() + 11) / 12);
  const std::size_t symbolChars = dataChars + 1;
  if (symbolChars > kMaxExpandedChars)
    return std::nullopt;
  out.bits[3] = symbolChars % 2 == 1;
  out.bits[4] = symbolChars > 14;
  // Padding: a latch out of numeric, then alphanumeric-to-ISO latches, cut to fit.
  std::size_t room = dataChars * 12 - out.bits.size();
  if (mode == Mode::Numeric) {
    const std::size_t latch = std::min<std::size_t>(room, 4);
    out.Put(0, static_cast<int>(latch));
    room -= latch;
  }
  for (std::size_t k = 0; k < room; ++k)
    out.bits.push_back(k % 5 == 2);
  std::vector<int> characters;
  for (std::size_t c = 0; c < dataChars; ++c) {
    int value = 0;
    for (std::size_t b = 0; b < 12; ++b)
      value = value * 2 + (out.bits[c * 12 + b] ? 1 : 0);
    characters.push_back(value);
  }
  return characters;
}

int PowerOf3(int exponent, int modulus)
{
  int value = 1;
  for (int i = 0; i < exponent; ++i)
    value = value * 3 % modulus;
  return value;
}

std::optional<BarcodeSymbol> Omni(std::string_view text)
{
  std::string_view digits = text;
  if (digits.substr(0, 4) == "(01)")
    digits.remove_prefix(4);
  else if ((digits.size() == 15 || digits.size() == 16) && digits.substr(0, 2) == "01")
    digits.remove_prefix(2);
  const auto gtin = WithCheckDigit(digits, 14);
  if (!gtin)
    return std::nullopt;
  // The first 13 digits as one number, split in two pairs of characters.
  long long value = std::stoll(gtin->substr(0, 13));
  const long long left = value / 4537077;
  const long long right = value % 4537077;
  const std::array<Widths, 4> chars = {
      CharacterWidths(static_cast<int>(left / 1597), kOutsideGroups, true),
      CharacterWidths(static_cast<int>(left % 1597), kInsideGroups, false),
      CharacterWidths(static_cast<int>(right / 1597), kOutsideGroups, true),
      CharacterWidths(static_cast<int>(right % 1597), kInsideGroups, false),
  };
  // Element k of character c weighs 3^(8c + k) modulo 79.
  int checksum = 0;
  for (std::size_t c = 0; c < chars.size(); ++c)
    for (std::size_t k = 0; k < 8; ++k)
      checksum += chars[c][k] * PowerOf3(static_cast<int>(8 * c + k), 79);
  checksum %= 79;
  if (checksum >= 8)
    ++checksum;
  if (checksum >= 72)
    ++checksum;

  std::vector<std::uint8_t> elements = {1, 1};
  Append(elements, chars[0], false);
  Append(elements, kOmniFinders[static_cast<std::size_t>(checksum / 9)], false);
  Append(elements, chars[1], true);
  Append(elements, chars[3], false);
  Append(elements, kOmniFinders[static_cast<std::size_t>(checksum % 9)], true);
  Append(elements, chars[2], true);
  elements.insert(elements.end(), {1, 1});
  return ToSymbol(std::move(elements), "(01)" + *gtin);
}

std::optional<BarcodeSymbol> Expanded(std::string_view text)
{
  const auto data = Gs1ElementData(text);
  if (!data || DigitsAhead(*data, 0) < 2 || data->find(kFnc1Mark) == 0)
    return std::nullopt;
  const auto characters = ExpandedCharacters(*data);
  if (!characters)
    return std::nullopt;
  const std::size_t symbolChars = characters->size() + 1;
  const std::size_t pairs = (symbolChars + 1) / 2;
  const char* finders = kFinderSequences[pairs - 2];

  // Symbol character s sits left (even s) or right of finder s / 2; its
  // weights are the powers of 3 modulo 211 from a row chosen by that finder.
  std::vector<Widths> widths(symbolChars);
  int checksum = 0;
  for (std::size_t s = 1; s < symbolChars; ++s) {
    widths[s] = CharacterWidths((*characters)[s - 1], kExpandedGroups, true);
    const std::size_t pair = s / 2;
    const int row = 4 * (finders[pair] - 'A') + (pair % 2 == 0 ? 0 : 2) + (s % 2 == 0 ? 0 : 1) - 1;
    for (std::size_t k = 0; k < 8; ++k)
      checksum += widths[s][k] * PowerOf3(8 * row + static_cast<int>(k), 211);
  }
  widths[0] = CharacterWidths(211 * (static_cast<int>(symbolChars) - 4) + checksum % 211, kExpandedGroups, true);

  std::vector<std::uint8_t> elements = {1, 1};
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    const bool mirrored = pair % 2 == 1;
    Append(elements, widths[2 * pair], false);
    Append(elements, kExpandedFinders[static_cast<std::size_t>(finders[pair] - 'A')], mirrored);
    if (2 * pair + 1 < symbolChars)
      Append(elements, widths[2 * pair + 1], true);
  }
  elements.insert(elements.end(), {1, 1});
  return ToSymbol(std::move(elements), std::string(text));
}

} // namespace databar
} // namespace

std::optional<BarcodeSymbol> EncodeDataBarOmni(std::string_view text)
{
  return databar::Omni(text);
}

std::optional<BarcodeSymbol> EncodeDataBarExpanded(std::string_view text)
{
  return databar::Expanded(text);
}
