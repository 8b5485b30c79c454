// Scale types: their product names (block-file headers, scale information
// records, XML family names), their display names, and the block-file header
// check. The texts are the project's own.
#include "platform/vertz418/VersionTable.h"
#include "platform/vertz418/VersionTables.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace {

struct ScaleTypeRow {
  const char* productName; // at most 20 characters: the header field holds 21 with its NUL
  const char* displayName;
};

// Indexed by scale type.
constexpr ScaleTypeRow kScaleTypes[] = {
  {"Veldra Q", "Q series"},
  {"Veldra HN", "HN series"},
  {"Veldra LK", "LK series"},
  {"Veldra JR5573", "JR5573"},
  {"Veldra JR8845", "JR8845"},
};
constexpr int kScaleTypeCount = static_cast<int>(std::size(kScaleTypes));

constexpr char kDataKindLetters[] = "ABCDEFGLPS";

// Header offsets (after SOH).
constexpr int kHeaderMark = 0;
constexpr int kHeaderKind = 1;
constexpr int kHeaderProduct = 2;
constexpr int kProductField = 21;
constexpr int kHeaderZeros = 23;
constexpr int kHeaderDateTime = 27;
constexpr int kDateTimeDigits = 12;
constexpr int kHeaderVersion = 39;
constexpr int kVersionField = 16;

// Length of a NUL-terminated text inside a fixed field; -1 without its NUL.
int FieldTextLength(const BYTE* field, int size)
{
  const void* nul = std::memchr(field, 0, static_cast<std::size_t>(size));
  return nul ? static_cast<int>(static_cast<const BYTE*>(nul) - field) : -1;
}

} // namespace

int CheckForValidProductName(const char* productName)
{
  if (!productName)
    return -1;
  for (int type = 0; type < kScaleTypeCount; ++type)
    if (std::strcmp(productName, kScaleTypes[type].productName) == 0)
      return type;
  return -1;
}

int GetScaleTypeFromString(const char* familyName)
{
  // Both forms reach here: product names from scales and files, display names
  // from the chooser.
  const int type = CheckForValidProductName(familyName);
  if (type >= 0 || !familyName)
    return type;
  for (int t = 0; t < kScaleTypeCount; ++t)
    if (std::strcmp(familyName, kScaleTypes[t].displayName) == 0)
      return t;
  return -1;
}

std::string GetScaleTypeStr(int scaleType)
{
  if (scaleType < 0 || scaleType >= kScaleTypeCount)
    return {};
  return kScaleTypes[scaleType].displayName;
}

const char* GetAProduct(int index, int scaleType)
{
  if (!vertz418::VersionRowAt(index) || scaleType < 0 || scaleType >= kScaleTypeCount)
    return nullptr;
  return kScaleTypes[scaleType].productName;
}

int CheckHeaderLib(const BYTE* header, char* dataKind, char* versionText)
{
  if (!header || header[kHeaderMark] != 0x60)
    return kHeaderRejected;
  const BYTE kind = header[kHeaderKind];
  if (kind == 0 || !std::strchr(kDataKindLetters, kind))
    return kHeaderRejected;
  if (FieldTextLength(header + kHeaderProduct, kProductField) < 0)
    return kHeaderRejected;
  const int scaleType = CheckForValidProductName(reinterpret_cast<const char*>(header + kHeaderProduct));
  if (scaleType < 0)
    return kHeaderRejected;
  if (std::memcmp(header + kHeaderZeros, "0000", 4) != 0)
    return kHeaderRejected;
  for (int i = 0; i < kDateTimeDigits; ++i)
    if (!std::isdigit(header[kHeaderDateTime + i]))
      return kHeaderRejected;
  const int versionLength = FieldTextLength(header + kHeaderVersion, kVersionField);
  if (versionLength < 0)
    return kHeaderRejected;

  if (dataKind)
    *dataKind = static_cast<char>(kind);
  if (versionText) {
    std::memcpy(versionText, header + kHeaderVersion, static_cast<std::size_t>(versionLength));
    versionText[versionLength] = '\0';
  }
  return scaleType;
}
