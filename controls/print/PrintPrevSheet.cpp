/*
 * Builds a dialog filled to its edges by one tab widget, which DoInsert can place in the main
 * window's client area; the flag set there makes the destructor post the identifier to the main
 * window.
 */
#include "controls/print/PrintPrevSheet.h"

#include "controls/print/PrintMainWindow.h"

#include <QTabWidget>
#include <QVBoxLayout>

CPrintPrevSheet::CPrintPrevSheet(const QString& caption, QWidget* parent) : QDialog(parent), m_tabs(new QTabWidget(this))
{
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
}

CPrintPrevSheet::~CPrintPrevSheet()
{
  if (m_bModeless)
    PostAppMessage(GetPrintMainWindow(), WM_PRINTHOST_DESTROYED, static_cast<WPARAM>(m_nInsertId), 0);
}

void CPrintPrevSheet::AddPage(QWidget* page, const QString& title) { m_tabs->addTab(page, title); }

void CPrintPrevSheet::DoInsert(int id)
{
  m_bModeless = true;
  m_nInsertId = id;
  InsertIntoMainClientArea(this, parentWidget());
}
