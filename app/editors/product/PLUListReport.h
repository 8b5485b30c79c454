// The printed PLU list's print state between the print steps of the list
// page, and its drawing: a header with title, date and file, the framed
// heading row, one row per record in list order, and "Page n of m".
#pragma once
#include "app/editors/product/PLUListPrint.h"

#include <QFont>

#include <optional>
#include <string>

class CPrintInfo;
class CProductDoc;
class QPainter;
class QString;

class CPLUListReport {
public:
  // Pages of the last layout; -1 when none is known.
  static constexpr int kUnknownPages = -1;

  // A print (not a preview) after a layout offers its page count as the last
  // page and no printing to a file; the count is then used up.
  void PreparePrinting(CPrintInfo* info);
  // Lays the document's rows out for the device of info; date is the text
  // the header shows.
  void BeginPrinting(const CProductDoc* document, CPrintInfo* info, const std::string& date);
  // Ends the run after the last page.
  void PrepareDC(CPrintInfo* info) const;
  void Print(const CProductDoc* document, QPainter* dc, CPrintInfo* info) const;
  void EndPrinting() { m_font.reset(); }

  int GetPageCount() const { return m_pageCount; }
  const plulistprint::Metrics& GetMetrics() const { return m_metrics; }
  bool HasFont() const { return m_font.has_value(); }
  // The current date and time as the header shows them ("%x %X").
  static std::string DateText();

private:
  void DrawHeader(const CProductDoc& document, QPainter& dc, const CPrintInfo& info) const;
  void DrawFooter(QPainter& dc, const CPrintInfo& info) const;
  void DrawTable(const CProductDoc& document, QPainter& dc, const CPrintInfo& info) const;

  std::optional<QFont> m_font;
  plulistprint::Metrics m_metrics;
  int m_pageCount = kUnknownPages;
  std::string m_date;
  int m_resolution = 0;
};
