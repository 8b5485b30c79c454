// File names inside the TFTP server's folder. A scale asks for and stores files
// by the names it is given; only plain names (no folder part, nothing that
// climbs out, nothing hidden) ever reach the folder, so a name from a scale or
// a command can never address a file elsewhere.
#pragma once
#include "tz418L1_export.h"

#include <string>

// Longest name a staged image gets; scales keep the name in a short field.
inline constexpr std::size_t kMaxStagedNameLength = 64;
inline constexpr std::size_t kMaxTftpNameLength = 255;

// Printable ASCII (blank included), 1 to kMaxTftpNameLength characters, no
// '/' or '\\', no leading '.', no "..".
TZ418L1_EXPORT bool IsPlainTftpName(const std::string& name);

// A plain name made from the file name of a path: characters other than
// letters, digits, '.', '_', '-' and '+' become '_', leading dots and ".." are
// broken up, a name longer than kMaxStagedNameLength keeps its extension and
// loses the end of its stem; "image" when nothing is left.
TZ418L1_EXPORT std::string PlainTftpNameFor(const std::string& sourcePath);

// The n-th alternative of a plain name (n >= 2): "app.bin" -> "app-2.bin",
// within kMaxStagedNameLength.
TZ418L1_EXPORT std::string NumberedTftpName(const std::string& name, int n);
