// The wizard-data family's block-file generations, 00003 to 00400: block 'R'
// through the layout table and the generation steps beside it.
#include "convert/wizard/WizardFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/BlockProjection.h"
#include "core/datafile/DCUFraming.h"
#include "convert/layout/RecordLayout.h"
#include "platform/vertz418/VersionTables.h"

#include <cstddef>
#include <string>

TZ_IMPLEMENT_DYNCREATE(CWIZ_00003, CHostbase)

CWIZ_00003::CWIZ_00003()
{
  // The later block generations have defaulted constructors, so they start from these same values.
  reclayout::SetInitialValues(wizard::WizardLayout(), Values());
}

CWIZ_00003::~CWIZ_00003() = default;

int CWIZ_00003::Generation() const
{
  return wizard::kGen00003;
}

int CWIZ_00003::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  SetDowngrade(downgrade);
  return StoreFMTData(path, progress, downgrade);
}

// Data of the generation before: the fields that this generation adds are filled in after the read
// (FinishRead).
bool CWIZ_00003::ConvertQSeriesWizardData(const BYTE* data, std::size_t length)
{
  return ReadWizardBlock(data, length, true);
}

bool CWIZ_00003::LoadQSeriesWizardData(const BYTE* data, std::size_t length)
{
  return ReadWizardBlock(data, length, false);
}

// Reads into a copy of the values and assigns it back last, after the read and the steps, so a
// block that is too short changes nothing.
bool CWIZ_00003::ReadWizardBlock(const BYTE* data, std::size_t length, bool convert, int sourceModel)
{
  const int layout = gensteps::LayoutGeneration(wizard::WizardSteps(), ReadStepContext(convert, sourceModel));
  WIZARD_VALUES read = Values();
  if (!reclayout::ReadBlock(wizard::WizardLayout(), data, length, read, layout))
    return false;
  FinishRead(read, layout, convert, sourceModel);
  Values() = read;
  return true;
}

// Shared by ReadWizardBlock and ProjectBlockOf, so that a read from a file and a pass in memory
// end with the same values.
void CWIZ_00003::FinishRead(WIZARD_VALUES& values, int layoutGeneration, bool convert, int sourceModel) const
{
  const gensteps::StepContext context = ReadStepContext(convert, sourceModel);
  // Comes before the steps: a step then finds the added fields filled, and its results are not
  // overwritten by initial values. Data of the family's own generation skip this.
  if (convert)
    reclayout::SetAddedFieldsInitial(wizard::WizardLayout(), values, layoutGeneration, context.to);
  gensteps::ApplySteps(wizard::WizardSteps(), context, values);
}

WIZARD_VALUES CWIZ_00003::ValuesToWrite() const
{
  // The write steps change a copy, so a save leaves the held values as they are.
  WIZARD_VALUES written = Values();
  gensteps::ApplySteps(wizard::WizardSteps(), WriteStepContext(), written);
  return written;
}

int CWIZ_00003::WriteLayoutGeneration() const
{
  return gensteps::LayoutGeneration(wizard::WizardSteps(), WriteStepContext());
}

// The values and the layout both come from WriteStepContext, so the fields written are in the form
// that the layout expects.
void CWIZ_00003::DownloadWizards()
{
  const WIZARD_VALUES written = ValuesToWrite();
  OpenBlock(wizard::kBlockLetter);
  reclayout::WriteBlock(*this, wizard::WizardLayout(), written, WriteLayoutGeneration());
}

bool CWIZ_00003::CanStepInMemory(BYTE letter, int written) const
{
  // Passes of every form: those the form cannot hand on are worked out (ProjectBlockOf).
  return IsBlockPass(letter, wizard::kFileTypeLetter, written);
}

bool CWIZ_00003::StepInMemory(CHostbase& before, bool convert)
{
  // The callback holds before and convert by reference, so it must not be kept beyond this call.
  return StepBlockPass(before, convert, [&] { return ProjectBlockOf(before, convert); });
}

bool CWIZ_00003::ProjectBlockOf(CHostbase& before, bool convert)
{
  // A converter of another family gives null here, and the pass is refused.
  const auto* source = dynamic_cast<const CWIZ_00003*>(&before);
  if (source == nullptr || !IsBlockPassOfOneKind(before, convert, wizard::kFileTypeLetter, FamilySlot::Wizard,
                                                 wizard::kBlockLetter, QSeriesBlockKind::WizardData))
    return false;
  // The block as the save writes it (DownloadWizards), read as ReadWizardBlock reads it.
  // A read of an older layout takes the first fields of the block.
  const reclayout::Layout& layout = wizard::WizardLayout();
  const bool numeric = (wizard::kBlockLetter & dcu::kNumericBlockBit) != 0;
  // The read layout follows this converter's context, while the written one below follows the
  // source's; the two can differ.
  const int read = gensteps::LayoutGeneration(wizard::WizardSteps(), ReadStepContext(convert));
  const reclayout::BlockProjection& writtenForm =
    reclayout::BlockProjection::Shared(layout, source->WriteLayoutGeneration(), numeric);
  const reclayout::BlockProjection& readForm = reclayout::BlockProjection::Shared(layout, read, numeric);
  // The read fields must be the leading ones of the written block, otherwise they would be taken
  // from the wrong places. The block at its greatest weight must also fit into one.
  if (!readForm.Leads(writtenForm) || !dcu::FitsOneBlock(writtenForm.MostWeight()))
    return false;
  // Every byte written must pass the framing, the fields the read leaves too.
  const WIZARD_VALUES written = source->ValuesToWrite();
  WIZARD_VALUES values = Values();
  // Takes the written fields only to see whether they all pass and is then dropped; the fields
  // that the read takes go into values.
  WIZARD_VALUES whole = values;
  if (!writtenForm.Project(written, whole) || !readForm.Project(written, values))
    return false;
  FinishRead(values, read, convert);
  // The first change to the held values, so each return of false above leaves them untouched.
  Values() = values;
  return true;
}

// Names the form of a pass as text, so that equal texts mean equal layouts. An empty text says
// that the pass has no such form, as when a step would change the values.
std::string CWIZ_00003::PassFormOf(int written, bool saving) const
{
  if (DCUHostCommsSupport(written))
    return {};
  const reclayout::Layout& layout = wizard::WizardLayout();
  if (saving) {
    if (gensteps::AnyStepRuns(wizard::WizardSteps(), WriteStepContext()))
      return {};
    return "WizardBlock " + reclayout::LayoutFormOf(layout, WriteLayoutGeneration());
  }
  // Data written by another generation than the family's own count as a conversion, which can
  // choose another layout and other steps.
  const gensteps::StepContext context = ReadStepContext(GetDataGeneration() != written);
  if (gensteps::AnyStepRuns(wizard::WizardSteps(), context))
    return {};
  // Names two layouts, the one read and the family's own, so a read that leaves fields to be
  // filled in differs from one that does not.
  return "WizardBlock read " +
         reclayout::LayoutFormOf(layout, gensteps::LayoutGeneration(wizard::WizardSteps(), context)) + ' ' +
         reclayout::LayoutFormOf(layout, GetDataGeneration());
}

// Copies the values without layout, steps or initial values, so it gives the right result only
// where the forms of the pass were found to match (PassFormOf).
bool CWIZ_00003::TakeDataAsTheyStand(CHostbase& before)
{
  const auto* held = dynamic_cast<const CWIZ_00003*>(&before);
  if (held == nullptr)
    return false;
  Values() = held->Values();
  return true;
}

void CWIZ_00003::SendDataBlock()
{
  DownloadWizards();
}

bool CWIZ_00003::LoadQSeriesBlock(const QSeriesBlock& block)
{
  // A block of another kind is passed over and reported as success, so it does not end the load.
  if (block.kind != QSeriesBlockKind::WizardData)
    return true;
  // Both readers are virtual, so a derived generation that overrides one is reached from here too.
  return block.convert ? ConvertQSeriesWizardData(block.data, block.length)
                       : LoadQSeriesWizardData(block.data, block.length);
}

std::string CWIZ_00003::DescribeValues() const
{
  return reclayout::DescribeValues(wizard::WizardLayout(), Values(), GetDataGeneration());
}

// A generation made this way supplies its number alone; reading, writing and passing on are
// inherited and choose layouts and steps by generation. The expansion ends in a function body, so
// its uses take no semicolon.
#define TZ_IMPLEMENT_WIZARD_CLASS(class_name, base_class_name, generation)                             \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

// Each line names the class before it as its base, and the pairs must agree with the declarations
// in WizardFamily.h. A new block generation needs a line in both places.
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00004, CWIZ_00003, wizard::kGen00004)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00005, CWIZ_00004, wizard::kGen00005)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00006, CWIZ_00005, wizard::kGen00006)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00300, CWIZ_00006, wizard::kGen00300)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00310, CWIZ_00300, wizard::kGen00310)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00320, CWIZ_00310, wizard::kGen00320)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00330, CWIZ_00320, wizard::kGen00330)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00340, CWIZ_00330, wizard::kGen00340)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00350, CWIZ_00340, wizard::kGen00350)
TZ_IMPLEMENT_WIZARD_CLASS(CWIZ_00400, CWIZ_00350, wizard::kGen00400)
