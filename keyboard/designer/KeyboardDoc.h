// The key-layout editor's document: every keyboard being edited (owned, in a
// map keyed by CKeyboard::MakeKey), the current one, the generation limits
// and scale family the editor works in, the clipboard its pages share, and
// the routing of saves to a keyboard file, a scale data file or the main
// frame's data file. It answers the keyboard menu's commands.
#pragma once
#include "controls/docview/Document.h"
#include "convert/framework/EditLimits.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyboardLoader.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/types/Rect.h"
#include "Tz418L2_export.h"

#include <QListWidget>
#include <QPointer>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CButtonStyles;
class CFileConvert;
class CKeyboard;
class QPaintDevice;
class QWidget;

// What the document tells the panes that show it.
namespace keyboardhint {
enum : LPARAM {
  kReplaced = 2, // the keyboards were replaced: lists and pages rebuilt
  kCommit = 3,   // pending edits go into the current keyboard (before a save)
};
}

// A pane of the keyboard tab (view, form) that hears of document changes.
class CKeyboardPane {
public:
  virtual ~CKeyboardPane() = default;
  virtual void OnKeyboardUpdate(QWidget* sender, LPARAM hint) = 0;
};

// What the document needs of the program around it. The main program fills
// it; without it the document works alone (no data file, no file manager).
struct KeyboardDocHost {
  // Receives WM_SAVE_DATA_FILE and WM_NEW_EDIT_SESSION.
  std::function<QWidget*()> mainWindow;
  // The data file open in the editors; empty when none.
  std::function<std::string()> dataFile;
  // Modified documents of the whole program.
  std::function<int()> countModifiedDocs;
  // The file manager for sending (true) or receiving, with a data kind and a
  // file name; its dialog result (1 OK).
  std::function<int(bool send, int dataKind, const std::string& path)> fileManager;
  // The keyboard frame's status text.
  std::function<void(const std::string&)> statusText;
};

class TZ418L2_EXPORT CKeyboardDoc : public CDocument, public CKeyboardLoadTarget {
  TZ_DECLARE_DYNCREATE(CKeyboardDoc)
public:
  using KeyboardMap = std::map<DWORD, std::unique_ptr<CKeyboard>>;

  // Commands of the keyboard menu.
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_SAVE_TO = 33037;
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_APPLY_STYLE = 5382;
  static constexpr UINT ID_LOAD_DEFAULTS = 5384;
  static constexpr UINT ID_MERGE_FILES = 5385;
  static constexpr UINT ID_NEW_SESSION = 33027;
  // The file manager's data kind for keyboards.
  static constexpr int kDataKeyboards = 108;
  // Source type of a keyboard XML file.
  static constexpr int kSourceKeyboardFile = 10000;
  // Save kinds.
  static constexpr int kSaveDataFile = 1;
  static constexpr int kSaveKeyboardFile = 2;

  CKeyboardDoc();
  ~CKeyboardDoc() override;
  CKeyboardDoc(const CKeyboardDoc&) = delete;
  CKeyboardDoc& operator=(const CKeyboardDoc&) = delete;

  // Its own flag or any keyboard's (a keyboard is modified when a page is).
  BOOL IsModified() const override;
  // FALSE also clears every keyboard's flag: call it only once the
  // keyboards are safely written.
  void SetModifiedFlag(BOOL modified = TRUE) override;
  // Title "keyboard"; the editor's default generation. Keeps the keyboards.
  BOOL OnNewDocument() override;
  // Closing the keyboard frame never asks to save.
  BOOL SaveModified() { return TRUE; }
  void SetHost(KeyboardDocHost host) { m_host = std::move(host); }
  const KeyboardDocHost& GetHost() const { return m_host; }

  // ---- Keyboards ------------------------------------------------------------
  const KeyboardMap& GetKeyboards() const { return m_keyboards; }
  // Null when the map holds none under the key.
  CKeyboard* GetKeyboard(DWORD key) const;
  // Stored under its key in place of the keyboard there, which is freed
  // after the current keyboard was moved off it. Returns the keyboard.
  CKeyboard* StoreKeyboard(std::unique_ptr<CKeyboard> keyboard);
  void RemoveKeyboard(DWORD key);
  void RemoveAllKeyboards();
  // The keyboards in the order of the keyboard list; in key order while no
  // list is attached.
  std::vector<CKeyboard*> GetAll() const;
  int GetTotalPages() const;
  void SetCurrentKeyboard(DWORD key) { m_current = GetKeyboard(key); }
  // The first keyboard of the family's default table becomes current.
  void SetDefaultKeyboard();
  // A keyboard of the kind with this document's pages set-up; null when no
  // record matches.
  std::unique_ptr<CKeyboard> CreateKeyboard(int type, int id, bool defaultButtons) const;
  KeyboardEditorSetup GetEditorSetup() const override;

  // ---- Loading ----------------------------------------------------------------
  // The keyboards of a converted data file or of a keyboard file (the
  // converter's file type kSourceKeyboardFile). takeSource: the file's
  // limits are taken even over a system file's; detached: a copy not to be
  // saved back (received), so no path and the document modified. 1 loaded;
  // a keyboard file that could not be read gives its KBDFILE_ error and
  // leaves the document as it was; kLoadProblems: a scale file with records
  // that could not be taken, each told to the user, the others loaded.
  int LoadKeyboards(CFileConvert& convert, bool takeSource, bool detached);

  // ---- CKeyboardLoadTarget ------------------------------------------------------
  CKeyboard* FindKeyboard(DWORD key) const override { return GetKeyboard(key); }
  std::unique_ptr<CKeyboard> PutKeyboard(std::unique_ptr<CKeyboard> keyboard) override;
  void HandOverKeyboard(CKeyboard* from, CKeyboard* to) override;
  CKeyboard* GetCurrentKeyboard() const override { return m_current; }
  void SetCurrentKeyboard(CKeyboard* keyboard) override;
  int LoadLayout(std::span<const BYTE> blob, std::string* error) override;

  // The form's list of keyboards; each item's Qt::UserRole data is a key.
  void AttachKeyboardList(QListWidget* list) { m_keyboardList = list; }
  QListWidget* GetKeyboardList() const { return m_keyboardList; }

  // ---- Limits and state ---------------------------------------------------------
  const EDIT_LIMITS& GetLimits() const { return m_limits; }
  void SetLimits(const EDIT_LIMITS& limits) { m_limits = limits; }
  int GetVersionIndex() const { return m_limits.versionIndex; }
  int GetScaleFamily() const { return m_limits.scaleType; }
  // The limits of a default converter (the registry's family and generation).
  void SetDefaultVersion();
  // The limits of the given converter.
  void SetDefaultVersion(CFileConvert& convert);
  char GetFileOutputEndian() const { return m_fileOutputEndian; }

  const std::string& GetPathName() const { return m_path; }
  void SetPathName(const std::string& path) { m_path = path; }
  int GetSourceType() const { return m_sourceType; }
  void SetSourceType(int type) { m_sourceType = type; }
  int GetSaveKind() const { return m_saveKind; }
  void SetSaveKind(int kind) { m_saveKind = kind; }
  bool IsMerging() const { return m_merge; }
  void SetMerging(bool merge) { m_merge = merge; }
  int GetPageCounter() const { return m_pageCounter; }
  void SetPageCounter(int counter) { m_pageCounter = counter; }
  void SetSendToScale(bool send) { m_sendToScale = send; }
  bool GetSendToScale() const { return m_sendToScale; }
  float GetDefaultZoom() const { return m_defaultZoom; }
  CKeyboardClipboard& GetClipboard() { return m_clipboard; }

  // ---- Styles ----------------------------------------------------------------
  const std::string& GetStyleFileName() const { return m_styleFileName; }
  void SetStyleFileName(const std::string& name) { m_styleFileName = name; }
  const std::string& GetDefaultStyleFileName() const { return m_defaultStylePath; }
  void SetDefaultStyleFileName(const std::string& path) { m_defaultStylePath = path; }
  // The models collected while a keyboard file is written, and those of the
  // last style file read.
  CButtonStyles& StyleCollection() { return *m_styleCollection; }
  CButtonStyles& LoadedStyles() { return *m_loadedStyles; }
  // After scale keyboards without layouts were loaded: the default style
  // file's styles on every keyboard, unless a style file is in use.
  void AutoApplyStyle();

  // ---- Commands ---------------------------------------------------------------
  // Runs a keyboard menu command; false for an id that is not one.
  bool OnCommand(UINT id);
  bool IsCommandEnabled(UINT id) const;
  // Save: 1, or the file manager's result. The modified flag is cleared
  // only when the keyboards were written (or there were none). how
  // kSaveEditorOwnFile: the document's own file only (the user names one
  // when it has none), 2 when nothing was written.
  UINT InstigateSave(WPARAM how = 0);
  UINT OnSave() { return InstigateSave(); }
  void OnSaveTo();
  BOOL KeyboardSaveAs();
  void OnLoadFrom();
  void OnMergeFile();
  void OnNewEditSession();
  void OnApplyStyle();
  // Apply Style with a chosen style file: false when it held no styles
  // (nothing changed).
  bool ApplyStyleFile(const std::string& path);
  // Load Defaults: the family's default keyboards in place of all.
  virtual void OnSetDefaults();
  // The path written; empty when cancelled or failed.
  std::string SaveAVersion(int versionIndex);
  std::string SaveKeyboardFile(const std::vector<CKeyboard*>& keyboards, int versionIndex);
  // Every keyboard as a keyboard XML file at path, no dialog; true when
  // written (a failure was told to the user).
  bool SaveKeyboardsXml(const std::string& path);
  // The main frame resets the editors: no keyboards, no file, not modified.
  void Reset();
  void DeleteContents();

  // ---- Panes --------------------------------------------------------------------
  // Every view that is a keyboard pane hears of it, but sender.
  void UpdateAllViews(QWidget* sender, LPARAM hint);
  // The first view of the class (the keyboard view, the form); null when none.
  template <class View>
  View* GetView() const
  {
    for (QWidget* view : GetViews())
      if (auto* found = dynamic_cast<View*>(view))
        return found;
    return nullptr;
  }
  // Close the property dialog open on the current page.
  void ClosePropertyDialog();
  // The text, then " - [" the shortened path "]" when the document has one.
  void SetFrameTitle(const std::string& text);
  const std::string& GetFrameTitle() const { return m_frameTitle; }

  // ---- Printing geometry ------------------------------------------------------
  void SetScreenRes(QWidget* view);
  QSize GetScreenRes() const { return m_screenRes; }
  static QSize GetResolution(const QPaintDevice* device);
  static CRect GetFullPageSize(const QPaintDevice* device);
  static QSize GetBorderSize(const QPaintDevice* device);
  void ComputePageSize(const QPaintDevice* device);
  const CRect& GetPageRect() const { return m_pageRect; }
  static bool InsideRect(const CRect& outer, const CRect& inner);

  // A scale file's load whose problem records were told to the user.
  static constexpr int kLoadProblems = -4;
  // The user text of a load or save result of a keyboard file.
  static std::string GetXmlErrorText(int result);

private:
  // The first and last steps of every load.
  void StartLoad(bool detached);
  int EndLoad(bool detached, int result);
  // All of keyboards as one keyboard file; 1 when the file is in place,
  // else the error (faulty layouts told to the user).
  int WriteKeyboardFile(const std::string& path, const std::vector<CKeyboard*>& keyboards);

  BOOL m_modified = FALSE;
  KeyboardMap m_keyboards;
  EDIT_LIMITS m_limits{};
  char m_fileOutputEndian = 'N';
  QPointer<QListWidget> m_keyboardList;
  CKeyboardClipboard m_clipboard;
  QSize m_screenRes;
  CKeyboard* m_current = nullptr;
  int m_pageCounter = 0;
  bool m_sendToScale = true;
  std::string m_styleFileName;
  std::string m_defaultStylePath;
  std::unique_ptr<CButtonStyles> m_styleCollection;
  std::unique_ptr<CButtonStyles> m_loadedStyles;
  float m_defaultZoom = 1.0f;
  std::string m_path;
  int m_sourceType = 0;
  int m_saveKind = 0;
  bool m_merge = false;
  CRect m_pageRect;
  std::string m_frameTitle;
  KeyboardDocHost m_host;
};
