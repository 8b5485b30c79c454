// The numeric field of the editors: a line edit that behaves like a scale's
// keypad (see CIntegerEditModel) and reports range errors in a CInfoWnd.
#pragma once
#include "controls/widgets/IntegerEditModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class CInfoWnd;
class CDataExchange;

class TZ418L1_EXPORT CIntegerEdit : public QLineEdit {
  Q_OBJECT
public:
  // Style bit of Create that adds the sunken edge and border.
  static constexpr DWORD kStyleClientEdge = 0x200;

  explicit CIntegerEdit(QWidget* parent = nullptr);
  ~CIntegerEdit() override;
  CIntegerEdit& operator=(const CIntegerEdit& other);

  bool Create(DWORD style, const QRect& rect, QWidget* parent, int id);

  BOOL SetLLValue(std::int64_t value, BOOL negative);
  std::int64_t GetLLValue(int* negative = nullptr) const { return m_model.GetLLValue(negative); }
  BOOL SetValue(long value, BOOL negative) { return SetLLValue(value, negative); }
  long GetValue(int* negative = nullptr) const { return static_cast<long>(GetLLValue(negative)); }
  // Takes the digits of text (a leading '-' makes it negative).
  BOOL SetValue(const std::string& text);
  void SetRange(std::int64_t minimum, std::int64_t maximum, BOOL validateOnLeaving = FALSE, BOOL clear = FALSE);
  void SetFormatting(BYTE decimals, char separator = '.');
  void SetItemData(long data);
  long GetItemData() const { return m_model.GetItemData(); }
  void SetErrorMessage(const char* text);
  void SetPopupMenuText(int index, const char* text);
  void EnableRangeCheck(BOOL enable) { m_model.EnableRangeCheck(enable); }
  void EnableNegativeZero(BOOL enable);
  void EnableWindowUpdateNoTests(BOOL enable);
  BOOL OnValidate() { return m_model.OnValidate(); }
  void ShowErrorMsg();

  // Null once the window that holds the popup is gone.
  CInfoWnd* InfoWnd() const;
  const CIntegerEditModel& Model() const { return m_model; }
  const QStringList& PopupMenuTexts() const { return m_menuTexts; }
  // The pause that starts a new entry is 2 s; tests shorten it.
  void SetPauseInterval(int ms) { m_pause.setInterval(ms); }

  static std::uint64_t llabs(std::int64_t value) { return CIntegerEditModel::llabs(value); }
  static int IntegerCharCount(std::int64_t value) { return CIntegerEditModel::IntegerCharCount(value); }

Q_SIGNALS:
  // EN_CHANGE to the parent.
  void enChange();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

private:
  void Refresh();
  void NotifyChange();

  CIntegerEditModel m_model;
  // Lives with the top-level window so that it can stand outside the field;
  // the field deletes it, unless the window went first.
  QPointer<CInfoWnd> m_info;
  QTimer m_pause;
  QStringList m_menuTexts;
};

// Data exchange: saving copies the value (cut to the variable's width),
// loading shows the variable as a positive entry.
TZ418L1_EXPORT void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, std::int64_t& value);
TZ418L1_EXPORT void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, LONG& value);
TZ418L1_EXPORT void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, BYTE& value);
TZ418L1_EXPORT void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, DWORD& value);
// Saving: an invalid value shows the control's error and fails the exchange.
TZ418L1_EXPORT void DDV_CIntegerEditValidate(CDataExchange* pDX, UINT id);
// Saving: sets the control's range.
TZ418L1_EXPORT void DDV_CIntegerEditMinMax(CDataExchange* pDX, UINT id, std::int64_t minimum, std::int64_t maximum);
TZ418L1_EXPORT void DDV_CIntegerEditMinMax(CDataExchange* pDX, UINT id, LONG minimum, LONG maximum);
