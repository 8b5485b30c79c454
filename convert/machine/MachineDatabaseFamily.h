// The machine-data family's database generations, CMAC_P4000 to CMAC_P6100
// (version indexes 15 to 23). CMAC_P4000 keeps the machine parameters as the
// value array of the block files (it reads 00400 files and writes them for
// 00400); from P4100 the object keeps the machine parameter record of its
// generation and the manager hot keys. The keys, the operator keyboard and
// the custom menus are CMAC_00002's arrays.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/machine/MachineFamily.h"
#include "convert/machine/MachineRecords.h"

#include <vector>

class TZ418CNV_EXPORT CMAC_P4000 : public CMAC_00400 {
  TZ_DECLARE_DYNCREATE(CMAC_P4000)

public:
  // The table of a database data file.
  static const char* const MachineFileStr;

  CMAC_P4000();
  int Generation() const override;

  // Custom-menu entries the rows of the generation written carry: at least
  // this many up to P5000, exactly this many from P5200.
  virtual int GetCustomMenuSize();
};

class TZ418CNV_EXPORT CMAC_P4100 : public CMAC_P4000 {
  TZ_DECLARE_DYNCREATE(CMAC_P4100)

public:
  CMAC_P4100();
  int Generation() const override;

  // Bytes of the hot-key table the generation written carries.
  virtual int GetHotKeySize();

  // The record of the converter's generation (its fields: MachineParamsLayout),
  // zero until read.
  machine::MACHINE_PARAMS& MachineParams() { return m_machineParams; }
  const machine::MACHINE_PARAMS& MachineParams() const { return m_machineParams; }
  // The manager hot keys: 6-byte entries (machine::HOT_KEY), State in the PC's order.
  std::vector<BYTE>& HotKeys() { return m_hotKeys; }
  const std::vector<BYTE>& HotKeys() const { return m_hotKeys; }

private:
  machine::MACHINE_PARAMS m_machineParams{};
  std::vector<BYTE> m_hotKeys;
};

TZ_DECLARE_MACHINE_CLASS(CMAC_P5000, CMAC_P4100)
TZ_DECLARE_MACHINE_CLASS(CMAC_P5200, CMAC_P5000)
TZ_DECLARE_MACHINE_CLASS(CMAC_P5300, CMAC_P5200)
TZ_DECLARE_MACHINE_CLASS(CMAC_P6000, CMAC_P5300)
// Serves P6100, P6200 and P6400.
TZ_DECLARE_MACHINE_CLASS(CMAC_P6100, CMAC_P6000)
