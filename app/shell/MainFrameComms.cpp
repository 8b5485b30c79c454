// The main frame's connection set-up: the Communications command, the
// prompt 2 s after start and the upgrade wizard.
#include "app/shell/MainFrame.h"

#include "app/network/CommsSetupPropSheet.h"
#include "app/shell/TZ418App.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

#include <QTimer>

namespace {
// There is no dial-up layer here, so no dial-up connection is ever active.
bool IsModemActive() { return false; }
} // namespace

void CMainFrame::BroadcastCommsChanged()
{
  if (CTZ418App* app = AfxGetTZ418App())
    app->SendMessageToAllViews(WM_COMMS_CHANGED, m_nMedia != kMediaNone ? 1 : 0, 0);
}

namespace {

QString CommsSheetCaption()
{
  return QString::fromStdString(GetLangString(4, "setupComms", 6045));
}

} // namespace

bool CMainFrame::RunCommsSheet(CCommsSetupPropSheet& sheet)
{
  sheet.AddPages();
  if (sheet.DoModal() != TZ_IDOK)
    return false;
  sheet.SaveSettings();
  ApplyCommsSettings(sheet.GetMedia(), sheet.GetScaleIP());
  return true;
}

void CMainFrame::OnCommunications()
{
  {
    CCommsSetupPropSheet sheet(CommsSheetCaption(), this);
    RunCommsSheet(sheet);
  }
  ShowConnectionStatus(m_nMedia);
  m_nLinkKind = m_nMedia;
  BroadcastCommsChanged();
}

void CMainFrame::OnStartupPrompt()
{
  if (m_reopening) {
    m_promptAfterReopen = true;
    return;
  }
  CCommsSetupPropSheet sheet(CommsSheetCaption(), this);
  if (!sheet.PromptAtStart())
    return;
  if (RunCommsSheet(sheet))
    ShowConnectionStatus(m_nMedia);
  m_nLinkKind = m_nMedia;
}

void CMainFrame::OnUpgradeWizard()
{
  if (IsModemActive()) {
    TzMessageBox(GetLangString(3, "modemNoWizard", 5568), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    return;
  }
  CUpdateWizSheet wizard(QString(), this, 0);
  wizard.DoModal();
}
