#include "servicetool/core/SetPasswordCommand.h"

#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/ServiceSettings.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

#if defined(__unix__)
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Keeps the typed password off the screen for its lifetime.
class HiddenTyping
{
public:
  explicit HiddenTyping(bool hide)
  {
#if defined(__unix__)
    if (hide && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= ~tcflag_t(ECHO);
      active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
#else
    (void)hide;
#endif
  }
  ~HiddenTyping()
  {
#if defined(__unix__)
    if (active)
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
  }
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

private:
#if defined(__unix__)
  termios saved{};
  bool active = false;
#endif
};

bool readLine(std::istream& in, std::string& line)
{
  if (!std::getline(in, line))
    return false;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

void forget(std::string& secret)
{
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

} // namespace

int setPasswordCommand(const QString& which, std::istream& in, std::ostream& out, bool hideTyping)
{
  QString name;
  if (which == QLatin1String("startup"))
    name = PasswordStore::startupPassword;
  else if (which == QLatin1String("mac"))
    name = PasswordStore::macPassword;
  else {
    out << "Name the password: " << setPasswordSwitch.toStdString() << " startup|mac\n";
    return 2;
  }

  std::string password;
  std::string confirm;
  bool read = false;
  {
    HiddenTyping hidden(hideTyping);
    out << "New " << which.toStdString() << " password: " << std::flush;
    read = readLine(in, password);
    out << "\nType it again: " << std::flush;
    read = read && readLine(in, confirm);
    out << '\n';
  }
  int result = 1;
  if (!read)
    out << "No password was given.\n";
  else if (password.empty())
    out << "The password must not be empty.\n";
  else if (password != confirm)
    out << "The two passwords differ.\n";
  else {
    PasswordStore::setPassword(name, QString::fromStdString(password));
    if (PasswordStore::verify(name, QString::fromStdString(password))) {
      out << "The password is stored.\n";
      result = 0;
    } else {
      out << "The settings could not be written.\n";
    }
  }
  forget(password);
  forget(confirm);
  return result;
}
