// The PLU family's database generations, CPLU_P4000 to CPLU_P6000 (the
// converters of P6100 to P6400 use CPLU_P6000): the table "PLU Data" of a
// database data file, one row per record whose Data column is the record's
// host message (PluRecordImage.h), and host table 13 between such a file and
// a scale (PluHostLink.cpp).
//
// What a generation reads and writes follows the converter that owns the
// handler: rows of its own generation on a load of its own files, of the
// generation before on a conversion up, of the generation below while
// saving down. The records are CPLUItem objects as in the block generations;
// the record area, its byte orders and sizes are the layout table's binary
// form, and what changes between generations are the steps of PluSteps.cpp.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class CDaoTableDef;

namespace plu {

// Host table (command) of a PLU record.
inline constexpr WORD kPluTable = 13;
// The record version of the PLU store's reads and clears, whatever the
// generation.
inline constexpr WORD kStoreCommandCVN = 4000;
// "Nothing sent": a send without rows and without a clear.
inline constexpr int kHostNothingSent = -9999;
// The scale has no further PLU record.
inline constexpr int kHostNoFurtherRecord = -1203;
// Our own result: a receive that met its cap on the records of one transfer
// before the scale said it had no further record.
inline constexpr int kHostSeriesCapReached = -1150;
// Records one receive takes at most by default: far more than a scale's
// PLU store holds, so meeting it means a scale that never ends its series.
inline constexpr long kDefaultReceiveCap = 1000000;
// The reply time-out a clear of the PLU store sets on the link (and leaves).
inline constexpr DWORD kClearReplyTimeoutMs = 3000;

// A nutrient definition as the P6000 handler needs it when it saves down:
// whether the panel holds the nutrient relative to a base value, and that
// base.
struct NUTRIENT_BASE {
  BYTE relative; // 1: relative
  WORD baseValue;
};

// What the system-data family of P6000 on offers the PLU family: its
// nutrient definitions, definition 1 first. The PLU handler asks the first
// family of its converter that has it.
class TZ418CNV_EXPORT INutrientDefinitions {
public:
  virtual ~INutrientDefinitions();
  virtual std::vector<NUTRIENT_BASE> GetNutrientBases() const = 0;
};

// Both values of each nutrient whose definition (1 to 50, as many as
// definitions holds) is relative become absolute: base x value, kept to 16
// bits, over 100. Nutrient 0 and the others stay.
TZ418CNV_EXPORT void NutriRelativeToAbsolute(FLEX_NUTRI_DETAILS& panel, std::span<const NUTRIENT_BASE> definitions);

} // namespace plu

class TZ418CNV_EXPORT CPLU_P4000 : public CPLU_00400 {
  TZ_DECLARE_DYNCREATE(CPLU_P4000)

public:
  static const char* const PLUFileStr; // "PLU Data"

  CPLU_P4000();
  int Generation() const override;

  // With the downgrade flag the block file of 00400 (the result of that
  // save); else the database file: 1 written, 0 when the database failed or
  // the user cancelled, the file at path then as it was.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The version details ('P', the protocol text of the generation written,
  // the product, 45), then the table "PLU Data", opened on the family's row.
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  virtual void SetFileVersionAndType();
  // One row per record into the open table rows, in ascending PLU number,
  // each in byteOrder (which becomes the family's output order). Throws
  // CCancelException on a cancel and the database's exceptions.
  void SavePLUDataToFile(CFCRecordset& rows, BYTE byteOrder) override;

  // Every row of "PLU Data" into the bucket: rows of the own generation with
  // the downgrade flag (a load of own files), else of the generation before.
  // 0 read; 6 (nothing changed) for a row shorter than its record.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;

  // Passes whose file is a database file step their records in memory too
  // (rows of the generation written), as do those of block files.
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;

  // The older lines' records, read as 00400 reads them and made records of
  // the handler's generation: a JR8845 barcode format of 0 is the machine's
  // before the barcode number is made, and from P5000 on weighed items'
  // promotion weights are in tenths with the decimal-pound choice.
  bool ConvertJR5573PLURecord(const BYTE* data, std::size_t length) override;
  bool ConvertJR8845PLURecord(const BYTE* data, std::size_t length, UINT blockVersion) override;

  // Host table 13 (PluHostLink.cpp).
  // Every PLU of the scale as one row each into rows (the open "PLU Data"):
  // 0 after at least one record; the scale's -1203 when its store is empty
  // (see the definition for what callers make of it); -1149 for a reply
  // without a whole record; -1150 at the cap; else the failing result.
  int ReceiveAllData(CHComms* comms, CFCRecordset* rows, int expected) override;
  // Every row of "PLU Data" of fs to the scale, after a clear when the
  // overwrite option is set (a failed clear is returned at once). The first
  // failure of a record (every record is sent); 0 when all went, or when
  // the clear was all; -9999 when nothing was sent or cleared. A row of
  // another byte order than the link's stops with CCancelException (bad data).
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  // Clears the scale's PLU store: 0 or the host result.
  int ClearPLUStore(CHComms* comms) override;
  // Records one receive takes at most.
  void SetReceiveCap(long records) { m_receiveCap = records; }
  long GetReceiveCap() const { return m_receiveCap; }

  // The record version of the rows and commands written (of the generation
  // written: the own one, or the one below while saving down).
  WORD GetPluRecordCVN() const;
  // Command header and search key; and with the record area of the
  // generation written.
  static std::size_t GetCmdStructSize() { return 62; }
  std::size_t GetPLURecordBlockSize() const;
  // A row's Data as the writer makes it for a record of the bucket: the
  // steps of the generation written on a copy, then its image.
  std::vector<BYTE> RowImageOf(const CPLUItem& record);
  // The records of another database or XML handler, as they stand, each
  // now of this handler's generation (HandOnAsTheyStand, when a pass is of
  // the form that gave them); false, both unchanged, when this one holds
  // records already.
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // How the handler writes rows, worked out once for a whole table: the
  // steps' context, the rows' generation and byte order, and whether a
  // record is its row as it is (no steps, no adjustment).
  struct RowWriting {
    gensteps::StepContext context;
    gensteps::RunningSteps<PLU_VALUES> steps; // of context, chosen once
    int rowGeneration = 0;
    char order = 0;
    bool asItIs = false;
    // What the adjustment of a generation looks up once for the table: the
    // nutrient definitions, when a family of the converter gives them.
    std::optional<std::vector<plu::NUTRIENT_BASE>> nutrientBases;
    bool nutrientDefinitions = false;
  };
  RowWriting PrepareRowWriting() const;
  // The same into image, whose memory is used again from row to row.
  void RowImageOf(const CPLUItem& record, RowWriting& writing, std::vector<BYTE>& image);
  // What the row of record is made from: record itself, or copy with the
  // steps of the generation written run on it.
  const CPLUItem& WrittenRecordOf(const CPLUItem& record, RowWriting& writing, std::optional<CPLUItem>& copy);
  // The same made of record itself, for a pass that gives record up for
  // what is read back: no copy.
  CPLUItem& WrittenInPlace(CPLUItem& record, RowWriting& writing);

protected:
  // The database save: 1 written; 0 failed or cancelled, and the file at
  // path as it was (the new file is a work file until the commit).
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);
  // The generation whose row form the handler writes.
  int RowWriteGeneration() const;
  // What a generation does to a record's copy after the steps, before its
  // row is made (P6000: relative nutrients when saving down), and whether
  // it does anything in a save of context (base: nothing).
  virtual void AdjustRecordForRow(CPLUItem& copy, RowWriting& writing);
  virtual bool AdjustsRecordForRow(const gensteps::StepContext& context) const;
  // How the handler reads rows (convert: rows of the generation before):
  // the steps' context, the rows' generation and the move of the values
  // between the two, worked out once for a whole table.
  struct RowReading {
    gensteps::StepContext context;
    int rowGeneration = 0;
    reclayout::GenerationMove move;
    gensteps::RunningSteps<PLU_VALUES> steps; // of context, chosen once
  };
  RowReading PrepareRowReading(bool convert);
  // A row's Data (of byte order order) read into a new record of the
  // handler's generation; null when it is shorter than its record.
  // donor: a record going away whose texts and panel the row may carry.
  std::unique_ptr<CPLUItem> ReadRow(std::span<const BYTE> data, char order, RowReading& reading,
                                    CPLUItem* donor = nullptr);
  // A record read (its row's members set) brought to the handler's generation.
  void FinishRow(CPLUItem& record, RowReading& reading);
  // A pass between database generations without its file: the rows source's
  // save would write (in ascending PLU number), read as this handler reads
  // them. False, with source as it was, when the handlers do not make such
  // a pass.
  bool StepRowsInMemory(CPLU_P4000& source, bool convert);
  // The form of that pass: what the rows and their read do with a record
  // besides its values, texts and panel; empty when a pass of the form may
  // not give back as they stand the records one gave.
  std::string RowPassForm(const RowWriting& writing, const RowReading& reading) const;
  // A record of the handler's generation from one of 00400 (an import).
  std::unique_ptr<CPLUItem> FromGeneration00400(const CPLUItem& old) const;

private:
  // The search key over every PLU of the converter's departments, record
  // index 0, in the byte order; written after the header of the send buffer.
  void PutMaxRangeKey(BYTE byteOrder, DWORD recordIndex);

  long m_receiveCap = plu::kDefaultReceiveCap;
};

class TZ418CNV_EXPORT CPLU_P4100 : public CPLU_P4000 {
  TZ_DECLARE_DYNCREATE(CPLU_P4100)

public:
  CPLU_P4100();
  int Generation() const override;
  // Always a database file: saving down writes the rows of P4000.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
};

TZ_DECLARE_PLU_CLASS(CPLU_P5000, CPLU_P4100)
TZ_DECLARE_PLU_CLASS(CPLU_P5200, CPLU_P5000)
TZ_DECLARE_PLU_CLASS(CPLU_P5300, CPLU_P5200)

class TZ418CNV_EXPORT CPLU_P6000 : public CPLU_P5300 {
  TZ_DECLARE_DYNCREATE(CPLU_P6000)

public:
  CPLU_P6000();
  int Generation() const override;

protected:
  // Saving down to P5300: nutrients of relative definitions become absolute.
  void AdjustRecordForRow(CPLUItem& copy, RowWriting& writing) override;
  bool AdjustsRecordForRow(const gensteps::StepContext& context) const override;
};
