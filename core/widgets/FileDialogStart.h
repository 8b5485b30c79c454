// Where a file dialog opens for a user who has not chosen a folder yet, and
// a detail list whose dates can be read whole. Shared by every file dialog
// of the programs, so none of them opens at the working folder ("/" when
// started from a desktop launcher).
#pragma once
#include "tz418L1_export.h"

#include <QString>

class QFileDialog;

// The user's documents folder when there is one, else the home folder.
TZ418L1_EXPORT QString UserStartFolder();
// folder when it is an existing folder, else UserStartFolder().
TZ418L1_EXPORT QString StartFolderOr(const QString& folder);
// Widens the detail list's date column of a Qt (not native) file dialog to
// the longest date it writes in the dialog's font.
TZ418L1_EXPORT void WidenDateColumn(QFileDialog& dialog);
