// The service tool's own version text.
#pragma once

const char* ServiceToolVersionText();
