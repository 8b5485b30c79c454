// Hands out diagram group numbers from one process-wide counter; group 0
// means "no group" throughout the editor.
#pragma once
#include "Tz418L2_export.h"

class TZ418L2_EXPORT CGroupFactory {
public:
  // Adds 1 to the counter and returns it, so the first number after a reset
  // to 0 is 1.
  static int GetNewGroup();
  static void SetGroup(int group);
  static int GetGroup();
};
