// Classes that can be created by name and asked for their class at run time.
//
// Each such class has one record (CRuntimeClass): its name, its base class's
// record, a schema number and, for creatable classes, a creation function.
// The records are constants, valid before any constructor runs; a small
// registrar beside each enters it in a process-wide name table while its
// library loads and removes it when the library unloads. So the converter
// chain can create a data family from its class name ("CSIS_P7000") although
// a later library defines the class.
//
// In the header:                        In the source file:
//   class CFoo : public CObject {         TZ_IMPLEMENT_DYNCREATE(CFoo, CObject)
//     TZ_DECLARE_DYNCREATE(CFoo)         (or TZ_IMPLEMENT_SERIAL(CFoo, CObject, 3),
//   public: ...                           TZ_IMPLEMENT_DYNAMIC for classes that
//   };                                    are not created by name)
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <memory>

class CObject;

class TZ418L1_EXPORT CRuntimeClass {
public:
  using CreateFunction = CObject* (*)();

  // Schema of classes that do not name one.
  static constexpr UINT kNoSchema = 0xFFFF;

  constexpr CRuntimeClass(const char* className, UINT schema, CreateFunction create,
                          const CRuntimeClass* baseClass)
    : m_lpszClassName(className), m_wSchema(schema), m_pfnCreateObject(create), m_pBaseClass(baseClass)
  {
  }
  CRuntimeClass(const CRuntimeClass&) = delete;
  CRuntimeClass& operator=(const CRuntimeClass&) = delete;

  // A new object of the class; null when the class cannot be created by name.
  // The caller owns it.
  std::unique_ptr<CObject> CreateObject() const;
  // True for the class itself and every class it derives from; false for null.
  bool IsDerivedFrom(const CRuntimeClass* baseClass) const;

  // The record of a registered class; null for null or an unknown name. When
  // two loaded libraries register the same name, the earlier one answers.
  static const CRuntimeClass* FromName(const char* className);
  // FromName(className)->CreateObject(), null when either step finds nothing.
  static std::unique_ptr<CObject> CreateObject(const char* className);

  const char* const m_lpszClassName;
  const UINT m_wSchema;
  const CreateFunction m_pfnCreateObject;
  const CRuntimeClass* const m_pBaseClass;
};

// Enters a record in the name table for as long as it lives; the macros
// create one per class as a static object.
class TZ418L1_EXPORT CRuntimeClassRegistrar {
public:
  explicit CRuntimeClassRegistrar(const CRuntimeClass* runtimeClass);
  ~CRuntimeClassRegistrar();
  CRuntimeClassRegistrar(const CRuntimeClassRegistrar&) = delete;
  CRuntimeClassRegistrar& operator=(const CRuntimeClassRegistrar&) = delete;

private:
  const CRuntimeClass* m_class;
};

// Root of the classes known at run time.
class TZ418L1_EXPORT CObject {
public:
  virtual ~CObject();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  // True when the object's class is the given class or derives from it.
  bool IsKindOf(const CRuntimeClass* runtimeClass) const;

  static const CRuntimeClass classCObject;

protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define TZ_RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define TZ_DECLARE_DYNAMIC(class_name)                                                                 \
public:                                                                                                \
  static const CRuntimeClass class##class_name;                                                        \
  const CRuntimeClass* GetRuntimeClass() const override;

#define TZ_DECLARE_DYNCREATE(class_name)                                                               \
  TZ_DECLARE_DYNAMIC(class_name)                                                                       \
  static CObject* CreateObject();

#define TZ_DECLARE_SERIAL(class_name) TZ_DECLARE_DYNCREATE(class_name)

#define TZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                         \
  constinit const CRuntimeClass class_name::class##class_name(#class_name, schema, create,             \
                                                              TZ_RUNTIME_CLASS(base_class_name));      \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return TZ_RUNTIME_CLASS(class_name); }   \
  static const CRuntimeClassRegistrar tzRuntimeClassRegistrar##class_name(TZ_RUNTIME_CLASS(class_name));

#define TZ_IMPLEMENT_DYNAMIC(class_name, base_class_name)                                              \
  TZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, CRuntimeClass::kNoSchema, nullptr)

#define TZ_IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                       \
  CObject* class_name::CreateObject() { return new class_name; }                                       \
  TZ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)

#define TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                            \
  TZ_IMPLEMENT_SERIAL(class_name, base_class_name, CRuntimeClass::kNoSchema)
