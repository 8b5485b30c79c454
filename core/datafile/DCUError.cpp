/*
 * Turns a negative error code into a text for the user: a table gives the language key and default
 * id, GetLangString the wording, and placeholders are filled in afterwards. Codes of 0 or above
 * count as no error, giving an empty message and no box. A code without a row gets a general text
 * instead.
 */
#include "core/datafile/DCUError.h"

#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

#include <iterator>

namespace {

struct Row {
  DCUERROR error;
  DCUErrorText text;
};

// Searched by code from the top, so the order is free as long as a code has one row. Codes may
// share a text, as DCUERR_NOT_VALID_FILE and DCUERR_NOT_RECOGNISED do.
constexpr Row kMessages[] = {
  {DCUERR_USER_CANCELLED, {"userCancelledTransfer", 5587}},
  {DCUERR_NOT_VALID_FILE, {"notValidFile", 5522}},
  {DCUERR_NO_CONVERT_BACK, {"noConvertBack", 5515}},
  {DCUERR_ONLY_CONVERT_1_LEVEL, {"onlyConvert1Level", 5520}},
  {DCUERR_ZERO_LENGTH, {"zeroLengthFile", 5528}},
  {DCUERR_UNSUPPORTED_VERSION, {"unsupportedVersion", 5525}},
  {DCUERR_UNSUPPORTED_FILETYPE, {"unsupportedFiletype", 5527}},
  {DCUERR_FILE_UP_TO_DATE, {"fileIsUptoDate", 5526}},
  {DCUERR_DEVELOPMENT_VERSION, {"thisVerDev", 5524}},
  {DCUERR_FILE_NEEDS_CONVERTING, {"fileNeedsConverting", 5529}},
  {DCUERR_FILE_NOT_OPENED, {"fileNotOpened", 5552}},
  {DCUERR_CORRUPT_LIB, {"corruptLib", 5562}},
  {DCUERR_FILE_TO_OTHER, {"fileToOtherError", 5627}},
  {DCUERR_TARGET_NOT_WRITTEN, {"targetNotWritten", 5660}},
  {DCUERR_KIND_NOT_IN_TARGET, {"kindNotInTarget", 5661}},
  {DCUERR_EMPTY_NOT_IN_TARGET, {"emptyNotInTarget", 5663}},
  {DCUERR_NOT_RECOGNISED, {"notValidFile", 5522}},
  {DCUERR_FILE_NOT_FOUND, {"fileNotFound", 5590}},
};

// A code no road returns: saying "version not supported" would send the
// user looking for the wrong fault, so the message names the number.
constexpr DCUErrorText kOtherError = {"otherFileError", 5662};

// The result points into the constant table, so it stays valid after the call; null means the code
// has no row.
const Row* Find(DCUERROR error)
{
  for (const auto& row : kMessages)
    if (row.error == error)
      return &row;
  return nullptr;
}

} // namespace

DCUErrorText GetDCUErrorText(DCUERROR error)
{
  const Row* row = Find(error);
  return row ? row->text : kOtherError;
}

bool IsKnownDCUError(DCUERROR error)
{
  return Find(error) != nullptr;
}

std::string GetDCUErrorMessage(DCUERROR error, const std::string& versionFound)
{
  if (error >= 0)
    return {};
  const DCUErrorText text = GetDCUErrorText(error);
  std::string message = GetLangString(kDCUErrorCategory, text.key, text.defaultId);
  // Tried for known codes too: a text without "%1" stays as it is, and only the first "%1" is
  // replaced.
  if (const auto at = message.find("%1"); at != std::string::npos)
    message.replace(at, 2, std::to_string(error));
  if (error == DCUERR_UNSUPPORTED_VERSION && !versionFound.empty()) {
    std::string found = GetLangString(kDCUErrorCategory, "versionFound", 5694);
    if (const auto at = found.find("%1"); at != std::string::npos)
      found.replace(at, 2, versionFound);
    message += "\n\n" + found;
  }
  return message;
}

void DisplayDCUFileError(DCUERROR error, std::string* out, const std::string& versionFound)
{
  // Returns before touching out, so the caller's string keeps its old content when there is no
  // error.
  if (error >= 0)
    return;
  const std::string message = GetDCUErrorMessage(error, versionFound);
  if (out)
    *out = message;
  else
    TzMessageBox(message, TZ_MB_OK | TZ_MB_ICONWARNING);
}
