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

// The editors' scale families, each within its band of generations.
bool EditorsTakeAsItIs(const FileIdentity& file)
{
  if (file.versionIndex < 0 || file.versionIndex == kOlderModelVersionIndex)
    return false;
  const int first = GetFirstVersionIndex(file.scaleType);
  const int last = GetLastVersionIndex(file.scaleType);
  return first >= 0 && file.versionIndex >= first && file.versionIndex <= last;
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
