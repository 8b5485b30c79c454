/*
 * Finds the file a module was loaded from, through the loader for an address or /proc/self/exe for
 * the program, and returns its folder.
 */
#include "core/app/ModulePath.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

std::string ProgramFileName()
{
  char name[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", name, sizeof name);
  // readlink adds no terminator and cuts silently, so a result that fills the buffer counts as
  // failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof name)
    return std::string();
  return std::string(name, static_cast<size_t>(length));
}

std::string ModuleFileName(HINSTANCE module)
{
  if (!module)
    return ProgramFileName();
  Dl_info info{};
  if (!dladdr(module, &info) || !info.dli_fname)
    return std::string();
  // The loader may name the program itself as it was started (a relative name).
  if (info.dli_fname[0] != '/')
    return ProgramFileName();
  return info.dli_fname;
}

} // namespace

DWORD GetModulePath(HINSTANCE module, char* buffer, DWORD size)
{
  std::string folder = ModuleFileName(module);
  if (folder.empty())
    return 0;
  const std::string::size_type slash = folder.rfind('/');
  if (slash != std::string::npos)
    folder.resize(slash);
  // "/opt/app" has 8 characters and needs a size of 9. A file directly under "/" leaves an empty
  // folder and gives 0.
  if (folder.empty() || !buffer || folder.size() >= size)
    return 0;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}
