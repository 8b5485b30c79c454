// A property sheet run as a modal window with OK and Cancel: DoModal runs
// until a button, Escape or closing the window ends it.
#pragma once
#include "platform/pages/PropertySheet.h"

class QEventLoop;
class QHBoxLayout;
class QPushButton;

class TZ418L1_EXPORT CModalPropertySheet : public CPropertySheet {
  Q_OBJECT
public:
  // Object-name ids of the OK and Cancel buttons.
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;

  explicit CModalPropertySheet(QWidget* parent = nullptr);
  ~CModalPropertySheet() override;

  // Shows the sheet as a modal window and runs until OK or Cancel:
  // TZ_IDOK or TZ_IDCANCEL. Closing the window or Escape cancels.
  int DoModal();
  // Ends a running DoModal with result (as the sheet's buttons do after
  // their pages' handling); outside DoModal it only hides the sheet.
  void EndDialog(int result);
  // The sheet's buttons: the pages' OK handling (a page may refuse, the sheet
  // then stays) or Cancel handling, then the end of the run.
  void OnOK();
  void OnCancel();
  bool IsRunningModal() const { return m_loop != nullptr; }

protected:
  // Ends the sheet's layout with row: what the caller put in it first, then
  // OK and Cancel on the right, with the given texts.
  void AddButtonRow(QHBoxLayout* row, const QString& ok, const QString& cancel);
  // Takes every page off the sheet, the active one last, so that taking
  // pages off never shows another page.
  void DetachAllPages();

  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QEventLoop* m_loop = nullptr;
  int m_result = 0;
  bool m_ended = false;
};
