// The settings root of this version, carried over once from the settings of
// the version before.
#include "app/shell/TZ418App.h"

#include "core/app/RegistryCopy.h"
#include "platform/settings/Profile.h"

#include <QSettings>

namespace {
// The settings version before this one; "0.0" means the application key itself.
constexpr char kPreviousVersion[] = "0.0";
} // namespace

void CTZ418App::SetupRegistryRoot(const char* registryKey)
{
  const std::string applicationKey = std::string("software\\") + registryKey + "\\" + tz::kApplication;
  const std::string versionKey = applicationKey + "\\" + tz::kVersionKey;
  if (RegKeyExists(HKEY_CURRENT_USER, versionKey.c_str()))
    return;
  const std::string source =
    std::string(kPreviousVersion) == "0.0" ? applicationKey : applicationKey + "\\" + kPreviousVersion;
  // The copy reads the whole source before it writes, so the old values are
  // copied straight into the new version's key beside them: nothing is ever
  // deleted, and a failed copy leaves the old settings as they were. A first
  // run has nothing to copy.
  CopyRegistryKey(HKEY_CURRENT_USER, source, HKEY_CURRENT_USER, versionKey);
}
