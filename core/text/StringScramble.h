// The scrambling of the e-mail account password that the system data keeps.
// It is not encryption: the data format stores the password this way and
// any reader of the format can restore it.
#pragma once
#include "tz418L1_export.h"

// Replaces every byte of the zero-terminated text in place through a fixed
// table that is its own inverse, so a second call restores the text; zero
// maps only to itself, so the text keeps its length. Returns text.
TZ418L1_EXPORT char* encryptDecryptString(char* text);
