// The label-format family's database generations, CFMT_P4000 to CFMT_P5200
// (the converters of P5300 to P6400 use CFMT_P5200): one 918-byte record
// per format in the table "Label Format Data", and host table 29 between
// such a file and a scale. The record written is the generation written's
// (CVN 4000, 5200 from P5200); a P4000 object saving down writes the block
// file of 00400.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/FormatFamily.h"

#include <memory>
#include <span>
#include <vector>

class CDaoTableDef;
class CFCRecordset;
class CFileSystem;
class CHComms;

class TZ418CNV_EXPORT CFMT_P4000 : public CFMT_00400 {
  TZ_DECLARE_DYNCREATE(CFMT_P4000)

public:
  // The table of a database data file.
  static const char* const LabelFormatFileStr;

  CFMT_P4000();
  int Generation() const override;

  // A pass between two of the family's database or XML generations hands
  // the formats on in memory (CHostbase::StepThroughImage).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // Between database generations the table's rows go on alone.
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;
  // The labels as their rows would read back, the bytes left out wherever
  // the record's values come back as they were written.
  bool ProjectRowsOf(CHostbase& before, bool convert, char& order) override;
  // A database file's formats are its rows: written in the generation's
  // record when no step changes them, read as P4000 records.
  std::string PassFormOf(int written, bool saving) const override;

  // With the downgrade flag the block file of 00400, else the database
  // file: 1 written, 0 not (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Every row of "Label Format Data" into the bucket: 0; 6 for a row
  // shorter than its record (nothing loaded). Rows are read whole first.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  // Version details and the new table.
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  // Asks the scale for formats 0 to 103, one row each, and stops at the
  // first that fails (-1149 for a reply without a whole record): 0 when all
  // arrived.
  int ReceiveAllData(CHComms* comms, CFCRecordset* row, int expected) override;
  // Sends every row of the file: -1120 when it has none; rows whose byte
  // order is not the scale's, or too short for a command, send nothing
  // (CCancelException, bad data). Every row is sent; the first failure is
  // the result, 0 when all went.
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  using CHostbase::ReceiveAllData;
  using CHostbase::SendAllData;
  // A row per format numbered below 104, in ascending number.
  void SaveLBLDataToFile(CFCRecordset& rows, BYTE byteOrder) override;

  // 4000, or 5200 for a record of P5200 or later (of the generation written).
  virtual int GetLabelFormatCVN();
  // The format part of a label's record: its header (29 characters of the
  // description) and its first 50 fields, as the generation written holds
  // them; the remaining entries zero.
  virtual labelfmt::FORMAT_RECORD LabelDesignerToScaleFormat(const CLabel& label);
  // The 918-byte record of a label in the byte order.
  virtual std::vector<BYTE> LBLFileToBlob(const CLabel& label, char byteOrder);
  // A label from a record in the byte order, stored under its number
  // (replacing a label held there); false, and nothing stored, for a
  // record shorter than 918 bytes.
  virtual bool AddFromHost(std::span<const BYTE> record, char byteOrder);
  // The database's version details: 'F', the protocol text, the product, 45, "".
  virtual void SetFileVersionAndType();
  // The current row's record into pending (of the generation before, or
  // the family's own); false for a row too short for it.
  virtual bool ConvertFMTFile(FormatBucket& pending);
  virtual bool LoadFMTFile(FormatBucket& pending);
  // The current row's Data: the record of the generation written.
  virtual void UpgradeSave(CFCRecordset& row, const CLabel& label);
  virtual void DowngradeSave(CFCRecordset& row, const CLabel& label);
  using CHostbase::DowngradeSave;
  using CHostbase::UpgradeSave;

  // Turns the multi-byte numbers of a record between 'N' and the PC's order
  // (nothing for another order or a short record).
  static void SwapLabelEndianism(std::span<BYTE> record, char byteOrder);
  // A label from a record; null when the record is short.
  static std::unique_ptr<CLabel> LabelFromRecord(std::span<const BYTE> record, char byteOrder);
  // A label from a record's values.
  static std::unique_ptr<CLabel> LabelFromValues(const labelfmt::FORMAT_RECORD& values);
  // The form of the record written in a generation, as the rows' read sees it.
  static std::string RecordFormOf(int written);

protected:
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);
  // The current row's record into pending.
  bool ReadRow(FormatBucket& pending);
  // A row's record into pending: false for one too short.
  static bool ReadRecord(std::span<const BYTE> record, char byteOrder, FormatBucket& pending);
  // The labels a database file holds, in ascending number.
  template <class Visit>
  void ForEachSavedLabel(Visit visit) const;
};

class TZ418CNV_EXPORT CFMT_P4100 : public CFMT_P4000 {
  TZ_DECLARE_DYNCREATE(CFMT_P4100)

public:
  CFMT_P4100();
  int Generation() const override;
  // Always the database file (with the downgrade flag, P4000's records).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
};

class TZ418CNV_EXPORT CFMT_P5000 : public CFMT_P4100 {
  TZ_DECLARE_DYNCREATE(CFMT_P5000)

public:
  CFMT_P5000();
  int Generation() const override;
};

class TZ418CNV_EXPORT CFMT_P5200 : public CFMT_P5000 {
  TZ_DECLARE_DYNCREATE(CFMT_P5200)

public:
  CFMT_P5200();
  int Generation() const override;
};
