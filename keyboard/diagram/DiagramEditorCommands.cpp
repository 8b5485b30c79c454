// The editor's editing commands: drawing new objects, selection, deletion,
// alignment, duplication, z-order, the clipboard, undo and groups. Each
// command that changes objects takes one undo snapshot first.
#include "keyboard/diagram/DiagramEditor.h"

#include "keyboard/diagram/DiagramEntityContainer.h"

// Drawing new objects

void CDiagramEditor::StartDrawingObject(std::unique_ptr<CDiagramEntity> obj)
{
  m_drawObj = std::move(obj);
  if (m_drawObj) {
    m_drawing = TRUE;
    m_interactMode = INTERACT_DRAW;
    setCursor(Qt::CrossCursor);
  } else {
    m_drawing = FALSE;
    m_interactMode = INTERACT_NONE;
    setCursor(Qt::ArrowCursor);
  }
}

// Editing commands

void CDiagramEditor::SelectAll()
{
  if (!m_objs)
    return;
  m_objs->SelectAll();
  Redraw();
}

void CDiagramEditor::UnselectAll()
{
  if (m_objs)
    m_objs->UnselectAll();
}

void CDiagramEditor::DeleteAllSelected()
{
  if (!m_objs)
    return;
  m_objs->Snapshot();
  m_objs->RemoveAllSelected();
  ForgetObjects();
  Redraw();
}

void CDiagramEditor::DeleteAll()
{
  if (!m_objs)
    return;
  m_objs->Snapshot();
  m_objs->RemoveAll();
  ForgetObjects();
  Redraw();
}

namespace {
enum AlignEdge { ALIGN_LEFT, ALIGN_RIGHT, ALIGN_TOP, ALIGN_BOTTOM, ALIGN_SIZE };
}

void CDiagramEditor::AlignSelected(int edge)
{
  if (!m_objs || GetSelectCount() < 2)
    return;
  m_objs->Snapshot();
  CDiagramEntity* ref = GetSelectedObject();
  const double refLeft = ref->GetLeft();
  const double refTop = ref->GetTop();
  const double refRight = ref->GetRight();
  const double refBottom = ref->GetBottom();
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++)) {
    if (!obj->IsSelected())
      continue;
    const double w = obj->GetRight() - obj->GetLeft();
    const double h = obj->GetBottom() - obj->GetTop();
    switch (edge) {
    case ALIGN_LEFT: obj->SetRect(refLeft, obj->GetTop(), refLeft + w, obj->GetBottom()); break;
    case ALIGN_RIGHT: obj->SetRect(refRight - w, obj->GetTop(), refRight, obj->GetBottom()); break;
    case ALIGN_TOP: obj->SetRect(obj->GetLeft(), refTop, obj->GetRight(), refTop + h); break;
    case ALIGN_BOTTOM: obj->SetRect(obj->GetLeft(), refBottom - h, obj->GetRight(), refBottom); break;
    default:
      obj->SetRect(obj->GetLeft(), obj->GetTop(), obj->GetLeft() + (refRight - refLeft),
                   obj->GetTop() + (refBottom - refTop));
      break;
    }
  }
  m_objs->SetModified(TRUE);
  Redraw();
}

void CDiagramEditor::LeftAlignSelected() { AlignSelected(ALIGN_LEFT); }
void CDiagramEditor::RightAlignSelected() { AlignSelected(ALIGN_RIGHT); }
void CDiagramEditor::TopAlignSelected() { AlignSelected(ALIGN_TOP); }
void CDiagramEditor::BottomAlignSelected() { AlignSelected(ALIGN_BOTTOM); }
void CDiagramEditor::MakeSameSizeSelected() { AlignSelected(ALIGN_SIZE); }

void CDiagramEditor::Duplicate()
{
  if (!m_objs || GetSelectCount() != 1)
    return;
  CDiagramEntity* obj = GetSelectedObject();
  m_objs->Snapshot();
  m_objs->Duplicate(obj);
  obj->Select(FALSE);
  Redraw();
}

void CDiagramEditor::Up()
{
  if (!m_objs || GetSelectCount() != 1)
    return;
  m_objs->Up(GetSelectedObject());
  Redraw();
}

void CDiagramEditor::Down()
{
  if (!m_objs || GetSelectCount() != 1)
    return;
  m_objs->Down(GetSelectedObject());
  Redraw();
}

void CDiagramEditor::Front()
{
  if (!m_objs || GetSelectCount() != 1)
    return;
  m_objs->Front(GetSelectedObject());
  Redraw();
}

void CDiagramEditor::Bottom()
{
  if (!m_objs || GetSelectCount() != 1)
    return;
  m_objs->Bottom(GetSelectedObject());
  Redraw();
}

void CDiagramEditor::Cut()
{
  if (!m_objs)
    return;
  m_objs->Snapshot();
  m_objs->CopyAllSelected();
  DeleteAllSelected();
}

void CDiagramEditor::Copy()
{
  if (!m_objs)
    return;
  m_objs->Snapshot();
  m_objs->CopyAllSelected();
}

void CDiagramEditor::Paste()
{
  if (!m_objs)
    return;
  SetRedraw(FALSE);
  m_objs->Snapshot();
  UnselectAll();
  m_objs->Paste();
  SetRedraw(TRUE);
  Redraw();
}

void CDiagramEditor::Undo()
{
  if (!m_objs)
    return;
  m_objs->Undo();
  ForgetObjects();
  Redraw();
}

void CDiagramEditor::Group()
{
  if (!m_objs)
    return;
  SetRedraw(FALSE);
  m_objs->Snapshot();
  m_objs->Group();
  SetRedraw(TRUE);
  Redraw();
}

void CDiagramEditor::Ungroup()
{
  if (!m_objs)
    return;
  SetRedraw(FALSE);
  m_objs->Snapshot();
  m_objs->Ungroup();
  SetRedraw(TRUE);
  Redraw();
}

void CDiagramEditor::ShowProperties()
{
  if (GetSelectCount() == 1)
    GetSelectedObject()->ShowProperties(this, TRUE);
}

void CDiagramEditor::RemoveUnselectedPropertyDialogs()
{
  if (!m_objs)
    return;
  int count = 0;
  while (CDiagramEntity* obj = m_objs->GetAt(count++))
    if (!obj->IsSelected())
      obj->ShowProperties(this, FALSE);
}

void CDiagramEditor::OnObjectCommand(UINT id)
{
  if (!m_objs)
    return;
  m_objs->Snapshot();
  m_objs->SendMessageToObjects(static_cast<int>(id), TRUE, nullptr, this);
  ForgetObjects();
  Redraw();
}
