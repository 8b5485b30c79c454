// The support tool's settings store. On Windows QSettings keeps them in the
// registry under PeltoRundax\TZ418\7.0; on Linux in an INI file. Sections and
// keys are named exactly as the system names them ("Settings", "Scale Type").
#pragma once
#include "tz418L1_export.h"

#include <QSettings>
#include <memory>
#include <string>
#include <vector>

namespace tz {

inline constexpr const char* kOrganisation = "PeltoRundax";
inline constexpr const char* kApplication = "TZ418";
inline constexpr const char* kVersionKey = "7.0";

class TZ418L1_EXPORT CProfile {
public:
  // The store of one program (application name) and version subkey, positioned
  // at the version group; callers add "Section/Key".
  static std::unique_ptr<QSettings> Open(const char* application = kApplication,
                                         const char* versionKey = kVersionKey,
                                         QSettings::Scope scope = QSettings::UserScope);
  // "Section/Key" as a QSettings key.
  static QString Key(const char* section, const char* entry);
};

// Keeps the store open for the calling thread while it lives, from the
// first profile read or write below on: the thread's calls use it instead of
// opening the store for each call, which costs more than the call (a
// conversion notes settings at every pass). Writes still reach the file at
// once, and the process's other stores see them. Holds nest; each ends on
// the thread that made it.
class TZ418L1_EXPORT CProfileHold {
public:
  CProfileHold();
  // Holds a store the caller keeps open beyond the hold, so that a series of
  // holds opens it once.
  explicit CProfileHold(QSettings& store);
  ~CProfileHold();
  CProfileHold(const CProfileHold&) = delete;
  CProfileHold& operator=(const CProfileHold&) = delete;

  // The store of the thread's innermost hold; null without a hold.
  static QSettings* Held();

private:
  std::unique_ptr<QSettings> m_own;
  QSettings* m_store = nullptr;
  CProfileHold* m_outer;
};

} // namespace tz

// Reads and writes of the current program's settings, in the manner of the
// framework's profile calls. A missing or unreadable value gives the default.
// Strings are stored as text when they are UTF-8, else as their bytes, so 8-bit
// scale text reads back unchanged.
TZ418L1_EXPORT int GetProfileInt(const char* section, const char* entry, int defaultValue);
TZ418L1_EXPORT std::string GetProfileString(const char* section, const char* entry,
                                            const std::string& defaultValue = std::string());
TZ418L1_EXPORT std::vector<unsigned char> GetProfileBinary(const char* section, const char* entry);
TZ418L1_EXPORT bool WriteProfileInt(const char* section, const char* entry, int value);
TZ418L1_EXPORT bool WriteProfileString(const char* section, const char* entry, const std::string& value);
TZ418L1_EXPORT bool WriteProfileBinary(const char* section, const char* entry,
                                       const std::vector<unsigned char>& value);
