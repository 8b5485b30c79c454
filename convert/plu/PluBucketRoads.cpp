/*
 * Hands an editor's PLU bucket to the PLU handler looked up afresh on each call, or wraps that
 * hand-over as a callback for a converter supplied later.
 */
#include "convert/plu/PluBucketRoads.h"

#include "convert/framework/Conv.h"
#include "convert/plu/PluFamily.h"

namespace {

CPLU_00001* PluOf(const CFileConvert& facade)
{
  // An empty slot and a family of another class both give null, so callers need one test.
  return dynamic_cast<CPLU_00001*>(facade.GetFamily(FamilySlot::PLU));
}

} // namespace

int FillPLUEditBucket(CFileConvert& facade, PLUBucket& editorBucket)
{
  CPLU_00001* plu = PluOf(facade);
  if (!plu)
    return 0;
  plu->FillPLUEditBucket(editorBucket);
  return 1;
}

int MovePLUEditBucket(CFileConvert& facade, PLUBucket& editorBucket)
{
  CPLU_00001* plu = PluOf(facade);
  if (!plu)
    return 0;
  plu->MovePLUEditBucket(editorBucket);
  return 1;
}

int FillPLUBucket(CFileConvert& facade, const PLUBucket& editorBucket)
{
  CPLU_00001* plu = PluOf(facade);
  if (!plu)
    return 0;
  plu->FillPLUBucket(editorBucket);
  return 1;
}

CFileConvert::BucketFiller PLUBucketFiller(const PLUBucket& editorBucket)
{
  // Holds a reference, not a copy: editorBucket must outlive the returned filler.
  return [&editorBucket](CConv_00001& converter) {
    // Without a PLU family nothing is filled, and the caller gets no sign of it.
    if (auto* plu = dynamic_cast<CPLU_00001*>(converter.GetFamily(FamilySlot::PLU)))
      plu->FillPLUBucket(editorBucket);
  };
}
