/*
 * Asks for the unit weights are converted to and turns the answer into a flag. The constructor
 * takes a starting choice from the locale and then builds the controls. Each radio button's id in
 * the group is the choice number itself, so accept can copy the checked id straight into
 * m_nChoice. The getters read that member, so until accept runs they report the starting choice.
 */
#include "core/widgets/WtCnvDlg.h"

#include "core/app/AppCore.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Translated(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

} // namespace

QString CWtCnvDlg::ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

CWtCnvDlg::CWtCnvDlg(QWidget* parent) : QDialog(parent)
{
  // Must be set before OnInitDialog, which checks the radio button whose id equals m_nChoice.
  m_nChoice = IsCentalMarket() ? 1 : 0;
  OnInitDialog();
}

CWtCnvDlg::~CWtCnvDlg() = default;

int CWtCnvDlg::GetDecodedConversion(int choice)
{
  switch (choice) {
  case 0:
    return 1;
  case 1:
    return 2;
  case 2:
    return 4;
  default:
    return 0;
  }
}

bool CWtCnvDlg::IsCentalMarket()
{
  // Only language and country count; script and other locale details do not.
  const QLocale locale;
  // Both must match: a British locale shares the language but fails on the country.
  return locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates;
}

void CWtCnvDlg::OnInitDialog()
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  // The caller uses the choice either way, so there is nothing to close away from.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(Translated(4, "weightConversion", 6135));

  m_prompt = new QLabel(Translated(4, "wtCnvPrompt", 6136), this);
  m_prompt->setObjectName(ControlName(IDC_WTCNV_PROMPT));

  const struct {
    int id;
    int category;
    const char* key;
    UINT defaultId;
  } radios[] = {
    {IDC_WTCNV_METRIC, 4, "wtMetric", 6137},
    {IDC_WTCNV_CENTAL, 4, "wtCental", 6138},
    {IDC_WTCNV_AVOIR, 7, "avoir", 6604},
  };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  m_group = new QButtonGroup(this);
  for (const auto& r : radios) {
    auto* radio = new QRadioButton(Translated(r.category, r.key, r.defaultId), this);
    radio->setObjectName(ControlName(r.id));
    // The ids become 0, 1 and 2 (1628 - 1626 = 2 for the last), the values GetDecodedConversion
    // expects. The three control numbers must therefore stay consecutive and in this order.
    m_group->addButton(radio, r.id - IDC_WTCNV_METRIC);
    layout->addWidget(radio);
  }
  if (QAbstractButton* checked = m_group->button(m_nChoice))
    checked->setChecked(true);

  m_okButton = new QPushButton(Translated(14, "ok", 7503), this);
  m_okButton->setObjectName(ControlName(IDOK));
  m_okButton->setDefault(true);
  // Created without a parent; addLayout below hands it to the dialog's layout, which then owns it.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_okButton);
  layout->addLayout(buttons);

  connect(m_okButton, &QPushButton::clicked, this, &CWtCnvDlg::accept);
}

void CWtCnvDlg::accept()
{
  // Escape goes through reject and leaves the constructor's default.
  m_nChoice = m_group->checkedId();
  QDialog::accept();
}
