// What the extended file dialog shows and decides, without its window: the
// filters, the recent folders kept in the settings, the details of the file
// chosen, and the name and overwrite question on OK. CFileSaveExtDlg is the
// view over it.
#pragma once
#include "platform/mru/MRUList.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class TZ418L1_EXPORT CFileSaveExtModel {
public:
  // Flags of the caller.
  static constexpr DWORD kOverwritePrompt = 0x00000002; // ask before replacing a file
  static constexpr DWORD kFolderChooser = 0x80000000;   // pick a folder, not a file

  // The recent folders in the settings.
  static constexpr const char* kRecentSection = "FileSaveLoadMRU";
  static constexpr const char* kRecentValueFormat = "Folder%d";
  static constexpr std::size_t kMaxRecentFolders = 25;
  // The file name in the details is abbreviated to this many characters.
  static constexpr std::size_t kFileNameChars = 16;

  // One entry of the filter: "PLU files (*.plu)" with its patterns "*.plu".
  struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
  };

  enum Caption : int { kFileName, kFileType, kScaleType, kVersion, kCpuType, kCaptionCount };

  struct AcceptResult {
    bool accept = false; // false: the dialog stays open
    std::string path;    // the file (or, choosing a folder, the folder) chosen
  };

  // filter in the framework's form: "text|patterns|text|patterns||", the
  // patterns of one entry separated by ';'.
  CFileSaveExtModel(bool openDialog, std::string defaultExt, DWORD flags, const std::string& filter);

  bool IsOpenDialog() const { return m_bOpenDialog; }
  bool IsFolderChooser() const { return (m_flags & kFolderChooser) != 0; }
  bool AsksOverwrite() const { return m_bOverwritePrompt; }
  // The caller's flags less the folder-chooser bit and the overwrite prompt,
  // which the dialog handles itself.
  DWORD GetDialogFlags() const { return m_flags & ~(kFolderChooser | kOverwritePrompt); }

  static std::vector<FileFilter> ParseFilter(const std::string& filter);
  const std::vector<FileFilter>& GetFilters() const { return m_filters; }
  // The extension of a filter's first pattern: "plu" for "*.plu", "*" for
  // "*.*", empty when the pattern names none ("*") or there is no such filter.
  std::string GetFilterExtension(int filterIndex) const;

  // Loads the recent folders, dropping those that no longer exist.
  void LoadRecentFolders();
  const std::vector<std::string>& GetRecentFolders() const { return m_recent.Entries(); }
  // Puts folder first in the recent folders and stores them.
  void AddRecentFolder(const std::string& folder);
  // True when the recent folder at index still exists.
  bool CanChooseRecentFolder(std::size_t index) const;

  // The selection moved to path: when it differs from the last one, the
  // current folder and the details follow and the result is true.
  bool SelectionChanged(const std::string& path);
  const std::string& GetCurrentFolder() const { return m_currentFolder; }
  void SetCurrentFolder(const std::string& folder) { m_currentFolder = folder; }
  // The detail shown beside a caption (empty after a file that is not recognised).
  const std::string& GetDetail(Caption caption) const { return m_details[static_cast<std::size_t>(caption)]; }
  // What a caption control shows: the translated caption, ":     \t" and the detail.
  std::string GetCaptionText(Caption caption) const;
  int GetDetailsResult() const { return m_detailsResult; }

  // The name a save dialog uses for path chosen with a filter: the filter's
  // extension is added to a name whose extension differs from it; a name
  // without any point gets the default extension, when there is one.
  std::string ApplyExtension(const std::string& path, int filterIndex) const;
  // OK pressed with path and a filter: remembers the folder, and asks before
  // replacing an existing file when the caller wanted that.
  AcceptResult Accept(const std::string& path, int filterIndex);

private:
  void ClearDetails();

  bool m_bOpenDialog;
  std::string m_strDefaultExt;
  DWORD m_flags;
  bool m_bOverwritePrompt;
  std::vector<FileFilter> m_filters;
  CMRUList m_recent;
  std::string m_currentFolder;
  std::string m_lastPath;
  std::array<std::string, kCaptionCount> m_details;
  int m_detailsResult = 0;
};
