// The PLU (product) family of the block-file generations: one class per data
// generation, CPLU_00001 to CPLU_00400, each derived from the one before and
// created by class name. The handler that a converter owns holds the PLU
// bucket, reads the blocks of a PLU file ('8' records, '0' texts and
// nutrition) into records, writes the bucket back and exchanges records with
// the product editor. What a generation reads and writes follows the
// converter that owns the handler (PluLayouts.h); the classes only name their
// generation.
//
// The records themselves are CPLUItem objects of the handler's generation:
// plain data, so a bucket of many thousands of products costs what their
// values and texts cost, not a codec each.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/framework/Hostbase.h"
#include "convert/framework/RecordThreads.h"
#include "convert/plu/PluItem.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFCRecordset;
class CGradProgressCtrl;
class CHComms;

class TZ418CNV_EXPORT CPLU_00001 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CPLU_00001)

public:
  CPLU_00001();
  ~CPLU_00001() override;

  int Generation() const override;

  // Writes the bucket as a block file (one generation down with the
  // downgrade flag): 1 written; 0 when the file could not be written, the
  // user cancelled, or a record could not be written (the file at path is
  // then as it was). Records that the generation written cannot hold are
  // left out and counted (DroppedOnSave), and the user is told how many.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Every record of the bucket, in ascending PLU number, as blocks.
  virtual void DownLoadPLUs();
  void SendDataBlock() override;
  void ResetSaveReport() override;
  std::string SaveReport() const override;
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;
  // Block generations step their records in memory (PluMemorySteps.cpp).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;

  // The block readers (length bytes of block data): false, and nothing
  // changed, for a block that does not hold what its layout needs.
  virtual bool LoadQSeriesPLURecord(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesPLURecord(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesPLUText(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesPLUText(const BYTE* data, std::size_t length);
  virtual bool ConvertJR5573PLURecord(const BYTE* data, std::size_t length);
  virtual bool ConvertJR5573PLUText(const BYTE* data, std::size_t length);
  virtual bool ConvertJR8845PLURecord(const BYTE* data, std::size_t length, UINT blockVersion);
  virtual bool ConvertJR8845PLUText(const BYTE* data, std::size_t length);

  PLUBucket* GetPLUBucket() { return &m_bucket; }
  // Destroys every record the bucket holds (skipping empty entries); the
  // entries stay for the caller to clear.
  static void RemovePLUObjects(PLUBucket& bucket);
  // The editor's bucket from the handler's records (number 0 is never
  // handed over), and the handler's records from the editor's.
  void FillPLUEditBucket(PLUBucket& editorBucket);
  // The same, handing the records over: each of the handler's goes as soon as
  // its editor record stands, so an open holds one copy of a large file.
  void MovePLUEditBucket(PLUBucket& editorBucket);
  void FillPLUBucket(const PLUBucket& editorBucket);
  // A record of the editor generation from a record of the handler's, and back.
  std::unique_ptr<CPLUItem> CopyToEditor(const CPLUItem& record) const;
  std::unique_ptr<CPLUItem> CopyFromEditor(const CPLUItem& editorRecord) const;
  // A new record of the handler's generation.
  std::unique_ptr<CPLUItem> NewRecord() const;
  std::unique_ptr<CPLUItem> NewRecord(ULONGLONG pluNumber) const;

  // Operations of the database and XML generations: not in these.
  virtual int ClearPLUStore(CHComms* comms);
  virtual void SavePLUDataToFile(CFCRecordset& rows, BYTE byteOrder);

  // Records the last save left out; the PLU number of a record the last save
  // could not write (a text the file cannot carry, a number too long for
  // its field), or 0.
  int DroppedOnSave() const { return m_droppedOnSave; }
  ULONGLONG FailedRecordOnSave() const { return m_failedRecord; }
  const std::string& PendingText() const { return m_pendingText; }

private:
  // The steps from fromGeneration on to, which holds the content already.
  void StepToGeneration(int fromGeneration, CPLUItem& to, gensteps::Phase phase) const;

protected:
  // A record block of the generation read (the family's, or the one before).
  bool ReadRecordBlock(const BYTE* data, std::size_t length, bool convert);
  bool ReadTextBlock(const BYTE* data, std::size_t length, bool convert);
  // Stores a record under its number, replacing (and destroying) a record held there.
  CPLUItem& Store(std::unique_ptr<CPLUItem> record);
  // The record of number, or null.
  CPLUItem* Find(ULONGLONG pluNumber);
  void WriteRecord(const CPLUItem& record, int writeGeneration, int layoutGeneration);
  // to, a new record of another generation, from a record: the steps of the
  // move (to the editor: read; from it: write), then what to's generation holds.
  void MoveToGeneration(const CPLUItem& from, CPLUItem& to, gensteps::Phase phase) const;
  // The same, taking from's texts and nutrition rather than copying them
  // (from is left without).
  void TakeToGeneration(CPLUItem& from, CPLUItem& to, gensteps::Phase phase) const;

  // The records of from in ascending number, each handed to take with its
  // number (take owns it from then on, so a pass in memory holds about one
  // bucket); from is emptied first. Events, the progress bar and a cancel
  // are looked at every so many records. A failure once records have gone
  // cannot be put back: any but a cancel throws CCancelException (bad data).
  void TakeRecordsInOrder(PLUBucket& from,
                          const std::function<void(ULONGLONG number, std::unique_ptr<CPLUItem>)>& take);
  // The records of a bucket in the order it holds them (null ones too),
  // listed once for a pass's look at them and its step: the bucket must not
  // change in between. The list is the calling thread's own, used again from
  // pass to pass (listing another bucket empties it).
  using RecordList = std::vector<std::pair<ULONGLONG, CPLUItem*>>;
  static const RecordList& ListRecords(PLUBucket& bucket);
  // Whether check holds for every record listed, which stay as they are: a
  // long list is shared among threads, each with a check of its own from
  // makeCheck (called on this thread, before any record is looked at), and
  // the first record a check refuses stops them all. Events, progress and
  // cancel as above, on this thread.
  using RecordCheck = std::function<bool(ULONGLONG number, CPLUItem&)>;
  bool EveryRecord(const RecordList& records, const std::function<RecordCheck()>& makeCheck);
  // Every record of bucket (records, its list) made over by a step where it
  // stands (in no order): the step answers the number the record is filed
  // under from then on, or none for a record that goes. A long list is
  // shared among threads, each with a step of its own from makeStep (called
  // on this thread, before any record is stepped): a step may keep scratch
  // memory and counts of its own, and must touch no record but the one it
  // is handed. Events, progress and cancel as above, on this thread; a
  // failure but a cancel throws CCancelException (bad data), the records
  // being half made over.
  using RecordStep = std::function<std::optional<ULONGLONG>(ULONGLONG number, CPLUItem&)>;
  void StepRecordsInPlace(PLUBucket& bucket, const RecordList& records, const std::function<RecordStep()>& makeStep);

  // One more record done: every so many, a look at events, the progress bar
  // and a cancel.
  void LookAfterRecords(std::size_t& done);
  void LookAtEventsAndCancel();

  // The texts of the older lines' record to come.
  std::string m_pendingText;

private:
  // count records in chunks on the threads their number calls for, once
  // prepare has made what each thread needs: the pool cached on each, the
  // look at events between the caller's chunks, a failure but a cancel
  // thrown as bad data.
  void ShareRecords(std::size_t count, const std::function<void(std::size_t threads)>& prepare,
                    const recthreads::ChunkWork& work);

  PLUBucket m_bucket;
  // Text blocks follow their record: the last record read answers them
  // without a lookup. A record whose number the upgrade changed keeps the
  // number of the file here, so its texts still find it.
  CPLUItem* m_lastRecord = nullptr;
  ULONGLONG m_lastNumberInFile = 0;
  int m_droppedOnSave = 0;
  ULONGLONG m_failedRecord = 0;
  std::string m_failure;
};

// A block generation that only names itself.
#define TZ_DECLARE_PLU_CLASS(class_name, base_class_name)                                              \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_PLU_CLASS(CPLU_00002, CPLU_00001)
TZ_DECLARE_PLU_CLASS(CPLU_00003, CPLU_00002)
TZ_DECLARE_PLU_CLASS(CPLU_00004, CPLU_00003)
TZ_DECLARE_PLU_CLASS(CPLU_00005, CPLU_00004)
TZ_DECLARE_PLU_CLASS(CPLU_00006, CPLU_00005)
TZ_DECLARE_PLU_CLASS(CPLU_00300, CPLU_00006)
TZ_DECLARE_PLU_CLASS(CPLU_00310, CPLU_00300)
TZ_DECLARE_PLU_CLASS(CPLU_00320, CPLU_00310)
TZ_DECLARE_PLU_CLASS(CPLU_00330, CPLU_00320)
TZ_DECLARE_PLU_CLASS(CPLU_00340, CPLU_00330)
TZ_DECLARE_PLU_CLASS(CPLU_00350, CPLU_00340)
TZ_DECLARE_PLU_CLASS(CPLU_00400, CPLU_00350)
