/*
 * Lets a page report its preferred size, switch its direct children on or off together and find
 * the form view above it by walking up its parents.
 */
#include "controls/print/ViewPropertyPage.h"

#include "controls/print/PropShtFormView.h"

CViewPropertyPage::CViewPropertyPage(QWidget* parent) : QWidget(parent) {}

CViewPropertyPage::~CViewPropertyPage() = default;

QRect CViewPropertyPage::GetOriginalRect() const
{
  const QSize size = sizeHint();
  // The empty rectangle makes the sheet's AdjustPages give the page the whole tab area.
  return size.isValid() ? QRect(QPoint(0, 0), size) : QRect();
}

void CViewPropertyPage::EnableControls(bool enable)
{
  m_controlsEnabled = enable;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setEnabled(enable);
}

CPropShtFormView* CViewPropertyPage::GetView() const
{
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* view = qobject_cast<CPropShtFormView*>(w))
      return view;
  return nullptr;
}
