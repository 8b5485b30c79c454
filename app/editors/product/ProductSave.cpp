#include "app/editors/product/ProductSave.h"

#include "app/editors/product/ProductDoc.h"
#include "app/gui/BalloonHelp.h"
#include "app/pages/PageManager.h"
#include "convert/framework/FileConvert.h"
#include "convert/plu/PluBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/datafile/DCUError.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"

#include <QDialog>

const char* const CProductSave::kPluFilesFilter = "PLU Files (*.plu)|*.plu|All Files (*.*)|*.*||";

CProductSave::CProductSave(CProductDoc& document, QWidget* parent) : m_document(document), m_parent(parent) {}

bool CProductSave::CommitPages()
{
  for (QWidget* view : m_document.GetViews())
    if (auto* pages = dynamic_cast<CPageManager*>(view))
      if (!pages->UpdatePagesData(TRUE, TRUE))
        return false;
  return true;
}

LRESULT CProductSave::SaveRequest(const ProductSaveHost& host)
{
  if (!CommitPages())
    return 1;
  const EDIT_LIMITS& limits = m_document.GetEditLimits();
  if (host.holdsDataFile && host.saveDataFile) {
    // The generation to save in: version index in the low word, scale type in the high.
    const WPARAM generation = static_cast<WPARAM>(static_cast<WORD>(limits.versionIndex)) |
                              static_cast<WPARAM>(static_cast<WORD>(limits.scaleType)) << 16;
    host.saveDataFile(generation, 1);
    return 1;
  }
  if (!m_document.GetFileName().empty() && host.modifiedDocuments <= 1) {
    SaveInListOrder(limits.versionIndex);
    return 1;
  }
  // The records have no file yet, or several editors hold changes: the file
  // manager sends them where the user chooses.
  if (HasFileManagerRunner())
    return OpenFileManager(true, DATA_PLU, m_document.GetFileName());
  // Without a file manager the user names the PLU file.
  const bool saved = !SaveInListOrder(limits.versionIndex, true).empty();
  return saved || m_document.GetRecords().empty() || !m_document.IsModified() ? 1 : 2;
}

LRESULT CProductSave::SaveOwnFile()
{
  if (!CommitPages())
    return 2;
  return SaveInListOrder(m_document.GetEditLimits().versionIndex).empty() ? 2 : 1;
}

void CProductSave::SaveToChosenGeneration()
{
  if (!CommitPages())
    return;
  const EDIT_LIMITS& limits = m_document.GetEditLimits();
  // The file stays in the editor's family.
  CSelectVerDlg versions(limits.versionIndex, limits.scaleType, m_parent);
  if (versions.exec() != QDialog::Accepted)
    return;
  SaveInListOrder(versions.GetVersion(), true);
}

std::string CProductSave::SaveInListOrder(int targetVersion, bool ask)
{
  const std::vector<ULONGLONG>& rows = m_document.GetListRows();
  if (rows.size() == m_document.GetRecords().size())
    return SaveWithDialog(m_document.GetRecords(), targetVersion, ask);
  // Only records with a row are saved.
  PLUBucket listed;
  for (const ULONGLONG key : rows)
    if (const CPLUItem* record = m_document.GetRecord(key))
      listed[key] = std::make_unique<CPLUItem>(*record);
  return SaveWithDialog(listed, targetVersion, ask);
}

std::string CProductSave::SaveWithDialog(const PLUBucket& records, int targetVersion, bool ask)
{
  std::string path = m_document.GetFileName();
  if (path.empty() || ask) {
    CFileSaveExtDlg dialog(FALSE, "plu", nullptr, CFileSaveExtModel::kOverwritePrompt, kPluFilesFilter, m_parent);
    dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "savePluFile", 6040)));
    if (dialog.exec() != QDialog::Accepted)
      return {};
    path = dialog.GetPathName();
  }
  if (SaveToFile(path, records, targetVersion, TRUE) != 0)
    return {};
  if (targetVersion == m_document.GetEditLimits().versionIndex) {
    m_document.SetFileName(path);
    m_document.SetSourceKind('P');
  }
  return path;
}

int CProductSave::SaveToFile(const std::string& path, const PLUBucket& records, int targetVersion, BOOL clearMarks)
{
  const EDIT_LIMITS& limits = m_document.GetEditLimits();
  // One road: written in the editor's generation beside the target, stepped
  // to the target version, and only then put in the target's place.
  CFileConvert convert(std::string(), path, targetVersion, limits.scaleType,
                       static_cast<BYTE>(m_document.GetOutputByteOrder()));
  if (!convert.SaveBucketToFile('P', limits.versionIndex, limits.scaleType, PLUBucketFiller(records))) {
    convert.DisplayLastError();
    return convert.GetLastError() != 0 ? convert.GetLastError() : DCUERR_TARGET_NOT_WRITTEN;
  }
  m_document.ClearModifiedMarks(records, clearMarks);
  // The balloon points into the main window; without one there is none.
  if (m_parent)
    GoodSaveBalloonMsg(m_parent, path, 3000);
  return 0;
}

void CProductSave::FillConverter(CFileConvert& convert)
{
  FillPLUBucket(convert, m_document.GetRecords());
}

void CProductSave::DataFileWritten(const std::string& path, bool takeName)
{
  m_document.ClearAllModifiedMarks();
  if (takeName) {
    m_document.SetFileName(path);
    m_document.SetSourceKind('S');
  }
}
