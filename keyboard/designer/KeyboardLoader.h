// Keyboards between the keyboard document and scale data files: the
// converter's keyboard bucket (one record per keyboard: the key assignments
// the scale uses and, beside them, the keyboard's own layout file as an
// opaque blob) turned into editable keyboards, and the document's keyboards
// turned into records and written as a data file of the editor's generation,
// stepped to the target generation when that differs.
#pragma once
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardRecords.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CFileConvert;
class CKeyboard;

// What the loader needs of the keyboards' owner (the keyboard document).
class TZ418L2_EXPORT CKeyboardLoadTarget {
public:
  virtual ~CKeyboardLoadTarget();

  // The keyboard under a map key (CKeyboard::MakeKey); null when none.
  virtual CKeyboard* FindKeyboard(DWORD key) const = 0;
  // Stores the keyboard under its MakeKey and gives back the one it
  // replaced (null when none), which the loader frees.
  virtual std::unique_ptr<CKeyboard> PutKeyboard(std::unique_ptr<CKeyboard> keyboard) = 0;
  // Called before a keyboard that is about to be replaced is freed: every
  // role it has (current keyboard, a page shown in a window) passes to its
  // replacement.
  virtual void HandOverKeyboard(CKeyboard* from, CKeyboard* to) = 0;
  virtual CKeyboard* GetCurrentKeyboard() const = 0;
  virtual void SetCurrentKeyboard(CKeyboard* keyboard) = 0;
  // Adds the keyboard of a record's layout blob (a keyboard file holding one
  // keyboard), as loading a keyboard file does. 1 done; any other value,
  // or an exception, is a blob that could not be read (error: why).
  virtual int LoadLayout(std::span<const BYTE> blob, std::string* error) = 0;
  // What new page editors get.
  virtual KeyboardEditorSetup GetEditorSetup() const = 0;
};

// Where a save of keyboards goes and in what form.
struct KeyboardSaveSettings {
  int EditorVersion = 0; // version index the records are written in
  int TargetVersion = 0; // version index of the file in the end
  int ScaleType = 0;     // scale family of the editor's limits
  BYTE ByteOrder = 'N';
};

class TZ418L2_EXPORT CKeyboardLoader {
public:
  using Bucket = keyboard::KEYBucket;
  using Record = keyboard::COMBINED;
  // Writes one keyboard's layout file into blob: 1 done; any other value
  // is the writer's error code (a keyboard file error).
  using LayoutWriter = std::function<int(const CKeyboard& keyboard, std::vector<BYTE>& blob)>;

  // ---- Loading ------------------------------------------------------------
  // The keyboards of the converter's data (a loaded file of a generation
  // with keyboards) into the target. 1 when every record was taken; -1 when
  // the converter holds no keyboard family (nothing changed); 0 when some
  // records could not be taken, each named in problems. hadLayouts (may be
  // null) tells whether a record carried a readable layout.
  static int LoadScaleData(CKeyboardLoadTarget& target, CFileConvert& converter, bool* hadLayouts,
                           std::vector<std::string>* problems);
  // Every record of the bucket into the target, in key order, and the
  // bucket emptied. A record whose layout cannot be read is built from its
  // keys instead; one of no known kind is dropped; each is reported and the
  // load goes on. True when at least one record's layout was read.
  static bool LoadAccessFile(CKeyboardLoadTarget& target, Bucket& bucket, std::vector<std::string>* problems);
  // A keyboard from the keys of a record alone; null for no known kind.
  static std::unique_ptr<CKeyboard> KeyboardFromRecord(const Record& record, const KeyboardEditorSetup& setup);
  // The scale's assignments win over those of the layout: a button whose
  // key the record assigns differently takes the record's assignment, loses
  // its drawn items and gets the default caption.
  static void CheckAssignments(CKeyboardLoadTarget& target, Record& record);

  // ---- Saving ---------------------------------------------------------------
  // A record of the keyboard's keys, no layout blob. The key count is kept
  // within what a record can declare.
  static std::unique_ptr<Record> CreateTemplate(const CKeyboard& keyboard);
  // A record of each keyboard in the bucket (a later one with the same key
  // replaces an earlier one), each with its layout blob when writer is set.
  // The number of records; when the writer fails, its error (-1 when it
  // gave no negative one) and the bucket emptied; -1 and the bucket emptied
  // for a keyboard whose ID no record holds. Modified marks stay as they
  // are: only a written file clears them.
  static int ArrayToBucket(Bucket& bucket, std::span<CKeyboard* const> keyboards, const LayoutWriter& writer,
                           std::string* error = nullptr);
  // The keyboards as a data file at path: 1 written, and then every keyboard
  // marked not modified; 0 with nothing to write (no keyboards); otherwise
  // negative, error set to the reason, the keyboards' marks and the file at
  // path as they were. A target generation without keyboards is refused
  // (DCUERR_KIND_NOT_IN_TARGET).
  static int SaveKeyboards(const std::string& path, std::span<CKeyboard* const> keyboards,
                           const KeyboardSaveSettings& settings, const LayoutWriter& writer, std::string* error);
  // The writer of layout blobs: the keyboard file of one keyboard, through
  // a temporary file that is removed afterwards.
  static LayoutWriter KeyboardFileWriter();
  // Destroys every record of the bucket.
  static void EmptyBucket(Bucket& bucket);

  // The key functions a group offers in a generation (the array emptied
  // first); empty for a generation without keyboards.
  static void GetKeyboardAssignments(int versionIndex, int scaleType, keyboard::ASSIGNGROUP group,
                                     std::vector<WORD>& codes);

  // The most keys a record can declare.
  static constexpr int kMostKeys = 0xFFFF;
};
