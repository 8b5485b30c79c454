// Waiting for a plot file a scale is still putting. On this system a file
// being written can be opened at once, so it counts as released when it holds
// its whole plot, or when its size has not changed for a while.
#pragma once

#include <QString>

namespace fileutil {

struct FileReleaseTiming
{
  double pollSeconds = 0.05;  // between looks
  int maxPolls = 400;         // the whole budget: 400 looks
  double stableSeconds = 0.3; // unchanged this long: the writer is done
};

// True once the file can be opened and is complete or stable; false when
// the budget runs out first. Events go on while it waits.
bool waitForFileRelease(const QString& path, const FileReleaseTiming& timing = FileReleaseTiming());

} // namespace fileutil
