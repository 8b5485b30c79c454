// The five print steps every printable host offers, and the standard
// preparation behind the first of them.
#pragma once
#include "controls/print/PreviewHelper.h"
#include "tz418L1_export.h"

class CPrintInfo;
class QPainter;
class QString;
class QWidget;

class TZ418L1_EXPORT CPrintHost {
public:
  virtual ~CPrintHost();

  // Asks for the printer (the print dialog when printing, the default printer
  // for a preview or a direct print); false when the user cancelled.
  virtual bool OnPreparePrinting(CPrintInfo* pInfo);
  // Before the document starts: dc is not yet active, pInfo->m_pPrinter is.
  virtual void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo);
  // Before each page. The default stops after the first page while the page
  // count is unknown, so a host that never sets one prints one page.
  virtual void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo);
  virtual void OnPrint(QPainter* dc, CPrintInfo* pInfo);
  virtual void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo);

  // The window that is the host.
  virtual QWidget* HostWidget() = 0;
  // The name the print job carries before it is cut for the printer's queue.
  virtual QString PrintDocumentName() = 0;
  // The window hidden while a preview shows (none for a view).
  virtual QWidget* PreviewHiddenWidget() = 0;

  // The Print and Print Preview commands.
  bool OnFilePrint();
  bool OnFilePrintPreview();

  CPreviewHelper& GetPreviewHelper() { return m_previewHelper; }
  void SetPreviewTitle(const QString& title) { m_previewHelper.SetPreviewTitle(title); }
  void EndPreviewMode() { m_previewHelper.EndPreviewMode(); }
  void SetResourceID(UINT id) { m_previewHelper.SetResourceID(id); }

protected:
  bool DoPreparePrinting(CPrintInfo* pInfo);

private:
  CPreviewHelper m_previewHelper;
};
