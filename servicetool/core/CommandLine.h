// Command-line switches of the service tool. A switch counts only as a whole
// argument of its own, letter case included: "-x" is present when one
// argument is exactly "-x"; "-xyz", "--x" or "-X" do not count. This keeps a
// file name or another program's option that merely contains "-x" from
// skipping the start-up password.
//
// Switches:
//   "-x"          no start-up password dialog
//   "-zwdrtttau"  production mode
//   "-kkeycode"   the remote tab's keyboard box shows "Key = " and the PC key
//                 code of each key typed; a flag, the whole word is the switch
//                 and it carries no value ("-k" with anything else is ignored)
//   "-modembut"   software management stays usable in modem mode
//   "--exit-after-start"  smoke runs: start, then leave at once; implies "-x"
//                 and answers every message without a window
#pragma once

#include <QStringList>

class CommandLine
{
public:
  static inline const QString skipPassword = QStringLiteral("-x");
  static inline const QString productionMode = QStringLiteral("-zwdrtttau");
  static inline const QString showKeyCodes = QStringLiteral("-kkeycode");
  static inline const QString modemSoftwareButton = QStringLiteral("-modembut");
  static inline const QString exitAfterStart = QStringLiteral("--exit-after-start");

  CommandLine() = default;
  // The arguments after the program's name.
  explicit CommandLine(QStringList arguments);
  // From QCoreApplication::arguments(), dropping the program's name.
  static CommandLine fromApplication();

  bool has(const QString& switchText) const;
  // "-x" given, or a smoke run that must not wait for anyone.
  bool passwordSkipped() const { return has(skipPassword) || has(exitAfterStart); }
  const QStringList& arguments() const { return m_arguments; }

private:
  QStringList m_arguments;
};
