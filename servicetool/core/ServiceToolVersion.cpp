// The service tool's own version text.
#include "servicetool/core/ServiceToolVersion.h"

const char* ServiceToolVersionText() { return "7.0.0"; }
