// The wizard-data family's block-file generations, 00003 to 00400: block 'R'
// through the layout table and the generation rules beside it.
#include "convert/wizard/WizardFamily.h"

#include "convert/layout/BlockCodec.h"

using reclayout::BlockSize;

TZ_IMPLEMENT_DYNCREATE(CWIZ_00003, CHostbase)

CWIZ_00003::CWIZ_00003()
{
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

void CWIZ_00003::ConvertQSeriesWizardData(BYTE* data)
{
  ReadWizardBlock(data, BlockSize(wizard::WizardLayout(), wizard::BlockRulesOf(Generation()).convertLayout), true);
}

void CWIZ_00003::LoadQSeriesWizardData(BYTE* data)
{
  ReadWizardBlock(data, BlockSize(wizard::WizardLayout(), wizard::BlockRulesOf(Generation()).loadLayout), false);
}

bool CWIZ_00003::ReadWizardBlock(const BYTE* data, std::size_t length, bool convert)
{
  const wizard::BlockRules& rules = wizard::BlockRulesOf(Generation());
  const int layout = convert ? rules.convertLayout : rules.loadLayout;
  WIZARD_VALUES read = Values();
  if (!reclayout::ReadBlock(wizard::WizardLayout(), data, length, read, layout))
    return false;
  if (convert) {
    reclayout::SetAddedFieldsInitial(wizard::WizardLayout(), read, layout, rules.loadLayout);
    if (rules.convertStep)
      rules.convertStep(read);
  }
  Values() = read;
  return true;
}

void CWIZ_00003::DownloadWizards()
{
  const wizard::BlockRules& rules = wizard::BlockRulesOf(Generation());
  WIZARD_VALUES written = Values();
  const bool downgrade = GetDowngrade() != 0;
  if (!downgrade && rules.writeStep)
    rules.writeStep(written);
  OpenBlock(wizard::kBlockLetter);
  reclayout::WriteBlock(*this, wizard::WizardLayout(), written, downgrade ? rules.downgradeLayout : rules.writeLayout);
}

void CWIZ_00003::SendDataBlock()
{
  DownloadWizards();
}

void CWIZ_00003::LoadQSeriesBlock(QSeriesBlockKind kind, BYTE* data, int convert, int)
{
  if (kind != QSeriesBlockKind::WizardData || data == nullptr)
    return;
  if (convert)
    ConvertQSeriesWizardData(data);
  else
    LoadQSeriesWizardData(data);
}

std::string CWIZ_00003::DescribeValues() const
{
  return reclayout::DescribeValues(wizard::WizardLayout(), Values(), Generation());
}

#define TZ_IMPLEMENT_WIZARD_CLASS(class_name, base_class_name, generation)                             \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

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
