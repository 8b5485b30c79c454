/*
 * Keeps two process-wide tables behind one mutex: factories of window classes keyed by name, and
 * clipboard format names whose place in a list gives their number. A class must be registered
 * before Create can find it. Format names are appended and not removed, so a number once handed
 * out keeps its name for the life of the process.
 */
#include "platform/wndclass/WndClassRegistry.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

// Registrations happen while libraries load, before main; the tables are
// made on first use so the order of static initialisers does not matter.
std::mutex& RegistryMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, CWndClassRegistry::Factory>& Classes()
{
  static std::map<std::string, CWndClassRegistry::Factory> classes;
  return classes;
}

std::vector<std::string>& ClipboardFormats()
{
  static std::vector<std::string> names;
  return names;
}

// A format's number is this base plus its place in the list: the first name gets 0xC000, the third
// 0xC002.
constexpr unsigned kFirstRegisteredFormat = 0xC000;

} // namespace

bool CWndClassRegistry::Register(const char* name, Factory create)
{
  if (name == nullptr || *name == '\0' || create == nullptr)
    return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return Classes().emplace(name, create).second;
}

bool CWndClassRegistry::IsRegistered(const char* name)
{
  if (name == nullptr)
    return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return Classes().count(name) != 0;
}

QWidget* CWndClassRegistry::Create(const char* name, QWidget* parent)
{
  Factory create = nullptr;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto found = name != nullptr ? Classes().find(name) : Classes().end();
    if (found == Classes().end())
      return nullptr;
    create = found->second;
  }
  // Called after the lock is released: the mutex is not recursive, so a factory that itself came
  // back to the registry would deadlock under it.
  return create(parent);
}

void CWndClassRegistry::Unregister(const char* name)
{
  if (name == nullptr)
    return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Classes().erase(name);
}

unsigned RegisterClipboardFormat(const char* name)
{
  if (name == nullptr || *name == '\0')
    return 0;
  // Held over both the search and the append, so two threads entering the same new name get one
  // number.
  std::lock_guard<std::mutex> lock(RegistryMutex());
  std::vector<std::string>& names = ClipboardFormats();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name)
      return kFirstRegisteredFormat + static_cast<unsigned>(i);
  names.emplace_back(name);
  return kFirstRegisteredFormat + static_cast<unsigned>(names.size() - 1);
}

std::string ClipboardFormatMimeType(unsigned format)
{
  std::lock_guard<std::mutex> lock(RegistryMutex());
  const std::vector<std::string>& names = ClipboardFormats();
  // With two names entered, 0xC001 gives index 1 and 0xC002 is refused.
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
    return {};
  return "application/x-" + names[format - kFirstRegisteredFormat];
}
