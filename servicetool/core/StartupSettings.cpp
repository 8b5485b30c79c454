#include "servicetool/core/StartupSettings.h"

#include "servicetool/core/ProgramFolder.h"
#include "servicetool/core/ServiceSettings.h"

#include <QDir>

StartupError::StartupError(int number, const QString& description, const QString& source)
  : std::runtime_error(description.toStdString())
  , m_number(number)
  , m_description(description)
  , m_source(source)
{
}

QString StartupError::message() const
{
  return QStringLiteral("Error: ") + QString::number(m_number) + QStringLiteral(": ") +
         m_description + QStringLiteral(" load ") + m_source;
}

QString defaultTemplatePath()
{
  return QDir(programFolder()).filePath(QStringLiteral("Documents/config3.cfg"));
}

namespace {

bool readBoolean(const QString& key)
{
  const auto value = ServiceSettings::toBoolean(
      ServiceSettings::getSetting(ServiceSettings::optionSetting, key));
  if (!value)
    throw StartupError(13, QStringLiteral("Type mismatch"), QStringLiteral("frmMain"));
  return *value;
}

} // namespace

StartupSettings readStartupSettings()
{
  using namespace ServiceSettings;
  StartupSettings s;
  s.currentScaleAddress = getSetting(IpStores, currIpString);
  s.newScaleAddress = getSetting(IpStores, newIpString);
  s.newMacText = getSetting(IpStores, newMakString);
  s.templatePath = getSetting(fileSetting, configString);
  if (s.templatePath.isEmpty())
    s.templatePath = defaultTemplatePath();
  s.viewPref = readBoolean(viewPref);
  s.modemEnabled = readBoolean(modemEnabled);
  s.labelsEnabled = readBoolean(labelsEnabled);
  s.receiptsEnabled = readBoolean(receiptsEnabled);
  s.displayBmpsEnabled = readBoolean(displayBmpsEnabled);
  s.temperatureUnitsC = readBoolean(temperatureUnitsC);
  return s;
}
