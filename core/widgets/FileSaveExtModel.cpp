/*
 * Turns the caller's filter text, the current selection and the path on OK into data the view can
 * show or return. The filters are parsed once at construction, while the recent folders wait for
 * LoadRecentFolders(). SelectionChanged() refreshes the current folder and the details together,
 * and GetCaptionText() reads them back. Accept() records the folder, completes the name and may
 * ask about overwriting, in that order. Paths travel as UTF-8 strings and become QString only for
 * calls into Qt.
 */
#include "core/widgets/FileSaveExtModel.h"

#include "core/app/AppCore.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/FileDetails.h"
#include "core/datafile/FilePaths.h"
#include "platform/prompt/UserPrompt.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace {

QString FromPath(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

// Gives a folder one spelling before it is kept: "/data/" and "/data/x/.." both become "/data".
std::string CleanFolder(const std::string& folder)
{
  return folder.empty() ? folder : QDir::cleanPath(FromPath(folder)).toStdString();
}

bool FolderExists(const std::string& folder) { return QFileInfo(FromPath(folder)).isDir(); }

// Keeps empty parts and returns one part more than there are separators: "a||" gives "a", "" and
// "", and an empty text gives one empty part. ParseFilter() finds the end of its list by such an
// empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

bool SameText(const std::string& a, const std::string& b)
{
  // The form with both end iterators also rejects texts of different length. The casts matter
  // because tolower() is undefined for a negative char.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

struct CaptionText {
  const char* key;
  UINT defaultId;
};

// Indexed by Caption, so a new caption needs its entry at the same position here, in the enum and
// in the dialog's control numbers.
constexpr CaptionText kCaptions[] = {
  {"fileName", 6025}, {"fileType", 6026}, {"scaleType", 6027}, {"version", 6029}, {"cpuType", 6110},
};

} // namespace

// defaultExt is expected without its point, since ApplyExtension() puts one in front.
CFileSaveExtModel::CFileSaveExtModel(bool openDialog, std::string defaultExt, DWORD flags, const std::string& filter)
  : m_bOpenDialog(openDialog), m_strDefaultExt(std::move(defaultExt)), m_flags(flags),
    m_bOverwritePrompt((flags & kOverwritePrompt) != 0), m_filters(ParseFilter(filter)),
    m_recent(kRecentSection, kRecentValueFormat, kMaxRecentFolders)
{
}

// "A|*.a;*.b|All|*.*||" splits into six parts: the pairs at 0 and 2 become entries, and the empty
// part at 4 stops the loop. A last text without patterns after it is dropped. Empty patterns are
// skipped, so an entry can end up with none.
std::vector<CFileSaveExtModel::FileFilter> CFileSaveExtModel::ParseFilter(const std::string& filter)
{
  std::vector<FileFilter> filters;
  const std::vector<std::string> parts = Split(filter, '|');
  // Pairs of text and patterns; an empty text ends the list ("||").
  for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    FileFilter entry{parts[i], {}};
    for (const std::string& pattern : Split(parts[i + 1], ';'))
      if (!pattern.empty())
        entry.patterns.push_back(pattern);
    filters.push_back(std::move(entry));
  }
  return filters;
}

std::string CFileSaveExtModel::GetFilterExtension(int filterIndex) const
{
  // The negative index is ruled out before the cast, which would turn it into a huge number. The
  // empty result makes ApplyExtension() leave a name that has a point as it is.
  if (filterIndex < 0 || static_cast<std::size_t>(filterIndex) >= m_filters.size() ||
      m_filters[static_cast<std::size_t>(filterIndex)].patterns.empty())
    return {};
  const std::string& pattern = m_filters[static_cast<std::size_t>(filterIndex)].patterns.front();
  const auto dot = pattern.rfind('.');
  return dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
}

// Existence is tested here once; CanChooseRecentFolder() tests again, as a folder can vanish while
// the dialog is open.
void CFileSaveExtModel::LoadRecentFolders()
{
  m_recent.Load();
  m_recent.RemoveIf([](const std::string& folder) { return !FolderExists(folder); });
}

void CFileSaveExtModel::AddRecentFolder(const std::string& folder)
{
  const std::string clean = CleanFolder(folder);
  // A path without a folder part yields an empty folder, which is not worth an entry.
  if (clean.empty())
    return;
  m_recent.Add(clean);
  m_recent.Save();
}

bool CFileSaveExtModel::CanChooseRecentFolder(std::size_t index) const
{
  const auto& folders = m_recent.Entries();
  return index < folders.size() && FolderExists(folders[index]);
}

void CFileSaveExtModel::ClearDetails()
{
  for (auto& detail : m_details)
    detail.clear();
}

bool CFileSaveExtModel::SelectionChanged(const std::string& path)
{
  if (path == m_lastPath)
    return false;
  m_lastPath = path;
  // A selected folder becomes the current one itself; a selected file gives the folder it lies in.
  m_currentFolder = CleanFolder(FolderExists(path) ? path : GetPath(path.c_str()));

  // The details are those of the whole path; only the shown name is shortened.
  std::vector<std::string> details;
  m_detailsResult = GetFileDetails(path, details, nullptr, nullptr);
  ClearDetails();
  // The old details are already cleared, and true makes the view redraw, so nothing of the
  // previous file stays beside the captions. The details list is indexed only past this point.
  if (m_detailsResult < 0)
    return true;
  const std::string notSupported = GetLangString(kFileNamesCategory, "notSupported", 6020);
  const auto shown = [&](const std::string& text) { return text.empty() ? notSupported : text; };
  m_details[kFileName] = AbbreviatePath(path, kFileNameChars);
  m_details[kFileType] = shown(details[kDetailsKind]);
  m_details[kScaleType] = shown(details[kDetailsFamily]);
  m_details[kVersion] = shown(details[kDetailsVersion]);
  // For other kinds of file the processor stays blank instead of reading as not supported.
  if (m_detailsResult == kDetailsBootProgram || m_detailsResult == kDetailsApplication)
    m_details[kCpuType] = shown(details[kDetailsProcessor]);
  return true;
}

std::string CFileSaveExtModel::GetCaptionText(Caption caption) const
{
  const CaptionText& text = kCaptions[static_cast<std::size_t>(caption)];
  return GetLangString(kFileNamesCategory, text.key, text.defaultId) + ":     \t" + GetDetail(caption);
}

std::string CFileSaveExtModel::ApplyExtension(const std::string& path, int filterIndex) const
{
  // Marks where the file name begins, so a point in a folder is not taken for an extension: in
  // "/a.b/file" the name starts at 5 and the point is at 2, so the default extension applies.
  const std::size_t nameStart = path.size() - GetNameFromPath(path.c_str()).size();
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) {
    // No point in the name: only a default extension is added, never a bare point.
    return m_strDefaultExt.empty() ? path : path + "." + m_strDefaultExt;
  }
  // With the filter "*.plu", "out.txt" becomes "out.txt.plu" and "out." becomes "out.plu", while
  // "out.PLU" is kept because case is ignored. The filter "*.*" gives "*" and changes nothing.
  const std::string extension = GetFilterExtension(filterIndex);
  if (extension.empty() || extension == "*" || SameText(path.substr(dot + 1), extension))
    return path;
  // A name typed with a trailing point already has the point.
  return dot + 1 == path.size() ? path + extension : path + "." + extension;
}

CFileSaveExtModel::AcceptResult CFileSaveExtModel::Accept(const std::string& path, int filterIndex)
{
  if (IsFolderChooser()) {
    const std::string folder = CleanFolder(FolderExists(path) ? path : GetPath(path.c_str()));
    m_currentFolder = folder;
    AddRecentFolder(folder);
    return {true, folder};
  }
  m_currentFolder = CleanFolder(GetPath(path.c_str()));
  // Done before the overwrite question, so the folder is remembered even when the answer is no.
  AddRecentFolder(m_currentFolder);
  AcceptResult result{true, m_bOpenDialog ? path : ApplyExtension(path, filterIndex)};
  // Tests the completed name: typing "out" asks when "out.plu" exists and "plu" was added.
  if (!m_bOpenDialog && m_bOverwritePrompt && QFileInfo::exists(FromPath(result.path))) {
    std::string question = GetLangString(kFileNamesCategory, "fileExists", 6063);
    const std::string name = GetNameFromPath(result.path.c_str());
    // The name is put in by plain replacement, so a percent sign in it has no effect. A
    // translation without "%s" gets the name on a line above it.
    if (const auto at = question.find("%s"); at != std::string::npos)
      question.replace(at, 2, name);
    else
      question = name + "\n" + question;
    // The second button is the default, so pressing Enter does not replace the file; only Yes
    // closes the dialog.
    result.accept = TzMessageBox(question, TZ_MB_YESNO | TZ_MB_ICONWARNING | TZ_MB_DEFBUTTON2) == TZ_IDYES;
  }
  return result;
}
