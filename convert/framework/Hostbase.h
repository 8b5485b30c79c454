// The base of every data-family class: block files through the CDCUFile
// codec, database data files (one table per data kind, one host record per
// row), XML data files and the host-link transfer of a whole family.
//
// A family object belongs to one converter (its owner), through which it
// reaches the converter's database store, error code, data-kind flags,
// byte-order code, file type letter and limits, and the other families of
// the same generation. Families override the virtuals they have; the base
// answers kHostMissing (-106) or does nothing.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/LentBlocks.h"
#include "convert/framework/NetFileStat.h"
#include "core/datafile/CallPacer.h"
#include "core/datafile/DCUFile.h"
#include "platform/file/File.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/xml/XmlNodeImage.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class FamilySlot : int;
class CConv_00001;
class CDaoTableDef;
class CFCRecordset;
class CFileSystem;
class CGradProgressCtrl;
class CHComms;
class QObject;

// Host results of the family operations.
inline constexpr int kHostDone = 0;
inline constexpr int kHostDbCreateFailed = -101; // database error while receiving
inline constexpr int kHostUnsupported = -102;    // database or XML error while sending, XML error while receiving
inline constexpr int kHostMissing = -106;        // "Function missing from conversion class."
inline constexpr int kHostDataDeleted = -109;
inline constexpr int kHostDataReset = -110;      // delete with a selection 24..33
inline constexpr int kHostKindAbsent = -111;
inline constexpr int kHostShortReply = -1149;    // the reply is shorter than the data asked for

// Load results: 6 for a database or XML error, 10 (CDCUFile::kCancelled) for a cancel.
inline constexpr int kLoadDataError = 6;

// Every kind of block that a converter hands to a family from a block file.
enum class QSeriesBlockKind : int {
  PLUText,
  PLURecord,
  Formats,
  LogoHeader,
  LogoBitmap,
  SalesMessages,
  Signon,
  Signoff,
  StoreName,
  AddLabel,
  ScrollMessages,
  StoredTare,
  TaxRates,
  DepartmentNames,
  BarcodeFormats,
  EuroData,
  Assignments,
  CarcassOrigin,
  CarcassSlaughterRef,
  SlaughterRef,
  CarcassCuttingRef,
  CuttingRef,
  CarcassFormat,
  CarcassBarcode,
  MachineParameters,
  CustomMenus,
  DedicatedKeys,
  OperKbdTBL,
  GroupNames,
  SecurityLevels,
  WizardData,
  PaymentKeys,
  AccountRecord,
  TotalsReportConfig,
  OperDetails,
  OperTraining,
  Discount,
  AccountEntry,
  BatchPromoTable,
  CarcassDataName,
  CarcassSetup,
  CarcassOnlineRecord,
  SystemParameters,
  CarcassAI,
  CarcassCategory,
  CarcassBreed,
  CarcassType,
  CarcassLimits,
  CarcassSpecies,
  NutriTable,
  SecurityLog,
  JR5573PLUText,
  JR5573PLURecord,
  JR8845PLUText,
  JR8845PLURecord,
  JR8845FormatMessages,
  JR8845FormatFields,
};
// The kind's name ("WizardData"); "?" for a value outside the enum.
TZ418CNV_EXPORT const char* QSeriesBlockKindName(QSeriesBlockKind kind);

// One block of a block file as the converter hands it to its family.
struct QSeriesBlock {
  QSeriesBlockKind kind = QSeriesBlockKind::PLUText;
  BYTE* data = nullptr;    // after the block's type letter and version digit
  std::size_t length = 0;  // bytes of data as read: nothing past them is the block's
  int convert = 0;         // 1: a block of the generation before the converter's
  int blockVersion = 0;    // the block's version digit
  int sourceModel = 0;     // the file line: 0 Q series, 1 HN, 3 JR5573, 4 JR8845
};

// One row of a family's table in a database data file, as its save writes
// it and its load reads it: the passes between database generations hand
// these on in memory instead of through the file.
struct TableRow {
  std::string table;      // the database table the row is in
  short command = 0;      // the host table
  short cvn = 0;
  char endian = '\0';     // the row's byte order; NUL: none given
  std::vector<BYTE> data; // the Data column
  std::vector<BYTE> data2; // the second data column (a keyboard's design file); empty: none
};

namespace gensteps {
struct StepContext;
}

// A conversion pass's file kept in memory: what a save's database or XML
// frame writes instead of a file, and what a load's frame then reads
// instead of one.
struct PassImage {
  std::vector<BYTE> database;
  // A block file's bytes.
  std::vector<BYTE> blocks;
  // The XML document, kept as the nodes its reader walks where it can be.
  CXmlNodeImage xml;
  // What a family's writer hands its reader beside the document, under the
  // family's own names, where the document's text would only give the same
  // back after a costly write and parse. The reader takes each out once.
  std::map<std::string, std::any> aside;
  // The runs of blocks a block file's writer lends the next pass's reader
  // (LentBlocks), in the order written. Only a pass's save that keeps its
  // file in memory for the next pass's read (lendsBlocks) lends.
  bool lendsBlocks = false;
  std::vector<LentBlocks> lent;

  // The list put aside under name, empty the first time.
  template <class T>
  std::vector<T>& AsideList(const std::string& name)
  {
    std::any& slot = aside[name];
    if (!slot.has_value())
      slot = std::vector<T>();
    return std::any_cast<std::vector<T>&>(slot);
  }
  // The list put aside under name, out of the image; empty when none.
  template <class T>
  std::vector<T> TakeAsideList(const std::string& name)
  {
    std::vector<T> list;
    const auto found = aside.find(name);
    if (found == aside.end())
      return list;
    if (auto* held = std::any_cast<std::vector<T>>(&found->second))
      list = std::move(*held);
    aside.erase(found);
    return list;
  }
};

class TZ418CNV_EXPORT CHostbase : public CDCUFile {
  TZ_DECLARE_DYNCREATE(CHostbase)

public:
  // Locale and option of a database data file being created.
  static constexpr const char* kDatabaseLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";
  static constexpr int kDatabaseOptions = 32;
  static constexpr int kCommandHeaderSize = 21;

  CHostbase();
  ~CHostbase() override;

  void SetOwner(CConv_00001* owner) { m_owner = owner; }
  CConv_00001* GetOwner() const { return m_owner; }

  // --- Virtual operations (base results as noted) ---
  // Database receive: creates the file at path, ReceiveAllData (database form).
  virtual int OnHostReceiveAll(CHComms* comms, const char* path);
  // Database send: opens the file at path read-only, SendAllData (database form).
  virtual int OnHostSendAll(CHComms* comms, const char* path);
  // Database load: opens the file at path read-only, BlobToInternalData.
  virtual int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade);
  virtual int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade); // -106
  virtual void SetFileVersionAndTable(CDaoTableDef& table);                                     // nothing
  virtual int ReceiveAllData(int expected);                                                     // XML form, -106
  virtual int ReceiveAllData(CHComms* comms, CFCRecordset* row, int expected);                  // database form, -106
  virtual int SendAllData();                                                                    // XML form, -106
  virtual int SendAllData(CHComms* comms, CFileSystem& fs);                                     // database form, -106
  virtual int DeleteData(CHComms* comms, int selection);                                        // -106
  // Shares the reader for the system and machine families, then LoadFile
  // (file of this generation: downgrade set) or ConvertFile.
  virtual int XmlFileToInternalData();
  virtual int ConvertFile(); // -106
  virtual int LoadFile();    // -106
  // Shares the writer for the system and machine families, then DowngradeSave
  // or UpgradeSave.
  virtual int XmlInternalDataToFile();
  virtual void UpgradeSave();   // nothing
  virtual void DowngradeSave(); // nothing

  // Plug-in points for the converter (families override what they have).
  virtual int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade);              // 0
  virtual int OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade);     // 0
  virtual int OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade);       // 0
  virtual int OpenFileToSaveJustEmailAlerts(const char* path, CGradProgressCtrl* progress, int downgrade); // 0
  virtual int OpenNutriFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade);       // -106
  virtual int OpenEmailFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade);       // -106
  // One block of a block file (see CConv_00001::LoadDataBlock): true taken
  // (or not the family's); false refused, the block holds less than its
  // generation needs, and nothing changed. Nothing here: true.
  virtual bool LoadQSeriesBlock(const QSeriesBlock& block);
  // A run of blocks the pass before lent instead of writing them
  // (LentBlocks), routed to this family as kind: taken as the
  // blocks would be (false: refused, as a block can be). Base: false.
  virtual bool TakeLentBlocks(QSeriesBlockKind kind, const LentBlocks& run, bool convert);
  // What the last save left out or could not write, for the user (empty:
  // nothing to tell). A family that writes into another's file (the system
  // file carries the PLU records) is reset before and asked after.
  virtual void ResetSaveReport() {}
  virtual std::string SaveReport() const { return {}; }

  // A conversion's passes may hand a family's data from one converter to the
  // next without the file between them: whether this family can take a file
  // of letter from the pass that writes generation `written` (base: no).
  virtual bool CanStepInMemory(BYTE letter, int written) const;
  // Whether the family's files, its passes and their steps need the family
  // of slot other in their converter (base: every one). A pass in the
  // middle of a road is made with the family and those it needs alone.
  virtual bool PassNeeds(FamilySlot other) const;
  // Takes the data of before (this family in the converter of the pass
  // before, already set to write) as before's save and this family's read
  // (convert: of the generation before its own) would leave it, with the
  // save's report. False when only the bytes can tell (before is then
  // unchanged and writes its file as usual).
  virtual bool StepInMemory(CHostbase& before, bool convert);
  // The step between database generations for the families whose database
  // file is tables of rows: the rows before's save would write
  // (RowsToSave), taken as this family's load takes them (LoadRows), with
  // the byte order the load's first row gives the converter. False, before
  // unchanged, when before writes no database file, its file would carry
  // more than those rows, or the load refuses them.
  bool StepDatabaseRows(CHostbase& before, bool convert);
  // Whether the version tables keep generation in database files.
  static bool IsDatabaseGeneration(int generation);
  // The rows a database save of the family writes into its table, in order:
  // false when its file would carry more than them (base: false).
  virtual bool RowsToSave(std::vector<TableRow>& rows);
  // The rows of the family's table taken as its database load takes them
  // (convert: of the generation before): 0, or the load's error with
  // nothing changed (base: kHostMissing).
  virtual int LoadRows(const std::vector<TableRow>& rows, bool convert);
  // Tells the user what the save of the rows taken would have told (base:
  // nothing).
  virtual void TellRowsSaved() {}
  // Takes what LoadRows would make of the rows before's RowsToSave gives,
  // worked out without their bytes; order becomes the byte order of the
  // first row ('\0' for none). False, both unchanged, where only the bytes
  // can tell (base: false).
  virtual bool ProjectRowsOf(CHostbase& before, bool convert, char& order);

  // The in-memory step of a family whose database and XML generations are
  // written and read whole through the frames below, under the converter's
  // route for ownLetter: a file of that letter, of a database or XML
  // generation, that this family's converter reads (its own or the one
  // below it).
  bool CanStepThroughImage(BYTE letter, BYTE ownLetter, int written) const;
  // before's converter saves the file into memory as its pass would save
  // it, and this family's converter loads it as its pass would load the
  // file: what the bytes hold is the bytes'. False, before unchanged, when
  // the save failed (the file's save then says why); a load that fails
  // throws CCancelException (bad data, or the user's cancel).
  bool StepThroughImage(CHostbase& before, bool convert);
  // The family's part of the form of a pass between database or XML
  // generations: what its save (saving, as the pass before) or its load (as
  // this pass) of a file of generation `written` does with the data besides
  // the data themselves, for every family the letter's save and load touch
  // (empty, base: none the family vouches for). The load of what a save
  // wrote holds data that the same save and load give back as they stand,
  // so a pass of the form that gave before its data hands them on without
  // the image or the rows.
  virtual std::string PassFormOf(int written, bool saving) const;
  // Takes the data a load left in before, as they stand (base: false).
  virtual bool TakeDataAsTheyStand(CHostbase& before);
  // Takes what a pass through the image (convert: up) would leave of
  // before's data, worked out without the image, in a pass whose form the
  // family vouches for: false, both unchanged, when only the image can tell
  // (base: false).
  virtual bool ProjectDataOf(CHostbase& before, bool convert);
  // The data may have changed since a pass gave them: the next pass writes
  // and reads them.
  void ForgetPassForm()
  {
    m_passForm.clear();
    m_partForms.clear();
  }
  // A pass of form, the one before's data came through: takes them as they
  // stand, with the flag the load would set. False, both unchanged, when
  // the form is another or the family cannot take them.
  bool HandOnAsTheyStand(CHostbase& before, const std::string& form, bool convert);
  // Whether a save of this family writes, or a load reads, a block
  // generation's file of ownLetter in a pass (whatever the pass's form).
  bool IsBlockPass(BYTE letter, BYTE ownLetter, int written) const;
  // Whether the pass from before, in the family of slot, goes through a
  // block generation's file of fileLetter whose blocks of blockLetter its
  // save writes whole and this family reads as kind: the pass a family may
  // work out without the file.
  bool IsBlockPassOfOneKind(const CHostbase& before, bool convert, BYTE fileLetter, FamilySlot slot, BYTE blockLetter,
                            QSeriesBlockKind kind) const;
  // A pass from before through a block generation's file, in memory: the
  // data handed on as they stand when the pass is of the form that gave
  // them (the bytes would give the same back), else worked out by project
  // without the file; then what the read of the file sets besides the data,
  // and the pass's form. False, both unchanged, when project leaves the
  // pass to the bytes.
  bool StepBlockPass(CHostbase& before, bool convert, const std::function<bool()>& project);
  // The form of the pass from before through a block generation's file, and
  // its record in the family that took the data through the bytes.
  std::string BlockPassForm(const CHostbase& before, bool convert) const;
  void TookDataThrough(const std::string& form) { m_passForm = form; }
  const std::string& PassFormTaken() const { return m_passForm; }
  // The form one part of the data (numbered by the family) came through the
  // pass that gave it by; empty when it came another way. A pass whose form
  // for that part is the same may take the part as it stands while it works
  // the rest out. Handed on with the data, forgotten with the pass's form.
  const std::string& PartFormTaken(std::size_t part) const;
  void TookPartThrough(std::size_t part, std::string form);
  // A row of a constant table (a route, a writer form, a set of rules) in a
  // pass's form: its address is its identity.
  static std::string RowForm(const void* row);
  // The image a save or load of StepThroughImage goes through; null for a file.
  PassImage* PassImageInUse() const { return m_passImage; }
  // The save of converter's file of letter into image, as a pass saves its
  // file (a block generation's file into its blocks): 1 saved, 0 not.
  static int SaveIntoImage(CConv_00001& converter, PassImage& image, BYTE letter, CGradProgressCtrl* progress,
                           int downgrade);
  // Stands for the file of a pass in memory in the frames' messages; no file
  // of this name is made.
  static constexpr const char* kPassImageName = "conversion pass (in memory)";

  // Host plug-ins of the system and totals families (base: -106 / nothing).
  virtual int OnHostCarcassReceiveAll(CHComms* comms, const char* path);
  virtual int OnHostCarcassSendAll(CHComms* comms, const char* path);
  virtual int OnHostNutriReceiveAll(CHComms* comms, const char* path);
  virtual int OnHostNutriSendAll(CHComms* comms, const char* path);
  virtual int OnHostEmailAlertReceiveAll(CHComms* comms, const char* path);
  virtual int OnHostEmailAlertSendAll(CHComms* comms, const char* path);
  virtual void SetTotalsSelection(int period, bool clearAfterRead);

  // --- Generations ---
  // The first version index the class serves (one class may serve several);
  // -1 here: a family names its own.
  virtual int Generation() const;
  // The version index whose data the family holds: the converter's, given at
  // set-up (PostInitialise); before that, the class's own.
  int GetDataGeneration() const;
  // The generation of the data being read: the family's, or the one before
  // it for a block of the generation before (convert) or a load that
  // converts (a database or XML load without the own-generation flag).
  int GetReadGeneration(bool convert) const;
  // The generation being written: the family's, or the one before it while
  // downgrading.
  int GetWriteGeneration() const;
  // The context of the generation steps (GenerationSteps.h) of a read (the
  // data of GetReadGeneration(convert) becoming the family's, from the file
  // line sourceModel) and of a write (the family's data written in
  // GetWriteGeneration()): the action, weight-unit choice and the owner's limits.
  gensteps::StepContext ReadStepContext(bool convert, int sourceModel = 0) const;
  gensteps::StepContext WriteStepContext() const;

  // --- Host link ---
  void SetComms(CHComms* comms) { m_comms = comms; }
  CHComms* GetComms() const { return m_comms; }
  // Sizes the send buffer (the command header goes at its start) and resets
  // the counters; returns the buffer's start.
  void* InitSendBuffer(int length);
  void InitCommsCounters(int expected);
  std::vector<BYTE>& SendBuffer() { return m_sendBuffer; }
  std::vector<BYTE>& ReplyBuffer() { return m_replyBuffer; }
  // One host command with the send buffer (header, prefix, data); the reply
  // is left in the reply buffer. minimumReplyData -1: no length check.
  // Throws CCancelException when the user cancels.
  int HostCommsSend(WORD cvn, WORD tableId, BYTE action, long minimumReplyData, BYTE prefixLength, bool recordError);
  // DeleteData; a done delete answers -110 for selections 24..33, else -109.
  int OnHostDeleteAll(CHComms* comms, int selection);
  // Copies the connection, owner window, send id and overwrite option into
  // every other family of the converter.
  void SetHostParamsOther(CHComms* comms, QObject* ownerWindow, BYTE sendId, int overwrite);
  // Shares this object's open reader (reader true) or writer with every other
  // family of the converter (attach), or takes it back.
  void AttachToOther(bool reader, bool attach);
  // True for the system-data and machine-data families, whose documents
  // carry the sections of other families.
  bool INeedSharedData() const;
  // The identification error (negative) of the file at path, else 1 for an
  // XML generation's file and 0 for another.
  static int VersionIsNewXmlFormat(const char* path);
  // The version tables' short text of this generation (the one below when
  // downgrading).
  std::string GetConvVersionString(VERTYPE kind) const;
  // "Simulator", "Scale" or "Unknown" from the connection's CPU type.
  std::string GetHostSourceName() const;
  // XML declaration and the open root element with its header attributes.
  void XmlSetupFileRootHeader(BYTE letter, const char* source);
  // The XML load frame: 0, a family's result, 6 (XML error) or 10 (cancel).
  int XmlOpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, bool downgrade);
  // The XML save frame: true saved; false failed (the converter's error -11
  // for an XML error) or cancelled.
  bool XmlOpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, bool downgrade);
  // The XML receive and send frames: a family's result, -102 (XML error) or
  // the cancel's code.
  int XmlOnHostReceiveAll(CHComms* comms, const char* path);
  int XmlOnHostSendAll(CHComms* comms, const char* path);
  // The send of an XML generation: an XML file through XmlOnHostSendAll, a
  // database file of the generations before through the database send, and
  // kHostUnsupported for any other file.
  int XmlOrDatabaseOnHostSendAll(CHComms* comms, const char* path);
  // Lets events run, advances the progress bar, throws CCancelException on
  // cancel; at a pace, since writers call it for every element or entry and
  // a quick loop's step costs less than the three looks.
  void XmlUIUpdate();
  // Moves the reader to the next node (none: CXmlException -7), then
  // XmlUIUpdate every kNodesPerUIUpdate nodes: a node is read in a small part
  // of what even the call to its paced look costs.
  void XmlReadNodeUIUpdate();
  static constexpr int kNodesPerUIUpdate = 16;

  // --- Database tables ---
  // Creates the table (Data2 with secondData) and opens the row on it.
  void OpenNewTable(CDaoTableDef& tableDef, const char* tableName, bool secondData);
  // Opens the table and the row on it; the converter's byte-order code
  // becomes the first row's "Endian" (unchanged when the table has no rows).
  void OpenTableRead(CDaoTableDef& tableDef, const char* tableName);
  // The version details of a database file this generation writes: the
  // family's type letter and record value, the protocol version and the
  // product name. Nothing without an owner.
  void SetDatabaseVersionDetails(BYTE typeLetter, BYTE recordValue);

  // --- Per-table failures of a transfer ---
  // Records result for tableId in the map set by SetCommsErrorMap (first
  // failure per table; 0, critical failures and the link's own ending codes
  // are never recorded) and returns it.
  short RecordCommsError(WORD tableId, int result);
  void SetCommsErrorMap(CommsErrorMap* map) { m_commsErrorMap = map; }
  CommsErrorMap* GetCommsErrorMap() const { return m_commsErrorMap; }

  // --- Shared handles and state ---
  CXmlReader& Reader() { return m_reader; }
  CXmlWriter& Writer() { return m_writer; }
  // The current database row, on the owner's store (made on first use).
  CFCRecordset& Row();
  long GetExpectedRecords() const { return m_expectedRecords; }
  long GetTransferCount() const { return m_transferCount; }
  // A derived family's object kept during a read; owned.
  void SetWorkingObject(std::unique_ptr<CObject> object) { m_workingObject = std::move(object); }
  CObject* GetWorkingObject() const { return m_workingObject.get(); }

  // The block-file save every block-file generation of every family uses:
  // writes the codec's file (SendDataBlock's blocks, header version name
  // GetAVersionLong(version index - downgrade)) to a temporary file beside
  // path and renames it over path only when the codec reports success.
  // 1 saved, 0 failed (nothing at path changed). When the codec refused the
  // data (a byte or a length the block form cannot carry) its failure is
  // logged and the owner's error is DCUERR_NOT_VALID_FILE, the codec's own
  // error for a file it cannot frame. While a pass's image is in use the
  // file is the image's blocks and path only names it.
  int StoreFMTData(const char* path, CGradProgressCtrl* progress, int downgrade);
  // A new database data file at path, from the converter's database store:
  // writeTables writes its tables into the open file. The file is committed
  // only when writeTables finished, else path keeps what it had; the store is
  // closed on every path. 1 saved, 0 not.
  int SaveDatabaseFileWith(const char* path, CGradProgressCtrl* progress, int downgrade,
                           const std::function<void(CDaoTableDef& table)>& writeTables);

protected:
  // The version index the output is written for (GetWriteGeneration).
  int GetOutputVersionIndex() const;

private:
  CConv_00001* m_owner = nullptr;
  CXmlReader m_reader;
  CXmlWriter m_writer;
  std::vector<BYTE> m_sendBuffer;
  std::vector<BYTE> m_replyBuffer;
  CHComms* m_comms = nullptr;
  std::unique_ptr<CFCRecordset> m_row;
  long m_expectedRecords = 0;
  long m_transferCount = 0;
  std::unique_ptr<CObject> m_workingObject;
  CommsErrorMap* m_commsErrorMap = nullptr;
  int m_nodesToUIUpdate = 0;
  CCallPacer m_uiPacer;
  // Set while a save or load of StepThroughImage runs: the frames use it in
  // place of the file at their path.
  PassImage* m_passImage = nullptr;
  class PassImageOn;
  // The form of the pass that gave the family its data in this conversion
  // (PassFormOf); empty when they came another way.
  std::string m_passForm;
  // The forms of the parts, by number (PartFormTaken).
  std::vector<std::string> m_partForms;
  // The road of a pass: through the image, by rows, or through a block
  // generation's file.
  enum class PassRoad { Image, Rows, Blocks };
  // The form of a pass from before on road; empty when a family does not
  // vouch for its part.
  std::string PassForm(const CHostbase& before, BYTE letter, int written, bool convert, PassRoad road) const;
  // The temporary file of StoreFMTData; a member, as the codec keeps a pointer to it.
  CFile m_blockFile;
  // The codec's blocks written to file: true when it reports success.
  bool WriteBlockFile(CFile& file, CGradProgressCtrl* progress, int downgrade);
};
