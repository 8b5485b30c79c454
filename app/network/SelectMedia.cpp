#include "app/network/SelectMedia.h"

#include "app/network/CommsSetupPropSheet.h"
#include "app/network/DlgControls.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TZ_IMPLEMENT_DYNCREATE(CSelectMedia, CPropertyPage)

namespace {

constexpr int kTextCategory = 6;

constexpr ControlText kTexts[] = {
  {CSelectMedia::kSerialId, "serial", 6551},
  {CSelectMedia::kEthernetId, "ethernet", 6552},
  {CSelectMedia::kModemId, "modem", 6553},
  {CSelectMedia::kNothingId, "nothing", 6554},
};

// The order the choices are listed in, by medium.
constexpr int kShownOrder[] = {CCommsSetupPropSheet::kMediaSerial, CCommsSetupPropSheet::kMediaEthernet,
                               CCommsSetupPropSheet::kMediaModem, CCommsSetupPropSheet::kMediaNothing};

} // namespace

CSelectMedia::CSelectMedia() : CPropertyPage(kTemplateId)
{
  SetCaption(QString::fromStdString(GetLangString(kTextCategory, "connectUsing", 6550)));
  setObjectName(QStringLiteral("IDD_%1").arg(kTemplateId));

  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* groupLayout = new QVBoxLayout(group);
  for (int medium : kShownOrder) {
    auto* button = new QRadioButton(group);
    button->setObjectName(DialogControlName(kMediaIds[medium]));
    connect(button, &QRadioButton::clicked, this, &CSelectMedia::OnMediaChanged);
    m_buttons[medium] = button;
    groupLayout->addWidget(button);
    if (medium == CCommsSetupPropSheet::kMediaModem) {
      m_modemNote = new QLabel(group);
      m_modemNote->setObjectName(QStringLiteral("modemNote"));
      m_modemNote->setIndent(20);
      m_modemNote->hide();
      groupLayout->addWidget(m_modemNote);
    }
  }
  layout->addWidget(group);
  layout->addStretch();
  ApplyControlTexts(this, kTextCategory, kTexts);
}

CSelectMedia::~CSelectMedia() = default;

CCommsSetupPropSheet* CSelectMedia::Sheet() const
{
  return qobject_cast<CCommsSetupPropSheet*>(GetSheet());
}

QRadioButton* CSelectMedia::GetMediumButton(int medium) const
{
  return medium >= 0 && medium < static_cast<int>(m_buttons.size()) ? m_buttons[medium] : nullptr;
}

BOOL CSelectMedia::OnInitDialog()
{
  if (const CCommsSetupPropSheet* sheet = Sheet()) {
    m_media = sheet->GetMedia();
    // The HN series has no modem route; the LK series neither that nor a serial link.
    if (sheet->GetScaleType() == 1 || sheet->GetScaleType() == 2)
      m_buttons[CCommsSetupPropSheet::kMediaModem]->hide();
    if (sheet->GetScaleType() == 2)
      m_buttons[CCommsSetupPropSheet::kMediaSerial]->hide();
    if (!sheet->IsModemInstalled() && m_buttons[CCommsSetupPropSheet::kMediaModem]->isVisibleTo(this)) {
      // Without a dial-up layer the choice can never work: show it off, with why.
      m_buttons[CCommsSetupPropSheet::kMediaModem]->setEnabled(false);
      m_modemNote->setText(QString::fromStdString(GetLangString(3, "noModem", 5567)));
      m_modemNote->show();
    }
  }
  return CPropertyPage::OnInitDialog();
}

void CSelectMedia::DoDataExchange(CDataExchange* pDX)
{
  DDX_Radio(pDX, kMediaIds, m_media);
}

void CSelectMedia::OnMediaChanged()
{
  CCommsSetupPropSheet* sheet = Sheet();
  const int previous = m_media;
  UpdateData(TRUE);
  if (m_media == CCommsSetupPropSheet::kMediaModem && !(sheet && sheet->IsModemInstalled())) {
    TzMessageBox(GetLangString(3, "noModem", 5567), TZ_MB_OK | TZ_MB_ICONWARNING);
    m_media = previous;
    UpdateData(FALSE);
    return;
  }
  if (m_media < 0) {
    m_media = previous;
    return;
  }
  if (sheet)
    sheet->SetMedia(m_media);
}
