// The framework's dialog data exchange: values move between a dialog's
// controls and its variables (DDX_ calls) and are checked on the way in (DDV_
// calls). A control is found by the objectName DialogControlName(id). A check
// that fails tells the user, then calls Fail: the control gets the focus back
// and a CUserException ends the exchange, which UpdateData reports as FALSE.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QString>

#include <functional>
#include <string>

class QLineEdit;
class QWidget;

// "IDC_<id>": the objectName of the control with dialog control number id.
TZ418L1_EXPORT QString DialogControlName(int id);

class TZ418L1_EXPORT CDataExchange {
public:
  // saveAndValidate: TRUE takes the controls' values into the variables,
  // FALSE puts the variables into the controls.
  CDataExchange(QWidget* dialog, BOOL saveAndValidate);

  // The control of id (null, with a warning, when the dialog has none), which
  // becomes the control a failure returns the focus to.
  QWidget* PrepareCtrl(int id);
  // The same for a control that takes typed text: a line edit or an editable
  // combo box.
  QWidget* PrepareEditCtrl(int id);

  QWidget* GetLastControl() const { return m_pLastControl; }
  // The line edit of the last control when it was prepared as an edit.
  QLineEdit* GetLastEdit() const;

  // Returns the focus to the last control (its text selected when it is an
  // edit) and throws CUserException.
  [[noreturn]] void Fail();

  const BOOL m_bSaveAndValidate;
  QWidget* const m_pDlgWnd;

private:
  QWidget* m_pLastControl = nullptr;
  bool m_bEditLastControl = false;
};

// Runs doDataExchange in one direction; FALSE when a check failed.
TZ418L1_EXPORT BOOL UpdateData(QWidget* dialog, BOOL saveAndValidate,
                               const std::function<void(CDataExchange*)>& doDataExchange);

// Text of a line edit or an editable combo box, as UTF-8.
TZ418L1_EXPORT void DDX_Text(CDataExchange* pDX, int id, std::string& value);
