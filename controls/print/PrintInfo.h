// What one print or preview run knows about its pages, handed to every print
// step of a printable host.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QRect>

class QPrinter;

// Page number that stands for "not known": the run goes on until a step
// clears m_bContinuePrinting.
inline constexpr UINT kPrintPageUnknown = 0xFFFF;

class TZ418L1_EXPORT CPrintInfo {
public:
  QPrinter* m_pPrinter = nullptr; // the device of the run (not owned)
  bool m_bPreview = false;        // a preview, not a print
  bool m_bDirect = false;         // printed without the print dialog
  bool m_bContinuePrinting = true;
  UINT m_nCurPage = 1;
  QRect m_rectDraw; // printable area of the current page, in device pixels

  // A print after a preview offers the preview's page count as its last
  // page; the count is then used up (-1). A preview, or no count (-1),
  // changes nothing.
  void OfferPreviewPages(int& previewPages)
  {
    if (m_bPreview || previewPages < 0)
      return;
    SetMaxPage(static_cast<UINT>(previewPages));
    previewPages = -1;
  }

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The range the user chose in the print dialog.
  void SetFromPage(UINT page) { m_nFromPage = page; }
  void SetToPage(UINT page) { m_nToPage = page; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }

private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = kPrintPageUnknown;
  UINT m_nFromPage = 1;
  UINT m_nToPage = kPrintPageUnknown;
};
