// The update/overwrite setting that a sent file's header carries. Reading it
// from the profile builds a new settings store each time, which is most of
// what a link costs to send a small file: the letter is kept, and the profile
// is read again only once its file has changed (any write to it, from this
// program or another, replaces the file).
#pragma once
#include "TzComms_export.h"
#include "platform/types/WinTypes.h"

namespace dculink {

// 'W' when the setting is 1 (overwrite), else 'U' (update). Any thread.
TZCOMMS_EXPORT BYTE FileModeLetter();

} // namespace dculink
