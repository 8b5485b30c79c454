// Start-up of the core library: what it records when a program loads it.
#include "tz418L1_export.h"

namespace {
struct CoreLibraryStartup {
  CoreLibraryStartup() {}
};
const CoreLibraryStartup startup;
} // namespace
