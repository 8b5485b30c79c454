#include "core/widgets/FileDialogStart.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>

namespace {
// The detail list's column of the modification date.
constexpr int kDateColumn = 3;
} // namespace

QString UserStartFolder()
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString StartFolderOr(const QString& folder)
{
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : UserStartFolder();
}

void WidenDateColumn(QFileDialog& dialog)
{
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view || view->header()->count() <= kDateColumn)
    return;
  // A date with two-digit day, month, hour, minute and second, and room for
  // the header's margins.
  const QString widest =
    QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
  const int width = view->fontMetrics().horizontalAdvance(widest + QStringLiteral("MM"));
  if (view->header()->sectionSize(kDateColumn) < width)
    view->header()->resizeSection(kDateColumn, width);
}
