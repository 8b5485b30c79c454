/*
 * Turns the codes found in data files into display text: kind letters go through a table of
 * translation keys, while scale types map to fixed, untranslated names.
 */
#include "core/datafile/DataKindName.h"

#include "core/app/AppCore.h"

namespace {

struct KindName {
  char letter;
  const char* key;
  UINT defaultId;
};

constexpr KindName kKinds[] = {
  {'A', "wizard", 6127}, {'B', "carcass", 6109},     {'C', "nutDef", 6126},   {'D', "machine", 6018},
  {'E', "emailFiles", 6130}, {'F', "labelFormat", 6016}, {'G', "keyboard", 6120}, {'L', "logos", 6019},
  {'P', "plu", 6015},    {'S', "system", 6017},
};

} // namespace

std::string GetDataKindName(char letter)
{
  // The match is case-sensitive and an unlisted letter falls through the loop, so 'a' gives the
  // "notSupported" text.
  for (const auto& kind : kKinds)
    if (kind.letter == letter)
      return GetLangString(kFileNamesCategory, kind.key, kind.defaultId);
  return GetLangString(kFileNamesCategory, "notSupported", 6020);
}

std::string GetBlockFileFamilyName(int scaleType)
{
  switch (scaleType) {
  case 0: return "Q series";
  case 1: return "HN series";
  case 3: return "JR55-JR73";
  case 4: return "JR Corbel";
  default: return "?";
  }
}
