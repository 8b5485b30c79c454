// The machine-data family's database generations: their classes, the record
// and the hot keys they hold, and the sizes of the tables they write.
#include "convert/machine/MachineDatabaseFamily.h"

TZ_IMPLEMENT_DYNCREATE(CMAC_P4000, CMAC_00400)

const char* const CMAC_P4000::MachineFileStr = "Machine Data";

CMAC_P4000::CMAC_P4000()
{
  SetSendID(machine::kHostLinkId);
  SetRecvID(machine::kHostLinkId);
}

int CMAC_P4000::Generation() const
{
  return gen::kP4000;
}

int CMAC_P4000::GetCustomMenuSize()
{
  return static_cast<int>(machine::CustomMenuRowSize(GetDataGeneration(), GetDowngrade() != 0));
}

TZ_IMPLEMENT_DYNCREATE(CMAC_P4100, CMAC_P4000)

CMAC_P4100::CMAC_P4100() = default;

int CMAC_P4100::Generation() const
{
  return gen::kP4100;
}

int CMAC_P4100::GetHotKeySize()
{
  return static_cast<int>(machine::HotKeyTableSize(GetDataGeneration(), GetDowngrade() != 0));
}

TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5000, CMAC_P4100, gen::kP5000)
CMAC_P5000::CMAC_P5000() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5200, CMAC_P5000, gen::kP5200)
CMAC_P5200::CMAC_P5200() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P5300, CMAC_P5200, gen::kP5300)
CMAC_P5300::CMAC_P5300() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P6000, CMAC_P5300, gen::kP6000)
CMAC_P6000::CMAC_P6000() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P6100, CMAC_P6000, gen::kP6100)
CMAC_P6100::CMAC_P6100() = default;
