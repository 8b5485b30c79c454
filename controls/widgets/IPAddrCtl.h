// Four-octet IPv4 address field (window class "IPAddrKVD"): moves between
// octets as the user types, checks each octet and the whole address, and
// reports errors in a CInfoWnd. Its private messages (WM_APP..WM_APP+4) let
// any module drive a control it did not create.
#pragma once
#include "controls/widgets/IPAddrModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>

class CDataExchange;
class CInfoWnd;
class CIPAddrCtl;

class TZ418L1_EXPORT CIPAddrEdit : public QLineEdit {
  Q_OBJECT
public:
  CIPAddrEdit(CIPAddrCtl* control, int index);
  // The edit's own handling of a key the control passes back.
  void DefaultKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  CIPAddrCtl* m_control;
  int m_index;
};

class TZ418L1_EXPORT CIPAddrCtl : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kClassName = "IPAddrKVD";
  // Window style bits read at creation.
  static constexpr DWORD kStyleNoValidate = 0x0001;
  static constexpr DWORD kStyleNoNotify = 0x0002;

  explicit CIPAddrCtl(QWidget* parent = nullptr, DWORD style = 0);
  ~CIPAddrCtl() override;

  void SetReadOnly(BOOL readOnly);
  void SetErrorMessage(const char* rangeText, const char* addressText);
  void EnableValidate(BOOL enable) { m_model.EnableValidate(enable != FALSE); }
  void EnableWantNoIP(bool enable) { m_model.EnableWantNoIP(enable); }
  // octet 1..4.
  void EnableOctet(int octet, BOOL enable);

  // WM_APP: fills the record; true when the address is valid.
  bool GetAddress(IPADDRRECORD& record, bool showError);
  // WM_APP+1: sets the enabled octets.
  void SetAddress(const BYTE bytes[4]);

  CIPAddrEdit* OctetEdit(int octet) const { return m_edits.at(octet - 1); }
  CInfoWnd* InfoWnd() const;
  const CIPAddrModel& Model() const { return m_model; }

Q_SIGNALS:
  // EN_CHANGE of any octet, passed on unless notifications are off.
  void enChange();

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  friend class CIPAddrEdit;
  // The octet's key; true when handled here.
  bool OnOctetKey(int index, QKeyEvent* event);
  bool CheckOctet(int index);
  void CheckEmptyOctets();
  void FocusOctet(int index, bool select);
  void SyncFromEdits();

  CIPAddrModel m_model;
  std::array<CIPAddrEdit*, 4> m_edits{};
  // The popup lives with the top-level window, which may go first.
  QPointer<CInfoWnd> m_info;
  bool m_notify = true;
  bool m_readOnly = false;
  bool m_justAdvanced = false;
  bool m_updating = false;
};

TZ418L1_EXPORT void DDX_Control(CDataExchange* pDX, int id, CIPAddrCtl*& control);
TZ418L1_EXPORT void DDX_IPAddr(CDataExchange* pDX, int id, DWORD& address);
TZ418L1_EXPORT void DDX_IPAddr(CDataExchange* pDX, int id, BYTE* address);
TZ418L1_EXPORT void DDX_IPAddr(CDataExchange* pDX, int id, std::string& address);

// Enters the window class "IPAddrKVD" unless it exists, so that dialogs can
// place the control by name; runs when the library loads. False when the
// class existed already.
TZ418L1_EXPORT bool RegisterIPAddrClass();
