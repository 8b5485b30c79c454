/*
 * Loads a library just long enough to ask its version export and packs the answer into one number.
 */
#include "core/app/DllVersion.h"

#include <QLibrary>

DWORD GetDllVersion(const char* library)
{
  if (!library || !*library)
    return 0;
  QLibrary module(QString::fromLocal8Bit(library));
  if (!module.load())
    return 0;

  DWORD version = 0;
  if (auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(module.resolve("DllGetVersion"))) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    // Version 5.82 gives 0x00050052; the masks keep each part within its 16 bits.
    if (getVersion(&info) >= 0)
      version = ((info.dwMajorVersion & 0xFFFFu) << 16) | (info.dwMinorVersion & 0xFFFFu);
  }
  module.unload();
  return version;
}
