// The small modeless window shown while a file is loaded, converted or saved:
// a caption, a progress bar that names the generation being worked on, and a
// cancel button that asks before it stops the work. The work keeps running
// while the window's events are processed, so cancel only asks the owner to
// stop; the work ends at its next cancel check.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <QDialog>

class CFileConvert;
class CGradProgressCtrl;
class QPushButton;

class TZ418CNV_EXPORT CProcessDialog : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 1015 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDCANCEL = 2,
    IDC_PROGRESS = 1175,
  };
  static QString ControlName(int id);

  // Widgets exist only on the thread of the application's windows; elsewhere
  // (a worker thread, a program without windows) no dialog can be made.
  static bool CanCreate();

  explicit CProcessDialog(QWidget* parent = nullptr);
  ~CProcessDialog() override;

  // Sets the caption, centres and shows the window and remembers the owner:
  // 1, or 0 when no window can be shown here.
  int ShowForConvert(CFileConvert* owner);
  // Hides the window without asking (the facade ends its road).
  void CloseWindow();

  CGradProgressCtrl* GetProgress() const { return m_progress; }
  CFileConvert* GetOwner() const { return m_owner; }

  // Asks whether to stop; on Yes the owner stops its work. The window stays
  // open either way.
  void OnCancel();
  // Escape and the cancel button ask as OnCancel does.
  void reject() override;

protected:
  // The close box asks too and never closes the window.
  void closeEvent(QCloseEvent* event) override;

private:
  void OnInitDialog();

  CGradProgressCtrl* m_progress = nullptr;
  QPushButton* m_cancel = nullptr;
  CFileConvert* m_owner = nullptr;
};
