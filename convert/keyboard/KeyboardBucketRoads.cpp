/*
 * Connects the keyboard editor's bucket with the keyboard family of the facade's converter. Each
 * call looks the family up afresh and passes the work on to it, or reports 0 or null when there is
 * none. Saving goes another way: the facade gets a filler, which it applies to the converter it
 * hands over.
 */
#include "convert/keyboard/KeyboardBucketRoads.h"

#include "convert/framework/Conv.h"
#include "convert/keyboard/KeyboardFamily.h"

namespace {

CKEY_P5200* KeyboardsOf(const CFileConvert& facade)
{
  // The cast gives null both for an empty slot and for a family of another class, so callers need
  // one check.
  return dynamic_cast<CKEY_P5200*>(facade.GetFamily(FamilySlot::Keyboards));
}

} // namespace

int FillKEYEditBucket(CFileConvert& facade, keyboard::KEYBucket& editorBucket)
{
  CKEY_P5200* keyboards = KeyboardsOf(facade);
  if (!keyboards)
    return 0;
  keyboards->FillKEYEditBucket(editorBucket);
  return 1;
}

int FillKEYBucket(CFileConvert& facade, const keyboard::KEYBucket& editorBucket)
{
  CKEY_P5200* keyboards = KeyboardsOf(facade);
  if (!keyboards)
    return 0;
  keyboards->FillKEYBucket(editorBucket);
  return 1;
}

int LoadIntoConvertor(CFileConvert& facade, const keyboard::KEYBucket& editorBucket)
{
  return FillKEYBucket(facade, editorBucket);
}

keyboard::KEYBucket* GetKEYBucket(CFileConvert& facade)
{
  CKEY_P5200* keyboards = KeyboardsOf(facade);
  return keyboards ? keyboards->GetKEYBucket() : nullptr;
}

int GetKeyboardAssignments(CFileConvert& facade, keyboard::ASSIGNGROUP group, std::vector<WORD>& codes)
{
  CKEY_P5200* keyboards = KeyboardsOf(facade);
  if (!keyboards)
    return 0;
  keyboards->GetKeyboardAssignments(group, codes);
  return 1;
}

CFileConvert::BucketFiller KEYBucketFiller(const keyboard::KEYBucket& editorBucket)
{
  // The bucket is captured by reference, not copied, so it must outlive the filler. A converter
  // without the family is left as it is.
  return [&editorBucket](CConv_00001& converter) {
    if (auto* keyboards = dynamic_cast<CKEY_P5200*>(converter.GetFamily(FamilySlot::Keyboards)))
      keyboards->FillKEYBucket(editorBucket);
  };
}

int CreateKEYFile(CFileConvert& facade, const keyboard::KEYBucket& editorBucket, int index, int scaleType)
{
  return facade.SaveBucketToFile('G', index, scaleType, KEYBucketFiller(editorBucket));
}
