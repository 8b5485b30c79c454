#include "comms/workers/FirmwareStaging.h"

#include "platform/tftp/TftpServer.h"

#include <filesystem>

namespace firmware {

int StageImage(const std::string& imagePath, std::string& name)
{
  name.clear();
  CTftpServer* server = CTftpServer::Current();
  if (!server)
    return kNoServer;
  return server->Stage(imagePath, name) ? kStaged : kFileError;
}

int PreparePut(const std::string& backupPath, std::string& name)
{
  name.clear();
  CTftpServer* server = CTftpServer::Current();
  if (!server)
    return kNoServer;
  // The scale puts its program under the backup's own plain name; an older
  // one of that name must not pass for it.
  const std::string plain = std::filesystem::path(backupPath).filename().string();
  if (server->PathOf(plain).empty())
    return kFileError;
  server->Remove(plain);
  if (std::filesystem::exists(server->PathOf(plain)))
    return kFileError;
  name = plain;
  return kStaged;
}

bool TakePut(const std::string& name, const std::string& backupPath)
{
  CTftpServer* server = CTftpServer::Current();
  return server && !name.empty() && server->TakeFile(name, backupPath);
}

} // namespace firmware
