// The open and save dialogs of the service tool, by file kind ("blk", "uboot",
// "prx", "alllkfirmwares", "plt", "cfg", "scp" to open; "plt", "log", "blk",
// "uboot", "scp", "aud" to save): each builds its filter from the kind,
// starts in the folder last used for the kind's group and remembers the
// chosen file's folder (settings section "lastDir").
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace fileutil {

// What a dialog is asked to show.
struct FileDialogRequest
{
  bool save = false;
  QString kind;        // lower case
  QString filter;      // "All Files (*.*)|*.*|<description> (*.cfg)|*.cfg" as built
  QString startFolder; // empty: none remembered
};

// Shows the dialog and gives the chosen full path, or an empty text when
// cancelled. Tests replace the dialog; an empty function restores it.
using FileDialogChooser = std::function<QString(const FileDialogRequest&)>;
void setFileDialogChooser(FileDialogChooser chooser);

// The full path chosen, or an empty text (cancelled, unknown kind, failure).
QString showOpenFileDialog(const QString& kind);
QString showSaveFileDialog(const QString& kind);

// True when the file's length can be read.
bool fileExists(const QString& path);

// The dialog's filter ("All Files (*.*)|*.*|Firmware files (*.blk)|*.blk")
// as Qt's name filters ("All Files (*)", "Firmware files (*.blk)"): one per
// description and pattern pair, patterns separated by blanks, "*.*" as "*".
QStringList qtNameFilters(const QString& filter);

} // namespace fileutil
