// The road of a data file between disk and the four editors, owned by the
// main frame. Loading: a converter identifies the file and reads it in the
// generation the editors take it in (LoadGeneration.h), and each data kind
// goes to the document that edits it (a system data file fans out to every
// editor). Saving: one converter for a
// system data file, which every editor's view fills. The frame's messages
// WM_GET_EDITOR_DOC, WM_LOAD_DATA_FILE, WM_SAVE_DATA_FILE and
// WM_NEW_EDIT_SESSION are answered here.
#pragma once
#include "app/gui/EditorSaveHost.h"
#include "app/road/RoadFrame.h"
#include "platform/types/WinTypes.h"

#include <QObject>

#include <functional>
#include <map>
#include <string>

class CFileConvert;
class QWidget;

class CDataRoad : public QObject {
  Q_OBJECT
public:
  // Commands of the File menu that belong to the active editor.
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;

  // Where the current data file is remembered between runs.
  static constexpr const char* kSettingsSection = "Editors Settings";
  static constexpr const char* kDataFileEntry = "Database File";

  // A loader of one data kind: (converter, fromSystemFile, received) →
  // above 0 for success; 0 or a negative error for failure.
  using KindLoader = std::function<int(CFileConvert&, bool, bool)>;
  using StateSource = std::function<RoadFrame()>;

  // The road of frame, made once: it answers the road's messages sent to the
  // frame and gives the product view its save request.
  static CDataRoad* Attach(QWidget* frame, StateSource state);
  // The road attached to frame; null when none.
  static CDataRoad* Of(const QWidget* frame);

  // ---- Messages ------------------------------------------------------------
  // 100 product, 101 label, 102 system, 103 keyboard; null for any other.
  CDocument* OnGetEditorDoc(WPARAM which);
  // path: null for the open dialog. received: just received from a scale.
  LRESULT OnLoadDataFile(const char* path, bool received);
  // The editors saved as one system data file of (low word: version index,
  // high word: scale type); keepEditors 0 reloads them from the file. 0 when
  // the user cancelled the file dialog.
  LRESULT OnSaveDataFile(WPARAM generation, LPARAM keepEditors);
  LRESULT OnNewEditSession();

  // ---- Loading ---------------------------------------------------------------
  // 1 when the file loaded; 0 (the user told why) when not.
  int LoadDataFile(const std::string& path, bool fromDialog, bool received);
  int LoadDataKind(CFileConvert& convert, int kind, bool fromSystemFile, bool received);
  // 1 when every editor took its part of the system data file.
  BOOL LoadSystemFile(CFileConvert& convert, bool remember, bool received);
  void SelectEditorPage(int kind, bool selectTab);
  void RememberDataFile(const std::string& path);
  // What a backup of the editors' data is named after: the current data
  // file, else a system data file (".sis") of the name of the file last
  // opened into the editors, so the copy goes beside what the user opened;
  // empty when the editors hold neither.
  std::string BackupDataFileName() const;
  // Loads "Database File"; a file gone or unreadable is reported and
  // forgotten. The frame runs it when it is activated.
  void ReopenLastDataFile();
  void ResetPageSelection();

  // ---- Saving ----------------------------------------------------------------
  // 0, or the data-file error that tells what failed. takeName: the editors
  // take path as their file name. A backup clears no changed mark.
  int SaveSystemFile(const std::string& path, int versionIndex, int scaleType, bool takeName, bool backup = false);
  // The question before the editors' data go (a new session, the end of
  // the program): TZ_IDYES (saved), TZ_IDNO or TZ_IDCANCEL, which keeps
  // them. With a current data file one question saves every editor into
  // it; without, each modified editor is asked about and saves its own file.
  int SaveModifiedPrompt();
  int CountModifiedDocs() const;

  // ---- The product editor's file commands --------------------------------
  // File Save: the product editor's save request; 2 when cancelled. Open
  // and Save To are the product view's own (the file manager).
  LRESULT OnFileSave();
  // Whether File Save is offered.
  bool CanSave() const;
  // File Open, Save or Save To for the active editor; an editor that is not
  // here yet says so.
  void OnEditorFileCommand(UINT id);
  bool IsEditorFileCommandEnabled(UINT id) const;

  // Replaces the loader of a kind (the editors that come later have none of
  // their own).
  void SetKindLoader(int kind, KindLoader loader);
  RoadFrame State() const { return m_state(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  CDataRoad(QWidget* frame, StateSource state);
  void TellEditorComesLater(int tab);
  void SendToAllViews(UINT message, WPARAM wParam, LPARAM lParam);
  // Every editor's data into a system data file being written.
  void PutEditorsData(CFileConvert& convert);
  void EnableAnimation(bool enable);
  int SaveModifiedParts();
  void HookProductViews();
  void HookSystemViews();
  void HookLabelDoc();
  EditorSaveHost SaveHost();

  QWidget* m_frame;
  StateSource m_state;
  // The file last opened into the editors (not one just received); a new
  // session forgets it.
  std::string m_lastOpened;
  std::map<int, KindLoader> m_loaders;
};
