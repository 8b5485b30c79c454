// The conversion loop's road past its files: when the family of a block file
// can take the data of one pass into the converter of the next in memory,
// the pass keeps its converter instead of writing, and the next pass steps
// the data over instead of reading. The file is written once, by the last
// pass of such a run, or by a pass whose data only the bytes can carry on.
// A block generation's file that only the next pass reads is written into
// memory, never to disk.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "convert/framework/Hostbase.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"

#include <exception>
#include <utility>

FamilySlot CFileConvert::InMemorySlot(const CConv_00001& converter, BYTE letter, int written) const
{
  if (!m_stepInMemory)
    return FamilySlot::Count;
  for (int i = 0; i < static_cast<int>(FamilySlot::Count); ++i) {
    const auto slot = static_cast<FamilySlot>(i);
    const CHostbase* family = converter.GetFamily(slot);
    if (family && family->CanStepInMemory(letter, written) && family->GetWriteGeneration() == written)
      return slot;
  }
  return FamilySlot::Count;
}

int CFileConvert::StepFromHeld(CConv_00001& held, FamilySlot slot, bool convert)
{
  CHostbase* before = held.GetFamily(slot);
  CHostbase* family = m_converter ? m_converter->GetFamily(slot) : nullptr;
  if (!before || !family)
    return 1;
  try {
    return family->StepInMemory(*before, convert) ? 0 : 1;
  } catch (const CCancelException& e) {
    // Bad data once the step has begun to take the source over: the pass
    // fails, since the source can no longer write its file.
    return e.m_cause == CCancelException::badData ? kReadFailed : kCancelled;
  } catch (const std::exception&) {
    // The bytes will say what went wrong.
    return 1;
  }
}

std::string CFileConvert::BlockPassFormFromHeld(const CConv_00001& held, FamilySlot slot, bool convert) const
{
  const CHostbase* before = held.GetFamily(slot);
  const CHostbase* family = m_converter ? m_converter->GetFamily(slot) : nullptr;
  return before != nullptr && family != nullptr ? family->BlockPassForm(*before, convert) : std::string();
}

int CFileConvert::SavePass(CConv_00001& converter, PassFile& file, BYTE letter, int downgrade, int written, bool last)
{
  if (m_stepInMemory && !last && !DCUHostCommsSupport(written)) {
    PassImage image;
    // Only the next pass reads the file: a writer may lend it runs of blocks.
    image.lendsBlocks = true;
    if (CHostbase::SaveIntoImage(converter, image, letter, GetProgress(), downgrade) == 0)
      return 0;
    // A save that wrote no blocks wrote no block file: the path takes it.
    if (!image.blocks.empty()) {
      file.Keep(std::move(image.blocks), std::move(image.lent));
      return 1;
    }
  }
  file.LeaveAtPath();
  try {
    const std::string& path = file.Path();
    return !path.empty() && converter.OpenFileToSaveTo(path.c_str(), letter, GetProgress(), downgrade) != 0 ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int CFileConvert::TakeLentBlocks(std::vector<LentBlocks>& lent)
{
  // Each run goes where its blocks would have gone; a run refused fails the
  // read as a refused block fails it.
  int result = kDiskDone;
  // Without a converter to take them the runs would be lost: refused.
  for (const LentBlocks& run : lent)
    if (!m_converter || !m_converter->LoadLentBlocks(GetScaleType(), run, m_readingGenerationBefore))
      result = kRejected;
  lent.clear();
  return result;
}

int CFileConvert::PassFileVersionIndex(PassFile& file, char* letter, int* scaleType)
{
  const char* accepted = m_acceptedLetters.empty() ? nullptr : m_acceptedLetters.c_str();
  if (file.InMemory())
    return GetBlockBytesVersionIndex(file.Blocks(), accepted, letter, scaleType);
  return GetFileVersionIndex(file.Path(), accepted, letter, scaleType);
}

int CFileConvert::WriteHeld(std::unique_ptr<CConv_00001>& held, PassFile& file, BYTE letter, int downgrade,
                            int written)
{
  // The held converter is the current one while it saves, so a failure
  // reports its error as the pass would have.
  std::swap(m_converter, held);
  const int saved = SavePass(*m_converter, file, letter, downgrade, written, false);
  if (!saved)
    SetSaveError();
  std::swap(m_converter, held);
  return saved ? 1 : 0;
}

CFileConvert::HeldPass CFileConvert::HoldPrepared(BYTE letter)
{
  HeldPass hold;
  if (!m_converter || GetOutHeaderType(m_action) != 0)
    return hold;
  for (int i = 0; i < static_cast<int>(FamilySlot::Count); ++i) {
    const auto slot = static_cast<FamilySlot>(i);
    const CHostbase* family = m_converter->GetFamily(slot);
    if (!family)
      continue;
    const int written = family->GetWriteGeneration();
    // A file already of the target needs no pass to take it.
    if (written == m_targetIndex || InMemorySlot(*m_converter, letter, written) != slot)
      continue;
    // Whatever pass gave the converter its data, they may have changed since.
    for (CHostbase* each : m_converter->Families())
      each->ForgetPassForm();
    hold.slot = slot;
    hold.downgrade = m_downgrade;
    hold.index = written;
    hold.letter = static_cast<char>(letter);
    hold.converter = std::move(m_converter);
    break;
  }
  return hold;
}
