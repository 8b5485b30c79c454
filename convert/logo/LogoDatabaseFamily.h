// The logo family's database generations, CLGO_P4000 to CLGO_P5200 (the
// converters of P5200 to P6400 use CLGO_P5200): one "Logo Data" row per
// logo, each the host record of table 37 (command header, reference, usage,
// description, bitmap file), and table 37 between such a file and a scale.
// Block files of the generation before (00400) are read into the logo map;
// P4000 writes one when saving down.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/logo/LogoFamily.h"
#include "convert/logo/LogoLayouts.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CDaoTableDef;
class CFileSystem;
class CHComms;

class TZ418CNV_EXPORT CLGO_P4000 : public CLGO_00400 {
  TZ_DECLARE_DYNCREATE(CLGO_P4000)

public:
  // The table of a database data file.
  static const char* const LogoFileStr;

  CLGO_P4000();
  int Generation() const override;

  // A pass between two of the family's database or XML generations hands
  // the logos on in memory (CHostbase::StepThroughImage).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // Between database generations the table's rows go on alone, with the
  // save's report.
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;
  void TellRowsSaved() override;
  // A database file's logos are its rows, packed and read alike in every
  // database generation.
  std::string PassFormOf(int written, bool saving) const override;

  // With the downgrade flag a block file of 00400, else the database file:
  // 1 saved, 0 not (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Every row of "Logo Data" in table order into the area array: 0, or 6
  // for a row that holds no whole logo (nothing is added). Database errors
  // and a cancel go to the caller.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  // Version details and the new table "Logo Data".
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  // Asks for references 0 to 102 and stores each reply as a row; failures
  // do not stop the loop. The last request's result (a reply without a whole
  // record head: -1149), -1120 counting as 0 once a row was stored;
  // -9999 when maxLogos is 0.
  int ReceiveAllData(CHComms* comms, CFCRecordset* row, int expected) override;
  // Every row as a 'U' request; failures do not stop the send. The last
  // row's result, -9999 for an empty table. Rows too short to be a request
  // stop the send before anything goes (CCancelException, bad data).
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  // Clears references 0 to 102, stopping at the first failure: the last
  // result, -9999 when maxLogos is 0.
  int DeleteData(CHComms* comms, int selection) override;
  using CHostbase::ReceiveAllData;
  using CHostbase::SendAllData;

  // Writes the rows of the logos (UpgradeSave or DowngradeSave, one writer)
  // in the byte order's code.
  void SaveLGODataToFile(CFCRecordset& row, char byteOrder) override;
  virtual void UpgradeSave(CFCRecordset& row);
  virtual void DowngradeSave(CFCRecordset& row);
  using CHostbase::DowngradeSave;
  using CHostbase::UpgradeSave;
  // One row's Data from an area or a logo bitmap: the record head and the image.
  virtual void LGOFileToBlob(CFCRecordset& row, const LOGOAREA& area);
  virtual void LGOFileToBlob(CFCRecordset& row, const CLogoBmp& logo);
  // The database's version details: 'L', the protocol text, the product, 45, "".
  virtual void SetFileVersionAndType();
  // The current row as an area (LoadLGOFile with the downgrade flag,
  // ConvertLGOFile without; both read alike); null when the row holds no
  // whole logo.
  virtual std::unique_ptr<LOGOAREA> BlobToLGOLocal();
  virtual std::unique_ptr<LOGOAREA> ConvertLGOFile();
  virtual std::unique_ptr<LOGOAREA> LoadLGOFile();
  // The record version of the generation written.
  virtual int GetLabelLogoCVN();

  // A host record or a row's data as an area; null when it holds no whole
  // logo (shorter than the record head, or an image whose size field asks
  // for more than it holds or an area takes).
  static std::unique_ptr<LOGOAREA> AreaFromRecord(std::span<const BYTE> record);
  // The host record of a logo: 54 bytes of head (the command header's place
  // zero), then the image.
  static std::vector<BYTE> RecordOf(const LOGO_HEAD& head, std::span<const BYTE> image);

protected:
  // The database save: 1 written, 0 failed (the file at path as it was).
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);
  // Up to 00400 logos read from a block file become map entries: the
  // nutrition-panel and safe-handling logos under the next special key, the
  // others under their reference; a key already held keeps its logo.
  void LogoCompleted(const LOGOAREA& work) override;
  void TakeCompletedLogo(std::unique_ptr<LOGOAREA> work) override;

private:
  void AddRow(CFCRecordset& row, std::vector<BYTE> data);
  // The records of the rows a database save writes, in order; a logo too
  // large for an area is noted left out.
  std::vector<std::vector<BYTE>> RowRecords();
  int m_nextSpecialKey = logo::kFirstSpecialKey;
};

class TZ418CNV_EXPORT CLGO_P4100 : public CLGO_P4000 {
  TZ_DECLARE_DYNCREATE(CLGO_P4100)

public:
  CLGO_P4100();
  int Generation() const override;
  // Always the database file (with the downgrade flag, P4000's records).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
};

TZ_DECLARE_LOGO_CLASS(CLGO_P5000, CLGO_P4100)
TZ_DECLARE_LOGO_CLASS(CLGO_P5200, CLGO_P5000)
