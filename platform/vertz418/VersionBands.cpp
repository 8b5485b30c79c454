// The scale families' bands of version indexes.
#include "platform/vertz418/VersionTables.h"

// The highest valid index, one less than the number of rows, so a loop over the generations must
// include it.
int GetMaxVersionIndex() { return kMaxVersionIndex; }

int GetFirstQseriesVersionIndex() { return kFirstQseriesVersionIndex; }
int GetLastQseriesVersionIndex() { return kLastQseriesVersionIndex; }
int GetFirstHNseriesVersionIndex() { return kFirstHNseriesVersionIndex; }
int GetLastHNseriesVersionIndex() { return kLastHNseriesVersionIndex; }
int GetFirstLKseriesVersionIndex() { return kFirstLKseriesVersionIndex; }
int GetLastLKseriesVersionIndex() { return kLastLKseriesVersionIndex; }
int GetFirstPWseriesVersionIndex() { return kFirstPWseriesVersionIndex; }
int GetLastPWseriesVersionIndex() { return kLastPWseriesVersionIndex; }

// Types 3 and 4 of the scale type table have no band here and get -1, as does any unknown type.
int GetFirstVersionIndex(int scaleType)
{
  switch (scaleType) {
  case 0: return kFirstQseriesVersionIndex;
  case 1: return kFirstHNseriesVersionIndex;
  case 2: return kFirstLKseriesVersionIndex;
  default: return -1;
  }
}

// Keep the cases in step with GetFirstVersionIndex, so that a type has both ends or -1 for both.
int GetLastVersionIndex(int scaleType)
{
  switch (scaleType) {
  case 0: return kLastQseriesVersionIndex;
  case 1: return kLastHNseriesVersionIndex;
  case 2: return kLastLKseriesVersionIndex;
  default: return -1;
  }
}
