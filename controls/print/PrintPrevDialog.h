// A dialog with Print and Print Preview, which can also sit as a modeless
// child in the main window's client area.
#pragma once
#include "controls/print/PrintHost.h"
#include "tz418L1_export.h"

#include <QDialog>

class TZ418L1_EXPORT CPrintPrevDialog : public QDialog, public CPrintHost {
  Q_OBJECT
public:
  explicit CPrintPrevDialog(QWidget* parent = nullptr);
  // An inserted dialog tells the main window that it is gone.
  ~CPrintPrevDialog() override;

  // Shows the dialog as a child of the main window's client area, centred,
  // with the focus; closing it deletes it. parent stands in for the client
  // area when there is no main window.
  void DoInsert(int id, QWidget* parent = nullptr);
  bool IsInserted() const { return m_bInserted; }
  int GetInsertID() const { return m_nInsertId; }

  QWidget* HostWidget() override { return this; }
  QString PrintDocumentName() override { return windowTitle(); }
  QWidget* PreviewHiddenWidget() override { return this; }

public Q_SLOTS:
  void OnDialogPrint() { OnFilePrint(); }
  void OnDialogPrintPreview() { OnFilePrintPreview(); }

private:
  bool m_bInserted = false;
  int m_nInsertId = -1;
};
