// The rules that decide how a data file moves between scale types and data
// generations: which conversion action a file's scale type gives, which data
// kinds an action may carry, how an action is demoted for a generation that
// has no such scale family, and which generation loads a file. They are
// tables; CFileConvert applies them to its own state.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

// The family places of a converter (convert/framework/Conv.h).
enum class FamilySlot : int;

namespace conv {

// Every data-kind letter a data file or transfer can carry.
inline constexpr char kAllDataKinds[] = "ABCDEFGLPS";

inline constexpr int kNoScaleType = -1;
inline constexpr int kNoAction = -1;
inline constexpr int kActionCount = 12;

// What an action does to the scale type.
enum class ActionKind {
  OlderModel,  // a JR5573 or JR8845 file converted into a current scale type
  SameFamily,  // read and written in one scale type
  CrossFamily, // read in one current scale type, written in another
};

// One data kind: its letter, owning family, data-kind flag of the converter
// (0: none), whether its weights follow the weight-unit choice, and whether a
// save from an editor bucket hands the facade's save/load types to the
// converter first.
struct DataKindRow {
  char letter;
  FamilySlot family;
  BYTE kindFlag;
  bool weights;
  bool bucketSetsKindFlags;
};

// The row of a data-kind letter; null for any other letter.
TZ418CNV_EXPORT const DataKindRow* FindDataKind(char letter);

// The scale type read (-1 none) and written (-1 for an unknown action).
TZ418CNV_EXPORT int ActionReadScaleType(int action);
TZ418CNV_EXPORT int ActionWrittenScaleType(int action);
// Kind of an action 0..11; false for any other value.
TZ418CNV_EXPORT bool GetActionKind(int action, ActionKind& kind);

// The action for a file of fileScaleType when the facade works in
// currentScaleType; with sameFamilyOverride a current-family file keeps its own
// scale type. kNoAction for unknown scale types.
TZ418CNV_EXPORT int ActionForScaleTypes(int fileScaleType, int currentScaleType, bool sameFamilyOverride);
// The same-family action of a scale type: 5 for HN, 11 for LK, 1 otherwise.
TZ418CNV_EXPORT int SameFamilyAction(int scaleType);
// The action for writing a generation that lacks the scale family the action
// writes (or reads) in.
TZ418CNV_EXPORT int DemoteActionForGeneration(int action, int versionIndex);
// Whether a data kind may take the action; may rewrite the letter (an older
// model's system file gives its PLU part).
TZ418CNV_EXPORT bool LetterAllowedForAction(int action, char& letter);

// How a file of generation fileIndex is loaded for target generation
// targetIndex under action.
struct LoadPlan {
  bool load;      // false: stop with error
  int error;      // the facade's last error afterwards (0, -3 or -8)
  int loadIndex;  // generation whose converter reads the file
  bool downgrade; // the file is newer than the target
  bool converted; // the data changes generation or family
};
TZ418CNV_EXPORT LoadPlan PlanLoad(int fileIndex, int targetIndex, int action, bool allowSameVersion);

} // namespace conv
