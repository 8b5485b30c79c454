// A conversion pass over a block generation's file between two converters:
// the file's bytes stay in memory (CFileConvert::SavePass), and a pass of the
// form that gave the data the converter before holds hands them on as they
// stand, since a save and load that a pass already made cannot change them.
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "platform/vertz418/VersionTables.h"

#include <string>

bool CHostbase::IsBlockPass(BYTE letter, BYTE ownLetter, int written) const
{
  if (letter != ownLetter || DCUHostCommsSupport(written))
    return false;
  const int own = GetDataGeneration();
  return own == written || own == written + 1;
}

bool CHostbase::IsBlockPassOfOneKind(const CHostbase& before, bool convert, BYTE fileLetter, FamilySlot slot,
                                     BYTE blockLetter, QSeriesBlockKind kind) const
{
  const CConv_00001* from = before.GetOwner();
  const CConv_00001* to = GetOwner();
  if (&before == this || from == nullptr || to == nullptr || from->GetFamily(slot) != &before ||
      to->GetFamily(slot) != this || from->GetFileTypeLetter() != fileLetter)
    return false;
  const int written = before.GetWriteGeneration();
  return !DCUHostCommsSupport(written) && GetReadGeneration(convert) == written &&
         from->SavesWholeFileOf(fileLetter, slot) && to->TakesBlocksAs(fileLetter, blockLetter, convert, slot, kind);
}

std::string CHostbase::BlockPassForm(const CHostbase& before, bool convert) const
{
  const CConv_00001* from = before.GetOwner();
  const int written = before.GetWriteGeneration();
  if (from == nullptr || &before == this || DCUHostCommsSupport(written) || GetReadGeneration(convert) != written)
    return {};
  return PassForm(before, from->GetFileTypeLetter(), written, convert, PassRoad::Blocks);
}

bool CHostbase::StepBlockPass(CHostbase& before, bool convert, const std::function<bool()>& project)
{
  // Worked out once for the pass: a form costs about as much as a small
  // family's step.
  const std::string form = BlockPassForm(before, convert);
  CGradProgressCtrl* progress = before.GetProgress();
  if (!HandOnAsTheyStand(before, form, convert)) {
    if (!project())
      return false;
    SetDowngrade(convert ? 0 : 1);
    // A pass of the same form next hands the data on as they stand.
    TookDataThrough(form);
  }
  SetProgress(progress);
  return true;
}
