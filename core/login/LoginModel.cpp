/*
 * Turns list positions, typed names and passwords into decisions about the two levels and leaves
 * storage to CPasswordStore. The user names are read once at construction, and the current level
 * lives in m_nCurrentMode, which ServiceChanged, Login and SetCurrentMode write. In change mode
 * the current level has to be set before names are listed or a change is made, because both work
 * on it.
 */
#include "core/login/LoginModel.h"

#include "core/login/PasswordStore.h"

#include <QString>

CLoginModel::CLoginModel(int mode)
  : m_nMode(mode == kChangeMode ? kChangeMode : kLoginMode),
    m_userNames{CPasswordStore::GetUserName(CPasswordStore::kManager),
                CPasswordStore::GetUserName(CPasswordStore::kService)}
{
}

BOOL CLoginModel::ManagerDisabled() const { return CPasswordStore::IsDisabled(CPasswordStore::kManager); }

BOOL CLoginModel::ServiceDisabled() const { return CPasswordStore::IsDisabled(CPasswordStore::kService); }

// Renaming alone is not enough: a service level called "workshop" that is enabled and has no
// password of its own gives false, and the current mode stays as it was.
BOOL CLoginModel::ServiceChanged()
{
  constexpr int service = CPasswordStore::kService;
  const bool changed = m_userNames[service] != CPasswordStore::DefaultUserName(service) &&
                       (CPasswordStore::IsDisabled(service) || CPasswordStore::HasOwnPassword(service));
  if (changed)
    m_nCurrentMode = CPasswordStore::kService;
  return changed;
}

int CLoginModel::LevelWithoutLogin()
{
  // ServiceChanged has to run before the return line, since it may move m_nCurrentMode to the
  // service level reported there.
  const bool disabled = ServiceChanged() ? ServiceDisabled() : ManagerDisabled();
  return disabled ? m_nCurrentMode : -1;
}

std::vector<std::string> CLoginModel::GetListedNames() const
{
  if (m_nMode == kChangeMode)
    return {CPasswordStore::IsLevel(m_nCurrentMode) ? m_userNames[std::size_t(m_nCurrentMode)] : std::string()};
  return {m_userNames.begin(), m_userNames.end()};
}

int CLoginModel::GetInitialSelection()
{
  if (m_nMode == kChangeMode)
    return 0;
  return ServiceChanged() ? int(CPasswordStore::kService) : CPasswordStore::GetLastUser();
}

// In change mode the single entry stands for the current level: with the service level current,
// index 0 gives 1.
int CLoginModel::LevelOfEntry(int index) const
{
  if (m_nMode == kChangeMode)
    return index == 0 && CPasswordStore::IsLevel(m_nCurrentMode) ? m_nCurrentMode : -1;
  return CPasswordStore::IsLevel(index) ? index : -1;
}

CLoginModel::Outcome CLoginModel::Login(int index, const std::string& password)
{
  const int level = LevelOfEntry(index);
  if (level < 0)
    return Outcome::kWrongPassword;
  // Stored before the password is checked, so the choice is remembered even after a wrong
  // password.
  CPasswordStore::SetLastUser(level);
  if (!CPasswordStore::CheckPassword(level, password))
    return Outcome::kWrongPassword;
  m_nCurrentMode = level;
  return Outcome::kAccepted;
}

CLoginModel::Outcome CLoginModel::Change(const std::string& name, const std::string& password,
                                         const std::string& confirm)
{
  const int level = m_nCurrentMode;
  if (!CPasswordStore::IsLevel(level))
    return Outcome::kNotSaved;
  CPasswordStore::SetLastUser(level);
  const QString typed = QString::fromStdString(name);
  if (IsReservedName(name))
    return Outcome::kNameReserved;
  if (typed.trimmed().isEmpty())
    return Outcome::kNameEmpty;
  if (typed.size() > CPasswordStore::kMaxUserNameChars)
    return Outcome::kNameTooLong;
  if (password != confirm)
    return Outcome::kMismatch;
  // The name is written first; if that fails, the password is not touched. The cached name follows
  // only when both writes worked.
  if (!CPasswordStore::SetUserName(level, name) || !CPasswordStore::SetPassword(level, password))
    return Outcome::kNotSaved;
  m_userNames[std::size_t(level)] = name;
  return Outcome::kAccepted;
}

bool CLoginModel::IsReservedName(const std::string& name)
{
  const QString typed = QString::fromStdString(name);
  return typed.compare(QLatin1String("manager"), Qt::CaseInsensitive) == 0 ||
         typed.compare(QLatin1String("service"), Qt::CaseInsensitive) == 0;
}
