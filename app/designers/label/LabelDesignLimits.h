// What the label designer reads of a data generation's limits. The
// converter's limit record does not name all of them; the rest follow from
// the label-format family and the print engine.
#pragma once
#include "platform/types/WinTypes.h"

struct LabelDesignLimits {
  int versionIndex = 0;
  int scaleType = 0;
  int pluTextCount = 1;
  int maxLabelFields = 26;
  int maxFieldUsage = 27;
  int maxLabelFormat = 103;
  // Fields go to the bucket in the designer's order, not by usage.
  bool keepFieldOrder = false;
  WORD headDots = 448;
  WORD maxLabelDots = 0;
};

// The limits of a generation and scale series.
LabelDesignLimits LabelDesignLimitsOf(int versionIndex, int scaleType);
