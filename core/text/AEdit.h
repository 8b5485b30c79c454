// The scale-text editor control (window class "TZ418EditCtrl") and its
// shared statics: the scale's character sets and their map files, the
// text-effect tokens, and the Arabic shaping and reordering that turn a
// stored scale text into what the PC displays. The converters use only the
// statics; the window and its editing live in controls/textedit/.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>

class CAEditKeyMaps;
class CAEditLines;
class QMenu;

// The standard edit notifications the editor sends to its parent.
#ifndef EN_SETFOCUS
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
#endif
#ifndef ES_MULTILINE
inline constexpr DWORD ES_MULTILINE = 0x0004;
#endif

class TZ418L1_EXPORT CAEdit : public QAbstractScrollArea {
  Q_OBJECT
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

  // --- The editor window ---

  // Commands of the editor (menu items, accelerators).
  static constexpr UINT ID_EDIT_COPY = 57634;
  static constexpr UINT ID_EDIT_CUT = 57635;
  static constexpr UINT ID_EDIT_PASTE = 57637;
  static constexpr UINT ID_EDIT_SELECT_ALL = 57642;
  static constexpr UINT ID_EDIT_DELETE = 40002;
  // The delete key and command reach OnChar as this code.
  static constexpr UINT DELETE_CODE = 0x10000000;
  // wParam of the language-change request the editor sends itself (F8).
  static constexpr WPARAM LANG_REQUEST_OWN = 0xF000;
  static constexpr UINT MB_ICONEXCLAMATION_BEEP = 0x30;
  static constexpr const char* FONT_MISSING_TEXT = "Could not load font";
  // The private clipboard format as a MIME type.
  static QString ClipboardMimeType();

  // For placement in a dialog: initialised by PreSubclassWindow.
  CAEdit();
  // For creation by code with Create.
  explicit CAEdit(QWidget* parent);
  ~CAEdit() override;
  // Copies the context-menu texts only.
  CAEdit& operator=(const CAEdit& other);
  CAEdit(const CAEdit&) = delete;

  // Registers the window class "TZ418EditCtrl" once per process; true when
  // this call registered it. Every constructor calls it.
  static bool RegisterWindowClass();
  static bool IsWindowClassRegistered();

  // Style: ES_MULTILINE keeps the limit; without it the limit drops to W - 1.
  BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
  // Takes the style of the dialog's control, then initialises the editor
  // when it was constructed for placement.
  virtual void PreSubclassWindow();
  void SetEditStyle(DWORD style) { m_style = style; }

  bool SetDefaultLanguage(BYTE mode);
  void SetReadingDirection(char direction);
  char GetReadingDirection() const { return m_direction; }
  BYTE GetDefaultMode() const { return m_mode; }
  BYTE GetInputMode() const { return m_inputMode; }
  BYTE GetKeyboardLocale() const { return m_keyboardCharset; }
  void SetLimitText(DWORD limit);
  DWORD GetLimitText() const;
  void EnableReturnKey(bool enable) { m_returnEnabled = enable; }
  void SetModifiedFlag(int modified) { m_modified = modified != 0; }
  BOOL IsModified() const { return m_modified ? TRUE : FALSE; }
  void SetOwnerWnd(QWidget* owner) { m_owner = owner; }
  QWidget* GetOwnerWnd() const { return m_owner; }
  void SetPopupMenuText(int index, const char* text);
  const QStringList& PopupMenuTexts() const { return m_menuTexts; }
  void EnableWindow(BOOL enable);

  // Text in stored form.
  void SetWindowTextA(const char* text);
  void GetWindowTextA(std::string& text) const;
  std::string GetWindowTextA() const;
  // Characters held plus the extra length of the effects among them.
  DWORD GetTextLength() const;
  // The size of text in the editor's font; (0, 0) when it cannot be measured.
  QSize GetThisTextExtent(const std::string& text) const;
  void Clear();
  // Types c without key mapping (when enabled).
  void InsertACharDirect(BYTE c);
  bool InsertFont(char font);
  // Effect 1..6 at the caret; nothing without room for its token.
  void InsertEffect(int index);

  void OnCopyToClipboard();
  void OnCutUsingClipboard();
  void OnPasteFromClipboard();
  void OnEditDelete();
  void OnEditSelectAll();
  // Runs one of the ID_EDIT_* commands; false for an unknown or disabled one.
  bool OnCommand(UINT id);
  // The update rule of a command: cut, copy and delete need a selection.
  bool IsCommandEnabled(UINT id) const;

  // WM_INPUTLANGCHANGEREQUEST: layout is the requested keyboard layout.
  void OnInputLangChangeRequest(WPARAM flags, DWORD layout);

  // State for the owner and for tests.
  const CAEditLines& Lines() const { return *m_lines; }
  bool IsFontMissing() const { return m_fontMissing; }
  bool IsWindowInitialised() const { return m_initialised; }
  bool IsCaretShown() const { return m_caretShown; }
  // Caret cell and line, as drawn.
  int CaretColumn() const;
  int CaretLine() const;
  QRect CaretRect() const;
  QSize CellSize() const { return {m_cellWidth, m_cellHeight}; }
  // W: cells per line.
  int LineWidth() const;
  bool HasSelection() const;
  int BeepCount() const { return m_beeps; }
  // The context menu as it would show now; null without menu texts.
  std::unique_ptr<QMenu> CreateContextMenu();

Q_SIGNALS:
  // WM_COMMAND to the parent: the notification code (EN_CHANGE ...).
  void editNotify(UINT code);

protected:
  // The window's operations a derived editor may extend.
  virtual void OnDraw(QPainter& painter);
  virtual void OnChar(UINT code, bool shift);
  // true when the key was handled.
  virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The accelerators; true when the key became a command.
  virtual bool PreTranslateMessage(QKeyEvent* event);
  virtual void MessageBeep(UINT type);
  void scrollContentsBy(int dx, int dy) override;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  // ArabicNotationLogicLTR on a text of known length (zero bytes included).
  static std::string ArabicDisplayForm(const std::string& text);

  void Construct(bool initialiseOnSubclass);
  void InitWindow();
  void LoadKeyMaps();
  void ReadKeyboardLanguage(DWORD layout);
  void SetInputMode(BYTE mode);
  void UpdateScrollSizes();
  void EnsureCaretVisible();
  void PlaceCaret();
  void AfterEdit(bool changed);
  void Notify(UINT code);
  bool InsertTyped(BYTE c, bool fontPart);
  bool Backspace();
  bool DeleteForward();
  void MoveCaretTo(int index, bool extend, bool atLineEnd = false);
  void MoveToLine(int line, bool extend);
  void TabToNextControl(bool previous);
  void SwitchKeyboardLayout();
  int IndexAtPoint(const QPoint& point, bool* atLineEnd) const;
  bool IsRightToLeft() const { return m_direction == READ_RIGHT_TO_LEFT; }
  UINT PCCodeOfText(const QString& text) const;
  const QString& Glyph(BYTE code);
  void DrawLine(QPainter& painter, int line, const std::string& cells, int y);

  std::unique_ptr<CAEditLines> m_lines;
  std::unique_ptr<CAEditKeyMaps> m_maps;
  QWidget* m_owner = nullptr;
  QStringList m_menuTexts;
  QFont m_font;
  QStringList m_glyphs; // what each scale byte shows, made on first use
  DWORD m_style = ES_MULTILINE;
  DWORD m_requestedLimit = 200;
  BYTE m_mode = MODE_ARABIC;
  char m_direction = READ_RIGHT_TO_LEFT;
  BYTE m_keyboardCharset = CHARSET_LATIN;
  BYTE m_inputMode = CHARSET_LATIN;
  int m_cellWidth = 8;
  int m_cellHeight = 16;
  int m_borderOffset = 1;
  int m_fontCountdown = 0;
  int m_beeps = 0;
  bool m_modified = false;
  bool m_returnEnabled = true;
  bool m_numberRun = false;
  bool m_fontMissing = false;
  bool m_classExisted = false;
  bool m_initialiseOnSubclass = false;
  bool m_initialised = false;
  bool m_caretShown = false;
  bool m_mouseCapture = false;
};

// Character classes of the scale's Arabic set, shared with the editor.
TZ418L1_EXPORT bool IsScaleNumSeparator(BYTE c);
TZ418L1_EXPORT bool IsScaleNumChar(BYTE c);
