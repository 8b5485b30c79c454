// The operations on label-format buckets that the designer, the file
// manager and the label-format family use without a family object.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/LabelDesignerFormat.h"
#include "convert/label/LabelFormat.h"

namespace labelfmt {

// A new label made from the designer's format, stored under its number (a
// label held there is destroyed). keepOrder: the fields in the designer's
// order; else ordered by usage, a later field of a usage before the earlier.
TZ418CNV_EXPORT void AddToBucket(FormatBucket& bucket, const CLabelFormat* format, bool keepOrder);
// Destroys every label the bucket holds; its entries stay, empty.
TZ418CNV_EXPORT void RemoveBucketObjects(FormatBucket& bucket);
// Description, number, printable area, width, rotation, header byte and
// both header values; not the fields, the longest length or the designer's value.
TZ418CNV_EXPORT void CopyHeader(CLabel* to, const CLabel* from);
// Boxes and lines get font 2 for a font of 0 or 128 on; fields wholly
// outside the label, or smaller than their kind allows, are removed. Entries
// without a usage stay in their places.
TZ418CNV_EXPORT void AdjustForLabelErrors(FormatBucket* bucket);

} // namespace labelfmt
