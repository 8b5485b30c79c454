// The machine-data family: one class per data generation, CMAC_00002 to
// CMAC_P7300, each derived from the one before and created by class name.
//   CMAC_00002 .. CMAC_00400  block files, blocks 'G', 'H', 'N', 'Y' (MachineBlockLayouts.h)
//   CMAC_P4000 .. CMAC_P6100  database files (MachineDatabaseFamily.h)
//   CMAC_P7000 .. CMAC_P7300  XML files (MachineXmlFamily.h)
// What an object reads and writes follows the generation of the converter
// that owns it (GetReadGeneration, GetWriteGeneration): the block-file
// classes only name their generation and size their custom menus.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/machine/MachineBlockLayouts.h"
#include "convert/machine/MachineRecords.h"

#include <cstddef>
#include <string>
#include <vector>

class CFile;
class CGradProgressCtrl;

class TZ418CNV_EXPORT CMAC_00002 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CMAC_00002)

public:
  using kb = machine::DEDICATED_KEY;
  using OPER_KEYBRD = machine::OPERATOR_KEY;

  CMAC_00002();
  ~CMAC_00002() override;

  int Generation() const override;

  // The save of the type letter 'D'. A generation written in block files
  // (up to 00400, so also P4000 writing for 00400) gets its block file: 1
  // written, 0 failed (the file at path is then as it was: a path that
  // cannot be created, a cancel, data the fields cannot carry). Other
  // generations save through their storage's classes.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The block file on a file already open (lent, not closed): 1 written, 0 not.
  int StoreMacData(CFile& file, CGradProgressCtrl* progress, int downgrade);

  // One block of the family's kinds; other kinds are not the family's (true).
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;
  // DownLoadMachine.
  void SendDataBlock() override;

  // Needs the keyboards alone (from P5200 they go in its files).
  bool PassNeeds(FamilySlot other) const override;
  // A pass between two block generations hands the tables on as they stand
  // when it is of the form that gave them (CHostbase::StepBlockPass).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // A block file's tables: the places and layouts the generation written
  // and the families' own generations give them, when no step changes a key
  // and a read keeps nothing aside.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The tables as the save of before's block file and this family's read of
  // it would make them, without the file; false (nothing changed) where
  // only the file can tell.
  bool ProjectBlocksOf(CHostbase& before, bool convert);
  // The form of the key tables' way through a block file the generation
  // written reads (their layouts there); empty where a step changes a key
  // or the read keeps something aside. Tables that came through a pass of
  // this form come through the next one of it as they stand, whatever the
  // values and menus do.
  std::string KeysFormOf(int written, bool convert) const;
  // Whether a read of the key tables written in that generation changes
  // nothing: no key step runs and nothing is kept aside.
  bool KeysReadAsWritten(int written, bool convert) const;

  // The readers of one block of the generation before (Convert) or of the
  // family's own (Load), length bytes of data as read. False, and nothing
  // changed, for a block shorter than the generation's layout, a key number
  // or position that no array has, or a generation without block files.
  virtual bool ConvertQSeriesCustomMenus(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesCustomMenus(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesMachineParameters(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesMachineParameters(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesOperKbdTBL(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesOperKbdTBL(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesDedicatedKeys(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesDedicatedKeys(const BYTE* data, std::size_t length);

  // The writers of the generation written: 'G' (none without values), 'Y'
  // from position 1, 'N' for every key, one 'H'. A value, entry or index the
  // data or the fields cannot give throws CInvalidArgException (the save
  // then fails).
  virtual void DownloadPrinterParams();
  virtual void DownloadOpKeys();
  virtual void DownloadDedicated();
  virtual void DownloadCustomMenus();
  // The four, in the order of the files: keys, operator keyboard, machine
  // parameters, custom menus.
  void DownLoadMachine();

  // The machine parameter values in the order of the layout they were read
  // in (places: which positions they hold; values past them follow as read).
  const std::vector<UINT>& MachineValues() const { return m_machineValues; }
  machine::BlockPlaces MachineValuePlaces() const { return m_valuePlaces; }
  void SetMachineValues(std::vector<UINT> values, machine::BlockPlaces places);
  // The dedicated keys by key number, the operator keyboard by key position,
  // the custom menus in the order of the family's generation.
  std::vector<kb>& DedicatedKeys() { return m_dedicatedKeys; }
  const std::vector<kb>& DedicatedKeys() const { return m_dedicatedKeys; }
  std::vector<OPER_KEYBRD>& OperatorKeys() { return m_operatorKeys; }
  const std::vector<OPER_KEYBRD>& OperatorKeys() const { return m_operatorKeys; }
  std::vector<BYTE>& CustomMenus() { return m_customMenus; }
  const std::vector<BYTE>& CustomMenus() const { return m_customMenus; }

protected:
  // The custom menus of a generation, every entry on (the constructors of
  // the generations that add an entry).
  void SizeCustomMenus(int generation);

  bool ReadMachineValues(const BYTE* data, std::size_t length, bool convert);
  bool ReadCustomMenus(const BYTE* data, std::size_t length, bool convert);
  bool ReadDedicatedKey(const BYTE* data, std::size_t length, bool convert);
  bool ReadOperatorKey(const BYTE* data, std::size_t length, bool convert);
  // What the readers do with a key block once it is read.
  bool TakeDedicatedKey(machine::DEDICATED_KEY_BLOCK block, bool convert);
  bool TakeOperatorKey(machine::OPERATOR_KEY_BLOCK block, bool convert);

  // The writers' parts, in the order written: a 'G' or 'H' field (a value
  // and its characters), the fields of each, and the key blocks. Each throws
  // CInvalidArgException where its writer refuses the data.
  struct WrittenValue {
    UINT value;
    BYTE width;
  };
  std::vector<WrittenValue> PrinterParamsWritten() const;
  std::vector<WrittenValue> CustomMenusWritten() const;
  static std::string ValuesText(const std::vector<WrittenValue>& fields);
  std::vector<machine::DEDICATED_KEY_BLOCK> DedicatedBlocksWritten() const;
  std::vector<machine::OPERATOR_KEY_BLOCK> OperatorBlocksWritten() const;

private:
  std::vector<UINT> m_machineValues;
  machine::BlockPlaces m_valuePlaces = 0;
  std::vector<kb> m_dedicatedKeys;
  std::vector<OPER_KEYBRD> m_operatorKeys;
  std::vector<BYTE> m_customMenus;
};

// A block generation that only names itself.
#define TZ_DECLARE_MACHINE_CLASS(class_name, base_class_name)                                          \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

#define TZ_IMPLEMENT_MACHINE_CLASS(class_name, base_class_name, generation)                            \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  int class_name::Generation() const { return generation; }

TZ_DECLARE_MACHINE_CLASS(CMAC_00003, CMAC_00002)
TZ_DECLARE_MACHINE_CLASS(CMAC_00004, CMAC_00003)
TZ_DECLARE_MACHINE_CLASS(CMAC_00005, CMAC_00004)
// Custom menus of 22 entries.
TZ_DECLARE_MACHINE_CLASS(CMAC_00006, CMAC_00005)
TZ_DECLARE_MACHINE_CLASS(CMAC_00300, CMAC_00006)
TZ_DECLARE_MACHINE_CLASS(CMAC_00310, CMAC_00300)
TZ_DECLARE_MACHINE_CLASS(CMAC_00320, CMAC_00310)
TZ_DECLARE_MACHINE_CLASS(CMAC_00330, CMAC_00320)
TZ_DECLARE_MACHINE_CLASS(CMAC_00340, CMAC_00330)
// Custom menus of 23 entries.
TZ_DECLARE_MACHINE_CLASS(CMAC_00350, CMAC_00340)
TZ_DECLARE_MACHINE_CLASS(CMAC_00400, CMAC_00350)
