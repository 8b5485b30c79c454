// Precompiled header of the test drivers: the shared one and the test
// framework, which every driver includes.
#pragma once
#include "TzPch.h"
#ifdef __cplusplus
#include <gtest/gtest.h>
#endif
