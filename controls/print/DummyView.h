// The hidden view that passes every print step on to the one host it was
// given, and runs the printing loop over those steps.
#pragma once
#include "tz418L1_export.h"

#include <QString>

class CPrintHost;
class CPrintInfo;
class QPainter;
class QPrinter;

class TZ418L1_EXPORT CDummyView {
public:
  // Kinds in the order SetPointer tests them: the first kind a host is of wins.
  enum class HostKind { None, Sheet, Page, FormView, ScrollView, View, Dialog };

  void SetPointer(CPrintHost* host);
  HostKind GetHostKind() const { return m_kind; }
  CPrintHost* GetHost() const { return m_host; }

  // Routed steps; without a host preparation fails and the rest do nothing.
  bool OnPreparePrinting(CPrintInfo* pInfo);
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo);
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo);
  void OnPrint(QPainter* dc, CPrintInfo* pInfo);
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo);

  // Prints through the host; false when nothing was printed (cancelled or a
  // device failure, which the user is told about).
  bool OnDoFilePrint();
  // Draws the pages of a preview onto the preview's printer.
  void PrintPreviewPages(QPrinter* printer);

  // The job name: the host's name, else the application's; at most 31
  // characters, as a printer queue holds.
  QString DocumentName() const;

private:
  // Runs the pages of pInfo on an active painter; false after a page failed.
  bool PrintPages(QPainter& painter, QPrinter& printer, CPrintInfo& info);

  CPrintHost* m_host = nullptr;
  HostKind m_kind = HostKind::None;
};
