// A form view with a property sheet below its own controls; the whole scrolls
// as one and the sheet keeps below the lowest control.
#pragma once
#include "controls/print/ViewPropertySheet.h"
#include "tz418L1_export.h"

#include <QScrollArea>
#include <QSize>

class TZ418L1_EXPORT CPropShtFormView : public QScrollArea {
  Q_OBJECT
public:
  explicit CPropShtFormView(QWidget* parent = nullptr);
  ~CPropShtFormView() override;

  // The widget that holds the form's controls and the sheet.
  QWidget* Form() const { return m_form; }
  CViewPropertySheet* Sheet() const { return m_sheet; }

  virtual void SetPropertySheetOffset(int offset, bool resize);
  virtual int GetPropertySheetOffset() const { return m_sheetOffset; }
  // Takes the extent of the controls again, for controls added at run time.
  virtual void ResizeForNewControl();
  virtual void AdjustPropSheetPosition();
  // Sizes the form to the controls and the sheet's own size.
  virtual void ResizeParentFrame();
  // The largest right and bottom edge among the form's controls.
  virtual QSize GetMaxControl() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* m_form;
  CViewPropertySheet* m_sheet;
  QSize m_controlExtent;
  int m_sheetOffset = 3;
};
