// Dragging the grid's selection out as text, and the end of a mouse gesture
// when the grid loses the mouse.
#include "controls/grid/GridCtrl.h"

#include "controls/widgets/ImageList.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

std::unique_ptr<CImageList> CGridCtrl::CreateDragImage(QPoint* pHotSpot)
{
  const CCellID focus = GetFocusCell();
  QRect cell;
  if (!GetCellRect(focus.row, focus.col, &cell) || cell.isEmpty())
    return nullptr;
  // The text background is the mask colour: the image shows the text over what lies below.
  const QColor bk = GetTextBkColor();
  QImage image(cell.size(), QImage::Format_ARGB32);
  image.fill(bk);
  {
    QPainter dc(&image);
    DrawCell(dc, focus.row, focus.col, QRect(QPoint(0, 0), cell.size()), true);
  }
  auto list = std::make_unique<CImageList>();
  if (!list->Create(cell.width(), cell.height()) ||
      list->Add(image, TzRGB(static_cast<BYTE>(bk.red()), static_cast<BYTE>(bk.green()),
                             static_cast<BYTE>(bk.blue()))) < 0)
    return nullptr;
  if (pHotSpot)
    *pHotSpot = QPoint(cell.width(), cell.height());
  return list;
}

std::unique_ptr<QDrag> CGridCtrl::CreateDrag()
{
  std::string text;
  if (!CopyTextFromGrid(text))
    return nullptr;
  auto data = std::make_unique<QMimeData>();
  // The cells hold 8-bit text; it travels as the plain-text format.
  data->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  auto drag = std::make_unique<QDrag>(this);
  drag->setMimeData(data.release());
  QPoint hotSpot;
  m_pDragImage = CreateDragImage(&hotSpot);
  if (m_pDragImage) {
    drag->setPixmap(m_pDragImage->GetImage(0));
    drag->setHotSpot(hotSpot);
  }
  return drag;
}

Qt::DropAction CGridCtrl::ExecDrag(QDrag& drag)
{
  return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void CGridCtrl::OnBeginDrag()
{
  if (!GetDragAndDrop())
    return;
  std::unique_ptr<QDrag> drag = CreateDrag();
  if (!drag)
    return;
  SetMouseMode(MOUSE_DRAGGING);
  m_bDragSource = true;
  m_DropRange = CCellRange();
  const Qt::DropAction action = ExecDrag(*drag);
  m_bDragSource = false;
  if (action == Qt::MoveAction)
    EmptyMovedCells();
  m_DropRange = CCellRange();
  m_pDragImage.reset();
  // The drag loop took the button's release: the gesture is over.
  SetMouseMode(MOUSE_NOTHING);
}

void CGridCtrl::EmptyMovedCells()
{
  // A move onto an overlapping place must not empty the cells it just filled.
  const auto selected = GetSelectedCells();
  for (const auto& [key, id] : selected) {
    if (m_DropRange.IsValid() && m_DropRange.InRange(id))
      continue;
    if (CGridCell* cell = GetCell(id.row, id.col))
      EmptyCell(cell, id.row, id.col);
  }
  RebuildSelectedSet();
  update();
}

void CGridCtrl::OnCaptureChanged()
{
  m_pAutoScroll->stop();
  if (GetMouseMode() == MOUSE_SIZING_COL || GetMouseMode() == MOUSE_SIZING_ROW) {
    // The divider stays where it was: only a release sets the new size.
    m_nSizingLine = -1;
    m_nSizingIndex = -1;
    update();
  }
  m_pDragImage.reset();
  if (GetMouseMode() != MOUSE_NOTHING) {
    SetMouseMode(MOUSE_NOTHING);
    unsetCursor();
  }
}
