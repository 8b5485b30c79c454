// The barcode number of one product (see CBarEditModel): only the digits at
// the template's article positions can be typed over; the caret stays among
// them. Usage and template changes arrive as private window messages.
#pragma once
#include "controls/barcode/BarEditModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QLineEdit>

class TZ418L1_EXPORT CBarEditCtrl : public QLineEdit {
  Q_OBJECT
public:
  // wParam: the new usage.
  static constexpr UINT WM_BAREDIT_SETUSAGE = 0x8064;
  // wParam: the new template number.
  static constexpr UINT WM_BAREDIT_SETREFERENCE = 0x8065;

  explicit CBarEditCtrl(QWidget* parent = nullptr, CBarEditModel::TemplateSource source = {});

  void SetBarcode(ULONGLONG reference, ULONGLONG number, UINT usage, UINT templateNumber, int family);
  // The number as typed so far.
  ULONGLONG GetBarcode();
  void SetUsage(UINT usage);
  void SetReferenceNumber(UINT templateNumber);

  const CBarEditModel& Model() const { return m_model; }

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Refresh();
  void ClampSelection();

  CBarEditModel m_model;
};
