/*
 * Passes label formats between an editor's bucket and the format family behind the facade, found
 * by a checked cast, so a missing family or one of another type gives null or 0. Saving goes
 * through a filler that the facade is handed.
 */
#include "convert/label/LabelBucketRoads.h"

#include "convert/framework/Conv.h"
#include "convert/label/FormatFamily.h"
#include "convert/label/FormatLayouts.h"

namespace {

CFMT_00001* FormatsOf(const CFileConvert& facade)
{
  return dynamic_cast<CFMT_00001*>(facade.GetFamily(FamilySlot::Formats));
}

} // namespace

FormatBucket* GetFormatBucket(CFileConvert& facade)
{
  CFMT_00001* formats = FormatsOf(facade);
  return formats != nullptr ? formats->GetFormatBucket() : nullptr;
}

int FillFormatBucket(CFileConvert& facade, FormatBucket& editorBucket)
{
  CFMT_00001* formats = FormatsOf(facade);
  if (formats == nullptr)
    return 0;
  formats->FillFormatBucket(&editorBucket);
  return 1;
}

int LoadIntoConvertor(CFileConvert& facade, FormatBucket& editorBucket)
{
  return FillFormatBucket(facade, editorBucket);
}

CFileConvert::BucketFiller FormatBucketFiller(FormatBucket& editorBucket)
{
  // Holds the bucket by reference, so the bucket must outlive the filler. The family comes from
  // the converter passed in, not from the facade's own.
  return [&editorBucket](CConv_00001& converter) {
    if (auto* formats = dynamic_cast<CFMT_00001*>(converter.GetFamily(FamilySlot::Formats)))
      formats->FillFormatBucket(&editorBucket);
  };
}

int Create(CFileConvert& facade, FormatBucket& editorBucket, int index, int scaleType)
{
  return facade.SaveBucketToFile(labelfmt::kFileTypeLetter, index, scaleType, FormatBucketFiller(editorBucket));
}
