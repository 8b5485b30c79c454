/*
 * Asks which totals period to read and whether to clear afterwards, and packs the answer into one
 * job argument. The public members carry the choice: showEvent copies them into the controls,
 * accept copies the controls back, and GetJobArgument reads only the members. Cancel bypasses
 * accept, so the earlier choice survives.
 */
#include "app/transfer/TotalsCollectDlg.h"

#include "platform/ddx/DataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CTotalsCollectDlg::CTotalsCollectDlg(QWidget* parent)
  : QDialog(parent), m_periods(new QButtonGroup(this)), m_clear(new QCheckBox(tr("Clear the totals after reading"), this))
{
  setWindowTitle(tr("Collect Totals"));
  auto* layout = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
  } periods[] = {
    {IDC_PERIOD_BOTH, "Both periods (X, then X2)"},
    {IDC_PERIOD_X, "Period X only"},
    {IDC_PERIOD_X2, "Period X2 only"},
  };
  int index = 0;
  for (const auto& period : periods) {
    auto* button = new QRadioButton(tr(period.text), this);
    button->setObjectName(DialogControlName(period.id));
    // The group id is the period number 0, 1 or 2, not the control id, so checkedId can be stored
    // as m_nPeriod directly. Reordering the periods array would change what each number means.
    m_periods->addButton(button, index++);
    layout->addWidget(button);
  }
  m_clear->setObjectName(DialogControlName(IDC_CLEAR_AFTER));
  layout->addWidget(m_clear);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(DialogControlName(1));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(DialogControlName(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CTotalsCollectDlg::~CTotalsCollectDlg() = default;

void CTotalsCollectDlg::showEvent(QShowEvent* event)
{
  if (QAbstractButton* button = m_periods->button(m_nPeriod >= 0 && m_nPeriod <= 2 ? m_nPeriod : 0))
    button->setChecked(true);
  m_clear->setChecked(m_bClearAfterReading != FALSE);
  QDialog::showEvent(event);
}

void CTotalsCollectDlg::accept()
{
  // checkedId is -1 when no button is checked; that becomes 0, both periods.
  m_nPeriod = std::max(0, m_periods->checkedId());
  m_bClearAfterReading = m_clear->isChecked() ? TRUE : FALSE;
  QDialog::accept();
}

// Period X2 with clearing gives 2 << 16 | 1 = 131073; both periods without clearing gives 0.
LPARAM CTotalsCollectDlg::GetJobArgument() const
{
  return (static_cast<LPARAM>(m_nPeriod) << 16) | (m_bClearAfterReading ? 1 : 0);
}
