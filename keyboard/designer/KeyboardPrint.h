// Printing and previewing the keyboards selected in the keyboard list: as
// overlays, each page at the true size of its keys in millimetres
// (landscape), tiled over as many sheets as it needs; or as a report
// (portrait), a details box and a table of the assigned keys. The orientation
// is the job's own: the default printer's settings are never changed. The
// keyboard view keeps one as a hidden child and hands its Print and Print
// Preview commands to it; the print dialog and preview belong to the view.
#pragma once
#include "controls/print/PrintViews.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

class CKeyboard;
class CKeyboardDoc;
class CKeyboardEditor;
class CPage;
class QPaintDevice;
class QPainter;

class TZ418L2_EXPORT CKeyboardPrint : public CPrintView {
  Q_OBJECT
public:
  // One printed sheet.
  struct CPrintData {
    int column = 0;     // of the sheet in the tiling of its keyboard page
    int row = 0;
    int sheetCount = 1; // columns x rows of that tiling
    CKeyboard* keyboard = nullptr;  // not owned
    CKeyboardEditor* page = nullptr; // not owned
  };

  // view (the parent, may be null) hosts the print dialog and the preview;
  // the document is not owned.
  CKeyboardPrint(QWidget* view, CKeyboardDoc* document);
  ~CKeyboardPrint() override;
  void SetDocument(CKeyboardDoc* document) { m_doc = document; }

  // ---- Commands --------------------------------------------------------
  // Print: the kind is asked for unless a preview started it; false when
  // nothing was printed.
  bool OnPrintCommand();
  bool OnPrintPreviewCommand();
  bool IsPreviewStarted() const { return m_previewStarted; }
  bool IsReport() const { return m_report; }
  void SetReport(bool report) { m_report = report; }

  // ---- Print steps -------------------------------------------------------
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  QWidget* HostWidget() override { return m_view ? m_view : this; }

  // ---- Geometry ----------------------------------------------------------
  static int mmToLP(float millimetres, int resolution, float divisor);
  static QPoint mmToDP(const QPaintDevice* device, float x, float y);
  // Outer size of the keyboard, whole millimetres.
  static QSize GetKeyboardSize(const CKeyboard* keyboard);
  // (columns, rows) of sheets per keyboard page; the page rectangle of the
  // document must have been computed for the device.
  QPoint GetPageColAndRowCount(const QPaintDevice* device, const CKeyboard* keyboard) const;
  // Keys of the printable keyboards selected in the list, in list order.
  int GetSelectedKeyboardCount(std::vector<DWORD>& keys) const;
  // Rebuilds the sheet list; the number of sheets.
  int GetPrintableKeyboardCount(const QPaintDevice* device);
  const std::vector<CPrintData>& GetSheets() const { return m_sheets; }
  const CPrintData& GetCurrentSheet() const { return m_currentSheet; }
  int GetSheetCount() const { return m_sheetCount; }

  // The keys a report lists, in print order: pages in order, ascending key
  // numbers within a page; at most kReportRows x 3.
  struct ReportEntry {
    int key;
    BYTE assignment;
    LONGLONG value;
  };
  std::vector<ReportEntry> GetReportEntries(const CKeyboard* keyboard) const;
  static constexpr int kReportRows = 46;
  static constexpr int kReportColumns = 9;
  // The value column's text of a report entry.
  static QString ReportValueText(BYTE assignment, LONGLONG value);

protected:
  // The print kind dialog: 0 overlay, 1 report, -1 cancelled.
  virtual int ChoosePrintKind();
  // Starts the preview (the base's); false when it could not.
  virtual bool StartPreview();

  void ScaleToPrinter(QPainter* dc, CPrintInfo* pInfo);
  void PrintKeyboard(QPainter* dc, CPrintInfo* pInfo);
  void PrintReport(QPainter* dc, CPrintInfo* pInfo);
  void PrintHeader(CPage& page);
  void PrintFooter(CPage& page, CPrintInfo* pInfo);
  void PrintKeyboardDetails(CPage& page);
  void DrawPullTab(QPainter* dc, const CKeyboard* keyboard, const CRect& sheet, const QSize& virtualSize);

private:
  void SelectCurrentSheet(const CPrintInfo* pInfo);
  void PrintLKSheets(QPainter* dc, CKeyboard* keyboard, CKeyboardEditor* page, const QFont& font);
  void PrintPage(QPainter* dc, CKeyboard* keyboard, CKeyboardEditor* page, const QFont& font);
  void FinishSheet(QPainter* dc, CPrintInfo* pInfo, const QFont& font);

  QWidget* m_view;
  CKeyboardDoc* m_doc;
  bool m_previewStarted = false;
  int m_sheetCount = -1;
  bool m_report = false;
  CPrintData m_currentSheet;
  std::vector<CPrintData> m_sheets;
  QString m_printDate;
};
