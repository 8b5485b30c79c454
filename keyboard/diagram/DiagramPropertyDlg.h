// Base of the modeless dialogs that edit one diagram object's properties.
// The object is attached by CDiagramEntity::SetPropertyDialog; the window
// that shows the object is redrawn after an edit.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QDialog>
#include <QPointer>

class CDiagramEntity;

class TZ418L2_EXPORT CDiagramPropertyDlg : public QDialog {
  Q_OBJECT
public:
  CDiagramPropertyDlg(UINT res, QWidget* parent = nullptr);
  ~CDiagramPropertyDlg() override;

  // Makes the modeless window under the parent (the template id names the
  // dialog, as objectName) and makes the parent the redraw target.
  virtual BOOL Create(UINT nIDTemplate, QWidget* parent);
  // True once Create has run.
  BOOL IsCreated() const { return m_created; }
  UINT GetTemplateId() const { return m_template; }

  virtual QWidget* GetRedrawTarget();
  virtual void SetRedrawTarget(QWidget* wnd);
  // Repaints the redraw target at once, when it still exists.
  virtual void RedrawTarget();
  // Fills the controls from the attached object.
  virtual void LoadValues() = 0;

  void AttachEntity(CDiagramEntity* entity) { m_entity = entity; }
  CDiagramEntity* GetAttachedEntity() const { return m_entity; }

private:
  UINT m_template;
  BOOL m_created = FALSE;
  CDiagramEntity* m_entity = nullptr;
  QPointer<QWidget> m_redrawWnd;
};
