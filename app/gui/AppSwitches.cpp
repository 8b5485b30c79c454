#include "app/gui/AppSwitches.h"

#include <atomic>

namespace tzapp {

namespace {
// Workers and dialogs on other threads may read them.
std::atomic<int> g_accessLevel{0};
std::atomic<bool> g_developerFlag1{false};
std::atomic<bool> g_developerFlag2{false};
} // namespace

int CAppSwitches::GetAccessLevel() { return g_accessLevel.load(); }
void CAppSwitches::SetAccessLevel(int level) { g_accessLevel.store(level); }
bool CAppSwitches::GetDeveloperFlag1() { return g_developerFlag1.load(); }
bool CAppSwitches::GetDeveloperFlag2() { return g_developerFlag2.load(); }

void CAppSwitches::SetDeveloperFlags(bool on)
{
  g_developerFlag1.store(on);
  g_developerFlag2.store(on);
}

} // namespace tzapp
