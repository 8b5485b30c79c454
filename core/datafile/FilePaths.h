// Small path helpers: temporary names, the parts of a path, shortened paths
// for display.
#pragma once
#include "tz418L1_export.h"

#include <cstddef>
#include <string>

class QWidget;

// Makes a new empty file with a unique name and the prefix "KVD" in the
// system's temporary folder and gives its path in name: 1. 0, with name
// empty, when the folder's path is longer than 246 characters or no file
// could be made.
TZ418L1_EXPORT int CreateTempName(std::string& name);

// File name and extension of path.
TZ418L1_EXPORT std::string GetNameFromPath(const char* path);
// Drive and folders of path, ending in a separator; empty for a bare name.
TZ418L1_EXPORT std::string GetPath(const char* path);

// path shortened to maxChars characters: unchanged when it fits; the file
// name alone when that does not fit; else the volume (drive, or server and
// share), a separator and "...", and as many trailing folders with the file
// name as fit; the file name when not even one fits.
TZ418L1_EXPORT std::string AbbreviatePath(const std::string& path, std::size_t maxChars);
// path shortened in the same way to fit window's width in its font; without
// a window, to 40 characters.
TZ418L1_EXPORT std::string CompactFilePath(const QWidget* window, const std::string& path);
