/*
 * Turns a file exception into a translated message: its cause is looked up in a table of text keys
 * and default ids, the text is fetched, and it is shown in a warning box if the caller asks for
 * that.
 */
#include "core/datafile/FileErrorMsg.h"

#include "core/app/AppCore.h"
#include "platform/file/FileException.h"
#include "platform/prompt/UserPrompt.h"

namespace {

struct CauseText {
  int cause;
  const char* key;
  UINT defaultId;
};

constexpr CauseText kCauses[] = {
  {CFileException::genericException, "generic", 5589},
  {CFileException::fileNotFound, "fileNotFound", 5590},
  {CFileException::badPath, "badPath", 5591},
  {CFileException::tooManyOpenFiles, "tooManyFiles", 5592},
  {CFileException::accessDenied, "accessDenied", 5593},
  {CFileException::invalidFile, "invalidFile", 5594},
  {CFileException::removeCurrentDir, "cannotRemoveDir", 5595},
  {CFileException::directoryFull, "dirFull", 5596},
  {CFileException::badSeek, "badSeek", 5597},
  {CFileException::hardIO, "hardio", 5598},
  {CFileException::sharingViolation, "shareViolation", 5599},
  {CFileException::lockViolation, "lockViolation", 5600},
  {CFileException::diskFull, "diskFull", 5601},
  {CFileException::endOfFile, "endOfFile", 5602},
};

constexpr int kCategory = 3;

} // namespace

std::string FileErrorMsg(const CFileException& error, int show)
{
  // These stay in force when the cause has no row in the table, so the caller gets the
  // "unexpectedError" text and not an empty one.
  const char* key = "unexpectedError";
  UINT defaultId = 5578;
  // The loop runs on after a match, which is harmless because each cause has a single row.
  for (const auto& row : kCauses)
    if (row.cause == error.m_cause) {
      key = row.key;
      defaultId = row.defaultId;
    }
  std::string text = GetLangString(kCategory, key, defaultId);
  // A show of 0 skips the box; the text is returned either way, so a caller can log it or present
  // it itself.
  if (show)
    TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONWARNING);
  return text;
}
