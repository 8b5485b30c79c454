// Registry keys on the settings store: a root and a key path name a QSettings
// store and a group in it.
//
//   root HKEY_CURRENT_USER   -> QSettings::UserScope
//   root HKEY_LOCAL_MACHINE  -> QSettings::SystemScope
//   "Software\Org\App\Sub\Keys" -> QSettings(scope, "Org", "App"), group "Sub/Keys"
//
// The first part must be "Software" (any letter case) and Org and App must be
// present; empty parts (doubled or trailing backslashes) are skipped. A key
// exists when its group holds a value or a subgroup: the store cannot keep an
// empty key.
#pragma once
#include "tz418L1_export.h"

#include <string>

enum HKEY { HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };

// The key can be opened for reading.
TZ418L1_EXPORT bool RegKeyExists(HKEY root, const char* path);
// Copies every value and subkey, at any depth, of the source key into the
// destination key, which is created when missing; values already there and
// not in the source stay. False when the source cannot be opened or the
// destination cannot be written.
TZ418L1_EXPORT bool CopyRegistryKey(HKEY sourceRoot, const std::string& sourcePath, HKEY destinationRoot,
                                    const std::string& destinationPath);
