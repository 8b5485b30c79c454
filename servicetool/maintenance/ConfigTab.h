// The configuration tab and the main tab change, installed into the main
// window: the template with its view, the configuration transfer and the
// tab-change actions. The start-up loads the template through the window's
// loadConfigTemplate hook, so install before Form_Load.
#pragma once

#include "servicetool/maintenance/ConfigTemplate.h"

#include <QObject>

class ConfigTransfer;
class MainTabChange;
class OptionBanksView;
class frmMain;

class ConfigTab : public QObject
{
  Q_OBJECT

public:
  // Made by install(); the window owns it.
  explicit ConfigTab(frmMain& window);
  ~ConfigTab() override;

  static ConfigTab* install(frmMain& window);
  // The one installed in the window, or nullptr.
  static ConfigTab* of(frmMain& window);

  configtemplate::ConfigTemplate& configTemplate() { return m_template; }
  OptionBanksView& view() { return *m_view; }
  ConfigTransfer& transfer() { return *m_transfer; }
  MainTabChange& tabChange() { return *m_tabChange; }

private:
  configtemplate::ConfigTemplate m_template;
  OptionBanksView* m_view;
  ConfigTransfer* m_transfer;
  MainTabChange* m_tabChange;
};
