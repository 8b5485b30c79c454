// The front door's PLU bucket roads: the product editor's bucket filled from
// the records of the facade's current converter, and given back to it before
// a save (CFileConvert::SaveBucketToFile with PLUBucketFiller).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/FileConvert.h"
#include "convert/plu/PluItem.h"

// 1 when the facade's converter has a PLU family, whose records then fill
// (or are replaced by) the editor's; 0 otherwise, nothing changed.
TZ418CNV_EXPORT int FillPLUEditBucket(CFileConvert& facade, PLUBucket& editorBucket);
TZ418CNV_EXPORT int FillPLUBucket(CFileConvert& facade, const PLUBucket& editorBucket);
// As FillPLUEditBucket, leaving the converter without records: for a load
// that needs them no more.
TZ418CNV_EXPORT int MovePLUEditBucket(CFileConvert& facade, PLUBucket& editorBucket);
// The filler of SaveBucketToFile('P', ...) that hands it the editor's records.
TZ418CNV_EXPORT CFileConvert::BucketFiller PLUBucketFiller(const PLUBucket& editorBucket);
