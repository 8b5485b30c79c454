// The editable list of barcode templates of the set-up pages (see
// CBarcodeComboModel). Its operations travel as private window messages, as
// the other modules of the system call them; the methods below send them.
#pragma once
#include "controls/barcode/BarcodeComboModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QComboBox>
#include <QPointer>

#include <string>

class CBarcodeEdit;
class CDataExchange;
class CInfoWnd;

class TZ418L1_EXPORT CBarcodeCombo : public QComboBox {
  Q_OBJECT
public:
  // wParam: count << 16 | mode; lParam: exemptId << 16 | typeLimit.
  static constexpr UINT WM_BARCOMBO_CREATE = 0x8064;
  // wParam, lParam: selection start and end in the edit.
  static constexpr UINT WM_BARCOMBO_SELECTTEXT = 0x8065;
  static constexpr UINT WM_BARCOMBO_SETTYPE = 0x8066;
  static constexpr UINT WM_BARCOMBO_SETDEFAULTS = 0x8067;
  static constexpr UINT WM_BARCOMBO_GETSELECTEDTYPE = 0x8068;
  static constexpr UINT WM_BARCOMBO_VALIDATE = 0x8069;
  static constexpr UINT WM_BARCOMBO_GETREFERENCE = 0x806A;

  static constexpr const char* kDefaultErrorMsg = "Barcode Invalid";
  // The id of the dialog's Cancel button.
  static constexpr int kCancelId = 2;

  explicit CBarcodeCombo(QWidget* parent = nullptr);
  // Stores the changed entries when save-on-exit is set.
  ~CBarcodeCombo() override;

  BOOL Create(int mode, int count, int typeLimit, int exemptId);
  int SetType(int type);
  void SetDefaults();
  int GetSelectedType();
  BOOL ValidateSelection();
  int GetReferenceNumber();

  void SetErrorMsg(const std::string& text) { m_errorMsg = text; }
  const std::string& GetErrorMsg() const { return m_errorMsg; }
  void ShowErrorMsg();
  void SaveOnExit(int save) { m_model.SetSaveOnExit(save != 0); }

  static std::string GetBarTemplate(int family, int number)
  {
    return CBarcodeComboModel::GetBarTemplate(family, number);
  }

  // The keys of the edit that leave the entry (Qt key codes): they pass only
  // with a valid template.
  static bool IsValidatingKey(int key);

  CBarcodeEdit* Edit() const { return m_edit; }
  CInfoWnd* InfoWnd() const;
  const CBarcodeComboModel& Model() const { return m_model; }

  void showPopup() override;
  void hidePopup() override;

Q_SIGNALS:
  // CBN_SELCHANGE to the parent.
  void selChange();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  friend class CBarcodeEdit;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void Fill();
  void ApplyCurrent();
  void RefreshItem(int index);
  void OnIndexChanged(int index);
  // Checks the edit's text; on failure shows the error, puts the caret at
  // its position and returns false (the caller stops its action).
  bool ValidateOrStop(bool focusLater = false);
  // The edit lost the focus to next.
  void OnEditLeaving(QWidget* next);
  void OnEditTextChanged();

  CBarcodeComboModel m_model;
  CBarcodeEdit* m_edit;
  QPointer<CInfoWnd> m_info;
  std::string m_errorMsg = kDefaultErrorMsg;
  int m_exemptId = 0;
  bool m_filling = false;
};

// Saving: asks the combo to validate; on failure shows its error text and
// fails the exchange.
TZ418L1_EXPORT void DDV_CBarComboValidate(CDataExchange* pDX, UINT id);
