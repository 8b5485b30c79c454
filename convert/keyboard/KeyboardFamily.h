// The keyboard family: one class per data generation from P5200 on, each
// derived from the one before and created by class name, CKEY_P5200 to
// CKEY_P7300 (the converters of P6100 and P6200 use CKEY_P6000, those of
// P7400 to P7700 CKEY_P7300). It holds key layouts (KeyboardRecords.h) in
// its bucket and moves them between the keyboard editor, the table
// "Keyboard Data" of a database data file (one row per keyboard), the
// KeyboardFile section of an XML data file (KeyboardXmlFamily.h) and the
// scale (host tables 120 and 119).
//
// What a family object reads and writes follows the generation of the
// converter that owns it (GetDataGeneration, GetReadGeneration,
// GetWriteGeneration): record versions, the key functions offered and those
// dropped when saving down are tables (KeyboardGenerations.h); the classes
// only name their generation.
//
// The system-data and machine-data families of the database generations
// write this family's keyboards into their own files (SaveKeyboardDataToFile
// on a "Keyboard Data" table they opened with the second data column), read
// them back (BlobToInternalData on the file they opened) and move them over
// the host link (ReceiveAllData with the row object of their open table,
// SendAllData with their open file). The machine family of P5200 builds
// fixed keyboards from its own tables with the records of KeyboardLayouts.h
// and reads the fixed keyboards this family holds (Bucket).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardRecords.h"

#include <memory>
#include <span>
#include <vector>

class CDaoTableDef;
class CFCRecordset;
class CFileSystem;
class CGradProgressCtrl;
class CHComms;

class TZ418CNV_EXPORT CKEY_P5200 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CKEY_P5200)

public:
  using KEYBOARD_TEMPLATE = keyboard::KEYBOARD_TEMPLATE;
  using KEYSTRUC = keyboard::KEYSTRUC;
  using KEYBOARDKEY = keyboard::KEYBOARDKEY;
  using COMBINED = keyboard::COMBINED;
  using KEYBucket = keyboard::KEYBucket;
  using ASSIGNGROUP = keyboard::ASSIGNGROUP;

  // The table of a database data file.
  static const char* const KeyboardFileStr; // "Keyboard Data"

  CKEY_P5200();
  ~CKEY_P5200() override;
  int Generation() const override;

  // Needs no other family (a pass in the middle of a road holds it alone).
  bool PassNeeds(FamilySlot) const override { return false; }
  // A pass between two of the family's database or XML generations hands
  // the keyboards on in memory (CHostbase::StepThroughImage).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // Between database generations the table's rows go on alone.
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;
  // The keyboards as their rows would read back, without the rows' bytes
  // where every value comes back as it was written.
  bool ProjectRowsOf(CHostbase& before, bool convert, char& order) override;
  // A pass hands the keyboards on as they stand where the buttons dropped
  // and the key counts read are those of the pass before.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The key functions added after `written` that a write of the bucket drops.
  std::string DroppedFormOf(int written) const;

  // ---- The bucket and the editor --------------------------------------
  // The family's keyboards (never null); the editor's bucket uses the same keys.
  KEYBucket* GetKEYBucket() { return &m_bucket; }
  const KEYBucket& Bucket() const { return m_bucket; }
  // A copy of each of the editor's keyboards under the same key, replacing
  // a keyboard held there.
  void FillKEYBucket(const KEYBucket& editorBucket);
  // A copy of each keyboard under its key into the editor's bucket (the
  // editor owns them), replacing one held there.
  void FillKEYEditBucket(KEYBucket& editorBucket);
  static std::unique_ptr<COMBINED> CopyFromEditor(const COMBINED& keyboard);
  static std::unique_ptr<COMBINED> CopyToEditor(const COMBINED& keyboard);
  // Stores a keyboard under its key (KeyboardBucketKey), replacing one held there.
  void Store(std::unique_ptr<COMBINED> keyboard);

  // ---- What the generation offers ---------------------------------------
  // The group's key functions as the data generation offers them, the array
  // emptied first; empty for a group that is none of the four.
  void GetKeyboardAssignments(ASSIGNGROUP group, std::vector<WORD>& codes) const;
  // The record version of the rows and commands written (the downgrade flag
  // chooses the form for the generation below); both give the same.
  WORD GetTouchKeyCVN() const;
  WORD GetTouchKeyboardCVN() const;
  // True for a button Type that is not written: empty positions, and while
  // saving down the key functions the generation below lacks.
  bool DiscardTheseButtons(int type) const;
  // Default and largest number of buttons of a keyboard of Type and ID.
  int GetNumberOfKeys(int type, int id) const;
  int GetMaxNumberOfKeys(int type, int id) const;

  // ---- Database files ------------------------------------------------------
  // The bucket as a database file of the generation written ("Keyboard
  // Data"): 1 written; 0 when the file could not be made or the user
  // cancelled, the file at path then as it was.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Version details ('G', the protocol text of the generation written, the
  // product, 45, "") and the new table "Keyboard Data" with Data2, opened on
  // the family's row.
  void SetFileVersionAndTable(CDaoTableDef& table) override;
  void SetFileVersionAndType();
  // Every row of "Keyboard Data" into the bucket (a file without the table
  // holds no keyboards: 0). 6, and the bucket as it was, for a row too short
  // for a keyboard's head; a database error or a cancel throws, the bucket
  // as it was. A keyboard replaces one held under its key.
  int BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade) override;
  // One row per keyboard into rows (an open "Keyboard Data" table with the
  // second data column), in bucket order, in byteOrder (which becomes the
  // family's output order), each with the record version and the buttons
  // of the generation this family writes (its downgrade flag: the caller
  // sets it as for its own file). A row holds positions 0 to NumberOfButtons
  // (missing ones empty; buttons above them are not written). Throws the
  // database's exceptions and CCancelException on a cancel.
  void SaveKeyboardDataToFile(CFCRecordset& rows, BYTE byteOrder);
  // The rows SaveKeyboardDataToFile adds, one per keyboard, in the byte order.
  std::vector<TableRow> KeyboardRows(BYTE byteOrder);
  // A row's Data as SaveKeyboardDataToFile writes it for keyboard.
  std::vector<BYTE> RowImageOf(const COMBINED& keyboard) const;
  // The buttons a row holds: positions 0 to NumberOfButtons, those this
  // generation discards and those missing empty.
  std::vector<KEYSTRUC> RowButtonsOf(const COMBINED& keyboard) const;
  // A row's keyboard (Data in its Endian, Data2 the design file); null when
  // Data is shorter than a keyboard's head.
  static std::unique_ptr<COMBINED> ReadKeyboardRow(const CFCRecordset& row);
  // A keyboard from a row's columns; null when its record is damaged.
  static std::unique_ptr<COMBINED> KeyboardOfRow(std::span<const BYTE> data, char byteOrder,
                                                 std::vector<BYTE> designFile);

  // ---- Host tables 120 and 119 (database generations) ----------------------
  // The fixed keyboards (which 1), the touch keyboards (0) or both, fixed
  // first (any other value), each reply one row of rows. 0 when the scale
  // said it had no further keyboard of each kind asked for and at least one
  // came; -1120 when none came; else the first failure (-1149 for a reply
  // without a whole head), the reads ending there.
  int ReceiveAllData(CHComms* comms, CFCRecordset* rows, int which) override;
  // The keyboards of one kind into rows: 0 at the scale's end of them, else
  // the failure. At most 256 (the request's index is one byte).
  int ReceiveFixedKeys(CHComms* comms, CFCRecordset* rows);
  int ReceiveTouchKeys(CHComms* comms, CFCRecordset* rows);
  // Every row of fs's "Keyboard Data" to the scale: its head, then its
  // buttons 1 to NumberOfButtons that are not empty (only when the row holds
  // exactly those it declares). Every row is sent; the first failure, 0
  // when all went; -1120 for a table without rows. A row of another byte
  // order than the link's, or too short for a head, sends nothing at all:
  // CCancelException (bad data).
  int SendAllData(CHComms* comms, CFileSystem& fs) override;
  // Resets the fixed keyboards of a reset code (KeyboardGenerations.h), one
  // after the other while each is done: 0 or the refusal.
  int DeleteData(CHComms* comms, int code) override;
  // Clears one fixed keyboard on the scale; the scale's "not there" answers
  // (-1152, -1153) count as done.
  int ResetFixedKeyboard(DWORD id);
  using CHostbase::ReceiveAllData;
  using CHostbase::SendAllData;

protected:
  // The database save of OpenFileToSaveTo.
  int SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade);

private:
  int ReceiveKind(CHComms* comms, CFCRecordset& rows, BYTE kind, long& stored);

  KEYBucket m_bucket;
};

// A generation that only names itself.
#define TZ_DECLARE_KEYBOARD_CLASS(class_name, base_class_name)                                         \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_KEYBOARD_CLASS(CKEY_P5300, CKEY_P5200)
TZ_DECLARE_KEYBOARD_CLASS(CKEY_P6000, CKEY_P5300)
TZ_DECLARE_KEYBOARD_CLASS(CKEY_P6400, CKEY_P6000)
