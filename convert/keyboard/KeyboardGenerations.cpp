// The keyboard generations' differences as tables.
#include "convert/keyboard/KeyboardGenerations.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardRecords.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace keyboard {

namespace {

// Answers what differs between keyboard generations by scanning small constant tables, so a
// difference is a table row and not a branch in the callers. The lookups for record version, key
// groups, key counts and reset codes take the first row that fits, while the rows of added key
// functions are all considered, since several may apply to one write. Ranges include both ends,
// and generations are compared as plain numbers, so the gen:: indexes must rise from older to
// newer. Nothing is kept between calls, so the functions can be called in whatever order suits.
struct Range {
  int first;
  int last;
  constexpr bool Has(int generation) const { return generation >= first && generation <= last; }
};

// P7000 and P7100 keep P5300's version in their own rows, as the scales
// expect them.
struct CvnRow {
  Range generations;
  WORD own;
  // Can be higher than own: P7000 data carries 5300 itself but 6400 when written for P6400.
  WORD downgrading;
};
// Keep the rows from oldest to newest: KeyboardCVN falls back on the first and last of them for
// generations outside the ranges.
constexpr CvnRow kCvns[] = {
  {{gen::kP5200, gen::kP5200}, 5200, 5200}, {{gen::kP5300, gen::kP6200}, 5300, 5200},
  {{gen::kP6400, gen::kP6400}, 6400, 5300}, {{gen::kP7000, gen::kP7100}, 5300, 6400},
  {{gen::kP7200, gen::kP7200}, 7200, 6400}, {{gen::kP7300, gen::kP7700}, 7300, 7200},
};

// The sequence is what the editor gets, because AppendAssignments copies it unsorted; do not put
// it in numeric order.
constexpr WORD kStandardCodes[] = {0,  1,  3,  13, 15, 17, 16, 2,  4,  5,  6,  7,  11, 18, 40, 19, 41,
                                   12, 26, 27, 28, 29, 34, 33, 35, 30, 31, 32, 39, 45, 63, 64, 65};
constexpr WORD kECRCodes[] = {0, 20, 21, 22, 23, 24, 25, 14};
constexpr WORD kPrepackCodes[] = {0, 8, 9, 10, 36, 37, 38, 44};
// A full list of its own, since 70 and 68 stand in the middle and could not be appended to
// kPrepackCodes.
constexpr WORD kPrepackCodesP7200[] = {0, 8, 9, 70, 10, 36, 37, 38, 68, 44};
constexpr WORD kFunctionCodes[] = {0, 46, 47, 48, 49, 50, 51, 52, 42, 43, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};

constexpr WORD kStandardAfterP6000[] = {66, 67};
constexpr WORD kStandardAfterP6400[] = {66, 67, 71, 72};
constexpr WORD kStandardAfterP7200[] = {66, 67, 69};
// 71 and 72 are offered by P6400, missing from P7000 to P7200, and offered again from P7300.
constexpr WORD kStandardAfterP7300[] = {66, 67, 69, 71, 72};

// A group's codes in a range of generations: a list, then what is appended to it.
struct GroupRow {
  int group;
  Range generations;
  // A view, not a copy, so the array behind it must live as long as the table.
  std::span<const WORD> codes;
  std::span<const WORD> appended;
};
// Ranges of one group must not overlap: the search stops at the first match, so a second row would
// never be used.
constexpr GroupRow kGroups[] = {
  {kStandardGroup, {gen::kP5200, gen::kP5300}, kStandardCodes, {}},
  {kStandardGroup, {gen::kP6000, gen::kP6200}, kStandardCodes, kStandardAfterP6000},
  {kStandardGroup, {gen::kP6400, gen::kP6400}, kStandardCodes, kStandardAfterP6400},
  {kStandardGroup, {gen::kP7000, gen::kP7100}, kStandardCodes, kStandardAfterP6000},
  {kStandardGroup, {gen::kP7200, gen::kP7200}, kStandardCodes, kStandardAfterP7200},
  {kStandardGroup, {gen::kP7300, gen::kP7700}, kStandardCodes, kStandardAfterP7300},
  {kECRGroup, {gen::kP5200, gen::kP7700}, kECRCodes, {}},
  {kPrepackGroup, {gen::kP5200, gen::kP7100}, kPrepackCodes, {}},
  {kPrepackGroup, {gen::kP7200, gen::kP7700}, kPrepackCodesP7200, {}},
  {kFunctionGroup, {gen::kP5200, gen::kP7700}, kFunctionCodes, {}},
};

// The key functions each generation added: the generation below cannot take them.
constexpr BYTE kAddedByP6000[] = {66, 67};
constexpr BYTE kAddedByP6400[] = {71, 72};
// Mixes groups: 69 is a standard function, 68 and 70 are prepack ones. Dropping looks at the code
// alone.
constexpr BYTE kAddedByP7200[] = {68, 69, 70};
constexpr BYTE kAddedByP7300[] = {71, 72};
struct AddedRow {
  int generation;
  std::span<const BYTE> types;
};
// Row order fixes the character positions in DroppedFormOf.
constexpr AddedRow kAdded[] = {
  {gen::kP6000, kAddedByP6000},
  {gen::kP6400, kAddedByP6400},
  {gen::kP7200, kAddedByP7200},
  {gen::kP7300, kAddedByP7300},
};

constexpr int kAnyID = -1;
struct KeysRow {
  int type;
  int id;
  int keys;
  int most;
  // The row holds from this generation on, with no upper end.
  int since;
};
// A type 1 keyboard starts with 24 keys but may declare 65535, whereas the rows of types 2 and 3
// have equal default and limit, which pins the size.
constexpr KeysRow kKeys[] = {
  {0, kAnyID, 0, 65535, gen::kP5200}, {1, kAnyID, 24, 65535, gen::kP5200}, {2, kAnyID, 5, 5, gen::kP5200},
  {3, 2, 65, 65, gen::kP5200},        {3, 3, 117, 117, gen::kP5200},       {3, 4, 20, 20, gen::kP5200},
  {3, 5, 104, 104, gen::kP5200},      {3, 7, 104, 104, gen::kP5200},       {3, 8, 84, 84, gen::kP7000},
  {3, 11, 84, 84, gen::kP7000},       {3, 9, 80, 80, gen::kP7000},         {3, 10, 80, 80, gen::kP7000},
};

const KeysRow* FindKeys(int type, int id, int generation)
{
  for (const KeysRow& row : kKeys)
    if (row.type == type && (row.id == kAnyID || row.id == id) && generation >= row.since)
      return &row;
  // Reached, for example, by type 3 with ID 8 before P7000; both callers turn it into 0 keys.
  return nullptr;
}

// Reset codes: the fixed keyboards cleared up to P6400 and from P7000.
constexpr DWORD kAllModelsBefore[] = {2, 3, 4, 5};
constexpr DWORD kAllModelsFrom[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr DWORD kModel2[] = {2};
constexpr DWORD kModel3[] = {3};
constexpr DWORD kModel4[] = {4};
constexpr DWORD kModel5[] = {5};
constexpr DWORD kModel7[] = {7};
constexpr DWORD kModel8[] = {8};
constexpr DWORD kModel9[] = {9};
constexpr DWORD kModel10[] = {10};
constexpr DWORD kModel11[] = {11};
// One entry of 0 rather than an empty list, so DeleteData still makes one clear request, with ID
// 0.
constexpr DWORD kNoModel[] = {0};
struct ResetRow {
  int code;
  std::span<const DWORD> before;
  std::span<const DWORD> from;
};
// Code 24 gives 2 to 5 up to P6400 and 2 to 11 from P7000; code 30 gives 0 before P7000 and 8
// after.
constexpr ResetRow kResets[] = {
  {24, kAllModelsBefore, kAllModelsFrom}, {25, kModel2, kModel2},   {26, kModel3, kModel3},
  {27, kModel4, kModel4},                 {28, kModel5, kModel5},   {29, kModel7, kModel7},
  {30, kNoModel, kModel8},                {31, kNoModel, kModel9},  {32, kNoModel, kModel10},
  {33, kNoModel, kModel11},
};

} // namespace

WORD KeyboardCVN(int generation, bool downgrading)
{
  for (const CvnRow& row : kCvns)
    if (row.generations.Has(generation))
      return downgrading ? row.downgrading : row.own;
  // Outside the ranges the downgrading flag has no effect: below P5200 the answer is 5200,
  // otherwise 7300.
  return generation < gen::kP5200 ? kCvns[0].own : std::end(kCvns)[-1].own;
}

// Adds to what codes already holds, so several groups can be gathered in one vector.
void AppendAssignments(int generation, int group, std::vector<WORD>& codes)
{
  for (const GroupRow& row : kGroups) {
    if (row.group != group || !row.generations.Has(generation))
      continue;
    codes.insert(codes.end(), row.codes.begin(), row.codes.end());
    codes.insert(codes.end(), row.appended.begin(), row.appended.end());
    return;
  }
}

bool IsDroppedButton(BYTE type, int dataGeneration, int writtenGeneration)
{
  if (type == kEmptyButton || type == kUnusedButton)
    return true;
  // Equal generations match no row. With data of P7300 written in P7200, type 71 is dropped and
  // type 69 stays, as P7200 itself added 69.
  for (const AddedRow& row : kAdded)
    if (row.generation > writtenGeneration && row.generation <= dataGeneration &&
        std::find(row.types.begin(), row.types.end(), type) != row.types.end())
      return true;
  return false;
}

// The generation test must stay the same as in IsDroppedButton, or writes that differ would get
// equal text.
std::string DroppedFormOf(int dataGeneration, int writtenGeneration, const std::array<bool, 256>& present)
{
  std::string form;
  for (const AddedRow& row : kAdded) {
    // P7300 data holding type 71, written in P7200, gives "---d"; holding 68 as well and written
    // in P6400, it gives "--dd".
    const bool drops = row.generation > writtenGeneration && row.generation <= dataGeneration &&
                       std::any_of(row.types.begin(), row.types.end(), [&](BYTE type) { return present[type]; });
    form += drops ? 'd' : '-';
  }
  return form;
}

std::string KeysFormOf(int generation)
{
  std::string form;
  // Up to P6400 this gives eight 'k' and four '-', from P7000 twelve 'k'.
  for (const KeysRow& row : kKeys)
    form += generation >= row.since ? 'k' : '-';
  return form;
}

int DefaultNumberOfKeys(int type, int id, int generation)
{
  const KeysRow* row = FindKeys(type, id, generation);
  return row != nullptr ? row->keys : 0;
}

int MaxNumberOfKeys(int type, int id, int generation)
{
  const KeysRow* row = FindKeys(type, id, generation);
  return row != nullptr ? row->most : 0;
}

std::vector<DWORD> FixedKeyboardsToReset(int code, int generation)
{
  for (const ResetRow& row : kResets) {
    if (row.code != code)
      continue;
    const std::span<const DWORD> ids = generation >= gen::kP7000 ? row.from : row.before;
    return {ids.begin(), ids.end()};
  }
  // An unknown code ends like a model the generation lacks: a single 0.
  return {std::begin(kNoModel), std::end(kNoModel)};
}

} // namespace keyboard
