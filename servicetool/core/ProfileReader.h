// Reads one value of a profile (INI-style) text file: "[section]" lines open
// sections, "key=value" lines give values. Section and key names compare
// without letter case; the first match wins; blanks around names and values
// are dropped, and so is one pair of matching quotes around a value. A file
// may begin with a UTF-8 byte-order mark. Files are 8-bit text and values come
// back as the file's bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The value, or nothing when the file, the section or the key is missing.
std::optional<QByteArray> readProfileValue(const QByteArray& section, const QByteArray& key,
                                           const QString& path);
