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

#include <charconv>
#include <cstdint>
#include <iterator>
#include <exception>
#include <string>
#include <utility>
#include <vector>

// Every family of a converter meets the image in place of the file while it
// lives: a system or machine file's save has other families write their
// tables or sections into it, and its load has the keyboards read it after
// the family's own load.
class CHostbase::PassImageOn {
public:
  PassImageOn(const CConv_00001& converter, PassImage& image) : m_families(converter.Families())
  {
    for (CHostbase* family : m_families)
      family->m_passImage = &image;
  }
  ~PassImageOn()
  {
    for (CHostbase* family : m_families)
      family->m_passImage = nullptr;
  }
  PassImageOn(const PassImageOn&) = delete;
  PassImageOn& operator=(const PassImageOn&) = delete;

private:
  const std::vector<CHostbase*>& m_families;
};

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
  if (!DCUHostCommsSupport(written) || !before.CanStepInMemory(letter, written) || !CanStepInMemory(letter, written) ||
      GetReadGeneration(convert) != written)
    return false;

  CGradProgressCtrl* progress = before.GetProgress();
  const std::string form = PassForm(before, letter, written, convert, PassRoad::Image);
  // Data a pass of the same form gave go on as they stand; a family that
  // can work out what its section written and read back gives does so.
  if (HandOnAsTheyStand(before, form, convert) || (!form.empty() && ProjectDataOf(before, convert))) {
    // What the load would set besides the data.
    SetDowngrade(convert ? 0 : 1);
    SetProgress(progress);
    to->SetUpLoadOf(letter);
    m_passForm = form;
    return true;
  }

  PassImage image;
  if (SaveIntoImage(*from, image, letter, progress, before.GetDowngrade()) == 0)
    return false;

  int result = kLoadDataError;
  try {
    const PassImageOn on(*to, image);
    result = to->OpenFileToLoadFrom(kPassImageName, letter, progress, convert ? 0 : 1);
  } catch (const CCancelException& e) {
    result = e.m_cause == CCancelException::badData ? kLoadDataError : kCancelled;
  } catch (const std::exception&) {
    result = kLoadDataError;
  }
  if (result == kCancelled)
    throw CCancelException(CCancelException::userCancelled);
  if (result != 0)
    throw CCancelException(CCancelException::badData);
  m_passForm = form;
  return true;
}

int CHostbase::SaveIntoImage(CConv_00001& converter, PassImage& image, BYTE letter, CGradProgressCtrl* progress,
                             int downgrade)
{
  try {
    const PassImageOn on(converter, image);
    return converter.OpenFileToSaveTo(kPassImageName, letter, progress, downgrade);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string CHostbase::RowForm(const void* row)
{
  // Asked several times a pass: digits without the formatter.
  char text[2 * sizeof(std::uintptr_t) + 1];
  char* end = std::to_chars(std::begin(text), std::end(text) - 1, reinterpret_cast<std::uintptr_t>(row), 16).ptr;
  *end++ = ' ';
  return std::string(text, end);
}

std::string CHostbase::PassFormOf(int, bool) const
{
  return {};
}

bool CHostbase::TakeDataAsTheyStand(CHostbase&)
{
  return false;
}

bool CHostbase::ProjectDataOf(CHostbase&, bool)
{
  return false;
}

bool CHostbase::HandOnAsTheyStand(CHostbase& before, const std::string& form, bool convert)
{
  if (form.empty() || form != before.m_passForm || !TakeDataAsTheyStand(before))
    return false;
  SetDowngrade(convert ? 0 : 1);
  before.m_passForm.clear();
  m_passForm = form;
  m_partForms.swap(before.m_partForms);
  before.m_partForms.clear();
  return true;
}

const std::string& CHostbase::PartFormTaken(std::size_t part) const
{
  static const std::string kNone;
  return part < m_partForms.size() ? m_partForms[part] : kNone;
}

void CHostbase::TookPartThrough(std::size_t part, std::string form)
{
  if (m_partForms.size() <= part)
    m_partForms.resize(part + 1);
  m_partForms[part] = std::move(form);
}

std::string CHostbase::PassForm(const CHostbase& before, BYTE letter, int written, bool convert, PassRoad road) const
{
  const CConv_00001* from = before.GetOwner();
  const CConv_00001* to = GetOwner();
  if (from == nullptr || to == nullptr)
    return {};
  FamilySlot slot = FamilySlot::Count;
  for (int i = 0; i < static_cast<int>(FamilySlot::Count); ++i)
    if (to->GetFamily(static_cast<FamilySlot>(i)) == this)
      slot = static_cast<FamilySlot>(i);
  if (slot == FamilySlot::Count || from->GetFamily(slot) != &before)
    return {};
  // The rows go from family to family: the routes of the file play no part.
  std::string routes[2] = {"rows", "rows"};
  if (road == PassRoad::Image) {
    routes[0] = from->FileRoutesForm(letter, slot);
    routes[1] = to->FileRoutesForm(letter, slot);
  } else if (road == PassRoad::Blocks) {
    routes[0] = from->BlockRoutesForm(letter, slot, convert);
    routes[1] = to->BlockRoutesForm(letter, slot, convert);
  }
  const std::string parts[] = {before.PassFormOf(written, true), PassFormOf(written, false), routes[0], routes[1]};
  std::string form = convert ? "up" : "down";
  for (const std::string& part : parts) {
    if (part.empty())
      return {};
    form += '\n';
    form += part;
  }
  return form;
}
