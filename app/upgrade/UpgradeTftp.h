// The PC's TFTP server for the upgrade: the scales fetch their images from it
// and store their programs in it. It serves a folder of its own (under the
// user's data folder) that holds only staged images and the programs on their
// way to the backup folder; a server already running (started by the program
// or a test) is used as it is.
#pragma once

#include <string>

namespace upgrade {

// Whether a server runs now.
bool IsTftpServerRunning();
// Whether the server program is installed.
bool IsTftpProgramPresent();
// Makes sure a server runs: true when one ran or was started; else false
// with the reason.
bool StartTftpServer(std::string& error);
// The folder a server started here serves.
std::string TftpFolder();

} // namespace upgrade
