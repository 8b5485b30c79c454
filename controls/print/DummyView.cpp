/*
 * Runs one print or preview as a fixed chain of steps on a host: prepare, begin, the pages, end.
 * SetPointer comes first, since without a host the preparation fails and nothing is drawn.
 * OnDoFilePrint and PrintPreviewPages each fill a CPrintInfo of their own, differ in how they open
 * the printer, and share PrintPages for the page loop. The host steers that loop through the
 * CPrintInfo: its page range, and the flag that ends printing early.
 */
#include "controls/print/DummyView.h"

#include "controls/print/PrintHost.h"
#include "controls/print/PrintInfo.h"
#include "controls/print/PrintMainWindow.h"
#include "controls/print/PrintPrevDialog.h"
#include "controls/print/PrintPrevPage.h"
#include "controls/print/PrintPrevSheet.h"
#include "controls/print/PrintViews.h"
#include "platform/prompt/UserPrompt.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace {

constexpr int kMaxDocumentName = 31;

// The window framework's own message for a printer that cannot be used.
constexpr const char* kPrintFailedText = "The document could not be printed.";

// Disables the main window while a print runs, whichever way the run ends.
class MainWindowDisabler {
public:
  // Keeps the window it found at the start, so the same one is enabled again even if another main
  // window is registered meanwhile.
  MainWindowDisabler() : m_window(GetPrintMainWindow())
  {
    if (m_window)
      m_window->setEnabled(false);
  }
  ~MainWindowDisabler() { Release(); }
  MainWindowDisabler(const MainWindowDisabler&) = delete;
  MainWindowDisabler& operator=(const MainWindowDisabler&) = delete;
  // May be called before the destructor; clearing the pointer makes the second call do nothing.
  void Release()
  {
    if (m_window)
      m_window->setEnabled(true);
    m_window = nullptr;
  }

private:
  QWidget* m_window;
};

// With pages 2 to 6, a wish for 1 gives 2 and a wish for 9 gives 6.
UINT ClampPage(UINT page, const CPrintInfo& info)
{
  if (page < info.GetMinPage())
    return info.GetMinPage();
  if (page > info.GetMaxPage())
    return info.GetMaxPage();
  return page;
}

} // namespace

void CDummyView::SetPointer(CPrintHost* host)
{
  m_host = host;
  if (!host)
    m_kind = HostKind::None;
  else if (dynamic_cast<CPrintPrevSheet*>(host))
    m_kind = HostKind::Sheet;
  else if (dynamic_cast<CPrintPrevPage*>(host))
    m_kind = HostKind::Page;
  else if (dynamic_cast<CPrintFormView*>(host))
    m_kind = HostKind::FormView;
  else if (dynamic_cast<CPrintScrollView*>(host))
    m_kind = HostKind::ScrollView;
  else if (dynamic_cast<CPrintView*>(host))
    m_kind = HostKind::View;
  else if (dynamic_cast<CPrintPrevDialog*>(host))
    m_kind = HostKind::Dialog;
  else
    m_kind = HostKind::None;
  // A host of none of these kinds is dropped too, so kind None and a null m_host go together.
  if (m_kind == HostKind::None)
    m_host = nullptr;
}

bool CDummyView::OnPreparePrinting(CPrintInfo* pInfo) { return m_host && m_host->OnPreparePrinting(pInfo); }

void CDummyView::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  if (m_host)
    m_host->OnBeginPrinting(dc, pInfo);
}

void CDummyView::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  if (m_host)
    m_host->OnPrepareDC(dc, pInfo);
}

void CDummyView::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  if (m_host)
    m_host->OnPrint(dc, pInfo);
}

void CDummyView::OnEndPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  if (m_host)
    m_host->OnEndPrinting(dc, pInfo);
}

QString CDummyView::DocumentName() const
{
  QString name = m_host ? m_host->PrintDocumentName() : QString();
  if (name.isEmpty())
    name = QCoreApplication::applicationName();
  return name.left(kMaxDocumentName);
}

bool CDummyView::PrintPages(QPainter& painter, QPrinter& printer, CPrintInfo& info)
{
  // The range is read here, after OnBeginPrinting, so a page count the host sets there still
  // counts.
  const UINT from = ClampPage(info.GetFromPage(), info);
  const UINT to = ClampPage(info.GetToPage(), info);
  const bool down = to < from;
  bool first = true;
  // The loop ends by meeting the last page, not by a comparison: 5 to 3 prints 5, 4, 3, and the
  // unsigned number cannot run below zero.
  for (UINT page = from;; page = down ? page - 1 : page + 1) {
    info.m_nCurPage = page;
    OnPrepareDC(&painter, &info);
    // Asked before a new sheet is started, so a host that stops here leaves no empty page behind.
    if (!info.m_bContinuePrinting)
      return true;
    // Moves the printable area to the origin: one at (100, 100) sized 4000 by 6000 becomes (0, 0)
    // with the same size.
    info.m_rectDraw = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // Opening the painter has already started the first sheet; another one here would leave it
    // blank.
    if (!first && !printer.newPage())
      return false;
    first = false;
    painter.save();
    // The second call falls between save and restore, so what it and OnPrint set on the painter
    // does not reach the next page.
    OnPrepareDC(&painter, &info);
    OnPrint(&painter, &info);
    painter.restore();
    if (page == to)
      return true;
  }
}

bool CDummyView::OnDoFilePrint()
{
  QPrinter printer(QPrinter::HighResolution);
  CPrintInfo info;
  info.m_pPrinter = &printer;
  if (!OnPreparePrinting(&info))
    return false;
  printer.setDocName(DocumentName());

  QPainter painter;
  // Disabled only after the preparation, in which a host may show its print dialog.
  MainWindowDisabler disabler;
  // The painter is not active yet, here or in OnEndPrinting; drawing belongs to the page steps.
  OnBeginPrinting(&painter, &info);
  if (!painter.begin(&printer)) {
    // The window is usable again before the message shows, and the host still gets the end step
    // that pairs with its begin step.
    disabler.Release();
    OnEndPrinting(&painter, &info);
    TzMessageBox(kPrintFailedText, TZ_MB_OK | TZ_MB_ICONSTOP);
    return false;
  }
  const bool ok = PrintPages(painter, printer, info);
  // Must come before the painter ends, which would complete the job.
  if (!ok)
    printer.abort();
  painter.end();
  disabler.Release();
  OnEndPrinting(&painter, &info);
  return ok;
}

void CDummyView::PrintPreviewPages(QPrinter* printer)
{
  if (!printer)
    return;
  CPrintInfo info;
  info.m_pPrinter = printer;
  // The preview flag keeps the host's default preparation from opening a print dialog.
  info.m_bPreview = true;
  if (!OnPreparePrinting(&info))
    return;
  QPainter painter;
  OnBeginPrinting(&painter, &info);
  if (painter.begin(printer)) {
    PrintPages(painter, *printer, info);
    painter.end();
  }
  OnEndPrinting(&painter, &info);
}
