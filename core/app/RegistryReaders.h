// Readers of the settings that several subsystems share. They never fail: a
// missing value gives the default. Editor indexes count from the first Q-series
// version index of the version tables.
#pragma once
#include "tz418L1_export.h"

// "Editors Settings" "Default Version": at most the last Q-series editor index.
TZ418L1_EXPORT int RegGetQSeriesEditorIndex();
// "Editors Settings" "Default HNVersion" / "Default LKVersion" / "Default PWVersion":
// within the family's band of editor indexes, its last one by default.
TZ418L1_EXPORT int RegGetHNSeriesEditorIndex();
TZ418L1_EXPORT int RegGetLKSeriesEditorIndex();
TZ418L1_EXPORT int RegGetPWSeriesEditorIndex();
// The editor index of scale type 0 Q, 1 HN, 2 LK; -1 for any other type.
TZ418L1_EXPORT int RegGetEditorIndex(int scaleType);
// The editors' generation of a scale type as a version index: the editor
// index plus the first Q-series index (for any other type an index below the
// editors' generations). Every editor, and every converter made without a
// version, takes its default generation here.
TZ418L1_EXPORT int RegGetEditorVersionIndex(int scaleType);
// "Settings" "Scale Type": 0 Q series, 1 HN series, 2 LK series.
TZ418L1_EXPORT int RegGetScaleType();
// "Settings" "File Mode".
TZ418L1_EXPORT int RegGetUpdateOverwriteOption();
// The scale text editor's character set (0 to 3): "Settings" "Editor Charset",
// else "Default Editor Language"; any value outside 0 to 3 gives 0.
TZ418L1_EXPORT int RegGetEditorDefaultLang();
// "Label Settings" "Perimeter Boxes" (default 1) is not 0: the label
// document draws perimeter boxes only when this is false.
TZ418L1_EXPORT bool RegGetPerimeterBoxes();
// "Label Settings" "Show Grid" (default 1) is not 0: the label view's grid.
TZ418L1_EXPORT bool RegGetShowGrid();
// "Settings" "File Endian", stored as the character's code: the byte-order code
// of written data files, 'N' (network order) by default.
TZ418L1_EXPORT char RegGetFileOutputEndian();
