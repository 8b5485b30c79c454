/*
 * Stacks a form's own controls and a property sheet on one widget that the scroll area moves as a
 * whole. ResizeParentFrame measures the controls, sizes the form for both parts and then places
 * the sheet. A resize of the view reuses the extent measured last, so controls added later count
 * once the measuring runs again.
 */
#include "controls/print/PropShtFormView.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

CPropShtFormView::CPropShtFormView(QWidget* parent)
    : QScrollArea(parent), m_form(new QWidget), m_sheet(new CViewPropertySheet(m_form))
{
  setWidget(m_form);
  setWidgetResizable(false);
}

CPropShtFormView::~CPropShtFormView() = default;

void CPropShtFormView::SetPropertySheetOffset(int offset, bool resize)
{
  m_sheetOffset = offset;
  if (resize)
    ResizeParentFrame();
}

void CPropShtFormView::ResizeForNewControl()
{
  m_controlExtent = GetMaxControl();
  ResizeParentFrame();
}

QSize CPropShtFormView::GetMaxControl() const
{
  QSize extent(0, 0);
  for (QWidget* child : m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The sheet is itself a child of the form; counting it would push it further down at each
    // measurement.
    if (child == m_sheet)
      continue;
    // QRect's right edge is left + width - 1, hence the + 1: a control at x 10 and 50 wide gives
    // 60.
    extent = extent.expandedTo(QSize(child->geometry().right() + 1, child->geometry().bottom() + 1));
  }
  return extent;
}

void CPropShtFormView::ResizeParentFrame()
{
  m_controlExtent = GetMaxControl();
  const QSize sheet = m_sheet->sizeHint().expandedTo(m_sheet->minimumSizeHint());
  const int width = std::max(sheet.width(), m_controlExtent.width());
  const int height = m_controlExtent.height() + m_sheetOffset + sheet.height();
  m_form->resize(std::max(width, viewport()->width()), height);
  AdjustPropSheetPosition();
}

void CPropShtFormView::AdjustPropSheetPosition()
{
  // The form scrolls as a whole, so the sheet keeps its place on the form.
  const int top = m_controlExtent.height() + m_sheetOffset;
  m_sheet->setGeometry(0, top, m_form->width(), std::max(0, m_form->height() - top));
}

void CPropShtFormView::resizeEvent(QResizeEvent* event)
{
  QScrollArea::resizeEvent(event);
  if (m_form->width() < viewport()->width())
    m_form->resize(viewport()->width(), m_form->height());
  AdjustPropSheetPosition();
}
