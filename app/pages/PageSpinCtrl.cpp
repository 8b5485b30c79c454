/*
 * Stacks two arrow buttons whose clicks go through Step, which asks the owner's handler first and
 * emits DeltaPos only on a 0 answer.
 */
#include "app/pages/PageSpinCtrl.h"

#include <QToolButton>
#include <QVBoxLayout>

CPageSpinCtrl::CPageSpinCtrl(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  m_up->setObjectName(QStringLiteral("spinUp"));
  m_down->setObjectName(QStringLiteral("spinDown"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_up);
  layout->addWidget(m_down);
  connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
  connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

CPageSpinCtrl::~CPageSpinCtrl() = default;

long CPageSpinCtrl::Step(int delta)
{
  // Disabled, it answers 1 like a veto, and neither handler nor signal runs.
  if (!isEnabled())
    return 1;
  // With no handler set, the step counts as allowed.
  const long veto = m_handler ? m_handler(delta) : 0;
  if (veto == 0)
    Q_EMIT DeltaPos(delta);
  return veto;
}
