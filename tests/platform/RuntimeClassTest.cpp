// Classes known at run time: records, derivation, creation by name, and
// registration from a library that loads and unloads.
#include "platform/runtimeclass/RuntimeClass.h"

#include <gtest/gtest.h>

#include <QLibrary>

#include <cstring>
#include <optional>

namespace {
// Counts living CFamily_00001 objects, derived ones included, so the tests can see that creation
// by name makes one object and that deleting it through CObject runs the right destructors. The
// small class chain below has one class for each declaring macro: dynamic only, creatable by name,
// and serial with a schema number. The tests read its records, walk the base chain, look classes
// up by name, and add and remove registrations at run time.
int g_liveFamilies = 0;
} // namespace

class CFamilyBase : public CObject {
  TZ_DECLARE_DYNAMIC(CFamilyBase)
};
// The constructor and destructor keep the count, so a CFamily_P7000 is counted once, through this
// base.
class CFamily_00001 : public CFamilyBase {
  TZ_DECLARE_DYNCREATE(CFamily_00001)
public:
  CFamily_00001() { ++g_liveFamilies; }
  ~CFamily_00001() override { --g_liveFamilies; }
};
class CFamily_P7000 : public CFamily_00001 {
  TZ_DECLARE_SERIAL(CFamily_P7000)
};

// The second argument becomes the record's base pointer, which IsDerivedFrom relies on, so it must
// name the real C++ base. The 3 is the schema number checked below.
TZ_IMPLEMENT_DYNAMIC(CFamilyBase, CObject)
TZ_IMPLEMENT_DYNCREATE(CFamily_00001, CFamilyBase)
TZ_IMPLEMENT_SERIAL(CFamily_P7000, CFamily_00001, 3)

TEST(RuntimeClass, RecordsDescribeTheirClasses)
{
  const CRuntimeClass* cls = TZ_RUNTIME_CLASS(CFamily_P7000);
  EXPECT_STREQ(cls->m_lpszClassName, "CFamily_P7000");
  EXPECT_EQ(cls->m_wSchema, 3u);
  EXPECT_EQ(cls->m_pBaseClass, TZ_RUNTIME_CLASS(CFamily_00001));
  EXPECT_EQ(TZ_RUNTIME_CLASS(CFamily_00001)->m_wSchema, CRuntimeClass::kNoSchema);
  EXPECT_EQ(TZ_RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  EXPECT_EQ(TZ_RUNTIME_CLASS(CFamilyBase)->m_pfnCreateObject, nullptr);
}

TEST(RuntimeClass, DerivationFollowsTheBaseChain)
{
  // A class counts as derived from itself, and a null base gives false.
  const struct {
    const CRuntimeClass* cls;
    const CRuntimeClass* base;
    bool derived;
  } cases[] = {
    {TZ_RUNTIME_CLASS(CFamily_P7000), TZ_RUNTIME_CLASS(CFamily_P7000), true},
    {TZ_RUNTIME_CLASS(CFamily_P7000), TZ_RUNTIME_CLASS(CFamilyBase), true},
    {TZ_RUNTIME_CLASS(CFamily_P7000), TZ_RUNTIME_CLASS(CObject), true},
    {TZ_RUNTIME_CLASS(CFamilyBase), TZ_RUNTIME_CLASS(CFamily_P7000), false},
    {TZ_RUNTIME_CLASS(CFamily_00001), TZ_RUNTIME_CLASS(CFamily_P7000), false},
    {TZ_RUNTIME_CLASS(CObject), TZ_RUNTIME_CLASS(CFamilyBase), false},
    {TZ_RUNTIME_CLASS(CFamilyBase), nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.cls->IsDerivedFrom(c.base), c.derived)
      << c.cls->m_lpszClassName << " from " << (c.base ? c.base->m_lpszClassName : "null");
}

TEST(RuntimeClass, CreatesByNameTheMostDerivedClass)
{
  std::unique_ptr<CObject> object = CRuntimeClass::CreateObject("CFamily_P7000");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetRuntimeClass(), TZ_RUNTIME_CLASS(CFamily_P7000));
  EXPECT_TRUE(object->IsKindOf(TZ_RUNTIME_CLASS(CFamily_00001)));
  EXPECT_NE(dynamic_cast<CFamily_P7000*>(object.get()), nullptr);
  // The exact count holds only if no other test leaves a family object alive.
  EXPECT_EQ(g_liveFamilies, 1);
  object.reset();
  EXPECT_EQ(g_liveFamilies, 0) << "destroyed through the base's virtual destructor";

  CFamily_00001 plain;
  EXPECT_FALSE(plain.IsKindOf(TZ_RUNTIME_CLASS(CFamily_P7000)));
}

TEST(RuntimeClass, UnknownOrNotCreatableGivesNothing)
{
  EXPECT_EQ(CRuntimeClass::FromName("CFamily_P9999"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CFamily_P9999"), nullptr);
  // CFamilyBase is found by name but has no create function, so creating it gives null, as an
  // unknown name does.
  EXPECT_EQ(CRuntimeClass::FromName("CFamilyBase"), TZ_RUNTIME_CLASS(CFamilyBase));
  EXPECT_EQ(CRuntimeClass::CreateObject("CFamilyBase"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), TZ_RUNTIME_CLASS(CObject));
}

TEST(RuntimeClass, RegistrationLastsAsLongAsItsRegistrarAndKeepsTheFirstOfTwoNames)
{
  // Static records outlive the registrars, which are given pointers to them.
  static constinit const CRuntimeClass extra("CExtraRecord", 1, nullptr, &CObject::classCObject);
  static constinit const CRuntimeClass duplicate("CFamily_P7000", 9, nullptr, &CObject::classCObject);
  {
    // The inner block ends both registrations before the lookups that follow. Removal must go by
    // record and not by name, or dropping the duplicate would take the real CFamily_P7000 with it.
    CRuntimeClassRegistrar registerExtra(&extra);
    CRuntimeClassRegistrar registerDuplicate(&duplicate);
    EXPECT_EQ(CRuntimeClass::FromName("CExtraRecord"), &extra);
    EXPECT_EQ(CRuntimeClass::FromName("CFamily_P7000"), TZ_RUNTIME_CLASS(CFamily_P7000));
  }
  EXPECT_EQ(CRuntimeClass::FromName("CExtraRecord"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CFamily_P7000"), TZ_RUNTIME_CLASS(CFamily_P7000))
    << "removing a second record of a name must keep the first";
}

TEST(RuntimeClass, ClassesOfALoadedLibraryAreCreatableUntilItUnloads)
{
  const char* name = "CModuleFamily_P7000";
  ASSERT_EQ(CRuntimeClass::FromName(name), nullptr);

  QLibrary library(QStringLiteral(TZ_RUNTIMECLASS_MODULE_PATH));
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  const CRuntimeClass* cls = CRuntimeClass::FromName(name);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->m_wSchema, 0xFFFFu);
  {
    // The object must be gone before the unload, since its virtual functions and destructor live
    // in the library.
    std::unique_ptr<CObject> object = cls->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, name);
    EXPECT_TRUE(object->IsKindOf(TZ_RUNTIME_CLASS(CObject)));
  }

  ASSERT_TRUE(library.unload());
  // Looked up afresh by name, because cls points into the library and must not be used after the
  // unload.
  EXPECT_EQ(CRuntimeClass::FromName(name), nullptr) << "an unloaded class must not stay registered";
}
