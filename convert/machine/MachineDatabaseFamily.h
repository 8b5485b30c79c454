// The machine-data family's database generations, CMAC_P4000 to CMAC_P6100
// (version indexes 15 to 23). CMAC_P4000 keeps the machine parameters as the
// value array of the block files (it reads 00400 files and writes them for
// 00400); from P4100 the object keeps the machine parameter record of its
// generation and the manager hot keys. The keys, the operator keyboard and
// the custom menus are CMAC_00002's arrays.
//
// A file is a database file with one row per host table in "Machine Data"
// (MachineRows.h) and, from P5200, the keyboards in "Keyboard Data": the
// three fixed keyboards P5200 builds from a P5000 operator keyboard
// (MachineFixedKeyboards.h), else the keyboard family's. What a file holds
// follows the converter's generation and the downgrade flag; the classes
// after CMAC_P4100 only name their generation (CMAC_P5200 also names the
// operations of its fixed keyboards). The host link moves the same tables
// (MachineHostLink.cpp).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/machine/MachineFamily.h"
#include "convert/machine/MachineRecords.h"
#include "convert/machine/MachineRows.h"

#include <string>
#include <vector>

class CDaoTableDef;
class CFCRecordset;
class CFileSystem;
class CKEY_P5200;

class TZ418CNV_EXPORT CMAC_P4000 : public CMAC_00400 {
  TZ_DECLARE_DYNCREATE(CMAC_P4000)

public:
  // The tables of a database data file.
  static const char* const MachineFileStr;  // "Machine Data"
  static const char* const KeyboardFileStr; // "Keyboard Data"

  CMAC_P4000();
  int Generation() const override;

  // ---- Files -------------------------------------------------------------
  // The save of 'D': a block file when the generation written keeps them
  // (P4000 for 00400), else the database file. 1 written; 0 failed (a
  // database error, a cancel, data the tables cannot carry), the file at
  // path then as it was.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Every row of "Machine Data" (LoadFile rows with the flag set, the
  // generation before without it), then, where the converter does not load
  // them itself (the XML generations reading P6400), the file's keyboards
  // through the keyboard family. 0; 6 for a row that does not hold what its
  // generation needs or a keyboard table no family here takes; the family
  // holds what it held until every row was read.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  // Version details and the new table "Machine Data".
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  // The database's version details: 'D', the protocol text, the product, 45, "".
  virtual void SetFileVersionAndType();
  // The rows of the generation written into the open "Machine Data", then
  // the keyboards into "Keyboard Data" (opened on table).
  virtual void SaveMACDataToFile(CDaoTableDef& table);
  // ---- Passes in memory ----------------------------------------------------
  // Passes between database generations hand the rows of "Machine Data" on
  // without their file; a file that would carry keyboards too, and the XML
  // generations, go through the file's image in memory.
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;

  // ---- Host link ---------------------------------------------------------
  // Asks the scale for the tables of the generation, each reply one row;
  // from P5200 then the fixed keyboards into "Keyboard Data". Every table is
  // asked for while the link holds, and a table that fails is recorded. 0,
  // or the failure that makes the file worthless: the link lost, the
  // machine parameters not given, the keyboards broken off.
  int ReceiveAllData(CHComms* comms, CFCRecordset* row, int expected) override;
  // Every row of "Machine Data", then the keyboard family's table. A row
  // of another byte order than the link's, or whose Data and DataSize do
  // not agree, sends nothing at all: CCancelException (bad data). The first
  // failure, 0 when all went, -9999 when there was nothing to send.
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  using CHostbase::ReceiveAllData;
  using CHostbase::SendAllData;
  // The tables of the generation into rows: 0, the link's loss, or the
  // machine parameters' failure.
  int ReceiveAllMachineFiles(CHComms* comms, CFCRecordset& rows);

  // ---- Generations -----------------------------------------------------------
  // Record versions of tables 24, 93 and 94 as the generation written has
  // them (the downgrade flag: the generation below, in its own form).
  virtual int GetMachParamCVN();
  virtual int GetHotKeyCVN();
  virtual int GetCustomMenusCVN();
  // Custom-menu entries the rows of the generation written carry: at least
  // this many up to P5000, exactly this many from P5200.
  virtual int GetCustomMenuSize();

  // What the object holds, as the rows read and write it, and back.
  virtual machine::MACHINE_DATA HeldTables() const;
  virtual void TakeTables(machine::MACHINE_DATA data);

  // The converter's keyboard family; null when it has none.
  CKEY_P5200* KeyboardFamily() const;

protected:
  // A row of "Machine Data" into data, of the family's generation (load)
  // or the one before (convert): false when it does not hold what it needs.
  bool BlobToMACLocal(const TableRow& row, bool convert, machine::MACHINE_DATA& data) const;
  // The rows of "Machine Data" read into data (the held tables to start
  // with); 0, or 6 for a row that does not hold what it needs.
  int ReadMachineRows(const std::vector<TableRow>& rows, bool convert, machine::MACHINE_DATA& data);
  // data becomes what the object holds, the machine's barcode format kept
  // where the read keeps it.
  void TakeReadTables(machine::MACHINE_DATA data, bool machineParamsRead, bool convert);
  // The rows of "Machine Data" the save writes, in order, from data (the
  // held tables); whether it writes "Keyboard Data" after them.
  std::vector<TableRow> MachineRowsToSave(machine::MACHINE_DATA& data, bool& keyboards) const;
  // The keyboards of a database file written: built from the operator
  // keyboard (P5200 from P5000 data), else the keyboard family's.
  void SaveKeyboards(CDaoTableDef& table, machine::MACHINE_DATA& data);
  // The three fixed keyboards from the operator keyboard and the keys of
  // data (keys of function 255 become 0 there), each a row of "Keyboard
  // Data" opened on table; a key number the keys lack throws
  // CInvalidArgException before anything is written.
  void UpgradeSaveKeyboardTemplate(CDaoTableDef& table, machine::MACHINE_DATA& data);
  // The dedicated keys of data from the keyboard family's fixed keyboards.
  void DowngradeSaveKeyboardTemplate(machine::MACHINE_DATA& data) const;
  // Adds the send buffer (a fixed keyboard's record) as one keyboard row.
  void AddToRecord();
  // The keyboards asked of the scale into "Keyboard Data" of the file being received.
  int ReceiveKeyboards(CHComms* comms);
  // The database save of OpenFileToSaveTo.
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);
  machine::RowWrite RowWriteContext() const;
  static bool HasTable(CFileSystem& fs, const char* name);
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

  machine::MACHINE_DATA HeldTables() const override;
  void TakeTables(machine::MACHINE_DATA data) override;

private:
  machine::MACHINE_PARAMS m_machineParams{};
  std::vector<BYTE> m_hotKeys;
};

TZ_DECLARE_MACHINE_CLASS(CMAC_P5000, CMAC_P4100)

// From P5200 the keys live in the fixed keyboards of the keyboard family
// (MachineFixedKeyboards.h).
class TZ418CNV_EXPORT CMAC_P5200 : public CMAC_P5000 {
  TZ_DECLARE_DYNCREATE(CMAC_P5200)

public:
  CMAC_P5200();
  int Generation() const override;

  static BYTE OldFuncToNew(BYTE code);
  static bool IsFunctionOrNumeric(int type);
};

TZ_DECLARE_MACHINE_CLASS(CMAC_P5300, CMAC_P5200)
TZ_DECLARE_MACHINE_CLASS(CMAC_P6000, CMAC_P5300)
// Serves P6100, P6200 and P6400.
TZ_DECLARE_MACHINE_CLASS(CMAC_P6100, CMAC_P6000)
