#include "keyboard/diagram/DiagramPropertyDlg.h"

CDiagramPropertyDlg::CDiagramPropertyDlg(UINT res, QWidget* parent) : QDialog(parent), m_template(res) {}

CDiagramPropertyDlg::~CDiagramPropertyDlg() = default;

BOOL CDiagramPropertyDlg::Create(UINT nIDTemplate, QWidget* parent)
{
  m_template = nIDTemplate;
  // Modeless, in front of the editor that shows the object.
  setParent(parent, windowFlags() | Qt::Dialog);
  setModal(false);
  setObjectName(QStringLiteral("IDD_%1").arg(nIDTemplate));
  SetRedrawTarget(parent);
  m_created = TRUE;
  return TRUE;
}

QWidget* CDiagramPropertyDlg::GetRedrawTarget() { return m_redrawWnd.data(); }

void CDiagramPropertyDlg::SetRedrawTarget(QWidget* wnd) { m_redrawWnd = wnd; }

void CDiagramPropertyDlg::RedrawTarget()
{
  if (m_redrawWnd)
    m_redrawWnd->repaint();
}
