#include "controls/print/PrintHost.h"

#include "controls/print/PrintInfo.h"
#include "core/widgets/FileDialogStart.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The PDF file a print goes to when no printer is there: the document's name
// (without what a file name cannot hold) in the user's documents folder.
QString DefaultPdfPath(const QString& documentName)
{
  QString name = documentName.simplified();
  name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
  if (name.isEmpty())
    name = QStringLiteral("print");
  return QDir(UserStartFolder()).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

CPrintHost::~CPrintHost() = default;

bool CPrintHost::DoPreparePrinting(CPrintInfo* pInfo)
{
  if (!pInfo || !pInfo->m_pPrinter)
    return false;
  QPrinter* printer = pInfo->m_pPrinter;
  const QString& file = m_previewHelper.GetPrintOutputFile();
  if (!file.isEmpty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    pInfo->m_bDirect = true;
    return true;
  }
  if (pInfo->m_bPreview || pInfo->m_bDirect)
    return true;

  // Printing into a PDF file is always offered; on a machine without a
  // printer it is the choice the dialog opens with, named after the document.
  if (printer->outputFileName().isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())
    printer->setOutputFileName(DefaultPdfPath(PrintDocumentName()));
  QPrintDialog dialog(printer, HostWidget());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (pInfo->GetMaxPage() != kPrintPageUnknown)
    dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (dialog.printRange() == QAbstractPrintDialog::PageRange && dialog.fromPage() > 0) {
    pInfo->SetFromPage(static_cast<UINT>(dialog.fromPage()));
    pInfo->SetToPage(static_cast<UINT>(dialog.toPage()));
  }
  return true;
}

bool CPrintHost::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CPrintHost::OnBeginPrinting(QPainter*, CPrintInfo*) {}

void CPrintHost::OnPrepareDC(QPainter*, CPrintInfo* pInfo)
{
  // Without a page count a host would otherwise run to the last possible page.
  if (pInfo && pInfo->GetMaxPage() == kPrintPageUnknown && pInfo->m_nCurPage > 1)
    pInfo->m_bContinuePrinting = false;
}

void CPrintHost::OnPrint(QPainter*, CPrintInfo*) {}

void CPrintHost::OnEndPrinting(QPainter*, CPrintInfo*) {}

bool CPrintHost::OnFilePrint() { return m_previewHelper.Print(this); }

bool CPrintHost::OnFilePrintPreview() { return m_previewHelper.PrintPreview(this); }
