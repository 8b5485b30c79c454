/*
 * Puts together a yes-or-no question about a version difference and shows it in a message box.
 * ScaleAndFileText takes the wording from the language tables and makes one block for the scale
 * and one for the file; ReportScaleAndFile adds just the box, so the text can be had without
 * asking.
 */
#include "core/datafile/ReportScaleAndFile.h"

#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/vertz418/VersionTables.h"

namespace {

std::string ShortVersion(int index)
{
  // The result is tested because a std::string must not be built from null; the version then shows
  // blank.
  const char* text = GetAVersionShort(index, VERTYPE_VERSION);
  return text ? text : "";
}

} // namespace

std::string ScaleAndFileText(const char* scaleAddress, int scaleVersionIndex, int scaleType, const char* filePath,
                             int fileVersionIndex, int fileScaleType)
{
  const std::string version = GetLangString(4, "version", 6029);
  const std::string type = GetLangString(4, "scaleType", 6027);
  std::string text = GetLangString(3, "differentVersions", 5642) + "\n\n";
  // Null leaves the whole block out, whatever the version and type arguments hold.
  if (scaleAddress) {
    text += GetLangString(4, "scaleIpAddress", 6053) + "\t- " + scaleAddress + "\n";
    text += version + "\t\t- " + ShortVersion(scaleVersionIndex) + "\n";
    text += type + "\t- " + GetScaleTypeStr(scaleType) + "\n\n";
  }
  if (filePath) {
    text += GetLangString(4, "fileName", 6025) + "\t\t- " + GetNameFromPath(filePath) + "\n";
    text += version + "\t\t- " + ShortVersion(fileVersionIndex) + "\n";
    text += type + "\t- " + GetScaleTypeStr(fileScaleType) + "\n\n";
  }
  return text + GetLangString(6, "continue", 6592) + "?";
}

UINT ReportScaleAndFile(const char* scaleAddress, int scaleVersionIndex, int scaleType, const char* filePath,
                        int fileVersionIndex, int fileScaleType)
{
  const std::string text =
    ScaleAndFileText(scaleAddress, scaleVersionIndex, scaleType, filePath, fileVersionIndex, fileScaleType);
  return static_cast<UINT>(TzMessageBox(text, TZ_MB_YESNO | TZ_MB_ICONQUESTION));
}
