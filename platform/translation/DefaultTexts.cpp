// The built-in English texts behind the default text ids. Where the system
// gives a text it stands here exactly; the others are our own plain English.
// Keep the table sorted by id: it is searched by halving.
#include "platform/translation/TransLang.h"

#include <algorithm>
#include <iterator>

namespace {

struct DefaultText {
  unsigned id;
  const char* text;
};

constexpr DefaultText kDefaultTexts[] = {
  {5502, "OLE initialisation failed. Make sure that the OLE libraries are the correct version."},
  {5521, "Block data file error"},
  {5619, "This version of the operating system is not supported."},
  {6034, "Processing command"},
};

static_assert(std::is_sorted(std::begin(kDefaultTexts), std::end(kDefaultTexts),
                             [](const DefaultText& a, const DefaultText& b) { return a.id < b.id; }),
              "default texts must be sorted by id");

} // namespace

const char* GetDefaultLangText(unsigned defaultId)
{
  const auto it = std::lower_bound(std::begin(kDefaultTexts), std::end(kDefaultTexts), defaultId,
                                   [](const DefaultText& entry, unsigned id) { return entry.id < id; });
  return it != std::end(kDefaultTexts) && it->id == defaultId ? it->text : nullptr;
}
