// The PLU file merge itself, without its dialog: every source file is
// brought to the chosen generation and scale family, its records are
// gathered by PLU number (a later file's record replaces an earlier one's),
// and the gathered records are written as one file.
#pragma once

#include <string>
#include <vector>

// true when target was written. A source that cannot be loaded ends the
// merge before anything is written; a target that cannot be written stays as
// it was. Either failure has been shown to the user.
bool MergePLUFiles(const std::vector<std::string>& sources, const std::string& target, int versionIndex,
                   int scaleType);
