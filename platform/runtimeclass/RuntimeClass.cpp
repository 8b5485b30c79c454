#include "platform/runtimeclass/RuntimeClass.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Registry {
  std::mutex lock;
  // Name -> records in registration order (a name may come from two libraries).
  std::map<std::string, std::vector<const CRuntimeClass*>, std::less<>> byName;
};

// Built at the first registration, so before any registrar that uses it and
// destroyed after all of them.
Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}

} // namespace

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const
{
  return std::unique_ptr<CObject>(m_pfnCreateObject ? m_pfnCreateObject() : nullptr);
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const
{
  if (!baseClass)
    return false;
  for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
    if (cls == baseClass)
      return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
  if (!className)
    return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto it = registry.byName.find(std::string_view(className));
  return it == registry.byName.end() ? nullptr : it->second.front();
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject(const char* className)
{
  const CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* runtimeClass) : m_class(runtimeClass)
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.byName[m_class->m_lpszClassName].push_back(m_class);
}

CRuntimeClassRegistrar::~CRuntimeClassRegistrar()
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto it = registry.byName.find(std::string_view(m_class->m_lpszClassName));
  if (it == registry.byName.end())
    return;
  auto& records = it->second;
  records.erase(std::remove(records.begin(), records.end(), m_class), records.end());
  if (records.empty())
    registry.byName.erase(it);
}

constinit const CRuntimeClass CObject::classCObject("CObject", CRuntimeClass::kNoSchema, nullptr, nullptr);
static const CRuntimeClassRegistrar tzRuntimeClassRegistrarCObject(&CObject::classCObject);

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const
{
  return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
