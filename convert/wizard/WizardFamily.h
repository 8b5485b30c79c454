// The wizard-data family: one class per data generation, CWIZ_00003 to
// CWIZ_P7100, each derived from the one before and created by class name.
// The record's layouts are tables (WizardLayouts.h); a class names its
// generation and overrides only what its storage changes:
//   CWIZ_00003 .. CWIZ_00400  block file, block 'R'
//   CWIZ_P4000 .. CWIZ_P6100  database table "Wizard Data" (one row), host table 17
//   CWIZ_P7000, CWIZ_P7100    XML section WizardFile, host table 17
// Sending wizard data to a scale ends, when the scale took it, with a reboot
// command (18). Saves report whether the file was written.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/wizard/WizardLayouts.h"

#include <cstddef>
#include <span>

class CDaoTableDef;
class CFCRecordset;
class CFileSystem;
class CGradProgressCtrl;
class CHComms;

class TZ418CNV_EXPORT CWIZ_00003 : public CHostbase, public WIZARD_VALUES {
  TZ_DECLARE_DYNCREATE(CWIZ_00003)

public:
  CWIZ_00003();
  ~CWIZ_00003() override;

  // The first version index of the class. What it reads and writes follows
  // the converter's index (GetReadGeneration, GetWriteGeneration).
  int Generation() const override;

  // The save entry of the type letter 'A': 1 saved, 0 failed (the file at
  // path is then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // An 'R' block of the generation before, or of the family's own: length
  // bytes of data as read. False, and nothing changed, for a block shorter
  // than the layout it reads.
  virtual bool ConvertQSeriesWizardData(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesWizardData(const BYTE* data, std::size_t length);
  // Writes block 'R' (the codec's SendDataBlock).
  virtual void DownloadWizards();

  // The readers above: the layout and steps of the transition from the
  // generation read (from the file line sourceModel) to the family's.
  bool ReadWizardBlock(const BYTE* data, std::size_t length, bool convert, int sourceModel = 0);

  void SendDataBlock() override;
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;

  // Needs no other family (a pass in the middle of a road holds it alone).
  bool PassNeeds(FamilySlot) const override { return false; }
  // A pass between two block generations hands the values on as they stand
  // when it is of the form that gave them (CHostbase::StepBlockPass).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // A block file's values: written and read in the layouts named, when no
  // step changes them.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The values as the save of before's block file and this family's read of
  // it would make them, without the file; false (nothing changed) where only
  // the file can tell.
  bool ProjectBlockOf(CHostbase& before, bool convert);

  WIZARD_VALUES& Values() { return *this; }
  const WIZARD_VALUES& Values() const { return *this; }
  // The values as text for a log, the modem user name and password hidden.
  std::string DescribeValues() const;

protected:
  // The values as the generation being written takes them (its write steps
  // applied to a copy), and the generation of the layout that writes them.
  WIZARD_VALUES ValuesToWrite() const;
  int WriteLayoutGeneration() const;
  // After a read into values of the generation before (convert) or the
  // family's own: fields the family's generation adds get their initial
  // values, then the read steps of the transition.
  void FinishRead(WIZARD_VALUES& values, int layoutGeneration, bool convert, int sourceModel = 0) const;
};

// A block generation that only names itself.
#define TZ_DECLARE_WIZARD_CLASS(class_name, base_class_name)                                           \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_WIZARD_CLASS(CWIZ_00004, CWIZ_00003)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00005, CWIZ_00004)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00006, CWIZ_00005)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00300, CWIZ_00006)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00310, CWIZ_00300)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00320, CWIZ_00310)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00330, CWIZ_00320)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00340, CWIZ_00330)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00350, CWIZ_00340)
TZ_DECLARE_WIZARD_CLASS(CWIZ_00400, CWIZ_00350)

// The database generations: the record of the generation in one row of
// "Wizard Data", and host table 17 from and to such a file.
class TZ418CNV_EXPORT CWIZ_P4000 : public CWIZ_00400 {
  TZ_DECLARE_DYNCREATE(CWIZ_P4000)

public:
  // The table of a database data file.
  static const char* const WizardFileStr;

  CWIZ_P4000();
  int Generation() const override;

  // With the downgrade flag a block file of 00400, else the database file.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Passes between the database and XML generations hand the record on
  // through the file's image in memory (CHostbase::StepThroughImage).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // Between database generations the one row of the table goes on alone.
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;
  // The record written and read alike: a database row or an XML section
  // whose layouts are those of the pass before, no step running.
  std::string PassFormOf(int written, bool saving) const override;
  // Reads the first row (LoadWizFile with the flag, ConvertWizFile without);
  // a table without rows changes nothing. 0, or 6 for a record too short for
  // its generation (nothing changed).
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  // Version details and the new table "Wizard Data".
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  // Asks the scale for its record and stores the reply as one row. A reply
  // shorter than the record gives -1149 and no row.
  int ReceiveAllData(CHComms* comms, CFCRecordset* row, int expected) override;
  // Sends the first row (its Endian must be the link's byte order, else
  // CCancelException, bad data); when the scale took it, the reboot. An
  // empty table sends nothing: -1120.
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  using CHostbase::ReceiveAllData;
  using CHostbase::SendAllData;
  // The current row's Data: the record of the generation (Upgrade) or of the
  // one before (Downgrade), in the output byte order.
  void UpgradeSave() override;
  void DowngradeSave() override;

  // 4000 for the 116-byte record, 6000 for the 132-byte one (of the
  // generation written, GetWriteGeneration).
  virtual int GetWizardDataCVN();
  // The database's version details: 'A', the protocol text, the product, 45, "".
  virtual void SetFileVersionAndType();
  // The current row, of the generation before / of the family's own: false,
  // and nothing changed, for a record too short.
  virtual bool ConvertWizFile();
  virtual bool LoadWizFile();

  // Adds the row of the values to the open table.
  void SaveWIZDataToFile();
  // For 'N', reverses the multi-byte numbers of a record of a generation in
  // place (the motor steps, from P6000 the sequence numbers too); texts stay.
  void SwapWizardEndian(std::span<BYTE> record, char byteOrder, int recordGeneration) const;

protected:
  // The database save: 1 written, 0 failed (the file at path as it was).
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);
  void WriteRecordToRow(int recordGeneration);
  // The record of a generation, in the output byte order.
  std::vector<BYTE> PackedRecord(int recordGeneration);
  // Takes a row's record: false, and nothing changed, for one too short.
  bool ReadRecord(std::span<const BYTE> record, char byteOrder, int recordGeneration, bool convert);
  bool ReadRecordFromRow(int recordGeneration, bool convert);
  // The reboot command after a good send, through the link directly; its
  // result is recorded and otherwise ignored.
  void SendRebootDirect(CHComms* comms);
};

class TZ418CNV_EXPORT CWIZ_P4100 : public CWIZ_P4000 {
  TZ_DECLARE_DYNCREATE(CWIZ_P4100)

public:
  CWIZ_P4100();
  int Generation() const override;
  // Always the database file (with the downgrade flag, the record of P4000).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
};

class TZ418CNV_EXPORT CWIZ_P6000 : public CWIZ_P4100 {
  TZ_DECLARE_DYNCREATE(CWIZ_P6000)

public:
  CWIZ_P6000();
  int Generation() const override;
  // The values from / into the 132-byte record (host byte order, little-endian).
  void CopyToLocal(std::span<const BYTE> record);
  void CopyFromLocal(std::span<BYTE> record) const;
};

class TZ418CNV_EXPORT CWIZ_P6100 : public CWIZ_P6000 {
  TZ_DECLARE_DYNCREATE(CWIZ_P6100)

public:
  CWIZ_P6100();
  int Generation() const override;
};

// The XML generations: the WizardFile section of an XML data file, host
// table 17 to and from such a file (and from a database file of P6400).
class TZ418CNV_EXPORT CWIZ_P7000 : public CWIZ_P6100 {
  TZ_DECLARE_DYNCREATE(CWIZ_P7000)

public:
  CWIZ_P7000();
  int Generation() const override;

  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  // An XML file through the XML send; a database file (P6400) through the
  // database send; anything else -102.
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // Own generation: the XML load; the generation before: the database load.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // With the downgrade flag the database file of P6400, else the XML file.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Asks the scale for its record, then writes the section (from unchanged
  // values when the request failed). A reply short of the record: -1149.
  int ReceiveAllData(int expected) override;
  // LoadFile, then SendWizardData.
  int SendAllData() override;
  using CWIZ_P4000::ReceiveAllData;
  using CWIZ_P4000::SendAllData;
  // Reads every WizardFile section of a document of the family's own
  // generation; 0. The values change only when the whole document was read.
  int LoadFile() override;
  // Writes the WizardFile section.
  void UpgradeSave() override;

  // Sends the record; when the scale took it, the reboot (whose result is
  // ignored). The send's result.
  int SendWizardData();

  // A pass from an XML generation: the record as the section written by
  // before and read here would give it.
  bool ProjectDataOf(CHostbase& before, bool convert) override;

protected:
  void WriteXmlSection();
  // The sections of a document of the family's generation, or of the one
  // before (convert).
  int ReadXmlFile(bool convert);
  // The converter's limits the section's reader names.
  reclayout::Limits XmlReadLimits() const;
};

class TZ418CNV_EXPORT CWIZ_P7100 : public CWIZ_P7000 {
  TZ_DECLARE_DYNCREATE(CWIZ_P7100)

public:
  CWIZ_P7100();
  int Generation() const override;
  // Always the XML load (a file of the generation before converts as it loads).
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The sections of the generation before.
  int ConvertFile() override;
  // The section of the generation below (the same elements).
  void DowngradeSave() override;
};
