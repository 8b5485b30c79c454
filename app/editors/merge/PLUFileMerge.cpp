#include "app/editors/merge/PLUFileMerge.h"

#include "convert/framework/FileConvert.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/plu/PluItem.h"
#include "core/datafile/DCUError.h"

bool MergePLUFiles(const std::vector<std::string>& sources, const std::string& target, int versionIndex,
                   int scaleType)
{
  // Records in the editor's generation, keyed by PLU number; filling from
  // each file in turn lets the later file's record win.
  PLUBucket merged;
  for (const std::string& source : sources) {
    CFileConvert load(source, std::string(), versionIndex, scaleType, 'N');
    // The sources are only read: no backups beside them.
    load.DisableBackups();
    // A file already of the chosen generation is taken as it is.
    if (!load.Create(1, "P")) {
      load.DisplayLastError();
      return false;
    }
    if (!FillPLUEditBucket(load, merged)) {
      DisplayDCUFileError(DCUERR_UNSUPPORTED_FILETYPE);
      return false;
    }
  }
  CFileConvert save(std::string(), target, versionIndex, scaleType, 'N');
  if (!save.SaveBucketToFile('P', versionIndex, scaleType, PLUBucketFiller(merged))) {
    save.DisplayLastError();
    return false;
  }
  return true;
}
