// The machine-data classes: the converter of each version index finds the
// class of its generation by name, the chain derives each class from the one
// before, and each starts as its generation needs.
#include "convert/layout/BinaryCodec.h"
#include "convert/machine/MachineXmlFamily.h"
#include "tests/convert/machine/MachineTestSupport.h"

namespace {

using namespace tztest;

class MachineFamilyTest : public MachineFixture {};

} // namespace

TEST_F(MachineFamilyTest, EachIndexHasTheClassOfItsGenerationInOneChain)
{
  const char* const expected[] = {
    nullptr,      nullptr,      nullptr,      "CMAC_00002", "CMAC_00003", "CMAC_00004", "CMAC_00005",
    "CMAC_00006", "CMAC_00300", "CMAC_00310", "CMAC_00320", "CMAC_00330", "CMAC_00340", "CMAC_00350",
    "CMAC_00400", "CMAC_P4000", "CMAC_P4100", "CMAC_P5000", "CMAC_P5200", "CMAC_P5300", "CMAC_P6000",
    "CMAC_P6100", "CMAC_P6100", "CMAC_P6100", "CMAC_P7000", "CMAC_P7100", "CMAC_P7200", "CMAC_P7300",
    "CMAC_P7300", "CMAC_P7300", "CMAC_P7300", "CMAC_P7300", "CMAC_P7300",
  };
  const CRuntimeClass* before = nullptr;
  for (int index = 0; index <= 32; ++index) {
    SCOPED_TRACE(index);
    std::unique_ptr<CConv_00001> converter = CreateConverter(index);
    ASSERT_NE(converter, nullptr);
    CHostbase* family = converter->GetMachineBaseClass();
    if (expected[index] == nullptr) {
      EXPECT_EQ(family, nullptr);
      continue;
    }
    ASSERT_NE(family, nullptr);
    const CRuntimeClass* cls = family->GetRuntimeClass();
    EXPECT_STREQ(cls->m_lpszClassName, expected[index]);
    EXPECT_EQ(family, converter->GetFamily(FamilySlot::Machine));
    EXPECT_TRUE(family->INeedSharedData());
    if (before != nullptr && before != cls) {
      EXPECT_EQ(cls->m_pBaseClass, before) << "derives from the class before";
    }
    before = cls;
  }
}

TEST_F(MachineFamilyTest, ObjectsStartAsTheirGenerationNeeds)
{
  struct Case {
    int index;
    std::size_t menus;
    BYTE linkId; // the codec's send and receive ids
  };
  const Case cases[] = {
    {gen::k00002, 21, 0}, {gen::k00005, 21, 0}, {gen::k00006, 22, 0},     {gen::k00340, 22, 0},
    {gen::k00350, 23, 0}, {gen::k00400, 23, 0}, {gen::kP4000, 23, 253},   {gen::kP7300, 23, 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CMAC_00002& machine = Machine(c.index);
    EXPECT_EQ(machine.CustomMenus(), std::vector<BYTE>(c.menus, 1));
    EXPECT_TRUE(machine.MachineValues().empty());
    EXPECT_TRUE(machine.DedicatedKeys().empty());
    EXPECT_TRUE(machine.OperatorKeys().empty());
    EXPECT_EQ(machine.GetSendID(), c.linkId);
    EXPECT_EQ(machine.GetRecvID(), c.linkId);
  }

  // From P4100 the record (zero) and the hot keys (none); the table sizes
  // are those of the generation written (the downgrade flag: the one below).
  struct Sizes {
    int index;
    int downgrade;
    int hotKeys;
    int menus;
  };
  for (const Sizes s : {Sizes{gen::kP4100, 0, 1200, 25}, Sizes{gen::kP5200, 1, 1212, 25}, Sizes{gen::kP6400, 0, 1422, 28},
                        Sizes{gen::kP7000, 1, 1422, 28}, Sizes{gen::kP7500, 1, 1530, 28}}) {
    SCOPED_TRACE(s.index);
    auto& machine = Machine<CMAC_P4100>(s.index);
    machine.SetDowngrade(s.downgrade);
    EXPECT_EQ(machine.GetHotKeySize(), s.hotKeys);
    EXPECT_EQ(machine.GetCustomMenuSize(), s.menus);
    EXPECT_TRUE(machine.HotKeys().empty());
    const std::vector<BYTE> record =
      reclayout::PackRecord(machine::MachineParamsLayout(), machine.MachineParams(), gen::kP7200, 'I');
    EXPECT_EQ(record, std::vector<BYTE>(79, 0));
  }
}
