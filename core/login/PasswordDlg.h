// The login dialog of the support tool, and the dialog that changes the name
// and password of the level logged on. A thin view over CLoginModel.
//
// Login mode: the user picks a level by its user name and types its password;
// OK accepts when the password opens that level, and GetCurrentMode gives the
// level (0 manager, 1 service). Change mode: the level the application runs at
// gets a new user name and password; an empty password disables the level.
// Cancel leaves the settings as they were and makes GetCurrentMode -1.
#pragma once
#include "core/login/LoginModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QDialog>

#include <string>

class CDataExchange;
class QComboBox;
class QLineEdit;

class TZ418L1_EXPORT CPasswordDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 242 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDC_OK = 1,
    IDC_CANCEL = 2,
    IDC_CONFIRM_LABEL = 200,
    IDC_PASSWORD_LABEL = 201,
    IDC_USER_NAME = 202,
    IDC_USER_NAME_LABEL = 203,
    IDC_CONFIRM = 206,
    IDC_PASSWORD = 1178,
  };
  static QString ControlName(int id);

  // mode: CLoginModel::kLoginMode (0) or kChangeMode (1). In change mode the
  // level is the application's current access level.
  CPasswordDlg(QWidget* parent, int mode);
  ~CPasswordDlg() override;

  BOOL ManagerDisabled() const { return m_model.ManagerDisabled(); }
  BOOL ServiceDisabled() const { return m_model.ServiceDisabled(); }
  BOOL ServiceChanged() { return m_model.ServiceChanged(); }
  int GetCurrentMode() const { return m_model.GetCurrentMode(); }
  void SetCurrentMode(int mode) { m_model.SetCurrentMode(mode); }

  // The start-up login: skips the dialog when the level to be used needs no
  // password, else shows it. Gives the level, which becomes the application's
  // current access level, or -1 when the user cancelled (the program ends).
  static int StartupLogin(QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

private:
  void DoDataExchange(CDataExchange* pDX);
  void OnLoginOK();
  void OnChangeOK();
  // Tells the user why OK did not go through and puts them back in control.
  void Refuse(const std::string& text, QWidget* focus);

  CLoginModel m_model;
  std::string m_strPassword;
  std::string m_strConfirm;
  std::string m_strUserName;
  QComboBox* m_pUserCombo = nullptr;
  QLineEdit* m_pPasswordEdit = nullptr;
};
