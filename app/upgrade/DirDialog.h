// The folder chooser of the upgrade wizard's backup folder, over Qt's own
// folder dialog: a title, a prompt, an initial and a root folder, and a
// check of the selection a subclass may refuse.
#pragma once
#include "platform/types/WinTypes.h"

#include <QString>

class QWidget;

class CDirDialog {
public:
  virtual ~CDirDialog() = default;

  // TRUE with the chosen folder in m_strPath.
  BOOL Browse(QWidget* owner);
  // Whether the folder may be chosen; statusText may say why not.
  virtual BOOL ValidateSelection(const QString& folder, QString& statusText);

  QString m_strWindowTitle;
  QString m_strPath;
  QString m_strInitDir;
  QString m_strSelDir;
  QString m_strTitle;
  int m_iImageIndex = 0;
  BOOL m_bStatus = FALSE;
};
