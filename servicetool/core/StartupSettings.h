// The settings the start-up reads, in the order it reads them, with the
// defaults of an empty store applied.
#pragma once

#include <QString>
#include <stdexcept>

// A start-up step failed in a way the step does not handle itself; the
// start-up shows "Error: <number>: <description> load <source>" and closes.
class StartupError : public std::runtime_error
{
public:
  StartupError(int number, const QString& description, const QString& source);
  int number() const { return m_number; }
  const QString& description() const { return m_description; }
  const QString& source() const { return m_source; }
  QString message() const;

private:
  int m_number;
  QString m_description;
  QString m_source;
};

struct StartupSettings
{
  QString currentScaleAddress;
  QString newScaleAddress;
  QString newMacText;
  QString templatePath;
  bool viewPref = true;
  bool modemEnabled = false;
  bool labelsEnabled = false;
  bool receiptsEnabled = false;
  bool displayBmpsEnabled = true;
  bool temperatureUnitsC = true;
};

// The program folder followed by "Documents/config3.cfg".
QString defaultTemplatePath();

// Reads every start-up setting; an "optionSetting" text that is not a Boolean
// throws StartupError 13 ("Type mismatch").
StartupSettings readStartupSettings();
