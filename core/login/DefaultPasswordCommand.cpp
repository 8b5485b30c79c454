/*
 * Sets a level's default password from a text stream instead of a window. The level name is
 * resolved first, then two lines are read while a scope object keeps the terminal's echo off, and
 * only a pair that passes the checks reaches CPasswordStore. Results 1 and 2 tell a password that
 * was not stored from an unknown level.
 */
#include "core/login/DefaultPasswordCommand.h"

#include "core/login/PasswordStore.h"

#include <QString>

#include <algorithm>
#include <istream>
#include <ostream>

#if defined(__unix__)
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Keeps the typed password off the screen for its lifetime.
class HiddenTyping {
public:
  explicit HiddenTyping(bool hide)
  {
#if defined(__unix__)
    // Acts on the process's standard input, whichever stream is read. Piped input is no terminal
    // and is left alone. m_active turns true only after m_saved was filled, so the destructor has
    // real settings to restore.
    if (hide && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0) {
      termios quiet = m_saved;
      quiet.c_lflag &= ~tcflag_t(ECHO);
      m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
#else
    (void)hide;
#endif
  }
  ~HiddenTyping()
  {
#if defined(__unix__)
    if (m_active)
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
  }
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

private:
#if defined(__unix__)
  termios m_saved{};
  bool m_active = false;
#endif
};

void Forget(std::string& secret)
{
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

bool ReadSecret(std::istream& in, std::string& secret)
{
  if (!std::getline(in, secret))
    return false;
  // Input with CR LF line ends would otherwise leave the CR in the password: "abc\r" becomes
  // "abc".
  if (!secret.empty() && secret.back() == '\r')
    secret.pop_back();
  return true;
}

} // namespace

int SetDefaultPasswordCommand(const std::string& levelName, std::istream& in, std::ostream& out, bool hideTyping)
{
  const QString name = QString::fromStdString(levelName);
  int level = -1;
  for (int candidate : {CPasswordStore::kManager, CPasswordStore::kService})
    if (name.compare(QLatin1String(CPasswordStore::DefaultUserName(candidate)), Qt::CaseInsensitive) == 0)
      level = candidate;
  if (level < 0) {
    out << "Name the level: " << kSetDefaultPasswordSwitch << " manager|service\n";
    return 2;
  }

  std::string password;
  std::string confirm;
  bool read = false;
  {
    HiddenTyping hidden(hideTyping);
    out << "New default password of the " << CPasswordStore::DefaultUserName(level) << " level: " << std::flush;
    read = ReadSecret(in, password);
    out << "\nType it again: " << std::flush;
    read = read && ReadSecret(in, confirm);
    // With the echo off, the user's Enter shows no line break, so one is written here.
    out << '\n';
  }
  // The length is counted in QString's UTF-16 units, not bytes: a letter of two UTF-8 bytes counts
  // once.
  int result = 0;
  if (!read) {
    out << "No password was given.\n";
    result = 1;
  } else if (password.empty() || QString::fromStdString(password).size() > CPasswordStore::kMaxPasswordChars) {
    out << "The password must have 1 to " << CPasswordStore::kMaxPasswordChars << " characters.\n";
    result = 1;
  } else if (password != confirm) {
    out << "The two passwords differ.\n";
    result = 1;
  } else if (!CPasswordStore::SetDefaultPassword(level, password)) {
    out << "The system settings could not be written; this needs administrator rights.\n";
    result = 1;
  } else {
    out << "The default password is stored.\n";
  }
  // The branches above set result instead of returning, so both strings are wiped whatever the
  // outcome.
  Forget(password);
  Forget(confirm);
  return result;
}
