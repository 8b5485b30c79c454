// A conversion pass between two database or XML generations of a family
// without the file between them: the save of the pass before writes its
// database or document into memory, through the same frame and the same
// family code as the file, and the load of this pass reads it from there.
// What the bytes hold is therefore what the file would have held, and a
// load that the file would fail fails alike.
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "core/datafile/CancelException.h"
#include "platform/vertz418/VersionTables.h"

#include <exception>

namespace {

// Stands for the file in the frames' messages; no file of this name is made.
constexpr const char* kPassImageName = "conversion pass (in memory)";

} // namespace

bool CHostbase::CanStepThroughImage(BYTE letter, BYTE ownLetter, int written) const
{
  // A database or XML generation; a block file goes through its file.
  if (letter != ownLetter || !DCUHostCommsSupport(written))
    return false;
  const int own = GetDataGeneration();
  return own == written || own == written + 1;
}

bool CHostbase::StepThroughImage(CHostbase& before, bool convert)
{
  CConv_00001* from = before.GetOwner();
  CConv_00001* to = GetOwner();
  if (&before == this || from == nullptr || to == nullptr)
    return false;
  const BYTE letter = from->GetFileTypeLetter();
  const int written = before.GetWriteGeneration();
  if (!before.CanStepInMemory(letter, written) || !CanStepInMemory(letter, written) ||
      GetReadGeneration(convert) != written)
    return false;

  PassImage image;
  CGradProgressCtrl* progress = before.GetProgress();
  int saved = 0;
  before.m_passImage = &image;
  try {
    saved = from->OpenFileToSaveTo(kPassImageName, letter, progress, before.GetDowngrade());
  } catch (const std::exception&) {
    saved = 0;
  }
  before.m_passImage = nullptr;
  if (saved == 0)
    return false;

  int result = kLoadDataError;
  m_passImage = &image;
  try {
    result = to->OpenFileToLoadFrom(kPassImageName, letter, progress, convert ? 0 : 1);
  } catch (const CCancelException& e) {
    result = e.m_cause == CCancelException::badData ? kLoadDataError : kCancelled;
  } catch (const std::exception&) {
    result = kLoadDataError;
  }
  m_passImage = nullptr;
  if (result == kCancelled)
    throw CCancelException(CCancelException::userCancelled);
  if (result != 0)
    throw CCancelException(CCancelException::badData);
  return true;
}
