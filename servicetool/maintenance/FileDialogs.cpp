/*
 * Turns a file kind into an open or save dialog and gives back the chosen path. Both public calls
 * go through showDialog, which looks the kind up in a table, builds a filter of descriptions and
 * patterns, takes the start folder from the settings and passes the request to the installed
 * chooser or, without one, to a Qt dialog. The folder is saved only after a file was chosen, so
 * cancelling keeps the earlier one. Unknown kinds, cancelling and standard exceptions all come
 * back as an empty text.
 */
#include "servicetool/maintenance/FileDialogs.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/ServiceSettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <exception>
#include <span>

namespace fileutil {

namespace {

// One row of the kind tables. Rows with the same folderKey share one remembered folder, for
// opening and saving alike: a .plt and a .log file both use dialogDir.
struct FileKind
{
  const char* kind;
  const char* descriptionKey; // section MISC
  int descriptionNumber;
  const char* pattern;        // exactly as the filter carries it
  const QString& folderKey;
};

// The open dialog's "uboot" and "prx" patterns end in "|" as they always have;
// the Qt form drops the empty entry.
const FileKind openKinds[] = {
    {"blk", "progDataFile", 323, " (*.blk)|*.blk", ServiceSettings::dialogHexDir},
    {"uboot", "progDataFile", 323, " (*.uboot)|*.uboot|", ServiceSettings::dialogUbootDir},
    {"prx", "progDataFile", 323, " (*.prx)|*.prx|", ServiceSettings::dialogUbootDir},
    {"alllkfirmwares", "progDataFile", 323, " (*.uboot;*.prx)|*.uboot;*.prx", ServiceSettings::dialogUbootDir},
    {"plt", "graphPlotFile", 324, " (*.plt)|*.plt", ServiceSettings::dialogDir},
    {"cfg", "configTemplateFile", 325, " (*.cfg)|*.cfg", ServiceSettings::dialogDir},
    {"scp", "keyScriptFile", 326, " (*.scp)|*.scp", ServiceSettings::dialogDir},
};

const FileKind saveKinds[] = {
    {"plt", "graphPlotFile", 324, " (*.plt)|*.plt", ServiceSettings::dialogDir},
    {"log", "logFiles", 327, " (*.log)|*.log", ServiceSettings::dialogDir},
    {"blk", "progDataFile", 323, " (*.blk)|*.blk", ServiceSettings::dialogHexDir},
    {"uboot", "progDataFile", 323, " (*.uboot)|*.uboot", ServiceSettings::dialogUbootDir},
    {"scp", "keyScriptFile", 326, " (*.scp)|*.scp", ServiceSettings::dialogDir},
    {"aud", "auditFiles", 328, " (*.aud)|*.aud", ServiceSettings::dialogDir},
};

// Function-local, so the chooser exists before its first use, whatever the order of static
// initialisation.
FileDialogChooser& chooserSlot()
{
  static FileDialogChooser chooser;
  return chooser;
}

QString showQtDialog(const FileDialogRequest& request)
{
  const QStringList filters = qtNameFilters(request.filter);
  QFileDialog dialog(QApplication::activeWindow(), QString(), request.startFolder);
  // One dialog on every desktop, and one that tests can reach.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Choosing an existing file to save to is accepted here without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  dialog.setNameFilters(filters);
  // Entry 0 is all files; entry 1 is the kind's own pattern, which is preselected.
  if (filters.size() > 1)
    dialog.selectNameFilter(filters.at(1));
  if (dialog.exec() != QDialog::Accepted)
    return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

// The folder part of a chosen path, separator included; empty when the path
// names no file.
QString folderOf(const QString& path)
{
  const QFileInfo info(path);
  if (info.fileName().isEmpty())
    return QString();
  QString folder = info.absolutePath();
  // A file in the root has the folder "/", which must not get a second separator.
  if (!folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}

QString showDialog(bool save, const QString& kindName)
{
  try {
    // The tables hold lower-case kinds, so "BLK" finds the "blk" row.
    const QString kind = kindName.toLower();
    const FileKind* found = nullptr;
    for (const FileKind& k : save ? std::span<const FileKind>(saveKinds) : std::span<const FileKind>(openKinds))
      if (kind == QLatin1String(k.kind))
        found = &k;
    if (!found)
      return QString();

    FileDialogRequest request;
    request.save = save;
    request.kind = kind;
    // The all-files pair has to come first, because showQtDialog takes the second entry for the
    // kind's own.
    request.filter = language::text(QStringLiteral("MISC"), QStringLiteral("allFiles"), 329) +
                     QStringLiteral(" (*.*)|*.*|") +
                     language::text(QStringLiteral("MISC"), QLatin1String(found->descriptionKey),
                                    found->descriptionNumber) +
                     QLatin1String(found->pattern);
    request.startFolder = ServiceSettings::getSetting(ServiceSettings::lastDir, found->folderKey, QString());

    const FileDialogChooser& chooser = chooserSlot();
    const QString path = chooser ? chooser(request) : showQtDialog(request);
    if (path.isEmpty())
      return QString();
    const QString folder = folderOf(path);
    if (folder.isEmpty())
      return QString();
    ServiceSettings::saveSetting(ServiceSettings::lastDir, found->folderKey, folder);
    return path;
  } catch (const std::exception&) {
    // The dialogs never report: a failure is a choice of nothing.
    return QString();
  }
}

} // namespace

void setFileDialogChooser(FileDialogChooser chooser)
{
  chooserSlot() = std::move(chooser);
}

QString showOpenFileDialog(const QString& kind)
{
  return showDialog(false, kind);
}

QString showSaveFileDialog(const QString& kind)
{
  return showDialog(true, kind);
}

// A folder or an empty path gives false.
bool fileExists(const QString& path)
{
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile();
}

QStringList qtNameFilters(const QString& filter)
{
  QStringList filters;
  const QStringList parts = filter.split(u'|');
  // Walks the description and pattern pairs. A pair needs both halves, so the empty fifth part of
  // "All Files (*.*)|*.*|Data (*.prx)|*.prx|" is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts.at(i).trimmed();
    QStringList patterns;
    for (const QString& pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      if (!p.isEmpty())
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (description.isEmpty() || patterns.isEmpty())
      continue;
    // Qt reads the patterns from the parentheses at the end of the entry.
    const qsizetype open = description.lastIndexOf(QLatin1String(" ("));
    // Takes off the pattern the description already carries, or it would show twice: "Data
    // (*.uboot;*.prx)" with "*.uboot;*.prx" becomes "Data (*.uboot *.prx)".
    if (open > 0 && description.endsWith(u')'))
      description.truncate(open);
    filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

} // namespace fileutil
