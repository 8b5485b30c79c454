// The folder that holds the service tool's executable: its language files,
// "init.ctl", help text and default template are read from there only.
#pragma once

#include <QString>

QString programFolder();
// Tests point the tool at a folder of their own; an empty text restores the
// executable's folder.
void setProgramFolder(const QString& folder);
// A file of the program folder by its bare name.
QString programFile(const QString& name);
