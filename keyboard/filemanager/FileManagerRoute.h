// How the editors open the file manager: the program that owns the main
// frame registers the runner, so the editors need not know the frame.
#pragma once
#include "Tz418L2_export.h"

#include <functional>
#include <string>

// send, data kind (DATATYPE), the file name (empty: none); TZ_IDOK when the
// user finished a transfer, else TZ_IDCANCEL.
using FileManagerRunner = std::function<int(bool send, int type, const std::string& fileName)>;

// Null: none. owner: whoever may take it back with ClearFileManagerRunner.
TZ418L2_EXPORT void SetFileManagerRunner(FileManagerRunner runner, const void* owner = nullptr);
// Removes the runner only when owner registered it, so a frame that goes
// leaves another's in place.
TZ418L2_EXPORT void ClearFileManagerRunner(const void* owner);
TZ418L2_EXPORT bool HasFileManagerRunner();

// The file manager for one data kind, modally; without a runner the user is
// told it is not available and TZ_IDCANCEL comes back.
TZ418L2_EXPORT int OpenFileManager(bool send, int type, const std::string& fileName);
