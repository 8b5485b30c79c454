// A property sheet with Print and Print Preview, which can also sit as a
// modeless child in the main window's client area.
#pragma once
#include "controls/print/PrintHost.h"
#include "tz418L1_export.h"

#include <QDialog>

class QTabWidget;

class TZ418L1_EXPORT CPrintPrevSheet : public QDialog, public CPrintHost {
  Q_OBJECT
public:
  explicit CPrintPrevSheet(const QString& caption = QString(), QWidget* parent = nullptr);
  // A modeless (inserted) sheet tells the main window that it is gone.
  ~CPrintPrevSheet() override;

  void AddPage(QWidget* page, const QString& title);
  QTabWidget* GetTabControl() const { return m_tabs; }

  // Shows the sheet modeless as a child of the main window's client area,
  // centred, with the focus; closing it deletes it.
  void DoInsert(int id);
  int GetInsertID() const { return m_nInsertId; }
  bool IsModeless() const { return m_bModeless; }

  QWidget* HostWidget() override { return this; }
  QString PrintDocumentName() override { return windowTitle(); }
  QWidget* PreviewHiddenWidget() override { return this; }

public Q_SLOTS:
  void OnPagePrint() { OnFilePrint(); }
  void OnPagePrintPreview() { OnFilePrintPreview(); }

private:
  QTabWidget* m_tabs;
  int m_nInsertId = -1;
  bool m_bModeless = false;
};
