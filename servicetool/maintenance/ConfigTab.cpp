/*
 * Holds the one configuration template and builds the view, transfer and tab-change objects that
 * work on it. The view comes first because the transfer needs it, and the tab change needs the
 * transfer.
 */
#include "servicetool/maintenance/ConfigTab.h"

#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/ConfigTransfer.h"
#include "servicetool/maintenance/MainTabChange.h"
#include "servicetool/maintenance/OptionBanksView.h"

ConfigTab::ConfigTab(frmMain& window)
  : QObject(&window)
  , m_view(new OptionBanksView(window, m_template, this))
  , m_transfer(new ConfigTransfer(window, m_template, *m_view, this))
  , m_tabChange(new MainTabChange(window, *m_transfer, this))
{
  setObjectName(QStringLiteral("ConfigTab"));
}

// QObject would delete these children after m_template is already gone, so they are deleted here,
// users before what they use.
ConfigTab::~ConfigTab()
{
  // Before the template they refer to.
  delete m_tabChange;
  delete m_transfer;
  delete m_view;
}

ConfigTab* ConfigTab::install(frmMain& window)
{
  auto* tab = new ConfigTab(window);
  window.hooks().loadConfigTemplate = [view = tab->m_view](const QString& path) { view->loadConfigTemplate(path); };
  return tab;
}

ConfigTab* ConfigTab::of(frmMain& window)
{
  return window.findChild<ConfigTab*>(QStringLiteral("ConfigTab"), Qt::FindDirectChildrenOnly);
}
