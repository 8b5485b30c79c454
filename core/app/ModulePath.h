// Where a module of the running program lies on disk.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

// A module: any address inside it (a function or object of that library or
// program), or null for the running program itself.

// The folder of the module's file (its full name cut before the last '/') in
// buffer, zero-terminated, and its length. 0, with buffer untouched, when the
// name cannot be found or the folder and its terminator do not fit in size.
TZ418L1_EXPORT DWORD GetModulePath(HINSTANCE module, char* buffer, DWORD size);
