// The keyboard file (.kbd): every keyboard of a document with its pages, its
// buttons in their groups, the objects drawn on them and the button styles,
// as XML. The same format with one keyboard is the layout blob of a
// scale-format keyboard record.
//
// A save first checks every page it is to write: buttons that overlap or lie
// outside the page's button area are reported and nothing is written (the
// keyboards stay as they are). A save is only reported done when the whole
// file is in place. A read is all or nothing: on any failure no keyboard is
// handed over, so a later save cannot replace a good file with part of it.
#pragma once
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CButtonStyles;
class CKeyboard;
class CXmlReader;
class CXmlWriter;

// Results of the keyboard file's reads and writes.
inline constexpr int KBDFILE_OK = 1;
inline constexpr int KBDFILE_OPEN_FAILED = -1;     // the file cannot be read, or breaks off
inline constexpr int KBDFILE_SAVE_FAILED = -2;     // the file cannot be written; the old one stays
inline constexpr int KBDFILE_ABORTED = -3;
inline constexpr int KBDFILE_NOT_KEYBOARD = -4;    // empty, or another kind of XML file
inline constexpr int KBDFILE_BAD_LAYOUT = -5;      // overlapping or outside buttons: nothing written
inline constexpr int KBDFILE_BAD_BUTTON_SIZE = -6; // a keyboard with a button size of 0
inline constexpr int KBDFILE_BAD_ID = -7;          // a keyboard ID no keyboard record can carry

// The IDs a keyboard may have: those a keyboard record of a data file
// carries (touch keyboards from 1, the fixed ones their model).
inline constexpr LONG kFirstKeyboardId = 1;
inline constexpr LONG kLastKeyboardId = 999999;
constexpr bool IsKeyboardIdHeld(LONG id) { return id >= kFirstKeyboardId && id <= kLastKeyboardId; }
// "Keyboard <ID> of type <type> has an ID outside 1 to 999999."
TZ418L2_EXPORT std::string DescribeIdOutOfRange(const CKeyboard& keyboard);

// The user text of a result (category 4 for the first three, as the scale
// file texts; the keyboard designer's for the rest).
TZ418L2_EXPORT std::string GetXmlErrorString(int result);

// A button that keeps a page from being saved.
struct KeyboardLayoutFault {
  enum Kind { Overlap, OutsideArea };
  Kind kind = Overlap;
  int keyboardId = 0;
  int keyboardType = 0;
  int page = 0;  // from 0
  int index = 0; // in the page's drawing order
  CRect rect;    // editor units
  int otherIndex = -1; // Overlap: the button it overlaps
  CRect other;
};

// One line per fault for the user ("Keyboard 3, page 2: ...").
TZ418L2_EXPORT std::string DescribeLayoutFaults(const std::vector<KeyboardLayoutFault>& faults);

// The header a document gives its files.
struct KeyboardFileHeader {
  int scaleFamily = SCALE_FAMILY_Q;
  std::string styleFile;
  // The time written as the creation date; null: the local time.
  std::function<QDateTime()> clock;
};

class TZ418L2_EXPORT CKeyboardFileWriter {
public:
  explicit CKeyboardFileWriter(KeyboardFileHeader header = {});

  // Every keyboard, in order, then the styles of the buttons written: the
  // first button of each assignment becomes its model (collected into
  // styles, which is emptied before and after). KBDFILE_OK only when the
  // file is complete; KBDFILE_BAD_LAYOUT with GetFaults when a page holds
  // overlapping or outside buttons; KBDFILE_BAD_ID (why in GetError) for a
  // keyboard whose ID the reader refuses; KBDFILE_SAVE_FAILED when it cannot
  // be written.
  int SaveAll(const std::string& path, std::span<CKeyboard* const> keyboards, CButtonStyles* styles);
  // One keyboard, no styles (the blob of a scale-format record).
  int SaveKeyboard(const std::string& path, CKeyboard* keyboard);

  const std::vector<KeyboardLayoutFault>& GetFaults() const { return m_faults; }
  // Why the last save failed, for the log; empty after success.
  const std::string& GetError() const { return m_error; }

  // ---- Parts, for callers that write into a file of their own -------------
  // Declaration, root with its header attributes, the comment.
  void SaveXMLHeader(CXmlWriter& writer, const std::string& fileName) const;
  // One "Keyboard" with its pages; each button written is offered to styles
  // when given.
  static void SaveXml(CXmlWriter& writer, const CKeyboard& keyboard, CButtonStyles* styles);
  static void SaveKeyboardDetails(CXmlWriter& writer, const CKeyboard& keyboard);
  // Pages after the first with no buttons are left out; pageId is the
  // running page number, raised when a page is written.
  static void SaveAPage(CXmlWriter& writer, const CKeyboard& keyboard, int page, int& pageId,
                        CButtonStyles* styles);

  // Overlapping buttons and buttons outside the button area of every page
  // that a save would write.
  static std::vector<KeyboardLayoutFault> CheckLayout(const CKeyboard& keyboard);
  // The "FamilyName" text of a scale family, blank-padded to 20.
  static std::string GetFamilyName(int scaleFamily);

private:
  std::string CreationDate() const;

  KeyboardFileHeader m_header;
  std::vector<KeyboardLayoutFault> m_faults;
  std::string m_error;
};

class TZ418L2_EXPORT CKeyboardFileReader {
public:
  // Page editors are made with the setup's clipboard and zoom.
  explicit CKeyboardFileReader(KeyboardEditorSetup setup = {});

  // Opens the file (no entities, no DTD, no network) and reads it; pictures
  // are found relative to its folder.
  int LoadFile(const std::string& path);
  // Reads from a reader that is open and has read nothing yet; relative
  // picture paths are taken from pictureFolder.
  int Load(CXmlReader& reader, const std::string& pictureFolder);

  // The keyboards read, in file order; of two with the same key the first.
  // Empty after a failed read.
  std::vector<std::unique_ptr<CKeyboard>> TakeKeyboards();
  // The root's "StyleFile".
  const std::string& GetStyleFile() const { return m_styleFile; }
  // What the read passed over (pictures not found, and the like).
  const std::vector<std::string>& GetNotes() const { return m_notes; }
  // Why the last read failed, for the log.
  const std::string& GetError() const { return m_error; }

  // Moves the keyboards into a document's map under their keys; a key the
  // map holds already keeps its keyboard (the new one is freed). The first
  // keyboard stored becomes current when current is null. Stored keyboards
  // are marked not modified.
  static void MergeInto(std::map<DWORD, std::unique_ptr<CKeyboard>>& map,
                        std::vector<std::unique_ptr<CKeyboard>> keyboards, CKeyboard** current = nullptr);

  // Reads the root: false for an empty document or another root (result
  // KBDFILE_NOT_KEYBOARD or KBDFILE_OPEN_FAILED in *result); true leaves
  // the reader on the root with styleFile set from it.
  static bool LoadXmlAndTest(CXmlReader& reader, std::string& styleFile, int* result = nullptr);

private:
  int ReadKeyboards(CXmlReader& reader, const std::string& pictureFolder);
  // Null when the keyboard is refused; refused then says why.
  std::unique_ptr<CKeyboard> LoadKeyboard(CXmlReader& reader, const std::string& pictureFolder, int& refused);
  void LoadPage(CXmlReader& reader, CKeyboard& keyboard, const std::string& pictureFolder);

  KeyboardEditorSetup m_setup;
  std::vector<std::unique_ptr<CKeyboard>> m_keyboards;
  std::string m_styleFile;
  std::vector<std::string> m_notes;
  std::string m_error;
};
