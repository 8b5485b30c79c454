#include "app/upgrade/Upgrade1.h"

#include "app/gui/AppSwitches.h"
#include "app/network/NetTreeCtrl.h"
#include "app/network/NetworkLookups.h"
#include "platform/messages/AppMessages.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

namespace {

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

void Tell(const char* key, UINT id)
{
  TzMessageBox(GetLangString(3, key, id), TZ_MB_OK);
}

template <typename W> W* Named(W* widget, int id)
{
  widget->setObjectName(DialogControlName(id));
  return widget;
}

std::function<void(CUDPServiceSocket&)>& DiscoveryPreparer()
{
  static std::function<void(CUDPServiceSocket&)> preparer;
  return preparer;
}

} // namespace

void CUpgrade1::SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer)
{
  DiscoveryPreparer() = std::move(preparer);
}

CUpgrade1::CUpgrade1(CUpdateWizSheet* sheet)
  : CUpgradePage(1006, sheet), m_bDeveloperFlag1(tzapp::CAppSwitches::GetDeveloperFlag1()), m_bGang(sheet ? sheet->m_bGang : 0)
{
  SetCaption(Lang(19, "selectScales", 7800));
  m_pUdp = new CUDPServiceSocket(this);
  if (DiscoveryPreparer())
    DiscoveryPreparer()(*m_pUdp);
  m_ipCtrl = Named(new CIPAddrCtl(this), 1320);
  m_detected = Named(new CNetTreeCtrl(this), 1477);
  m_toUpgrade = Named(new CNetTreeCtrl(this), 1478);
  m_gangBox = Named(new QCheckBox(this), 1301);
  m_unicastBox = Named(new QCheckBox(this), 1317);
  m_scanLabel = Named(new QLabel(this), 1553);
  m_detectedLabel = Named(new QLabel(this), 1444);
  m_upgradeLabel = Named(new QLabel(this), 1445);
  m_ipLabel = Named(new QLabel(this), 1446);
  m_scanButton = Named(new QPushButton(this), 1298);
  m_removeButton = Named(new QPushButton(this), 1208);
  m_addButton = Named(new QPushButton(this), 1211);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_detectedLabel, 0, 0);
  layout->addWidget(m_upgradeLabel, 0, 1);
  layout->addWidget(m_detected, 1, 0);
  layout->addWidget(m_toUpgrade, 1, 1);
  layout->addWidget(m_scanButton, 2, 0);
  layout->addWidget(m_removeButton, 2, 1);
  layout->addWidget(m_ipLabel, 3, 0);
  layout->addWidget(m_ipCtrl, 3, 1);
  layout->addWidget(m_unicastBox, 4, 0);
  layout->addWidget(m_addButton, 4, 1);
  layout->addWidget(m_gangBox, 5, 0);
  layout->addWidget(m_scanLabel, 5, 1);

  connect(m_scanButton, &QPushButton::clicked, this, [this] { OnScanNetwork(); });
  connect(m_addButton, &QPushButton::clicked, this, [this] { OnAddScale(); });
  connect(m_removeButton, &QPushButton::clicked, this, [this] { OnRemoveScale(); });
}

CUpgrade1::~CUpgrade1()
{
  KillScanTimer();
}

BOOL CUpgrade1::OnInitDialog()
{
  m_detectedLabel->setText(Lang(19, "detectedScales", 7801));
  m_upgradeLabel->setText(Lang(19, "scalesToUpgrade", 7802));
  m_scanButton->setText(Lang(19, "scanNetwork", 7803));
  m_removeButton->setText(Lang(19, "removeScale", 7804));
  m_ipLabel->setText(Lang(19, "ipAddressToAdd", 7805));
  m_addButton->setText(Lang(19, "add", 7806));
  m_gangBox->setText(Lang(19, "gangProgram", 7807));
  m_unicastBox->setText(Lang(19, "unicastScan", 7808));
  m_ipCtrl->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str(), GetLangString(3, "ipNotValid", 5535).c_str());
  m_detected->m_nBehaviour = TREE_DRAG_FROM;
  m_toUpgrade->m_nBehaviour = TREE_DROP_TO | TREE_ALLOW_DELETE;
  m_detected->SetImages();
  m_toUpgrade->SetImages();
  m_toUpgrade->AddUpgradeRoot();
  if (!m_bDeveloperFlag1) {
    m_gangBox->hide();
    m_gangBox->setEnabled(false);
    m_bGang = 0;
  }
  CPropertyPage::OnInitDialog();
  OnScanNetwork();
  return TRUE;
}

void CUpgrade1::DoDataExchange(CDataExchange* pDX)
{
  DDX_IPAddr(pDX, 1320, m_strIP);
  if (pDX->m_bSaveAndValidate) {
    m_bGang = m_gangBox->isChecked() ? 1 : 0;
    m_bUnicast = m_unicastBox->isChecked() ? 1 : 0;
  } else {
    m_gangBox->setChecked(m_bGang != 0);
    m_unicastBox->setChecked(m_bUnicast != 0);
  }
}

BOOL CUpgrade1::OnSetActive()
{
  m_ipCtrl->EnableValidate(FALSE);
  if (m_wizSheet)
    m_wizSheet->SetWizardButtons(PSWIZB_NEXT);
  if (m_wizSheet && m_wizSheet->m_nRescan) {
    m_wizSheet->m_nRescan = 0;
    OnScanNetwork();
  }
  return CPropertyPage::OnSetActive();
}

void CUpgrade1::OnScanNetwork()
{
  UpdateData(TRUE);
  m_nFoundBefore = 0;
  if (!m_pUdp->IsOpen()) {
    // A scan that could not be sent (the socket said why) leaves the socket
    // closed, so the next Scan or Add starts afresh.
    if (m_bUnicast) {
      if (!m_pUdp->CreateUDPService(UDPSCAN_UNICAST, m_strIP.c_str())) {
        m_pUdp->Close();
        return;
      }
      m_scanLabel->setText(QString::fromStdString(GetScanningText(m_strIP)));
      m_pUdp->SendPeltoUnicastEnquiry();
    } else if (!m_pUdp->CreateUDPService(UDPSCAN_SUBNETS)) {
      m_pUdp->Close();
      return;
    }
  }
  m_detected->clear();
  m_toUpgrade->clear();
  ShowUpgradeCount();
  m_toUpgrade->AddUpgradeRoot();
  SetScanTimer(kScanTimerMs);
}

void CUpgrade1::SetScanTimer(int ms)
{
  KillScanTimer();
  m_timerId = startTimer(ms);
}

void CUpgrade1::KillScanTimer()
{
  if (m_timerId != 0)
    killTimer(m_timerId);
  m_timerId = 0;
}

void CUpgrade1::timerEvent(QTimerEvent* event)
{
  if (event->timerId() == m_timerId)
    OnTimer(1);
  else
    CUpgradePage::timerEvent(event);
}

void CUpgrade1::OnTimer(UINT id)
{
  if (id != 1)
    return;
  if (const DWORD left = m_pUdp->UniscanTimeLeft(); left != 0) {
    SetScanTimer(static_cast<int>(left));
    return;
  }
  KillScanTimer();
  ShowDetectedScales();
  if (m_pUdp->GetScaleIPCount() == m_nFoundBefore)
    Tell("scaleNotFound", 5564);
  m_pUdp->Close();
  m_scanLabel->clear();
}

void CUpgrade1::ShowDetectedScales()
{
  if (m_pUdp->MarkDuplicateIPsAndIF(TRUE) == 1)
    Tell("dupIpsDetected", 5536);
  m_detected->ShowScales(m_pUdp->UpdatePortList(nullptr));
  m_detectedLabel->setText(QString::asprintf("%s = %d", GetLangString(19, "detectedScales", 7801).c_str(),
                                             m_detected->CountScales()));
}

void CUpgrade1::OnAddScale()
{
  m_ipCtrl->EnableValidate(TRUE);
  // The address is checked only while Add is handled.
  struct ValidationOff {
    CIPAddrCtl* control;
    ~ValidationOff() { control->EnableValidate(FALSE); }
  } off{m_ipCtrl};
  if (!UpdateData(TRUE))
    return;
  m_nFoundBefore = m_pUdp->GetScaleIPCount();
  if (m_pUdp->IsOpen() && IsScanTimerRunning()) {
    // A scan is running: the address is asked on its socket, and the scan's
    // end shows what answered.
    m_pUdp->SendPeltoStdEnquiry(m_strIP.c_str());
    return;
  }
  if (m_pUdp->IPAlreadyInList(m_strIP)) {
    Tell("dupIpsDetected", 5536);
    return;
  }
  // A socket left from a scan that failed is replaced; one that cannot send
  // (it said why) is closed again.
  if (!m_pUdp->AddToExisting(m_strIP.c_str())) {
    m_pUdp->Close();
    return;
  }
  SetScanTimer(kScanTimerMs);
}

void CUpgrade1::OnRemoveScale()
{
  m_toUpgrade->DeleteSelectedScale();
}

void CUpgrade1::ShowUpgradeCount()
{
  m_upgradeLabel->setText(QString::asprintf("%s = %d", GetLangString(19, "scalesToUpgrade", 7802).c_str(),
                                            m_toUpgrade->CountScales()));
}

LRESULT CUpgrade1::OnScaleTreeChanged(WPARAM wParam, LPARAM /*lParam*/)
{
  if (wParam == 1478)
    ShowUpgradeCount();
  return 0;
}

bool CUpgrade1::event(QEvent* event)
{
  if (auto* message = AsAppMessage(event); message && message->Message() == WM_SCALE_TREE_CHANGED) {
    message->SetResult(OnScaleTreeChanged(message->WParam(), message->LParam()));
    return true;
  }
  return CUpgradePage::event(event);
}

LRESULT CUpgrade1::OnWizardNext()
{
  if (!UpdateData(TRUE))
    return -1;
  const int count = m_toUpgrade->CountScales();
  if (count == 0) {
    Tell("pleaseSelectScale", 5550);
    return -1;
  }
  if (count > kMaxScales) {
    Tell("maxScalesReached", 5557);
    return -1;
  }
  if (m_wizSheet) {
    m_wizSheet->m_pScaleTree = m_toUpgrade;
    m_wizSheet->m_bGang = m_bDeveloperFlag1 ? m_bGang : 0;
  }
  return 0;
}
