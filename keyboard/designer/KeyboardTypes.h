// The keyboard kinds a scale offers (touch keyboards of three types and the
// physical keyboards, each with its key grid, key count and numbering) as
// built-in records; how a keyboard and its page editors are made from a
// record and filled with blank buttons; how a button's position becomes the
// scale's key number; and the vocabulary of keyboard types, physical
// keyboards, button sizes and key assignments with their user texts.
#pragma once
#include "convert/keyboard/KeyboardRecords.h"
#include "keyboard/designer/Keyboard.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPoint>
#include <QSize>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

class CKeyButton;
class CKeyboardClipboard;
class CKeyboardEditor;

// Keyboard types.
inline constexpr int KEYBOARD_TYPE_DYNAMIC = 0;
inline constexpr int KEYBOARD_TYPE_STATIC24 = 1;
inline constexpr int KEYBOARD_TYPE_STATIC5 = 2;

// Scale families, as the document's limits name them.
inline constexpr int SCALE_FAMILY_Q = 0;
inline constexpr int SCALE_FAMILY_HN = 1;
inline constexpr int SCALE_FAMILY_LK = 2;

// One kind of keyboard. Lengths are in the keyboard's physical units, rows
// and columns are cells of the grid (inclusive).
struct OVERLAY {
  const char* Name; // English; the description of a new keyboard
  int ID;           // for a physical keyboard its fixed-keyboard number
  int Type;
  int KeysPerPage;
  int MaxPages; // 0 stands for 1
  BYTE DefaultButtons; // a new keyboard gets a blank button per cell
  int StartRow;
  int EndRow;
  int StartColumn;
  int EndColumn;
  int HorizontalButtons;
  int VerticalButtons;
  float KeyboardWidth;
  float KeyboardHeight;
  float LeftMargin;
  float TopMargin;
  float RightMargin;
  float BottomMargin;
  float ButtonWidth;
  float ButtonHeight;
  float TabHeight;
  float TabWidth;
  int TabPosition;
  BYTE ButtonNumbers;
  BYTE SortType;
  int ButtonSize;
  BUTTONMAPFUNCT ButtonMap; // null: keys numbered from the grid position
};

// What the document gives the page editors it makes.
struct KeyboardEditorSetup {
  CKeyboardClipboard* Clipboard = nullptr; // not owned
  double Zoom = 1.0;
  int ScaleFamily = SCALE_FAMILY_Q;
};

class TZ418L2_EXPORT CKeyboardTypes {
public:
  // ---- Records ----------------------------------------------------------
  // Every kind, in master order.
  static std::span<const OVERLAY> GetMasterTBL();
  // The kinds a scale family offers, in order: the LK family its own four,
  // any other family the first nine.
  static std::span<const OVERLAY> GetDefaultKeyboardTBL(int scaleFamily);
  // The first master record of the type and, for a physical keyboard, the
  // ID; touch keyboards of any ID share the record of their type. Null when
  // none.
  static const OVERLAY* FindDefault(int type, int id);
  // The keys per page of the keyboard's record, 0 when none.
  static int GetKeysPerPage(const CKeyboard* keyboard);

  // ---- Making keyboards and pages ---------------------------------------
  // Identity, layout and button map of the record into the keyboard; its
  // pages stay as they are.
  static void FillFromRecord(CKeyboard& keyboard, const OVERLAY& record);
  // A keyboard of the first record that matches as FindDefault does, keeping
  // the given ID; null when no record matches.
  static std::unique_ptr<CKeyboard> CreateKeyboard(int type, int id, bool defaultButtons,
                                                   const KeyboardEditorSetup& setup);
  // A keyboard of the master record with one page; blank buttons when the
  // record has them and they are asked for. Null for an index outside the
  // master table.
  static std::unique_ptr<CKeyboard> CreateKeyboard(std::size_t masterIndex, bool defaultButtons,
                                                   const KeyboardEditorSetup& setup);
  // A new page for the keyboard, from the first record of the family's
  // table of its type (and ID for a physical keyboard); null when none.
  static std::unique_ptr<CKeyboardEditor> CreateKeyboardEditor(const CKeyboard& keyboard,
                                                               const KeyboardEditorSetup& setup);
  // A new page from a master record; null for an index outside the table.
  static std::unique_ptr<CKeyboardEditor> CreateKeyboardEditor(const CKeyboard& keyboard, std::size_t masterIndex,
                                                               const KeyboardEditorSetup& setup);
  // The size of one key cell in editor units for a keyboard type and ID.
  static QSize GetLogicalButtonSize(int type, int id);
  static void SetLogicalButtonSize(CKeyboardEditor& editor, int type, int id);
  // The editor's margins, restraint and button area from the keyboard's
  // rows and columns that hold keys.
  static void SetButtonArea(const CKeyboard& keyboard, CKeyboardEditor& editor);
  // One blank button per key cell (none where the button map has no key).
  // Key n takes its assignment, value, lot number and GTIN from keys[n]
  // when n is not above count and keys holds it; keys[0] is not used.
  static void SetupButtons(const CKeyboard& keyboard, CKeyboardEditor& editor,
                           std::span<const keyboard::KEYSTRUC> keys = {}, int count = 0);

  // ---- Key numbers --------------------------------------------------------
  // The 0-based grid position of a button from its rectangle, row by row.
  static int GetPhysicalKeyIndex(const CKeyButton& button, int columns);
  // The scale's key number of a button on a page (from 0); -1 without a
  // keyboard or for a position outside its keys.
  static int GetActualKeyIndex(const CKeyboard* keyboard, const CKeyButton& button, int page);
  // The lowest touch-keyboard ID from 1 that none of the keyboards uses
  // (all touch types share one ID space) and that is below the limit; -1
  // when there is none and for a physical keyboard.
  static int Get1stFreeKeyboardID(int type, int limit, std::span<const CKeyboard* const> keyboards);
  // Files of the 117-key keyboard written with the 65-key margins (top 1,
  // bottom 5) get the 117-key record's top and bottom margins.
  static void DR01564(CKeyboard& keyboard);

  // ---- Vocabulary ----------------------------------------------------------
  // Translated texts; "Un-referenced Message String" for values outside the
  // tables, "Unknown assignment (n)" for an unknown assignment.
  static std::string GetKeyboardTypeStr(int type);
  static std::string GetKeyboardFixedIDStr(int id);
  static std::string GetButtonSizeStr(int size);
  static std::string GetAssignmentStr(int assignment);
  // The fixed-keyboard text for a physical keyboard, else the type text.
  static std::string GetKeyboardDefStr(int id, int type);
  // Assignments whose keys carry a data value.
  static bool CanUseData(int assignment);
  // 1 for a dedicated PLU and an operator, else 0.
  static LONGLONG GetDataDefault(int assignment);
  static bool IsUndefined(int assignment);
  // Highest assignment code with a name.
  static constexpr int kLastAssignment = 72;

  // ---- Printing the LK keyboards -------------------------------------------
  // (column << 8) | row of the key in the print matrix, 0xFFFF when absent.
  static WORD GetNormalisedLK66Matrix(int key);
  static WORD GetNormalisedLK84Matrix(int key);
  // The print offset of a matrix position; null for a position outside the
  // matrix (0xFFFF included).
  static const QPoint* GetLK66PrintOffset(DWORD matrix);
  static const QPoint* GetLK84PrintOffset(DWORD matrix);
};
