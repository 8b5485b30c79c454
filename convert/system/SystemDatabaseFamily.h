// The system-data family of the database generations, from P4000: a system
// file is a database file whose tables "System Data", "Carcass Data" and
// "Nutri Defs Data" hold one row per record (SystemRowKinds.h), beside the
// tables of the PLU, logo and label-format families. Saving down from P4000
// writes the block file of 00400 with the block-file family's writers.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemFamily.h"
#include "convert/system/SystemRowKinds.h"

class CDaoTableDef;
class CFileSystem;

class TZ418CNV_EXPORT CSIS_P4000 : public CSIS_00400 {
  TZ_DECLARE_DYNCREATE(CSIS_P4000)

public:
  static const char* const SystemFileStr;
  static const char* const CarcassFileStr;
  static const char* const NutriFileStr;
  static const char* const EmailFileStr;
  static const char* const KeyboardFileStr;

  CSIS_P4000();
  int Generation() const override;

  // 'S', 'B', 'C': a database file of the data kinds asked (1 written, 0 not:
  // the file at path is then as it was); with the downgrade flag the block
  // file of 00400.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Loads every table of the open file: 0, 6 (kLoadDataError) for a row or
  // table that cannot be taken, or a family's own error.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  int OpenNutriFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The e-mail alerts alone, as a file 'E' (from P5000; refused, 0, when the
  // generation written is older).
  int OpenFileToSaveJustEmailAlerts(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenEmailFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  virtual void SetFileVersionAndType(BYTE letter);
  // The tables the data-kind flags choose, with their rows.
  virtual void SaveSISDataToFile(CDaoTableDef& table);
  // True for the tables this generation's rows fill ("Email Alerts Data"
  // from P5000).
  bool DataBelongsWithSystem(const std::string& tableName) const;
  // The tables of the open file, the database's own left out.
  static std::vector<std::string> UserTableNames(CFileSystem& fs);
  // The family of the converter that takes a table of other families' data
  // ("PLU Data", "Logo Data", "Label Format Data", "Keyboard Data"); null
  // for any other name or when the converter has none.
  CHostbase* FamilyOfTable(const std::string& tableName) const;

  // ---- Passes in memory ----
  // Passes between database generations of a system file hand the rows of
  // the system tables on without their file; a file that would carry
  // another family's data too, and the XML generations, go through the
  // file's image in memory (CHostbase::StepThroughImage).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // Whether a pass in memory may hand this object's data on, or take them,
  // as the rows of a database generation's system tables: those of a
  // database generation (a generation that keeps other forms says so too).
  virtual bool StepsAsRows() const;
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;
  void TellRowsSaved() override;

  // ---- Host link (SystemHostLink.cpp) ----
  // Receives every kind the data-kind flags choose into the open file (the
  // system tables, then the PLU family's), one row per record.
  int ReceiveAllData(CHComms* comms, CFCRecordset* rows, int expected) override;
  // Sends every table of the open file; with the overwrite flag the scale's
  // stores are cleared first.
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  int OnHostCarcassReceiveAll(CHComms* comms, const char* path) override;
  int OnHostCarcassSendAll(CHComms* comms, const char* path) override;
  int OnHostNutriReceiveAll(CHComms* comms, const char* path) override;
  int OnHostNutriSendAll(CHComms* comms, const char* path) override;
  // The table "Email Alerts Data" of a file 'E' (from P5000; before it the
  // framework's answer for an absent kind).
  int OnHostEmailAlertReceiveAll(CHComms* comms, const char* path) override;
  int OnHostEmailAlertSendAll(CHComms* comms, const char* path) override;
  // The clears of an overwriting send: all carcass data with the
  // traceability records (carcass), then the account, pack-run and other
  // stores of the generation (others), up to the first failure, which is the
  // answer; 0 when every clear asked for went.
  int ClearScaleForOverwrite(CHComms& comms, bool carcass, bool others);
  // The name of one payment key, read from the scale; empty when it cannot.
  std::string GetPaymentKeyDesc(BYTE keyNumber);

protected:
  // The generation of the rows read: the object's, or the one before while converting up.
  int RowReadGeneration() const;
  sysdata::RowContext RowContextFor(int rowGeneration, char byteOrder, sysdata::SystemNotes& notes) const;
  // A database file of one table kind (or, with table null, the whole system file).
  int SaveDatabase(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE letter,
                   const sysdata::SystemTable* only);
  void WriteTableRows(sysdata::SystemTable table);
  // The rows of one table the save writes, in order.
  std::vector<TableRow> TableRowsOf(sysdata::SystemTable table);
  // The rows of one table of a file; a cancel gives kCancelled, or with
  // cancelCode the cancel's own code (-105 for the user's).
  int LoadOneTable(const char* path, CGradProgressCtrl* progress, int downgrade, const char* tableName,
                   bool cancelCode);
  // The rows of the open table; false for a row no reader can take.
  bool ReadTableRows();
  // The same for rows of a system table given.
  bool ReadTableRows(std::span<const TableRow> rows);
  // The tables of the system file the data-kind flags choose, in the file's order.
  std::vector<sysdata::SystemTable> SystemTablesSaved() const;

  // ---- Host link helpers ----
public:
  // Records one open-ended series of a receive (the account records, the
  // entries of one carcass list) takes at most; 0: the series' own cap
  // (SystemHostCatalogue.h). Meeting it ends the series with -1150.
  void SetHostSeriesCap(long records) { m_hostSeriesCap = records; }
  long GetHostSeriesCap() const { return m_hostSeriesCap; }

private:
  long m_hostSeriesCap = 0;
  // The other object of a pass of rows in memory, while it runs: a kind
  // that both objects read with one entry holding a step goes between them
  // as one empty row, which the reader answers with the step from the
  // writer's data.
  CSIS_P4000* m_stepPeer = nullptr;
  // A kind stepped from the peer's data in the pass that runs.
  bool m_stepRan = false;
  class StepPeers;
  // Whether the kind steps between this object and its peer.
  bool StepsWithPeer(const sysdata::RowKind& kind) const;
};

// The second database generation: the kinds it holds in their row form
// (SystemDatabaseRecords.h) read P4000 rows converting up and write them
// saving down; no block file is written from here.
class TZ418CNV_EXPORT CSIS_P4100 : public CSIS_P4000 {
  TZ_DECLARE_DYNCREATE(CSIS_P4100)

public:
  CSIS_P4100();
  int Generation() const override;
};
