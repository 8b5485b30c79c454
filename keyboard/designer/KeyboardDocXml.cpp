// The keyboard document's keyboard files, layout blobs and button styles.
#include "keyboard/designer/KeyboardDoc.h"

#include "core/app/AppCore.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/WaitCursor.h"
#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"
#include "platform/prompt/UserPrompt.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr const char* kStyleFilesFilter = "XML Files (*.kbd;*.xml)|*.kbd;*.xml|All Files (*.*)|*.*||";

} // namespace

std::string CKeyboardDoc::GetXmlErrorText(int result)
{
  return GetXmlErrorString(result);
}

int CKeyboardDoc::WriteKeyboardFile(const std::string& path, const std::vector<CKeyboard*>& keyboards)
{
  KeyboardFileHeader header;
  header.scaleFamily = GetScaleFamily();
  header.styleFile = m_styleFileName;
  CKeyboardFileWriter writer(header);
  const int result = writer.SaveAll(path, keyboards, m_styleCollection.get());
  if (result == KBDFILE_OK)
    return result;
  std::string text = GetXmlErrorText(result);
  if (result == KBDFILE_BAD_LAYOUT)
    text += "\n\n" + DescribeLayoutFaults(writer.GetFaults());
  else if (result == KBDFILE_BAD_ID)
    text += "\n\n" + writer.GetError();
  TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONSTOP);
  return result;
}

bool CKeyboardDoc::SaveKeyboardsXml(const std::string& path)
{
  UpdateAllViews(nullptr, keyboardhint::kCommit);
  return WriteKeyboardFile(path, GetAll()) == KBDFILE_OK;
}

int CKeyboardDoc::LoadLayout(std::span<const BYTE> blob, std::string* error)
{
  // The reader takes files: the blob goes through a private folder.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("layout.kbd"));
  QFile file(path);
  if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(blob.data()), static_cast<qint64>(blob.size())) !=
        static_cast<qint64>(blob.size())) {
    if (error)
      *error = "the layout could not be staged in " + folder.path().toStdString();
    return KBDFILE_OPEN_FAILED;
  }
  file.close();
  CKeyboardFileReader reader(GetEditorSetup());
  const int result = reader.LoadFile(path.toStdString());
  if (result != KBDFILE_OK) {
    if (error)
      *error = reader.GetError().empty() ? GetXmlErrorText(result) : reader.GetError();
    return result;
  }
  CKeyboardFileReader::MergeInto(m_keyboards, reader.TakeKeyboards(), &m_current);
  return KBDFILE_OK;
}

void CKeyboardDoc::AutoApplyStyle()
{
  m_loadedStyles->RemoveAll();
  if (!m_styleFileName.empty() ||
      QString::fromStdString(m_path).compare(QString::fromStdString(m_defaultStylePath), Qt::CaseInsensitive) == 0)
    return;
  const std::string stylePath = CButtonStyles::GetStylePath();
  // A style file that cannot be read leaves the loaded styles empty; the
  // buttons still get their default captions.
  if (!stylePath.empty())
    m_loadedStyles->LoadStyleFile(stylePath);
  for (const auto& [key, keyboard] : m_keyboards)
    m_loadedStyles->ApplyStyle(keyboard.get());
}

void CKeyboardDoc::OnApplyStyle()
{
  ClosePropertyDialog();
  if (m_keyboards.empty()) {
    TzMessageBox(GetLangString(33, "noKeyStylesLoaded", 4103), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    return;
  }
  QWidget* parent = m_host.mainWindow ? m_host.mainWindow() : nullptr;
  CFileSaveExtDlg dialog(TRUE, nullptr, nullptr, 0, kStyleFilesFilter, parent);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "loadKeyboardFile", 6159)));
  if (dialog.exec() != QDialog::Accepted)
    return;
  ApplyStyleFile(dialog.GetPathName());
}

bool CKeyboardDoc::ApplyStyleFile(const std::string& path)
{
  bool loaded = false;
  {
    CWaitCursor wait;
    m_loadedStyles->RemoveAll();
    loaded = m_loadedStyles->LoadStyleFile(path);
    if (loaded) {
      m_defaultStylePath = path;
      m_styleFileName = path;
      for (const auto& [key, keyboard] : m_keyboards) {
        m_loadedStyles->ApplyStyle(keyboard.get());
        keyboard->SetModified(TRUE);
      }
    }
  }
  if (loaded)
    UpdateAllViews(nullptr, keyboardhint::kReplaced);
  return loaded;
}
