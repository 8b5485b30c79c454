#include "app/network/DCUSet.h"

#include "app/network/DlgControls.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QStringList>
#include <QVBoxLayout>

TZ_IMPLEMENT_DYNCREATE(CDCUSet, CPropertyPage)

namespace {

constexpr int kTextCategory = 6;

constexpr ControlText kTexts[] = {
  {CDCUSet::kScaleTypeGroupId, "scaleType", 6565},
  {CDCUSet::kPortsGroupId, "ports", 6566},
};

// The scale kinds' labels are the lines' names and are not translated.
constexpr const char* kScaleKindLabels[] = {"JR5573 scales", "JR8845 scales", "Q and HN series scales"};
constexpr const char* kPortLabels[] = {"Com1", "Com2", "Com3", "Com4"};

template <std::size_t N>
QGroupBox* MakeRadioGroup(QWidget* page, int groupId, const std::array<int, N>& ids, const char* const* labels,
                          std::array<QRadioButton*, N>& buttons)
{
  auto* group = new QGroupBox(page);
  group->setObjectName(DialogControlName(groupId));
  auto* layout = new QVBoxLayout(group);
  for (std::size_t i = 0; i < N; ++i) {
    buttons[i] = new QRadioButton(QString::fromLatin1(labels[i]), group);
    buttons[i]->setObjectName(DialogControlName(ids[i]));
    layout->addWidget(buttons[i]);
  }
  return group;
}

// The serial ports this PC has, for the ports' tool tip.
QString PortsOfThisPC()
{
  QStringList names;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
    names << (port.description().isEmpty() ? port.systemLocation()
                                           : port.systemLocation() + QStringLiteral(" (") + port.description() +
                                                 QLatin1Char(')'));
  return names.join(QLatin1Char('\n'));
}

} // namespace

CDCUSet::CDCUSet() : CPropertyPage(kTemplateId)
{
  SetCaption(QString::fromStdString(GetLangString(kTextCategory, "serialPortSettings", 6564)));
  setObjectName(QStringLiteral("IDD_%1").arg(kTemplateId));

  m_scaleKind = m_serial.GetBaudRateIndex() - 1;
  if (m_scaleKind < 0 || m_scaleKind > 2)
    m_scaleKind = 2;
  m_port = m_serial.GetSerialPortIndex();

  std::array<QRadioButton*, 3> kinds{};
  std::array<QRadioButton*, 4> ports{};
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeRadioGroup(this, kScaleTypeGroupId, kScaleKindIds, kScaleKindLabels, kinds));
  QGroupBox* portGroup = MakeRadioGroup(this, kPortsGroupId, kPortIds, kPortLabels, ports);
  portGroup->setToolTip(PortsOfThisPC());
  layout->addWidget(portGroup);
  layout->addStretch();
  ApplyControlTexts(this, kTextCategory, kTexts);
}

CDCUSet::~CDCUSet()
{
  m_serial.SetBaudRateIndex(m_scaleKind + 1);
  m_serial.SetSerialPortIndex(m_port);
  // m_serial's destructor writes "DCU Settings".
}

QRadioButton* CDCUSet::GetScaleKindButton(int index) const
{
  return index >= 0 && index < static_cast<int>(kScaleKindIds.size())
           ? findChild<QRadioButton*>(DialogControlName(kScaleKindIds[index]))
           : nullptr;
}

QRadioButton* CDCUSet::GetPortButton(int index) const
{
  return index >= 0 && index < static_cast<int>(kPortIds.size())
           ? findChild<QRadioButton*>(DialogControlName(kPortIds[index]))
           : nullptr;
}

void CDCUSet::DoDataExchange(CDataExchange* pDX)
{
  int kind = m_scaleKind;
  int port = m_port;
  DDX_Radio(pDX, kScaleKindIds, kind);
  DDX_Radio(pDX, kPortIds, port);
  if (!pDX->m_bSaveAndValidate)
    return;
  // A group with nothing checked (a stored port outside the four) keeps
  // its value rather than storing -1.
  if (kind >= 0)
    m_scaleKind = kind;
  if (port >= 0)
    m_port = port;
}
