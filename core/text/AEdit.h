// The scale-text editor control's shared statics: the scale's character sets
// and their map files, the text-effect tokens, and the Arabic shaping and
// reordering that turn a stored scale text into what the PC displays.
// The control's window and editing are added to this class by the controls.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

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

private:
  // ArabicNotationLogicLTR on a text of known length (zero bytes included).
  static std::string ArabicDisplayForm(const std::string& text);
};

// Character classes of the scale's Arabic set, shared with the editor.
TZ418L1_EXPORT bool IsScaleNumSeparator(BYTE c);
TZ418L1_EXPORT bool IsScaleNumChar(BYTE c);
