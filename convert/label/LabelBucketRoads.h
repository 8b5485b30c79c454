// The front door's label-format bucket roads: the designer's and the file
// manager's formats handed to the family of the facade's current converter,
// the family's formats handed back, and a bucket saved as a file of a
// generation and stepped to the facade's target (CFileConvert::SaveBucketToFile
// with FormatBucketFiller).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/FileConvert.h"
#include "convert/label/LabelFormat.h"

// The bucket of the facade's label-format family, its logo fields numbered
// as the editors number the panels; the family keeps the labels. Null when
// the converter has no such family.
TZ418CNV_EXPORT FormatBucket* GetFormatBucket(CFileConvert& facade);
// The editor's formats (first repaired in place, AdjustForLabelErrors)
// copied into the family: 1; 0 when the converter has no such family,
// nothing changed.
TZ418CNV_EXPORT int FillFormatBucket(CFileConvert& facade, FormatBucket& editorBucket);
TZ418CNV_EXPORT int LoadIntoConvertor(CFileConvert& facade, FormatBucket& editorBucket);
// The filler of SaveBucketToFile('F', ...) that hands it the editor's formats.
TZ418CNV_EXPORT CFileConvert::BucketFiller FormatBucketFiller(FormatBucket& editorBucket);
// Saves the editor's formats as a label-format file of index, stepped to the
// facade's target and scaleType: 1, or 0 with the facade's last error set
// (the out-name file then as it was). The caller keeps its bucket.
TZ418CNV_EXPORT int Create(CFileConvert& facade, FormatBucket& editorBucket, int index, int scaleType);
