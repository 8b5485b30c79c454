// The conversion loop: one generation (or one scale type) per pass, each pass
// read by one converter and written by it, until the file is in the target
// generation and scale type. It runs on a work file beside the real one, so
// the real file changes only once, when every pass has succeeded. Passes
// whose family hands its data to the next pass in memory skip the file
// between them (FileConvertInMemory.cpp). A load wants no file at all: its
// passes write one only when their data cannot go on in memory, and its
// last pass writes none.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FileConvertWorkFile.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/FilePaths.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/file/File.h"
#include "platform/vertz418/VersionTables.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace {

// More passes than generations means the loop is not getting anywhere.
constexpr int kMostPasses = 33;

} // namespace

int CFileConvert::MatchTargetVersion(const std::string& path)
{
  m_inName = path;
  const char* accepted = m_acceptedLetters.empty() ? nullptr : m_acceptedLetters.c_str();
  int scaleType = -1;
  const int index = GetFileVersionIndex(path, accepted, nullptr, &scaleType);
  if (index < 0) {
    SetLastError(index);
    return 0;
  }
  if (index == m_targetIndex && scaleType == m_scaleType)
    return 1;

  CFileConvertWorkFile work(path);
  if (!work.CopyFromTarget()) {
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
    return 0;
  }
  PassFile file(work.GetPath());
  if (!ConvertInPlace(file, HeldPass(), true))
    return 0;
  if (!work.Commit(!m_backupsDisabled)) {
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
    return 0;
  }
  return 1;
}

int CFileConvert::SaveThenMatch(const std::function<int(const std::string& path)>& save,
                                const std::function<void()>& prepare, BYTE letter)
{
  if (m_outName.empty()) {
    SetLastError(DCUERR_FILE_NOT_OPENED);
    return 0;
  }
  CFileConvertWorkFile work(m_outName);
  if (!work.IsValid()) {
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
    return 0;
  }
  HeldPass hold;
  if (prepare && m_converter && m_stepInMemory) {
    prepare();
    hold = HoldPrepared(letter);
  }
  PassFile file(work.GetPath());
  const auto saveAtPath = [&save](PassFile& pass) {
    const std::string& path = pass.Path();
    return path.empty() ? 0 : save(path);
  };
  if (!WriteFirstPass(file, saveAtPath, hold))
    return 0;
  // Callers name the out-name: the file is converted under that name.
  m_inName = m_outName;
  if (!ConvertInPlace(file, std::move(hold), true))
    return 0;
  if (!work.Commit(!m_backupsDisabled)) {
    SetLastError(DCUERR_FILE_NOT_OPENED, DCUERR_TARGET_NOT_WRITTEN);
    return 0;
  }
  return 1;
}

CFileConvert::PassFile::~PassFile()
{
  if (m_temporary)
    std::remove(m_path.c_str());
}

const std::string& CFileConvert::PassFile::Path()
{
  if (m_path.empty())
    m_temporary = CreateTempName(m_path) != 0;
  return m_path;
}

void CFileConvert::PassFile::Keep(std::vector<BYTE> blocks, std::vector<LentBlocks> lent)
{
  m_blocks = std::move(blocks);
  m_lent = std::move(lent);
  m_inMemory = true;
}

bool CFileConvert::PassFile::WriteToPath()
{
  const std::string& path = Path();
  if (path.empty() || !m_lent.empty())
    return false;
  try {
    CFile out(path, CFile::modeCreate | CFile::modeWrite);
    out.Write(m_blocks.data(), static_cast<UINT>(m_blocks.size()));
    out.Close();
  } catch (const std::exception&) {
    return false;
  }
  LeaveAtPath();
  return true;
}

void CFileConvert::PassFile::LeaveAtPath()
{
  m_blocks.clear();
  m_lent.clear();
  m_inMemory = false;
}

int CFileConvert::MatchInMemory(const std::function<void()>& prepare, BYTE letter)
{
  PassFile file;
  prepare();
  // The generation and scale type the loaded converter's save would write.
  const int written = m_converterIndex - (m_downgrade ? 1 : 0);
  const int writtenType = GetOutHeaderType(m_action);
  // Already of the target: the loaded converter holds the result.
  if (written == m_targetIndex && writtenType == m_scaleType)
    return 1;
  HeldPass hold;
  if (m_stepInMemory)
    hold = HoldPrepared(letter);
  const auto save = [this, letter, written](PassFile& pass) {
    return SavePass(*m_converter, pass, letter, m_downgrade, written, false);
  };
  if (!WriteFirstPass(file, save, hold))
    return 0;
  return ConvertInPlace(file, std::move(hold), false);
}

bool CFileConvert::WriteFirstPass(PassFile& file, const std::function<int(PassFile& file)>& save, const HeldPass& hold)
{
  if (!hold.converter) {
    int saved = 0;
    try {
      saved = save(file) != 0;
    } catch (const std::exception&) {
      saved = 0;
    }
    if (!saved) {
      SetSaveError();
      return false;
    }
  }
  if (QuitRequested()) {
    SetLastError(DCUERR_USER_CANCELLED);
    return false;
  }
  return true;
}

namespace {

// The slots, as bits, of family (in slot) and the families its passes need.
unsigned PassFamiliesOf(const CHostbase* family, FamilySlot slot)
{
  if (family == nullptr)
    return kEveryFamily;
  unsigned bits = 1u << static_cast<int>(slot);
  for (int other = 0; other < static_cast<int>(FamilySlot::Count); ++other)
    if (other != static_cast<int>(slot) && family->PassNeeds(static_cast<FamilySlot>(other)))
      bits |= 1u << other;
  return bits;
}

} // namespace

int CFileConvert::ConvertInPlace(PassFile& file, HeldPass start, bool writeResult)
{
  char letter = start.letter;
  // A held converter stands for a file of the first scale type.
  int scaleType = 0;
  int index = start.index;
  if (!start.converter)
    index = PassFileVersionIndex(file, &letter, &scaleType);
  if (index < 0) {
    SetLastError(index);
    return 0;
  }

  int passes = 0;
  m_passesStepped = 0;
  // The converter of the pass before while its data wait in memory for this
  // pass (its file not written), the family that holds them, and its save's flag.
  std::unique_ptr<CConv_00001> held = std::move(start.converter);
  FamilySlot heldSlot = start.slot;
  int heldDowngrade = start.downgrade;
  while (index != m_targetIndex || scaleType != m_scaleType) {
    if (QuitRequested()) {
      SetLastError(DCUERR_USER_CANCELLED);
      return 0;
    }
    m_converter.reset();
    // The direction of each pass follows the file and the target, so a save
    // whose target is newer than its editor steps up rather than away.
    const bool stepUp = index < m_targetIndex;
    const bool stepDown = index > m_targetIndex;
    if (stepUp) {
      ++index;
      m_downgrade = 0;
      m_converted = 1;
    } else {
      // Down, or only the scale type: the converter reads its own generation.
      m_downgrade = stepDown ? 1 : 0;
    }

    const char* name = GetAVersionLong(stepDown ? index - 1 : index);
    if (!name) {
      SetLastError(DCUERR_UNSUPPORTED_VERSION);
      return 0;
    }
    DisplayVersion(name);

    m_action = AdjustActionForNonSupportedFamily(GetConversionAction(scaleType), index);
    SetHeaderParams(static_cast<BYTE>(letter), GetInHeaderTypeBasedOnAction(), index);
    // A pass in the middle of the road is made with the family it carries
    // and those the family needs: the others would only be built and torn
    // down. The pass that ends the road has them all, as a load leaves them.
    const int passWrites = stepUp ? index : index - 1;
    if (held && passWrites != m_targetIndex)
      m_passFamilies = PassFamiliesOf(held->GetFamily(heldSlot), heldSlot);
    SetupVersionClass(index);
    m_passFamilies = kEveryFamily;
    if (!m_converter) {
      SetLastError(DCUERR_UNSUPPORTED_VERSION);
      return 0;
    }

    // Read: the generation before the converter's when stepping up, else its own.
    const int readIndex = stepUp ? index - 1 : index;
    int result = kReadFailed;
    bool stepped = false;
    // The form of a pass through a block file that the family takes its data by.
    std::string blockForm;
    if (held) {
      result = StepFromHeld(*held, heldSlot, stepUp);
      stepped = result != 1;
      // Only the bytes can carry the data on: the pass before writes its file after all.
      if (!stepped) {
        blockForm = BlockPassFormFromHeld(*held, heldSlot, stepUp);
        if (!WriteHeld(held, file, static_cast<BYTE>(letter), heldDowngrade, readIndex))
          return 0;
      }
      held.reset();
    }
    if (stepped) {
      if (result == 0)
        ++m_passesStepped;
    } else if (DCUHostCommsSupport(readIndex)) {
      try {
        result = m_converter->OpenFileToLoadFrom(file.Path().c_str(), static_cast<BYTE>(letter), GetProgress(),
                                                 stepUp ? 0 : 1);
      } catch (const CCancelException&) {
        result = kCancelled;
      } catch (const std::exception&) {
        result = kReadFailed;
      }
    } else {
      if (file.InMemory()) {
        m_file->OpenInMemory(file.Blocks(), CFile::modeRead, CHostbase::kPassImageName);
      } else if (!m_file->Open(file.Path(), CFile::modeRead | CFile::shareDenyWrite)) {
        SetLastError(DCUERR_FILE_NOT_OPENED);
        return 0;
      }
      SetOutputFile(*m_file, GetProgress(), m_downgrade);
      m_readingGenerationBefore = stepUp ? 1 : 0;
      try {
        result = LoadDCUFileFromDisk();
        if (result == kDiskDone && file.InMemory())
          result = TakeLentBlocks(file.Lent());
      } catch (const std::exception&) {
        result = kReadFailed;
      }
      m_file->Abort();
    }
    if (result != 0) {
      SetLastError(result == kCancelled ? DCUERR_USER_CANCELLED : DCUERR_NOT_VALID_FILE);
      return 0;
    }
    if (!blockForm.empty())
      m_converter->GetFamily(heldSlot)->TookDataThrough(blockForm);

    // Write the pass's generation (one below the converter's when stepping down).
    m_converter->SetDataKindFlags(m_saveLoadTypes);
    m_converter->SetHeaderParamsAll(static_cast<BYTE>(letter), GetOutHeaderTypeBasedOnAction(), index);
    m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), m_downgrade);
    // A pass short of the target whose family can hand its data on keeps
    // them in memory for the next pass instead of writing its file; the
    // last pass of a load writes none, its families holding the result.
    const int written = stepUp ? index : index - 1;
    const int writtenType = GetOutHeaderTypeBasedOnAction();
    if (!writeResult && written == m_targetIndex && writtenType == m_scaleType) {
      index = written;
      scaleType = writtenType;
      ++passes;
      break;
    }
    if ((stepUp || stepDown) && scaleType == 0 && writtenType == scaleType && written != m_targetIndex) {
      heldSlot = InMemorySlot(*m_converter, static_cast<BYTE>(letter), written);
      if (heldSlot != FamilySlot::Count) {
        held = std::move(m_converter);
        heldDowngrade = m_downgrade;
        index = written;
        if (++passes > kMostPasses) {
          SetLastError(DCUERR_UNSUPPORTED_VERSION);
          return 0;
        }
        continue;
      }
    }
    const bool last = written == m_targetIndex && writtenType == m_scaleType;
    if (!SavePass(*m_converter, file, static_cast<BYTE>(letter), m_downgrade, written, last)) {
      SetSaveError();
      return 0;
    }

    index = PassFileVersionIndex(file, &letter, &scaleType);
    if (index < 0) {
      SetLastError(index);
      return 0;
    }
    if (++passes > kMostPasses) {
      SetLastError(DCUERR_UNSUPPORTED_VERSION);
      return 0;
    }
  }
  // A stop the user confirmed while the last pass was written still holds.
  if (QuitRequested()) {
    SetLastError(DCUERR_USER_CANCELLED);
    return 0;
  }
  // The result belongs at the path, whichever pass was the last.
  if (writeResult && file.InMemory() && !file.WriteToPath()) {
    SetLastError(DCUERR_FILE_NOT_OPENED);
    return 0;
  }
  return 1;
}
