/*
 * Reads shared settings from the profile and forces doubtful values into the range callers can
 * use. Editor indexes are stored relative to the first Q-series version, so each family's absolute
 * band is shifted by that base before clamping, and RegGetEditorVersionIndex() adds the base back.
 */
#include "core/app/RegistryReaders.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

namespace {

// Read unsigned, so a negative stored value is above any bound.
int ClampedEditorIndex(const char* entry, int firstOfBand, int lastOfBand)
{
  const unsigned low = static_cast<unsigned>(firstOfBand - GetFirstQseriesVersionIndex());
  const unsigned high = static_cast<unsigned>(lastOfBand - GetFirstQseriesVersionIndex());
  const unsigned value = static_cast<unsigned>(GetProfileInt("Editors Settings", entry, static_cast<int>(high)));
  // If the first Q-series index were 10 and the band 14 to 17, low is 4 and high 7: a stored 2
  // gives 4, while 9 or -1 gives 7. A missing entry reads as high.
  if (value > high)
    return static_cast<int>(high);
  return static_cast<int>(value < low ? low : value);
}

} // namespace

int RegGetQSeriesEditorIndex()
{
  return ClampedEditorIndex("Default Version", GetFirstQseriesVersionIndex(), GetLastQseriesVersionIndex());
}

int RegGetHNSeriesEditorIndex()
{
  return ClampedEditorIndex("Default HNVersion", GetFirstHNseriesVersionIndex(), GetLastHNseriesVersionIndex());
}

int RegGetLKSeriesEditorIndex()
{
  return ClampedEditorIndex("Default LKVersion", GetFirstLKseriesVersionIndex(), GetLastLKseriesVersionIndex());
}

int RegGetPWSeriesEditorIndex()
{
  return ClampedEditorIndex("Default PWVersion", GetFirstPWseriesVersionIndex(), GetLastPWseriesVersionIndex());
}

int RegGetEditorIndex(int scaleType)
{
  switch (scaleType) {
  case 0:
    return RegGetQSeriesEditorIndex();
  case 1:
    return RegGetHNSeriesEditorIndex();
  case 2:
    return RegGetLKSeriesEditorIndex();
  // The PW series has no scale type here; its index is reached only through its own reader.
  default:
    return -1;
  }
}

int RegGetEditorVersionIndex(int scaleType)
{
  return RegGetEditorIndex(scaleType) + GetFirstQseriesVersionIndex();
}

int RegGetScaleType() { return GetProfileInt("Settings", "Scale Type", 0); }

int RegGetUpdateOverwriteOption() { return GetProfileInt("Settings", "File Mode", 0); }

int RegGetEditorDefaultLang()
{
  // -1 marks a missing entry, so a stored -1 also falls through to the older-style entry below.
  int charset = GetProfileInt("Settings", "Editor Charset", -1);
  if (charset == -1)
    charset = GetProfileInt("Settings", "Default Editor Language", 0);
  // Compared unsigned: a negative set would index outside the editor's tables.
  return static_cast<unsigned>(charset) > 3 ? 0 : charset;
}

bool RegGetPerimeterBoxes() { return GetProfileInt("Label Settings", "Perimeter Boxes", 1) != 0; }

bool RegGetShowGrid() { return GetProfileInt("Label Settings", "Show Grid", 1) != 0; }

// The default is the character's code, 78 for 'N', because the profile holds a number.
char RegGetFileOutputEndian() { return static_cast<char>(GetProfileInt("Settings", "File Endian", 'N')); }
