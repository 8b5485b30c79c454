/*
 * Places a dialog in the main window's client area and, once it was inserted, posts its insertion
 * identifier back from the destructor.
 */
#include "controls/print/PrintPrevDialog.h"

#include "controls/print/PrintMainWindow.h"

CPrintPrevDialog::CPrintPrevDialog(QWidget* parent) : QDialog(parent) {}

CPrintPrevDialog::~CPrintPrevDialog()
{
  if (m_bInserted)
    PostAppMessage(GetPrintMainWindow(), WM_PRINTHOST_DESTROYED, static_cast<WPARAM>(m_nInsertId), 0);
}

void CPrintPrevDialog::DoInsert(int id, QWidget* parent)
{
  m_bInserted = true;
  m_nInsertId = id;
  InsertIntoMainClientArea(this, parent);
}
