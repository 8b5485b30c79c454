/*
 * Decides which password opens each of the two login levels, and reads and writes the settings
 * behind that decision. CheckPassword goes through its sources in a fixed order: the disabled
 * flag, the user's own record, then the default, which is itself the machine-wide record or the
 * shipped one. SetPassword keeps the user's entries in step with that order, while
 * SetDefaultPassword changes only the machine-wide layer. Nothing is cached in the class, so a
 * change counts from the next call.
 */
#include "core/login/PasswordStore.h"

#include "core/login/PasswordHash.h"
#include "platform/settings/Profile.h"

#include <QSettings>

namespace {

// The defaults shipped with the program ("manager418" and "service418", as the
// README tells), as hashes only; an administrator replaces them machine-wide
// with SetDefaultPassword.
constexpr const char* kShippedDefaults[CPasswordStore::kLevelCount] = {
  "pbkdf2-sha256$50000$0ZRgL8c185Fuseayhj+Kbw==$5sIMMavfp47Sq/dOZ4hMNAIl7wfiTIGyyPs2favE0bw=",
  "pbkdf2-sha256$50000$1eMq/UUCUfCSitF5JNpOdA==$2593OhpjADVYVLejsuZKAZRys3O9HZHvB+6gEYBbvz0=",
};

constexpr const char* kUserEntries[CPasswordStore::kLevelCount] = {"User1", "User2"};
constexpr const char* kPasswordEntries[CPasswordStore::kLevelCount] = {"Password1", "Password2"};
constexpr const char* kDisabledEntries[CPasswordStore::kLevelCount] = {"Password1 Disabled", "Password2 Disabled"};
constexpr const char* kDefaultEntries[CPasswordStore::kLevelCount] = {"Default Password1", "Default Password2"};

// Any value but kService gives 0, so the entry tables are never read out of range; callers that
// must refuse an unknown level test IsLevel first.
std::size_t Index(int level) { return static_cast<std::size_t>(level == CPasswordStore::kService); }

// The user's own record of the level; empty when none is stored or it is not
// one we can read.
std::string OwnRecord(int level)
{
  const std::string record = GetProfileString(CPasswordStore::kSection, kPasswordEntries[Index(level)]);
  return CPasswordHash::IsWellFormed(record) ? record : std::string();
}

std::unique_ptr<QSettings> SystemSettings()
{
  return tz::CProfile::Open(tz::kApplication, tz::kVersionKey, QSettings::SystemScope);
}

bool RemoveEntry(const char* entry)
{
  auto settings = tz::CProfile::Open();
  settings->remove(tz::CProfile::Key(CPasswordStore::kSection, entry));
  // remove changes the settings in memory; sync writes them out, so that status can tell whether
  // it worked. An entry that was not there also counts as removed.
  settings->sync();
  return settings->status() == QSettings::NoError;
}

} // namespace

const char* CPasswordStore::DefaultUserName(int level) { return level == kService ? "service" : "manager"; }

std::string CPasswordStore::GetUserName(int level)
{
  const char* fallback = DefaultUserName(level);
  const std::string name = GetProfileString(kSection, kUserEntries[Index(level)], fallback);
  // The trimmed length only detects a blank name; the name returned keeps its spaces. The limit
  // counts UTF-16 units, not UTF-8 bytes, so 32 letters such as "é" still fit, while 33 give the
  // fallback.
  const qsizetype length = QString::fromStdString(name).trimmed().size();
  return length == 0 || QString::fromStdString(name).size() > kMaxUserNameChars ? std::string(fallback) : name;
}

bool CPasswordStore::SetUserName(int level, const std::string& name)
{
  return IsLevel(level) && WriteProfileString(kSection, kUserEntries[Index(level)], name);
}

int CPasswordStore::GetLastUser()
{
  const int level = GetProfileInt(kSection, kLastUserEntry, kManager);
  return IsLevel(level) ? level : kManager;
}

bool CPasswordStore::SetLastUser(int level)
{
  return IsLevel(level) && WriteProfileInt(kSection, kLastUserEntry, level);
}

bool CPasswordStore::IsDisabled(int level)
{
  // Only the flag as we write it counts; anything else keeps the password asked.
  return GetProfileInt(kSection, kDisabledEntries[Index(level)], 0) == 1;
}

bool CPasswordStore::HasOwnPassword(int level) { return !IsDisabled(level) && !OwnRecord(level).empty(); }

bool CPasswordStore::CheckPassword(int level, const std::string& password)
{
  // Without this test Index would turn an unknown level such as 7 into the manager's.
  if (!IsLevel(level))
    return false;
  // The flag is tested ahead of the records, so a disabled level refuses even a password that
  // matches its default.
  if (IsDisabled(level))
    return password.empty();
  const std::string own = OwnRecord(level);
  return CPasswordHash::Verify(own.empty() ? GetDefaultRecord(level) : own, password);
}

bool CPasswordStore::IsDefaultPassword(int level, const std::string& password)
{
  return IsLevel(level) && CPasswordHash::Verify(GetDefaultRecord(level), password);
}

bool CPasswordStore::SetPassword(int level, const std::string& password)
{
  if (!IsLevel(level))
    return false;
  const std::size_t index = Index(level);
  // The flag is written only once the own record is gone, so a failed removal does not disable the
  // level.
  if (password.empty())
    return RemoveEntry(kPasswordEntries[index]) && WriteProfileInt(kSection, kDisabledEntries[index], 1);
  // Back on the default, the level follows it when an administrator changes it.
  const bool stored = IsDefaultPassword(level, password)
                        ? RemoveEntry(kPasswordEntries[index])
                        : WriteProfileString(kSection, kPasswordEntries[index], CPasswordHash::MakeRecord(password));
  // The flag goes last: if storing fails, a disabled level stays disabled and the caller gets
  // false.
  return stored && RemoveEntry(kDisabledEntries[index]);
}

std::string CPasswordStore::GetDefaultRecord(int level)
{
  const std::size_t index = Index(level);
  const QVariant value = SystemSettings()->value(tz::CProfile::Key(kSection, kDefaultEntries[index]));
  const std::string record = value.toString().toStdString();
  return CPasswordHash::IsWellFormed(record) ? record : std::string(kShippedDefaults[index]);
}

bool CPasswordStore::SetDefaultPassword(int level, const std::string& password)
{
  // An empty default is refused, since an empty password stands for a disabled level, which is set
  // per user.
  if (!IsLevel(level) || password.empty())
    return false;
  auto settings = SystemSettings();
  if (!settings->isWritable())
    return false;
  settings->setValue(tz::CProfile::Key(kSection, kDefaultEntries[Index(level)]),
                     QString::fromStdString(CPasswordHash::MakeRecord(password)));
  settings->sync();
  return settings->status() == QSettings::NoError;
}
