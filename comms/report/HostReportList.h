// The list of the transfer report: the report-style list with grid lines
// between its rows and columns.
#pragma once
#include "TzComms_export.h"
#include "core/widgets/ListCtrlEx.h"

class TZCOMMS_EXPORT CHostReportList : public CListCtrlEx {
public:
  explicit CHostReportList(QWidget* parent = nullptr);

  void SetGridLines(bool on);
  bool HasGridLines() const { return m_bGridLines; }

protected:
  void DrawItem(QPainter& painter, int row, const QRect& rowRect) const override;

private:
  bool m_bGridLines = false;
};
