// Asks how the selected keyboards are printed: as overlays or as a report.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QDialog>

class QRadioButton;

class TZ418L2_EXPORT CSelectPrintType : public QDialog {
  Q_OBJECT
public:
  static constexpr UINT kTemplate = 15;
  static constexpr int kOverlay = 0;
  static constexpr int kReport = 1;

  explicit CSelectPrintType(QWidget* parent = nullptr);
  // 0 overlay, 1 report; read after exec, set before.
  int m_printType = kOverlay;

  QRadioButton* OverlayButton() const { return m_overlay; }
  QRadioButton* ReportButton() const { return m_report; }

  void accept() override;
  void showEvent(QShowEvent* event) override;

private:
  QRadioButton* m_overlay;
  QRadioButton* m_report;
};
