// Backups made before a data file is overwritten. The original is only ever
// read; a backup is written whole beside its place and then put there, so a
// failed copy never leaves a half backup in place of an older good one.
#pragma once
#include "tz418L1_export.h"

// Copies the file at path to path + ".bak", replacing an older backup. 1 when
// done or when there is no file; 0 when the copy failed, after telling the
// user (stop icon).
TZ418L1_EXPORT int CreateBackupFile(const char* path);

// For wizard files: keeps the first copy ever made in the folder "Copy"
// beside the file, under the file's own name, then copies the file to
// path + ".bak" as CreateBackupFile does. 1 when done or when there is no
// file; 0 when the folder cannot be made or a copy fails. Tells no one.
TZ418L1_EXPORT int CreateWizardFileBackup(const char* path);
