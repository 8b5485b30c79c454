#include "controls/print/PrintPrevPage.h"

#include <QDialog>
#include <QMainWindow>

namespace {
// The sheet around a page: the nearest dialog or window above it.
QWidget* OwningSheet(QWidget* page)
{
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<QDialog*>(w) || w->isWindow())
      return w;
  return nullptr;
}
} // namespace

CPrintPrevPage::CPrintPrevPage(QWidget* parent) : QWidget(parent) {}

CPrintPrevPage::~CPrintPrevPage() = default;

QString CPrintPrevPage::PrintDocumentName()
{
  QWidget* sheet = OwningSheet(this);
  return sheet ? sheet->windowTitle() : windowTitle();
}

QWidget* CPrintPrevPage::PreviewHiddenWidget()
{
  // A page of a sheet gives way to the preview with its sheet; a page that
  // is part of the main window's editors, as a view is, hides nothing.
  QWidget* sheet = OwningSheet(this);
  if (!sheet)
    return this;
  return qobject_cast<QMainWindow*>(sheet) ? nullptr : sheet;
}
