#include "core/barcode/BarcodeFormats.h"
#include "core/barcode/BarcodeDefaults.h"
#include "platform/settings/Profile.h"

#include <charconv>
#include <cstring>

namespace {

// Where a set of templates lives: the section, the key word that the number
// follows ("Barcode 12"), and the value of a missing key.
struct TemplateSetting {
  const char* section;
  const char* keyWord;
  const char* defaultValue;
};

// By scale family: 0 Q series and the older line, 1 HN series, 2 LK series.
// A barcode value is the type digit followed by the template.
constexpr TemplateSetting kBarcodeFormats[] = {
  {barcodesettings::kFormatSections[0], "Barcode ", "302AAAAVPPPPPC"},
  {barcodesettings::kFormatSections[1], "Barcode ", "302AAAAVPPPPPC"},
  {barcodesettings::kFormatSections[2], "Barcode ", "302AAAAVPPPPPC"},
};
constexpr TemplateSetting kOlderModelTemplates = {"Barcode Templates", "Template ", "AAAAAAAAAAAAA"};

using barcodesettings::kDefaultMachineRef;
using barcodesettings::kMachineRefKey;

// An article number is kept right-aligned in 19 digits.
constexpr size_t kArticleLength = 19;
// The older models' article number is at most 13 characters.
constexpr size_t kOlderArticleLength = 13;

const TemplateSetting& FormatsOfFamily(int scaleFamily)
{
  return scaleFamily == 1 || scaleFamily == 2 ? kBarcodeFormats[scaleFamily] : kBarcodeFormats[0];
}

std::string Key(const TemplateSetting& setting, int number) { return setting.keyWord + std::to_string(number); }

std::string ReadValue(const TemplateSetting& setting, int number)
{
  return GetProfileString(setting.section, Key(setting, number).c_str(), setting.defaultValue);
}

// The template of a barcode value, without its leading type digit.
std::string ReadBarcodeTemplate(const TemplateSetting& setting, int number)
{
  const std::string value = ReadValue(setting, number);
  return value.empty() ? value : value.substr(1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The template with its 'A' positions filled from the right end of the article
// text. The text is read up to 19 characters or its NUL, whichever comes first;
// 'A's beyond its start (a short text, or more than 19 'A') take '0', as the
// leading zeros of a right-aligned number would.
std::string FillArticleDigits(const std::string& barcodeTemplate, const BYTE* articleText)
{
  const char* text = reinterpret_cast<const char*>(articleText);
  const size_t length = text ? strnlen(text, kArticleLength) : 0;
  std::string result(barcodeTemplate.size(), '0');
  size_t taken = 0;
  for (size_t i = barcodeTemplate.size(); i-- > 0;) {
    const char c = barcodeTemplate[i];
    if (IsDigit(c)) {
      result[i] = c;
    } else if (c == 'A') {
      if (taken < length)
        result[i] = text[length - 1 - taken];
      ++taken;
    }
  }
  return result;
}

} // namespace

void SaveBarcodeFormatToRegistry(int scaleFamily, const char* barcodeTemplate, BYTE barcodeNumber,
                                 BYTE barcodeType)
{
  const TemplateSetting& setting = FormatsOfFamily(scaleFamily);
  std::string value(1, static_cast<char>('0' + barcodeType));
  if (barcodeTemplate)
    value += barcodeTemplate;
  // Loads save every format they read, mostly unchanged: a write syncs the
  // whole store to disk, a read does not.
  const std::string key = Key(setting, barcodeNumber);
  if (GetProfileString(setting.section, key.c_str()) != value)
    WriteProfileString(setting.section, key.c_str(), value);
}

void SaveMachineBarcodeRefToRegistry(BYTE reference)
{
  WriteProfileInt(kBarcodeFormats[0].section, kMachineRefKey, reference);
}

BYTE GetMachineBarcodeRefFromRegistry()
{
  const auto reference =
      static_cast<BYTE>(GetProfileInt(kBarcodeFormats[0].section, kMachineRefKey, kDefaultMachineRef) & 0xFF);
  return reference == 0 ? kDefaultMachineRef : reference;
}

std::string VeldraArticleNumberTemplateBased(const BYTE* articleText, BYTE barcodeNumber)
{
  return FillArticleDigits(ReadBarcodeTemplate(FormatsOfFamily(0), barcodeNumber), articleText);
}

std::string HNArticleNumberTemplateBased(const BYTE* articleText, BYTE barcodeNumber)
{
  return FillArticleDigits(ReadBarcodeTemplate(FormatsOfFamily(1), barcodeNumber), articleText);
}

std::string JRArticleNumberTemplateBased(const BYTE* articleText, BYTE templateNumber)
{
  const std::string olderTemplate = ReadValue(kOlderModelTemplates, templateNumber);
  const char* text = reinterpret_cast<const char*>(articleText);
  const size_t length = text ? std::strlen(text) : 0;
  std::string result;
  for (size_t i = 0; i < olderTemplate.size() && result.size() < kOlderArticleLength; ++i) {
    const char c = olderTemplate[i];
    if (c == 'X')
      continue;
    if (c != 'A')
      result += c;
    else if (i < length)
      result += text[i];
  }
  return result;
}

ULONGLONG VeldraExtractArticleNumber(ULONGLONG barcode, BYTE barcodeNumber)
{
  const std::string barcodeTemplate = ReadBarcodeTemplate(FormatsOfFamily(0), barcodeNumber);
  const size_t first = barcodeTemplate.find('A');
  if (first == std::string::npos)
    return 0;
  const size_t last = barcodeTemplate.rfind('A');

  // The barcode as unsigned decimal, zeros in front up to the template's length.
  // Any run of its digits is no larger than the barcode itself, so even a span
  // of more than 19 positions reads back without overflow.
  std::string digits = std::to_string(barcode);
  if (digits.size() < barcodeTemplate.size())
    digits.insert(0, barcodeTemplate.size() - digits.size(), '0');
  const char* begin = digits.data() + first;
  const char* end = digits.data() + last + 1;
  ULONGLONG article = 0;
  if (std::from_chars(begin, end, article).ec != std::errc())
    return 0;
  return article;
}

bool Calculate_Check_Digit(char* digits)
{
  if (!digits)
    return false;
  const size_t length = std::strlen(digits);
  unsigned sum = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = digits[length - 1 - i];
    if (!IsDigit(c))
      return false;
    // Weighted 3, 1, 3, ... from the rightmost digit.
    sum = (sum + static_cast<unsigned>(c - '0') * (i % 2 == 0 ? 3u : 1u)) % 10u;
  }
  digits[length] = static_cast<char>('0' + (10u - sum) % 10u);
  digits[length + 1] = '\0';
  return true;
}
