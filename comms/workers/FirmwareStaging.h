// Firmware images and the scale's saved programs pass through the PC's TFTP
// server: a scale is only ever given plain names inside the server's own
// folder, and the server serves and accepts files nowhere else.
#pragma once

#include <string>

namespace firmware {

enum StageResult : int {
  kStaged = 0,
  kNoServer = 1,  // no TFTP server runs
  kFileError = 2, // the image cannot be read, or the folder written
};

// Copies the image into the server's folder; name gets what the scale is told.
int StageImage(const std::string& imagePath, std::string& name);
// Makes room in the server's folder for a program the scale will put there,
// named after the backup file; name gets what the scale is told.
int PreparePut(const std::string& backupPath, std::string& name);
// Moves the program the scale put under name to the backup file.
bool TakePut(const std::string& name, const std::string& backupPath);

} // namespace firmware
