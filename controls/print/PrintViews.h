// Views of the three kinds with Print and Print Preview; their document
// title names the print job and nothing is hidden while they preview.
#pragma once
#include "controls/print/PrintHost.h"
#include "tz418L1_export.h"

#include <QScrollArea>
#include <QWidget>

class QPainter;

// What the three views share: the document title names the print job, and
// nothing is hidden while they preview.
class TZ418L1_EXPORT CPrintViewHost : public CPrintHost {
public:
  void SetDocumentTitle(const QString& title) { m_documentTitle = title; }
  QString PrintDocumentName() override { return m_documentTitle; }
  QWidget* PreviewHiddenWidget() override { return nullptr; }
  void OnPagePrint() { OnFilePrint(); }
  void OnPagePrintPreview() { OnFilePrintPreview(); }

private:
  QString m_documentTitle;
};

class TZ418L1_EXPORT CPrintView : public QWidget, public CPrintViewHost {
  Q_OBJECT
public:
  explicit CPrintView(QWidget* parent = nullptr);
  ~CPrintView() override;
  virtual void OnDraw(QPainter* dc);
  QWidget* HostWidget() override { return this; }
};

class TZ418L1_EXPORT CPrintScrollView : public QScrollArea, public CPrintViewHost {
  Q_OBJECT
public:
  explicit CPrintScrollView(QWidget* parent = nullptr);
  ~CPrintScrollView() override;
  virtual void OnDraw(QPainter* dc);
  QWidget* HostWidget() override { return this; }
};

// A form: its controls on a page that scrolls as a whole.
class TZ418L1_EXPORT CPrintFormView : public QScrollArea, public CPrintViewHost {
  Q_OBJECT
public:
  explicit CPrintFormView(QWidget* parent = nullptr);
  ~CPrintFormView() override;
  virtual void OnDraw(QPainter* dc);
  QWidget* HostWidget() override { return this; }
};
