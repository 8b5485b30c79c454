// A pass between two block generations of label formats without its file:
// the save's format blocks (ForEachFormatBlock) go to the read's steps
// (TakeBlockHeader, TakeBlockField) through the layouts' block projection,
// which gives each value as its characters would read back. Whatever only
// the bytes can tell (a description byte the framing refuses, a block too
// long, a save with nothing to write, routes or layouts the two sides do not
// share) sends the pass back to its file, and is found before any format
// moves.
#include "convert/label/FormatFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/label/FormatRules.h"
#include "convert/layout/BlockProjection.h"
#include "core/datafile/DCUFraming.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

bool CFMT_00001::ProjectBlocksOf(CHostbase& before, bool convert)
{
  auto* source = dynamic_cast<CFMT_00001*>(&before);
  if (source == nullptr || !Formats().empty() ||
      !IsBlockPassOfOneKind(before, convert, labelfmt::kFileTypeLetter, FamilySlot::Formats, labelfmt::kFormatBlock,
                            QSeriesBlockKind::Formats))
    return false;

  // The save writes header and fields in the first generation's form; the
  // read takes the fields in the form of the file's generation.
  const gensteps::StepContext context = ReadStepContext(convert);
  const gensteps::RunningSteps<labelfmt::FORMAT_FIELD> steps(labelfmt::FieldSteps(), context);
  if (reclayout::LayoutFormOf(labelfmt::FieldLayout(), context.from) !=
      reclayout::LayoutFormOf(labelfmt::FieldLayout(), reclayout::kFirstGeneration))
    return false;
  const reclayout::BlockProjection& headerForm =
    reclayout::BlockProjection::Shared(labelfmt::FormatLayout(), reclayout::kFirstGeneration, false);
  const reclayout::BlockProjection& fieldForm =
    reclayout::BlockProjection::Shared(labelfmt::FieldLayout(), reclayout::kFirstGeneration, false);
  const std::size_t fieldSize = reclayout::BlockSize(labelfmt::FieldLayout(), reclayout::kFirstGeneration);
  // The digits that end a block are too few to be read as a field.
  if (!headerForm.Usable() || !fieldForm.Usable() || fieldSize <= labelfmt::kBlockEndDigits)
    return false;
  const std::size_t count = static_cast<std::size_t>(std::max(GetNumberOfLabelFields(), 0));

  FormatBucket read;
  bool projected = true;
  bool anyBlock = false;
  source->ForEachFormatBlock([&](const labelfmt::FORMAT_RECORD& header,
                                 const std::vector<labelfmt::FORMAT_FIELD>& fields, int fieldCount, bool) {
    if (!projected)
      return;
    anyBlock = true;
    const std::size_t inBlock = std::max(fields.size(), static_cast<std::size_t>(std::max(fieldCount, 0)));
    labelfmt::FORMAT_RECORD values{};
    // A block that may not fit goes through the file, whose save then says so.
    if (!dcu::FitsOneBlock(headerForm.MostWeight() + inBlock * fieldForm.MostWeight() + labelfmt::kBlockEndDigits) ||
        !headerForm.Project(header, values)) {
      projected = false;
      return;
    }
    auto label = std::make_unique<CLabel>();
    TakeBlockHeader(values, *label);
    const CRect bounds = StartBlockLabel(*label);
    const std::size_t taken = std::min(count, inBlock);
    label->m_Fields.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) {
      // The fields, then the blank fields that fill the block.
      const labelfmt::FORMAT_FIELD field = FieldAsSent(i < fields.size() ? fields[i] : labelfmt::BlankField());
      labelfmt::FORMAT_FIELD back = labelfmt::BlankField();
      if (!fieldForm.Project(field, back)) {
        projected = false;
        return;
      }
      TakeBlockField(*label, back, steps, context, bounds);
    }
    // A number read again takes the place of the one before, as Store does.
    const BYTE number = label->m_nNumber;
    read[number] = std::move(label);
  });
  // A save that writes no block makes no file.
  if (!projected || !anyBlock)
    return false;

  Formats().swap(read);
  return true;
}
