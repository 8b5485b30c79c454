#include "keyboard/filemanager/FileManagerRoute.h"

#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

namespace {

FileManagerRunner& Runner()
{
  static FileManagerRunner runner;
  return runner;
}

const void*& Owner()
{
  static const void* owner = nullptr;
  return owner;
}

} // namespace

void SetFileManagerRunner(FileManagerRunner runner, const void* owner)
{
  Runner() = std::move(runner);
  Owner() = Runner() ? owner : nullptr;
}

void ClearFileManagerRunner(const void* owner)
{
  if (owner && Owner() == owner)
    SetFileManagerRunner(nullptr);
}

bool HasFileManagerRunner() { return static_cast<bool>(Runner()); }

int OpenFileManager(bool send, int type, const std::string& fileName)
{
  if (!Runner()) {
    TzMessageBox(GetLangString(4, "notSupported", 6020), TZ_MB_OK | TZ_MB_ICONSTOP);
    return TZ_IDCANCEL;
  }
  // A copy: the dialog may register another runner while it runs.
  const FileManagerRunner runner = Runner();
  return runner(send, type, fileName);
}
