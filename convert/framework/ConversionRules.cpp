#include "convert/framework/ConversionRules.h"

#include "convert/framework/Conv.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"

#include <cstring>
#include <iterator>

namespace conv {

namespace {

constexpr int kQ = 0;
constexpr int kHN = 1;
constexpr int kLK = 2;
constexpr int kNone = kNoScaleType;

struct ActionRow {
  int action;
  int read;
  int written;
  ActionKind kind;
};

constexpr ActionRow kActions[kActionCount] = {
  {0, kNone, kQ, ActionKind::OlderModel},   {1, kQ, kQ, ActionKind::SameFamily},
  {2, kHN, kQ, ActionKind::CrossFamily},    {3, kNone, kHN, ActionKind::OlderModel},
  {4, kQ, kHN, ActionKind::CrossFamily},    {5, kHN, kHN, ActionKind::SameFamily},
  {6, kNone, kLK, ActionKind::OlderModel},  {7, kLK, kQ, ActionKind::CrossFamily},
  {8, kLK, kHN, ActionKind::CrossFamily},   {9, kQ, kLK, ActionKind::CrossFamily},
  {10, kHN, kLK, ActionKind::CrossFamily},  {11, kLK, kLK, ActionKind::SameFamily},
};

// Per file scale type: the action under the same-family override (none for
// the older models, which always convert), then by the current scale type.
struct ActionChoiceRow {
  int fileScaleType;
  int overrideAction;
  int byCurrent[3]; // current Q, HN, LK
};

constexpr ActionChoiceRow kActionChoice[] = {
  {0, 1, {1, 4, 9}},
  {1, 5, {2, 5, 10}},
  {2, 11, {7, 8, 11}},
  {3, kNoAction, {0, 3, 6}},
  {4, kNoAction, {0, 3, 6}},
};

// Actions that write (or, for 10, read) a scale family which a generation
// below the first index of writtenFamily - 1 does not have. Action 10 falls
// back to the HN family while the generation still has it.
struct DemotionRow {
  int action;
  int writtenFamily;
  int demotedFromLastHN; // generation at or above the last HN index
  int demotedBelowLastHN;
};

constexpr DemotionRow kDemotions[] = {
  {4, kHN, 1, 1},
  {9, kLK, 1, 1},
  {10, kLK, 9, 5},
};

// Which letters an action kind carries: only (null: every letter) minus
// except, then the rewrites (pairs from, to).
struct LetterPolicy {
  ActionKind kind;
  const char* only;
  const char* except;
  const char* rewrites;
};

constexpr LetterPolicy kLetterPolicies[] = {
  // An older model's system file gives its PLU part.
  {ActionKind::OlderModel, "FLPS", "", "SP"},
  {ActionKind::SameFamily, nullptr, "", ""},
  // Key layouts do not cross scale families.
  {ActionKind::CrossFamily, nullptr, "G", ""},
};

constexpr DataKindRow kDataKinds[] = {
  {'A', FamilySlot::Wizard, 0x00, false, false},
  {'B', FamilySlot::System, 0x08, false, false},
  {'C', FamilySlot::System, 0x20, false, true},
  {'D', FamilySlot::Machine, 0x00, false, false},
  {'E', FamilySlot::System, 0x40, false, true},
  {'F', FamilySlot::Formats, 0x04, false, false},
  {'G', FamilySlot::Keyboards, 0x80, false, true},
  {'L', FamilySlot::Logos, 0x10, false, false},
  {'P', FamilySlot::PLU, 0x02, true, false},
  {'S', FamilySlot::System, 0x01, true, false},
};
static_assert(std::size(kDataKinds) == sizeof(kAllDataKinds) - 1);

const ActionRow* FindAction(int action)
{
  return action >= 0 && action < kActionCount ? &kActions[action] : nullptr;
}

bool Contains(const char* letters, char letter)
{
  return letter != '\0' && std::strchr(letters, letter) != nullptr;
}

} // namespace

const DataKindRow* FindDataKind(char letter)
{
  for (const DataKindRow& row : kDataKinds)
    if (row.letter == letter)
      return &row;
  return nullptr;
}

int ActionReadScaleType(int action)
{
  const ActionRow* row = FindAction(action);
  return row ? row->read : kNoScaleType;
}

int ActionWrittenScaleType(int action)
{
  const ActionRow* row = FindAction(action);
  return row ? row->written : kNoScaleType;
}

bool GetActionKind(int action, ActionKind& kind)
{
  const ActionRow* row = FindAction(action);
  if (!row)
    return false;
  kind = row->kind;
  return true;
}

int ActionForScaleTypes(int fileScaleType, int currentScaleType, bool sameFamilyOverride)
{
  for (const ActionChoiceRow& row : kActionChoice) {
    if (row.fileScaleType != fileScaleType)
      continue;
    if (sameFamilyOverride && row.overrideAction != kNoAction)
      return row.overrideAction;
    if (currentScaleType < 0 || currentScaleType >= static_cast<int>(std::size(row.byCurrent)))
      return kNoAction;
    return row.byCurrent[currentScaleType];
  }
  return kNoAction;
}

int SameFamilyAction(int scaleType)
{
  if (scaleType == kHN)
    return 5;
  if (scaleType == kLK)
    return 11;
  return 1;
}

int DemoteActionForGeneration(int action, int versionIndex)
{
  for (const DemotionRow& row : kDemotions) {
    if (row.action != action)
      continue;
    if (versionIndex >= GetFirstVersionIndex(row.writtenFamily) - 1)
      return action;
    return versionIndex >= GetLastHNseriesVersionIndex() ? row.demotedFromLastHN : row.demotedBelowLastHN;
  }
  return action;
}

bool LetterAllowedForAction(int action, char& letter)
{
  ActionKind kind;
  if (!GetActionKind(action, kind))
    return false;
  for (const LetterPolicy& policy : kLetterPolicies) {
    if (policy.kind != kind)
      continue;
    if ((policy.only && !Contains(policy.only, letter)) || Contains(policy.except, letter))
      return false;
    for (const char* pair = policy.rewrites; pair[0] != '\0' && pair[1] != '\0'; pair += 2)
      if (pair[0] == letter) {
        letter = pair[1];
        break;
      }
    return true;
  }
  return false;
}

LoadPlan PlanLoad(int fileIndex, int targetIndex, int action, bool allowSameVersion)
{
  LoadPlan plan{true, 0, targetIndex, false, true};
  ActionKind kind;
  if (!GetActionKind(action, kind) || kind == ActionKind::OlderModel)
    return plan;
  plan.error = VerifyVersions(targetIndex, fileIndex);
  switch (plan.error) {
  case DCUERR_FILE_UP_TO_DATE:
    // Same generation, other scale family: still a conversion. Same family:
    // only a reload when asked for. Either way the converter reads its own
    // generation, so its blocks must not go through the converting readers.
    if (kind != ActionKind::CrossFamily && !allowSameVersion) {
      plan.load = false;
      return plan;
    }
    plan.converted = false;
    plan.loadIndex = fileIndex;
    break;
  case DCUERR_NO_CONVERT_BACK:
    plan.downgrade = true;
    plan.loadIndex = fileIndex;
    break;
  default:
    plan.loadIndex = fileIndex + 1;
    break;
  }
  return plan;
}

} // namespace conv
