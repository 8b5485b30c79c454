#include "app/network/CommsSetupPropSheet.h"

#include "app/network/CommsPlatform.h"
#include "app/network/DCUSet.h"
#include "app/network/NetUtlDlg.h"
#include "app/network/NetworkLookups.h"
#include "app/network/ScaleNetwork.h"
#include "app/network/SelectMedia.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kSection = "Communications";
constexpr int kTextCategory = 6;

} // namespace

CCommsSetupPropSheet::CCommsSetupPropSheet(const QString& caption, QWidget* parent) : CModalPropertySheet(parent)
{
  setWindowTitle(caption);
  setObjectName(QStringLiteral("commsSetupSheet"));

  m_dontDisplay = GetProfileInt(kSection, "Prompt At Start", 0) != 0;
  m_media = GetProfileInt(kSection, "Media", kMediaEthernet);
  // A stored medium the sheet does not know counts as the default one.
  if (m_media < kMediaSerial || m_media > kMediaModem)
    m_media = kMediaEthernet;
  m_scaleIP = GetProfileString(kSection, "Scale Connection IP", GetDefaultScaleIP());
  m_winsock2 = IsWinsock2Present();
  m_scaleType = RegGetScaleType();
  // The LK series has neither a serial link nor a modem route.
  if (m_scaleType == 2 && (m_media == kMediaSerial || m_media == kMediaModem))
    m_media = kMediaNothing;

  auto* row = new QHBoxLayout;
  m_dontDisplayBox = new QCheckBox(this);
  m_dontDisplayBox->setObjectName(DialogControlName(kDontDisplayId));
  connect(m_dontDisplayBox, &QCheckBox::clicked, this, &CCommsSetupPropSheet::OnDontDisplay);
  row->addWidget(m_dontDisplayBox);
  row->addStretch();
  AddButtonRow(row, QString(), QString());
}

CCommsSetupPropSheet::~CCommsSetupPropSheet()
{
  DetachAllPages();
  // The pages go with their members; the serial page stores "DCU Settings",
  // the utilities page ends its worker.
}


bool CCommsSetupPropSheet::QueryModemInstalled() const
{
  return IsModemActive() != 0;
}

void CCommsSetupPropSheet::AddPages()
{
  if (m_mediaPage)
    return;
  m_modemInstalled = QueryModemInstalled();
  if (m_media == kMediaModem && !m_modemInstalled)
    m_media = kMediaEthernet;

  m_mediaPage = std::make_unique<CSelectMedia>();
  m_netUtlPage = std::make_unique<CNetUtlDlg>();
  if (m_media == kMediaEthernet)
    m_networkPage = MakeNetworkPage(m_media);
  m_serialPage = std::make_unique<CDCUSet>();

  AddPage(m_mediaPage.get());
  AddPage(m_networkPage.get());
  AddPage(m_netUtlPage.get());
  AddPage(m_serialPage.get());
}

std::unique_ptr<CPropertyPage> CCommsSetupPropSheet::MakeNetworkPage(int medium)
{
  return std::make_unique<CScaleNetwork>(medium);
}

void CCommsSetupPropSheet::OnInitDialog()
{
  m_initialised = true;
  m_okButton->setText(QString::fromStdString(GetLangString(kTextCategory, "ok", 6556)));
  m_cancelButton->setText(QString::fromStdString(GetLangString(kTextCategory, "cancel", 6557)));
  m_dontDisplayBox->setText(QString::fromStdString(GetLangString(kTextCategory, "dontDisplay", 6555)));
  m_dontDisplayBox->setChecked(m_dontDisplay);
  ArrangePages(m_media);
}

void CCommsSetupPropSheet::SetMedia(int medium)
{
  m_media = medium;
  ArrangePages(medium);
}

void CCommsSetupPropSheet::ArrangePages(int medium)
{
  // Every page but the medium page goes; the pages of the medium follow it.
  for (int i = GetPageCount() - 1; i >= 1; --i)
    RemovePage(i);
  // A network page taken off is done with: a scan it left running ends with it.
  m_networkPage.reset();
  switch (medium) {
  case kMediaSerial:
    AddPage(m_serialPage.get());
    break;
  case kMediaEthernet:
  case kMediaModem:
    // A fresh network page, so its scan starts anew for this medium.
    m_networkPage = MakeNetworkPage(medium);
    AddPage(m_networkPage.get());
    if (m_winsock2)
      AddPage(m_netUtlPage.get());
    break;
  default:
    break;
  }
  if (GetPageCount() >= 2)
    SetActivePage(1);
}

void CCommsSetupPropSheet::OnDontDisplay(bool checked)
{
  m_dontDisplay = checked;
}

void CCommsSetupPropSheet::SaveSettings() const
{
  WriteProfileInt(kSection, "Prompt At Start", m_dontDisplay ? 1 : 0);
  WriteProfileInt(kSection, "Media", m_media);
  WriteProfileString(kSection, "Scale Connection IP", m_scaleIP);
}

void CCommsSetupPropSheet::showEvent(QShowEvent* event)
{
  if (!m_initialised)
    OnInitDialog();
  CModalPropertySheet::showEvent(event);
}

