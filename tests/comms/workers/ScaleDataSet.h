// The data a scale of a host-protocol generation holds, as the worker tests
// need it: its machine tables, its wizard record, and "no data" for every
// table it keeps nothing in.
#pragma once
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/machine/MachineRows.h"
#include "convert/wizard/WizardFamily.h"
#include "core/host/HComms.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/convert/machine/MachineTestSupport.h"
#include "tests/fakescale/FakeScale.h"

#include <QByteArray>

namespace tztest {

inline constexpr int kScaleWizardTable = 17;

inline QByteArray AsBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data()) + from, static_cast<qsizetype>(bytes.size() - from));
}

// The wizard record as a scale of generation P6000 keeps it (after the header's place).
inline QByteArray ScaleWizardRecord()
{
  return AsBytes(reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(), wizard::kGenP6000, 'N'), 21);
}

// Fills the scale of version index with the tables of its data.
inline void KeepScaleData(fakescale::FakeScale& scale, int index)
{
  for (int command = 0; command < 128; ++command)
    scale.SetEmptyStatus(command, CHComms::kNoData);
  scale.SetTable(24, AsBytes(machine::PackMachineParams(SampleParams(), index, 'N')));
  scale.SetTable(26, QByteArray("\x07\x00\x00\x00\x00\x00\x00\x01\x02\x2B\x00\x00\x00\x00\x00\x00\x00\x09", 18));
  scale.SetTable(107, QByteArray("\x03\x00\x01\x04\xCD\x02", 6));
  std::vector<BYTE> hotKeys(12, 0);
  machine::SetHotKey(hotKeys, 0, {0x1234, 1, 2, 3, 4});
  scale.SetTable(93, AsBytes(machine::PackHotKeys(hotKeys, 'N')));
  QByteArray menus(index >= gen::kP5200 ? 28 : 25, '\0');
  for (qsizetype i = 0; i < menus.size(); i += 2)
    menus[i] = 1;
  scale.SetTable(94, menus);
  scale.SetTable(kScaleWizardTable, ScaleWizardRecord());
  // The system set-up, one sales message, and an empty PLU store.
  scale.SetTable(86, QByteArray(21, '\x05'));
  scale.SetPrefixLength(6, 1);
  scale.SetRecord(6, QByteArray(1, '\x01'), QByteArray("Fresh today", 12));
  scale.SetSeriesTable(13, fakescale::SeriesTable{});
}

} // namespace tztest
