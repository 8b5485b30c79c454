/*
 * Runs a modal folder dialog and keeps the chosen folder only if ValidateSelection agrees. The
 * base check accepts every folder; a subclass overrides it to refuse some.
 */
#include "app/upgrade/DirDialog.h"

#include "core/widgets/FileDialogStart.h"

#include <QFileDialog>

BOOL CDirDialog::ValidateSelection(const QString& /*folder*/, QString& /*statusText*/)
{
  return TRUE;
}

// The start folder is m_strInitDir without one trailing separator, or m_strSelDir when that leaves
// nothing. m_strPath is written last, so on cancel or refusal it keeps its former value.
BOOL CDirDialog::Browse(QWidget* owner)
{
  QString initial = m_strInitDir.trimmed();
  if (initial.endsWith(QLatin1Char('/')) || initial.endsWith(QLatin1Char('\\')))
    initial.chop(1);
  if (initial.isEmpty())
    initial = m_strSelDir;
  // A folder not chosen yet (or gone) starts at the user's own, not the
  // working folder.
  QFileDialog dialog(owner, m_strWindowTitle.isEmpty() ? m_strTitle : m_strWindowTitle, StartFolderOr(initial));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setLabelText(QFileDialog::Accept, m_strTitle.isEmpty() ? QStringLiteral("Open") : m_strTitle);
  WidenDateColumn(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return FALSE;
  const QString chosen = dialog.selectedFiles().constFirst();
  QString status;
  if (!ValidateSelection(chosen, status))
    return FALSE;
  m_strPath = chosen;
  return TRUE;
}
