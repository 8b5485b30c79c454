/*
 * Reads and writes the barcode settings of a scale family, with tables here supplying the values
 * for missing keys. An unknown scale type is handled in two ways: section and key names go through
 * SeriesOf and become those of the Q series, while the default barcode type gets a null key and so
 * its fixed default, without a read. Reading and writing a data string build its key with the same
 * helper, so the two cannot drift apart.
 */
#include "core/barcode/BarcodeDefaults.h"

#include "core/app/RegistryReaders.h"
#include "core/print/PrintValueFormat.h"
#include "platform/settings/Profile.h"

namespace {

using namespace barcodesettings;

// By barcode type: the code character of a stored data string and the
// built-in data string (code character included).
struct DefaultString {
  char code;
  const char* builtIn;
};
// Indexed by barcode type, so the order of the rows matters. Types 3 and 4 share the code '0' and
// types 10 and 11 share '9', so the character alone does not give back the type. Raising
// kTypeCount without adding a row would leave a null builtIn, which std::string cannot take.
constexpr DefaultString kDefaultStrings[kTypeCount] = {
  {'2', "200899987"},
  {'1', "10299998400118"},
  {'3', "30207401708527"},
  {'0', "05025391708527"},
  {'0', "02105001708527"},
  {'4', "4(10)EAN128"},
  {'5', "5CODE39"},
  {'6', "6Code128"},
  {'7', "712345678904321"},
  {'8', "8Code39E"},
  {'9', "9This is PDF417 Text"},
  {'9', "9This is PDF417 AI"},
  {':', ":(10)RSS EX 1234"},
  {';', ";98765432109876"},
  {'<', "<12345678901234"},
};

// By scale type 0, 1, 2.
constexpr const char* kSeriesWords[] = {"Q Default", "HN Default", "LK Default"};
constexpr const char* kDefaultTypeKeys[] = {"Barcodes", "HNBarcodes", "LKBarcodes"};

bool IsKnownScaleType(int scaleType) { return scaleType >= 0 && scaleType <= 2; }
int SeriesOf(int scaleType) { return IsKnownScaleType(scaleType) ? scaleType : 0; }
bool IsKnownType(int type) { return type >= 0 && type < kTypeCount; }

} // namespace

const char* BarcodeFormatsSection(int scaleType) { return kFormatSections[SeriesOf(scaleType)]; }

int RegGetMachineRef(int scaleType)
{
  const int reference = GetProfileInt(BarcodeFormatsSection(scaleType), kMachineRefKey, kDefaultMachineRef);
  // Zero is passed on as it is, whereas GetMachineBarcodeRefFromRegistry turns it into 1.
  return reference < 0 ? kDefaultMachineRef : reference;
}

int RegGetMachineRef() { return RegGetMachineRef(RegGetScaleType()); }

bool RegSetMachineRef(int scaleType, int reference)
{
  return WriteProfileInt(BarcodeFormatsSection(scaleType), kMachineRefKey, reference);
}

const char* DefaultBarcodeTypeKey(int scaleType)
{
  return IsKnownScaleType(scaleType) ? kDefaultTypeKeys[scaleType] : nullptr;
}

int RegGetDefaultBarcodeFormat()
{
  const char* key = DefaultBarcodeTypeKey(RegGetScaleType());
  return key ? GetProfileInt(kInternationalSection, key, kDefaultBarcodeType) : kDefaultBarcodeType;
}

char BarcodeCodeCharacter(int type) { return IsKnownType(type) ? kDefaultStrings[type].code : '\0'; }

std::string BuiltInBarcodeDefaultString(int type)
{
  return IsKnownType(type) ? kDefaultStrings[type].builtIn : std::string();
}

std::string BarcodeDefaultStringKey(int type, int scaleType)
{
  // Keys count from 1: type 3 of scale type 1 is stored under "HN Default 4".
  return std::string(kSeriesWords[SeriesOf(scaleType)]) + ' ' + std::to_string(type + 1);
}

std::string RegGetBarcodeDefaultString(int type, int scaleType)
{
  return GetProfileString(kDefaultStringsSection, BarcodeDefaultStringKey(type, scaleType).c_str(),
                          BuiltInBarcodeDefaultString(type));
}

std::string BarcodeDefaultStringValue(int type, const std::string& text, int lengthLimit, bool numeric)
{
  std::string data = text;
  // With a limit of 8, "123" becomes "00000123"; a text at or above the limit, or a limit of 0,
  // leaves the text as typed.
  if (numeric && lengthLimit > 0 && static_cast<int>(text.size()) < lengthLimit) {
    // Its leading digits; shorter than the limit, so they fit.
    ULONGLONG value = 0;
    // Stops at the first character that is no digit, so "12a4" counts as 12 and an empty text as
    // 0.
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + static_cast<ULONGLONG>(text[i] - '0');
    data = GetBigString(value, static_cast<BYTE>(lengthLimit), FALSE);
  }
  return BarcodeCodeCharacter(type) + data;
}

bool RegSetBarcodeDefaultString(int type, int scaleType, const std::string& text, int lengthLimit, bool numeric)
{
  // Without this check type -1 would write to "Q Default 0", with a NUL character in front of the
  // value.
  if (!IsKnownType(type))
    return false;
  return WriteProfileString(kDefaultStringsSection, BarcodeDefaultStringKey(type, scaleType).c_str(),
                            BarcodeDefaultStringValue(type, text, lengthLimit, numeric));
}
