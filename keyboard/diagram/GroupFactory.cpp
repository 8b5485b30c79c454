#include "keyboard/diagram/GroupFactory.h"

namespace {
// The last group number handed out; user-interface thread only.
int g_lastGroup = 0;
} // namespace

int CGroupFactory::GetNewGroup() { return ++g_lastGroup; }

void CGroupFactory::SetGroup(int group) { g_lastGroup = group; }

int CGroupFactory::GetGroup() { return g_lastGroup; }
