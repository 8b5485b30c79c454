// The small images of the network utilities page's output lines, drawn here
// (16 by 16 pixels): information or end, heading, reply, time-out, and the
// empty image of the separator line between two runs.
#pragma once
#include <QIcon>

enum NetUtlImage : int {
  kNetUtlImageInfo = 0,
  kNetUtlImageHeading = 1,
  kNetUtlImageReply = 2,
  kNetUtlImageTimeout = 3,
  kNetUtlImageSeparator = 4,
  kNetUtlImageCount = 5,
};

// The image of a line; an image number outside the table gets the
// information image.
QIcon NetUtlStatusIcon(int image);
