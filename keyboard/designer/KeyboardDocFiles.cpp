// Loading and saving of the keyboard document: keyboard files, scale data
// files and the choice between them.
#include "keyboard/designer/KeyboardDoc.h"

#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/diagram/GroupFactory.h"
#include "platform/prompt/UserPrompt.h"

#include <QDialog>
#include <QFileInfo>

namespace {

// Keyboard files first: the first filter entry saves one.
constexpr const char* kKeyboardFilesFilter =
  "Keyboard Files (*.kbd)|*.kbd|Keyboard Data Files (*.*)|*.*||";

// Joins what went wrong, one line each.
std::string Lines(const std::vector<std::string>& problems)
{
  std::string text;
  for (const std::string& problem : problems)
    text += (text.empty() ? "" : "\n") + problem;
  return text;
}

} // namespace

// ---- Loading --------------------------------------------------------------------------

int CKeyboardDoc::LoadKeyboards(CFileConvert& convert, bool takeSource, bool detached)
{
  ClosePropertyDialog();
  const bool keyboardFile = convert.GetFileType() == kSourceKeyboardFile;
  if (keyboardFile) {
    // Read whole before anything goes: a file that cannot be read leaves
    // the document as it was.
    CKeyboardFileReader reader(GetEditorSetup());
    const int read = reader.LoadFile(convert.GetInName());
    if (read != KBDFILE_OK)
      return read;
    StartLoad(detached);
    CKeyboardFileReader::MergeInto(m_keyboards, reader.TakeKeyboards(), &m_current);
    // The generation the converter was made for, else the editors' default.
    SetDefaultVersion();
    SetDefaultVersion(convert);
    if (!detached) {
      m_path = convert.GetInName();
      m_sourceType = kSourceKeyboardFile;
      m_saveKind = kSaveKeyboardFile;
    }
    return EndLoad(detached, 1);
  }
  StartLoad(detached);
  if (takeSource || m_sourceType != 'S') {
    EDIT_LIMITS limits{};
    if (convert.GetEditorLimits(&limits))
      m_limits = limits;
    if (!detached) {
      m_path = convert.GetInName();
      m_sourceType = convert.GetFileType();
    }
  }
  bool hadLayouts = false;
  std::vector<std::string> problems;
  const int loaded = CKeyboardLoader::LoadScaleData(*this, convert, &hadLayouts, &problems);
  m_saveKind = kSaveDataFile;
  if (loaded >= 0 && !hadLayouts)
    AutoApplyStyle();
  int result = 1;
  if (loaded == 0) {
    // What was taken stays; the user hears of every record that was not.
    TzMessageBox(GetLangString(33, "keyboardDesigner", 4100) + "\n\n" + Lines(problems),
                 TZ_MB_OK | TZ_MB_ICONWARNING);
    result = kLoadProblems;
  }
  return EndLoad(detached, result);
}

void CKeyboardDoc::StartLoad(bool detached)
{
  if (!m_merge) {
    RemoveAllKeyboards();
    CGroupFactory::SetGroup(0);
  }
  m_clipboard.ClearPaste();
  m_styleFileName.clear();
  if (detached) {
    m_path.clear();
    m_sourceType = 0;
  }
}

int CKeyboardDoc::EndLoad(bool detached, int result)
{
  if (!m_current && !m_keyboards.empty())
    m_current = m_keyboards.begin()->second.get();
  SetModifiedFlag(detached ? TRUE : FALSE);
  UpdateAllViews(nullptr, keyboardhint::kReplaced);
  return result;
}

// ---- Saving ---------------------------------------------------------------------------

std::string CKeyboardDoc::SaveAVersion(int versionIndex)
{
  UpdateAllViews(nullptr, keyboardhint::kCommit);
  return SaveKeyboardFile(GetAll(), versionIndex);
}

std::string CKeyboardDoc::SaveKeyboardFile(const std::vector<CKeyboard*>& keyboards, int versionIndex)
{
  std::string path = m_path;
  bool keyboardFile = m_saveKind != kSaveDataFile;
  if (path.empty()) {
    QWidget* parent = m_host.mainWindow ? m_host.mainWindow() : nullptr;
    CFileSaveExtDlg dialog(FALSE, "kbd", nullptr, CFileSaveExtModel::kOverwritePrompt, kKeyboardFilesFilter, parent);
    dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "saveKeyboardFile", 6158)));
    if (dialog.exec() != QDialog::Accepted)
      return std::string();
    path = dialog.GetPathName();
    keyboardFile = dialog.selectedNameFilter() == dialog.nameFilters().value(0) ||
                   QFileInfo(QString::fromStdString(path)).suffix().compare(QStringLiteral("kbd"),
                                                                           Qt::CaseInsensitive) == 0;
  }
  if (keyboardFile) {
    if (WriteKeyboardFile(path, keyboards) != KBDFILE_OK)
      return std::string();
    m_path = path;
    m_saveKind = kSaveKeyboardFile;
    return path;
  }
  KeyboardSaveSettings settings;
  settings.EditorVersion = GetVersionIndex();
  settings.TargetVersion = versionIndex;
  settings.ScaleType = GetScaleFamily();
  settings.ByteOrder = static_cast<BYTE>(m_fileOutputEndian);
  std::string error;
  const int result = CKeyboardLoader::SaveKeyboards(path, keyboards, settings, CKeyboardLoader::KeyboardFileWriter(), &error);
  if (result != 1) {
    if (!error.empty())
      TzMessageBox(error, TZ_MB_OK | TZ_MB_ICONSTOP);
    return std::string();
  }
  if (versionIndex == GetVersionIndex()) {
    m_path = path;
    m_saveKind = kSaveDataFile;
  }
  return path;
}
