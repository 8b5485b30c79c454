#include "app/road/LoadGeneration.h"

#include "core/app/RegistryReaders.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"

namespace {

// A combined data file: every editor loads its part of it.
constexpr char kCombinedKind = 'S';

struct FileIdentity {
  int versionIndex = -1;
  int scaleType = kUnrecognisedScaleType;
  char kind = 0;
};

FileIdentity Identify(const std::string& path)
{
  FileIdentity file;
  file.versionIndex = GetFileVersionIndex(path, nullptr, &file.kind, &file.scaleType);
  return file;
}

// The first generation of a scale family's files (0 Q, 1 HN, 2 LK). The
// set-up offers the Q series from the last of 00001's three rows; files of
// the two before it are the Q series' too.
int FirstFileGeneration(int scaleType)
{
  return scaleType == 0 ? 0 : GetFirstVersionIndex(scaleType);
}

// The editors' scale families, each within its generations.
bool EditorsTakeAsItIs(const FileIdentity& file)
{
  if (file.versionIndex < 0 || file.versionIndex == kOlderModelVersionIndex)
    return false;
  const int first = GetFirstVersionIndex(file.scaleType);
  const int last = GetLastVersionIndex(file.scaleType);
  return first >= 0 && file.versionIndex >= FirstFileGeneration(file.scaleType) && file.versionIndex <= last;
}

EditorGeneration OwnOrDefault(const FileIdentity& file)
{
  if (!EditorsTakeAsItIs(file))
    return DefaultEditorGeneration();
  return {file.versionIndex, file.scaleType};
}

} // namespace

EditorGeneration DefaultEditorGeneration()
{
  const int scaleType = RegGetScaleType();
  return {RegGetEditorVersionIndex(scaleType), scaleType};
}

EditorGeneration OwnEditorGeneration(const std::string& path)
{
  return OwnOrDefault(Identify(path));
}

EditorGeneration LoadGeneration(const std::string& path, const std::string& dataFile)
{
  const FileIdentity file = Identify(path);
  if (file.kind != kCombinedKind && !dataFile.empty()) {
    const FileIdentity current = Identify(dataFile);
    if (EditorsTakeAsItIs(current))
      return {current.versionIndex, current.scaleType};
  }
  return OwnOrDefault(file);
}
