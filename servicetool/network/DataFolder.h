// The folder the service tool writes its files to (port table, scan reports,
// plot files): a setting of its own, by default the user's application data
// folder, as the program's folder is usually not writable.
#pragma once

#include <QString>

namespace DataFolder {

// Section "fileSetting", key "dataFolder".
QString settingKey();
// The folder named by the setting, or the application data folder when the
// setting is empty. Created when missing; the path is returned either way.
QString path();
// A file of the data folder by its bare name.
QString file(const QString& name);

} // namespace DataFolder
