// The scale-text editor control's shared statics: the scale's character sets
// and their map files, the text-effect tokens, and the Arabic shaping and
// reordering that turn a stored scale text into what the PC displays.
// The control's window and editing are added to this class by the controls.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>
#include <string_view>

class TZ418L1_EXPORT CAEdit {
public:
  // The scale's character sets; they index fonts, keyTables and uniTables.
  enum CHARSET : BYTE {
    CHARSET_LATIN = 0,
    CHARSET_GREEK = 1,
    CHARSET_ARABIC = 2, // written right to left
    CHARSET_CYRILLIC = 3,
    CHARSET_COUNT = 4
  };

  // One text effect: its stored token is 0x11, name, 0x12; inside the editor
  // it is the one-byte code; growth is how much longer the token is than the code.
  struct EFFECT {
    const char* name;
    BYTE code;
    int growth;
  };
  static constexpr int EFFECT_COUNT = 7; // row 0 is the empty effect
  static constexpr BYTE EFFECT_OPEN = 0x11;
  static constexpr BYTE EFFECT_CLOSE = 0x12;
  static constexpr BYTE FONT_ESCAPE = 0x1B; // ESC and one font character

  // Shaping table: letter, then its initial, medial and final forms.
  static constexpr int GLYPH_COUNT = 35;
  enum GLYPH_FORM { GLYPH_LETTER = 0, GLYPH_INITIAL = 1, GLYPH_MEDIAL = 2, GLYPH_FINAL = 3 };

  static constexpr int BARCODE_TYPE_COUNT = 15;

  static const char* const fonts[CHARSET_COUNT];
  static const char* const keyTables[CHARSET_COUNT][2];
  static const char* const uniTables[CHARSET_COUNT];
  static const EFFECT effects[EFFECT_COUNT];
  static const BYTE glyphs[GLYPH_COUNT][4];
  // The stored default barcode strings, each starting with '0' + type, and
  // the templates the controls show: the same strings without that character.
  static const char* const barcodeDefaults[BARCODE_TYPE_COUNT];
  static const char* const barcodeTemplates[BARCODE_TYPE_COUNT];

  static const char* const ARABEDIT_CLASSNAME;
  // The editor's clipboard data travels under this format name (as the MIME
  // type "application/x-TZ418EditCtrlClipboard").
  static const char* const CLIPBOARD_FORMAT_NAME;
  static WORD m_cfEdit;
  static WORD m_initialPID;

  // Converts count bytes at most of text into zero-terminated UTF-16 in out,
  // which must hold count + 1 values. For the Arabic set text is replaced by
  // its shaped display form first. False, with out untouched, when the set's
  // map file cannot be read, the set is unknown, out is null or count negative.
  static bool ScaleStringToUnicode(std::string& text, WCHAR* out, int count, BYTE charset);
  // The program's folder with a trailing '/' in path; its length, or 0 (path
  // untouched) when the program's file name cannot be found.
  static DWORD GetModulePath(std::string& path);

  // Token of effect 0..6; an empty string for any other index.
  static std::string GetEffectString(int index);
  static void RemoveEffectsFromString(std::string& text);

  // Arabic-set text in, shaped text in display (left-to-right) order out.
  static std::string ArabicNotationLogicLTR(const char* text);
  static void ArabicReverse(std::string& text);
  static void HandleSeparators(std::string& run);
  static int GetGlyphIndex(BYTE letter);
  static bool IsArabicScaleNumAndSep(BYTE c);
  static bool IsRomanLetterOrNum(BYTE c, BYTE previous);

  // --- Editing statics shared by the editor, the keyboard and the grid ---

  // The editor's language; any other value given to an editor counts as Latin.
  enum DEFAULT_MODE : BYTE { MODE_LATIN = 0, MODE_GREEK = 1, MODE_ARABIC = 2, MODE_CYRILLIC = 3 };
  static constexpr char READ_LEFT_TO_RIGHT = '>';
  static constexpr char READ_RIGHT_TO_LEFT = '<';
  // Keyboard-language ids (the primary language of a layout).
  static constexpr WORD PID_ARABIC = 0x01;
  static constexpr WORD PID_CYRILLIC = 0x02;
  static constexpr WORD PID_GREEK = 0x08;
  static constexpr WORD PID_ENGLISH = 0x09;

  static constexpr int NO_MOR_I_COUNT = 11;
  // Letters with no initial or medial form: they never join the next letter.
  static const BYTE NoMorIForm[NO_MOR_I_COUNT];
  static const EFFECT (&effectTable)[EFFECT_COUNT];

  // Stored form (tokens 0x11 NAME 0x12) to editing form (one code byte each) and back.
  static void CompactTokens(std::string& text);
  static void ExpandTokens(std::string& text);
  // How much longer line is in stored form than in editing form.
  static int GetTokenLength(std::string_view line);
  // Row 1..6 of the effect with this code byte, 0 for any other byte.
  static int GetEffectIndex(BYTE code);
  static bool IsEditEffectCode(BYTE c) { return c >= 0x13 && c <= 0x18; }
  // True for every byte an editor never inserts.
  static bool IsAsciiControlChar(BYTE c);
  static bool IsFontChar(BYTE c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'X'); }
  static bool IsRomanLetterOrNum(BYTE c);
  static bool IsArabicBaseChar(BYTE c) { return c >= 0x62 && c <= 0x85; }
  static bool IsArabicBaseCharNoHamza(BYTE c) { return c >= 0x63 && c <= 0x85; }
  static bool ArabicHasNoMorIForm(BYTE c);
  // Shapes Arabic-set text held in visual order (index 0 leftmost).
  static std::string ArabNotationLogicRTL(const std::string& text);

  static bool IsCyrillicPID(WORD pid);
  static bool IsKnownPID(WORD pid);
  // The keyboard-language id of an editor language.
  static WORD GetPLIDDefault(BYTE mode);
  // The character set keys typed with layout pid give in an editor of language mode.
  static BYTE GetCharsetByPLID(WORD pid, BYTE current, BYTE mode);
  // Activates the layout of pid for this process (there is no system layout
  // switch here) and returns its handle; the pid is the low byte of its high word.
  static DWORD SetWindowsKeys(WORD pid);
  static DWORD GetKeyboardLayout();
  static WORD PIDOfLayout(DWORD layout) { return static_cast<WORD>((layout >> 16) & 0xFF); }

private:
  // ArabicNotationLogicLTR on a text of known length (zero bytes included).
  static std::string ArabicDisplayForm(const std::string& text);
};

// Character classes of the scale's Arabic set, shared with the editor.
TZ418L1_EXPORT bool IsScaleNumSeparator(BYTE c);
TZ418L1_EXPORT bool IsScaleNumChar(BYTE c);
