// A property page with Print and Print Preview; its preview hides the whole
// sheet.
#pragma once
#include "controls/print/PrintHost.h"
#include "tz418L1_export.h"

#include <QWidget>

class TZ418L1_EXPORT CPrintPrevPage : public QWidget, public CPrintHost {
  Q_OBJECT
public:
  explicit CPrintPrevPage(QWidget* parent = nullptr);
  ~CPrintPrevPage() override;

  QWidget* HostWidget() override { return this; }
  // The sheet's title, else the page's own.
  QString PrintDocumentName() override;
  // The sheet the page sits in (the page itself when alone); none for a
  // page of a main window's editor, which stays on show as for a view.
  QWidget* PreviewHiddenWidget() override;

public Q_SLOTS:
  void OnPagePrint() { OnFilePrint(); }
  void OnPagePrintPreview() { OnFilePrintPreview(); }
};
