// The converter chain's routing as data: which family takes a block of a
// block file, and which family saves or loads a whole file of a type letter,
// by chain position (Generations.h). Used by CConv_00001 only.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Hostbase.h"

// Scale types of a block route, as bits (1 << scale type).
inline constexpr int kScaleQ = 1 << 0;
inline constexpr int kScaleHN = 1 << 1;
inline constexpr int kScaleJR5573 = 1 << 3;
inline constexpr int kScaleJR8845 = 1 << 4;

struct ConvBlockRoute {
  BYTE letter;
  int scaleTypes;     // bits of the file scale types routed
  FamilySlot slot;
  QSeriesBlockKind kind;
  int firstPosition;  // chain positions that route it, inclusive
  int lastPosition;
  bool onlyConverting; // routed only for blocks of the generation before (convert = 1)
};

enum class ConvSaveAction { Message, Family };
enum class ConvSaveEntry { Whole, JustCarcass, JustNutri, JustEmailAlerts };

struct ConvSaveRoute {
  BYTE letter;
  int firstPosition;
  int lastPosition;
  ConvSaveAction action;
  FamilySlot slot;
  ConvSaveEntry entry;
  int dataKindFlags;   // set before the family's save; -1 leaves them
  bool gated;          // refused (-7) when the limit field is 0
  EditLimitField gate;
};

enum class ConvLoadEntry { Whole, Nutri, Email };

struct ConvLoadRoute {
  BYTE letter;
  int firstPosition;
  int lastPosition;
  FamilySlot slot;     // FamilySlot::Count: no first family
  ConvLoadEntry entry;
  int dataKindFlags;   // set before the load; -1 leaves them
  bool thenKeyboards;  // the keyboard family loads the same file after a good first load
};

// The route of a block, save or load; null when the position does nothing with it.
const ConvBlockRoute* FindBlockRoute(int chainPosition, int scaleType, BYTE letter, int convert);
// Whether a Q-series file of the data kind fileKind may hold a block of the
// route (null: a block no family takes). A file of one family's kind holds
// that family's blocks only; any other block is damage. Files of other kinds
// hold what they hold.
bool BlockFitsFile(BYTE fileKind, int scaleType, const ConvBlockRoute* route);
const ConvSaveRoute* FindSaveRoute(int chainPosition, BYTE letter);
const ConvLoadRoute* FindLoadRoute(int chainPosition, BYTE letter);
