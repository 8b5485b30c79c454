// A tabbed property sheet that lives as a child control inside a view: it can
// refuse page changes and switches pages by Alt + a tab's mnemonic.
#pragma once
#include "platform/messages/AppMessage.h"
#include "tz418L1_export.h"

#include <QTabWidget>

class CViewPropertyPage;

// Posted to the sheet to lay its pages out once pending changes are done.
inline constexpr UINT WM_VIEWSHEET_ADJUSTPAGES = WM_USER + 111;

class TZ418L1_EXPORT CViewPropertySheet : public QTabWidget {
  Q_OBJECT
public:
  explicit CViewPropertySheet(QWidget* parent = nullptr);
  ~CViewPropertySheet() override;

  void AddPage(CViewPropertyPage* page, const QString& title);

  // Centres the active page in the tab area or places it at the top left.
  virtual void AdjustPages();
  virtual void CenterControls(bool centre);
  // While false, a click on another tab shows the old page again.
  virtual void AllowPageChange(bool allow) { m_allowPageChange = allow; }
  bool IsPageChangeAllowed() const { return m_allowPageChange; }
  bool IsCentred() const { return m_centerControls; }

  // Activates the first tab whose text holds "&" + key's character (either
  // case); true when a tab matched, also when the change was refused.
  bool HandleMnemonic(int key);

Q_SIGNALS:
  // An allowed change of page, for the view around the sheet.
  void PageChanged(int index);

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnCurrentChanged(int index);

  bool m_centerControls = false;
  bool m_allowPageChange = true;
  int m_lastPage = -1;
  bool m_reverting = false;
};
