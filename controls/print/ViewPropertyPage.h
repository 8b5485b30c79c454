// The base of the pages of a CViewPropertySheet: knows the form view it sits
// in and can disable all its controls at once.
#pragma once
#include "tz418L1_export.h"

#include <QWidget>

class CPropShtFormView;

class TZ418L1_EXPORT CViewPropertyPage : public QWidget {
  Q_OBJECT
public:
  explicit CViewPropertyPage(QWidget* parent = nullptr);
  ~CViewPropertyPage() override;

  // The page's own size at (0, 0); empty when it has none yet.
  virtual QRect GetOriginalRect() const;
  virtual void EnableControls(bool enable);
  virtual bool IsEnabled() const { return m_controlsEnabled; }
  // The form view that holds the page's sheet; null outside one.
  virtual CPropShtFormView* GetView() const;

private:
  bool m_controlsEnabled = true;
};
