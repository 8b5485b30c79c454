/*
 * Finds out what a data file is and turns its version text into an index that can be compared.
 * Identify looks at the first bytes to choose between block header, XML and database, and fills
 * one Identity; VersionIndexOf then checks the data kind and looks the text up in the table that
 * suits the source. The path and in-memory entry points share that second step, while
 * GetFileVersionText stops after Identify and returns the text as found. Callers of Identify must
 * first refuse files below kShortestDataFile, since it reads the first byte without a test.
 */
#include "core/datafile/FileVersionIndex.h"

#include "core/datafile/FileStart.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Shorter files cannot hold a header of any data file.
constexpr std::int64_t kShortestDataFile = 29;

enum class Source { None, BlockFile, Xml, Database };

struct Identity {
  Source source = Source::None;
  char dataKind = 0;
  std::string versionText;
  int scaleType = kUnrecognisedScaleType;
};

bool StartsXml(const std::vector<BYTE>& head)
{
  static constexpr char kXml[] = "<?xml";
  // Searching nine bytes lets the five-character mark start as late as offset 4, so a three-byte
  // UTF-8 byte order mark before it does no harm.
  const auto end = head.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(head.size(), 9));
  return std::search(head.begin(), end, kXml, kXml + 5) != end;
}

std::string FieldText(const char* field, std::size_t size)
{
  // A field filled to its end has no NUL; the search stays inside it and the whole size is then
  // taken.
  const void* nul = std::memchr(field, 0, size);
  return std::string(field, nul ? static_cast<const char*>(nul) - field : static_cast<std::ptrdiff_t>(size));
}

// The identity of the file; a negative DCUERROR when it is damaged.
int Identify(const std::string& path, const FILESTART& start, Identity& id)
{
  if (start.head[0] == 0x01) {
    BLOCKFILEHEADER header;
    if (!ReadBlockFileHeader(start.head.data(), start.head.size(), header))
      return DCUERR_NOT_VALID_FILE;
    id = {Source::BlockFile, header.dataKind, header.versionText, header.scaleType};
    return 0;
  }
  if (StartsXml(start.head)) {
    XMLPROGRAMINFO info;
    // Unreadable program information counts as not recognised rather than damaged: id keeps
    // Source::None, which VersionIndexOf answers with DCUERR_UNSUPPORTED_FILETYPE.
    if (!CXmlReader::GetProgramInfo(path.c_str(), info, "UTF-8", 0))
      return 0;
    const int scaleType = CheckForValidProductName(info.familyName.c_str());
    if (scaleType < 0)
      return DCUERR_NOT_VALID_FILE;
    id = {Source::Xml, info.fileType, info.protocol, scaleType};
    return 0;
  }
  if (MaybeAccessFile(start.head.data(), start.head.size())) {
    CFileSystem::DBFILEVERSION record{};
    try {
      CFileSystem fs;
      fs.GetProgramInfo(path.c_str(), &record);
    } catch (const CDaoException&) {
      record = CFileSystem::DBFILEVERSION{};
    }
    const std::string product = FieldText(record.szProduct, sizeof record.szProduct);
    const int scaleType = CheckForValidProductName(product.c_str());
    if (scaleType < 0)
      return DCUERR_NOT_VALID_FILE;
    id = {Source::Database, static_cast<char>(record.cFileType), FieldText(record.szVersion, sizeof record.szVersion),
          scaleType};
  }
  return 0;
}

bool IsAllowed(char dataKind, const char* allowedKinds)
{
  // strchr also finds the terminating NUL, so without this test a kind of 0 would pass as a member
  // of the list.
  if (dataKind == 0)
    return false;
  return !allowedKinds || std::strchr(allowedKinds, dataKind) != nullptr;
}

} // namespace

namespace {

// The answer of identification on the file's start: the version index, or
// a negative DCUERROR.
int VersionIndexOf(const FILESTART& start, const std::string& path, const char* allowedKinds, char* dataKind,
                   int* scaleType)
{
  if (start.size == 0)
    return DCUERR_ZERO_LENGTH;
  if (start.size < kShortestDataFile)
    return DCUERR_NOT_VALID_FILE;

  Identity id;
  if (const int damaged = Identify(path, start, id); damaged < 0)
    return damaged;

  // Given out before the checks below, so the caller learns the scale type even when the kind or
  // version is then refused.
  if (scaleType)
    *scaleType = id.scaleType;
  if (id.source == Source::None)
    return DCUERR_UNSUPPORTED_FILETYPE;
  if (dataKind)
    *dataKind = id.dataKind;
  if (!IsAllowed(id.dataKind, allowedKinds))
    return DCUERR_UNSUPPORTED_FILETYPE;
  // A block header of these types has no version text to look up, so this must come before the
  // table search.
  if (id.scaleType == 3 || id.scaleType == 4)
    return kOlderModelVersionIndex;
  const int index = id.source == Source::BlockFile ? GetVersionStringIndex(id.versionText.c_str())
                                                   : GetProtocolStringIndex(id.versionText.c_str());
  return index < 0 ? DCUERR_UNSUPPORTED_VERSION : index;
}

} // namespace

int GetFileVersionIndex(const std::string& path, const char* allowedKinds, char* dataKind, int* scaleType)
{
  FILESTART start;
  if (!ReadFileStart(path, start))
    return DCUERR_FILE_NOT_OPENED;
  return VersionIndexOf(start, path, allowedKinds, dataKind, scaleType);
}

int GetBlockBytesVersionIndex(const std::vector<BYTE>& bytes, const char* allowedKinds, char* dataKind,
                              int* scaleType)
{
  FILESTART start;
  start.size = static_cast<std::int64_t>(bytes.size());
  start.head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(bytes.size(), FILESTART::kHeadSize)));
  // Only a block file's header tells: bytes of any other kind are none.
  if (start.size >= kShortestDataFile && start.head[0] != 0x01)
    return DCUERR_UNSUPPORTED_FILETYPE;
  // The path can stay empty, as a first byte of 0x01 keeps Identify on its block branch, which
  // does not use it.
  return VersionIndexOf(start, {}, allowedKinds, dataKind, scaleType);
}

std::string GetFileVersionText(const std::string& path)
{
  FILESTART start;
  if (!ReadFileStart(path, start) || start.size < kShortestDataFile)
    return {};
  Identity id;
  if (Identify(path, start, id) < 0)
    return {};
  return id.versionText;
}

DCUERROR VerifyVersions(int targetIndex, int fileIndex)
{
  // A higher index is a newer version: target 5 with file 7 would mean converting back, target 7
  // with file 5 gives 0.
  if (targetIndex == fileIndex)
    return DCUERR_FILE_UP_TO_DATE;
  if (targetIndex < fileIndex)
    return DCUERR_NO_CONVERT_BACK;
  return 0;
}
