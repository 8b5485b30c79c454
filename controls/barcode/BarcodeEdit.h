// The edit field of CBarcodeCombo (control 1001): typing follows the rules
// of the current barcode type (CBarcodeComboModel::TypeChar), a clipped text
// shows whole in a title tip, and leaving it validates the template.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QLineEdit>

class CBarcodeCombo;
class CTitleTip;

class TZ418L1_EXPORT CBarcodeEdit : public QLineEdit {
  Q_OBJECT
public:
  static constexpr int kControlId = 1001;

  explicit CBarcodeEdit(CBarcodeCombo* combo);
  ~CBarcodeEdit() override;

  // Types 5 to 7 and 9 to 14.
  static BOOL IsVariableBarcode(int type);

  CTitleTip* TitleTip() const { return m_tip; }
  // The combo is going away: no further calls into it.
  void Detach() { m_combo = nullptr; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool IsFixedLength() const;
  void CollapseSelection();

  CBarcodeCombo* m_combo;
  CTitleTip* m_tip;
};
