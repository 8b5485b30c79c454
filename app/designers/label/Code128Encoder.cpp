// Code 128 with the sets A, B and C, and its GS1 form (FNC1 first).
#include "app/designers/label/BarcodeSymbol.h"

#include <array>

namespace {

// Widths of the six elements (bar first) of each symbol value 0 to 105.
constexpr std::array<const char*, 106> kCode128Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char* kCode128Stop = "2331112";

enum : int { kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102, kStartA = 103, kStartB = 104, kStartC = 105 };
enum class Set { A, B, C };

bool IsCode128Digit(char c)
{
  return c >= '0' && c <= '9';
}

std::size_t DigitRun(std::string_view data, std::size_t from)
{
  std::size_t end = from;
  while (end < data.size() && IsCode128Digit(data[end]))
    ++end;
  return end - from;
}

class Encoder {
public:
  std::vector<int> values;

  void Encode(std::string_view data, bool gs1)
  {
    Start(data, gs1);
    if (gs1)
      values.push_back(kFnc1);
    std::size_t i = 0;
    while (i < data.size()) {
      const char c = data[i];
      if (c == kFnc1Mark) {
        values.push_back(kFnc1);
        ++i;
        continue;
      }
      const std::size_t run = DigitRun(data, i);
      if (m_set == Set::C) {
        if (run >= 2) {
          values.push_back((data[i] - '0') * 10 + (data[i + 1] - '0'));
          i += 2;
          continue;
        }
        SwitchTo(static_cast<unsigned char>(c) < 32 ? Set::A : Set::B);
      } else if (run >= 4 && run % 2 == 0) {
        SwitchTo(Set::C);
        continue;
      } else if (static_cast<unsigned char>(c) < 32 && m_set == Set::B) {
        SwitchTo(Set::A);
      } else if (static_cast<unsigned char>(c) >= 96 && m_set == Set::A) {
        SwitchTo(Set::B);
      }
      values.push_back(Value(c));
      ++i;
    }
    int sum = values.front();
    for (std::size_t k = 1; k < values.size(); ++k)
      sum += static_cast<int>(k) * values[k];
    values.push_back(sum % 103);
  }

private:
  Set m_set = Set::B;

  void Start(std::string_view data, bool gs1)
  {
    const std::size_t run = DigitRun(data, 0);
    if (run >= 4 || (run >= 2 && run == data.size() && run % 2 == 0) || (gs1 && run >= 2 && run % 2 == 0)) {
      m_set = Set::C;
      values.push_back(kStartC);
    } else if (!data.empty() && static_cast<unsigned char>(data[0]) < 32 && data[0] != kFnc1Mark) {
      m_set = Set::A;
      values.push_back(kStartA);
    } else {
      m_set = Set::B;
      values.push_back(kStartB);
    }
  }

  void SwitchTo(Set set)
  {
    values.push_back(set == Set::A ? kCodeA : set == Set::B ? kCodeB : kCodeC);
    m_set = set;
  }

  int Value(char c) const
  {
    const int code = static_cast<unsigned char>(c);
    if (m_set == Set::A && code < 32)
      return code + 64;
    return code - 32;
  }
};

} // namespace

std::optional<BarcodeSymbol> EncodeCode128(std::string_view text, bool gs1)
{
  if (text.empty())
    return std::nullopt;
  for (char c : text)
    if (static_cast<unsigned char>(c) > 127 || c == kFnc1Mark)
      return std::nullopt;
  const auto data = gs1 ? Gs1ElementData(text) : std::optional<std::string>(std::string(text));
  if (!data || data->empty())
    return std::nullopt;
  Encoder encoder;
  encoder.Encode(*data, gs1);
  BarcodeSymbol symbol;
  for (int value : encoder.values)
    for (const char* w = kCode128Patterns[static_cast<std::size_t>(value)]; *w; ++w)
      symbol.runs.push_back(static_cast<std::uint8_t>(*w - '0'));
  for (const char* w = kCode128Stop; *w; ++w)
    symbol.runs.push_back(static_cast<std::uint8_t>(*w - '0'));
  symbol.humanText = std::string(text);
  return symbol;
}
