/*
 * Polls a file by reopening it until its plot text is complete or its size holds still.
 */
#include "servicetool/remote/FileRelease.h"

#include "servicetool/core/Delay.h"
#include "servicetool/remote/PlotFile.h"

#include <QElapsedTimer>
#include <QFile>

namespace fileutil {

bool waitForFileRelease(const QString& path, const FileReleaseTiming& timing)
{
  qint64 lastSize = -1;
  QElapsedTimer unchanged;
  for (int poll = 0; poll <= timing.maxPolls; ++poll) {
    if (poll > 0)
      FrmSumm::delay(timing.pollSeconds);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const qint64 size = file.size();
    if (size <= maxPlotFileBytes && plotTextComplete(file.read(maxPlotFileBytes)))
      return true;
    // lastSize starts at -1, so the first successful open starts the timer before its elapsed time
    // is ever read.
    if (size != lastSize) {
      lastSize = size;
      unchanged.start();
    } else if (unchanged.elapsed() >= qint64(timing.stableSeconds * 1000)) {
      return true;
    }
  }
  return false;
}

} // namespace fileutil
