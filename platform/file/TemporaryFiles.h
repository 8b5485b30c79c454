// The temporary files that saves write beside their target and rename over it
// when complete: ".<name>.<8 lower-case hex digits>.tmp". A save killed with
// its process leaves its file behind; the next save of the same target clears
// the stale ones (old enough that no live save can be between making the file
// and locking it, or between closing and renaming it, and unlocked).
#pragma once
#include "tz418L1_export.h"

#include <chrono>
#include <functional>
#include <string>

// A name beside target that no file has yet (the create that follows checks
// again, exclusively).
TZ418L1_EXPORT std::string TemporaryNameBeside(const std::string& target);

// Whether fileName (without folder) is one of target file name's temporaries.
TZ418L1_EXPORT bool IsTemporaryNameOf(const std::string& fileName, const std::string& targetFileName);

inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// For each plain file beside target named as its temporary and last written
// kStaleTemporaryAge or longer ago, calls removeIfUnused with its path; that
// removes it when no writer holds it. Nothing else is touched.
TZ418L1_EXPORT void RemoveStaleTemporaries(const std::string& target,
                                           const std::function<void(const std::string& path)>& removeIfUnused);

// Removes the file at path unless a writer holds its lock (CFile::LockForWriting).
// True when removed.
TZ418L1_EXPORT bool RemoveUnlockedFile(const std::string& path);
