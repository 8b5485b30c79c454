// Printable hosts that record the print steps they are given, and a main
// window that records the messages posted to it.
#pragma once
#include "controls/print/PrintInfo.h"
#include "controls/print/PrintMainWindow.h"
#include "controls/print/PrintPrevDialog.h"

#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace tztest {

// Draws one line of text per page and records every step and page.
class RecordingDialog : public CPrintPrevDialog {
public:
  // These page numbers reach the print info only when setRange is true; otherwise the default
  // preparation runs with whatever the info already holds.
  UINT minPage = 1, maxPage = kPrintPageUnknown, fromPage = 1, toPage = kPrintPageUnknown;
  bool cancel = false;
  bool setRange = false;
  std::vector<std::string> steps;
  std::vector<UINT> pages;
  QString jobName;
  QString lineText = QStringLiteral("Totals form");

  bool OnPreparePrinting(CPrintInfo* info) override
  {
    steps.push_back("prepare");
    // Refusing here, after the step was recorded, means DoPreparePrinting is not reached.
    if (cancel)
      return false;
    if (setRange) {
      // The range is filled in before DoPreparePrinting, which gets the info with these limits in
      // place.
      info->SetMinPage(minPage);
      info->SetMaxPage(maxPage);
      info->SetFromPage(fromPage);
      info->SetToPage(toPage);
    }
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(QPainter*, CPrintInfo* info) override
  {
    steps.push_back("begin");
    // Taken from the printer itself, so tests see the name the job really carries.
    jobName = info->m_pPrinter->docName();
  }
  void OnPrepareDC(QPainter* dc, CPrintInfo* info) override
  {
    steps.push_back("dc");
    // The base step still runs, so recording does not replace the normal preparation of the
    // painter.
    CPrintPrevDialog::OnPrepareDC(dc, info);
  }
  void OnPrint(QPainter* dc, CPrintInfo* info) override
  {
    steps.push_back("print");
    pages.push_back(info->m_nCurPage);
    dc->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    // The page number follows the line text, so a test can search the PDF for strings such as
    // "Totals form page 1".
    dc->drawText(info->m_rectDraw, Qt::AlignLeft | Qt::AlignTop,
                 lineText + QStringLiteral(" page %1").arg(info->m_nCurPage));
  }
  void OnEndPrinting(QPainter*, CPrintInfo*) override { steps.push_back("end"); }
};

class RecordingMainWindow : public QMainWindow {
public:
  std::vector<std::pair<UINT, WPARAM>> messages;

protected:
  bool event(QEvent* event) override
  {
    // AsAppMessage gives null for other events, which go on to QMainWindow. Application messages
    // are recorded and end here.
    if (CAppMessageEvent* msg = AsAppMessage(event)) {
      messages.emplace_back(msg->Message(), msg->WParam());
      return true;
    }
    return QMainWindow::event(event);
  }
};

// Sets the printing main window for one test.
class MainWindowScope {
public:
  // The window is not owned and must outlive the scope, so declare it first. The destructor sets
  // null instead of the previous window, so scopes cannot be nested. Copying is deleted because a
  // copy's destructor would clear the window early.
  explicit MainWindowScope(QWidget* window) { SetPrintMainWindow(window); }
  ~MainWindowScope() { SetPrintMainWindow(nullptr); }
  MainWindowScope(const MainWindowScope&) = delete;
  MainWindowScope& operator=(const MainWindowScope&) = delete;
};

} // namespace tztest
