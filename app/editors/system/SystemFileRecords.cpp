/*
 * Holds a copy of a loaded converter's system family, with the generation and scale type it was
 * read in, and puts it into another converter for a save. A target with the same generation and
 * scale type gets the copy directly. Any other target gets it by way of a temporary file, which
 * one converter writes and a second reads back for the target's generation. The target's records
 * are assigned last, so an error return leaves them as they were.
 */
#include "app/editors/system/SystemFileRecords.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/system/SystemFamily.h"
#include "core/datafile/DCUError.h"

#include <QTemporaryDir>

namespace {

CSIS_00002* SystemFamilyOf(const CFileConvert& convert)
{
  return dynamic_cast<CSIS_00002*>(convert.GetFamily(FamilySlot::System));
}

} // namespace

CSystemFileRecords::CSystemFileRecords() = default;

CSystemFileRecords::~CSystemFileRecords() = default;

void CSystemFileRecords::Keep(const CFileConvert& convert)
{
  const CSIS_00002* family = SystemFamilyOf(convert);
  if (!family) {
    // Records kept from an earlier converter must go too, or they would be saved under the data
    // just loaded.
    Forget();
    return;
  }
  m_records = std::make_unique<sysdata::SYSTEM_DATA>(family->Data());
  m_generation = family->GetDataGeneration();
  m_scaleType = convert.GetCurrentScaleType();
}

void CSystemFileRecords::Forget()
{
  m_records.reset();
  m_generation = -1;
}

int CSystemFileRecords::PutInto(CFileConvert& convert) const
{
  CSIS_00002* family = SystemFamilyOf(convert);
  // Nothing held, or no family to fill, counts as success.
  if (!m_records || !family)
    return 0;
  if (family->GetDataGeneration() == m_generation && convert.GetCurrentScaleType() == m_scaleType) {
    family->Data() = *m_records;
    return 0;
  }
  // Another generation: the records written in their own and stepped to the
  // converter's, as the front door converts a file.
  const auto errorOf = [](const CFileConvert& failed) {
    if (failed.GetErrorToShow() != 0)
      return failed.GetErrorToShow();
    // A failure without an error code must not come back as 0, which means success.
    return failed.GetLastError() != 0 ? failed.GetLastError() : DCUERR_TARGET_NOT_WRITTEN;
  };
  // Removes itself and the file on every return, so it has to outlive the reader.
  const QTemporaryDir folder;
  if (!folder.isValid())
    return DCUERR_TARGET_NOT_WRITTEN;
  const std::string path = folder.filePath(QStringLiteral("records.sis")).toStdString();
  CFileConvert writer(std::string(), path, m_generation, m_scaleType, 'N');
  writer.SuppressDialogs(1);
  writer.DisableBackups();
  writer.SetSaveLoadTypes(CConv_00001::kAllDataKinds);
  if (!writer.CreateFileType('S'))
    return errorOf(writer);
  CSIS_00002* own = SystemFamilyOf(writer);
  if (!own)
    return DCUERR_KIND_NOT_IN_TARGET;
  own->Data() = *m_records;
  if (!writer.SaveDataToFile())
    return errorOf(writer);
  CFileConvert reader(path, std::string(), family->GetDataGeneration(), convert.GetCurrentScaleType(), 'N');
  reader.SuppressDialogs(1);
  reader.DisableBackups();
  if (!reader.Create(1, "S"))
    return errorOf(reader);
  const CSIS_00002* converted = SystemFamilyOf(reader);
  if (!converted)
    return DCUERR_KIND_NOT_IN_TARGET;
  family->Data() = converted->Data();
  return 0;
}
