// The label-format family's block-file generations, 00001 to 00400: the
// bucket and its exchange with the editors, the 'B' blocks of Q-series
// files, the JR8845 format blocks, and the block writer.
#include "convert/label/FormatFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/label/FormatRules.h"
#include "convert/label/JR8845Formats.h"
#include "convert/label/NutritionFormats.h"
#include "convert/layout/BlockCodec.h"
#include "core/app/AppCore.h"
#include "core/print/RectHelpers.h"

#include "convert/layout/RecordLayout.h"
#include "platform/vertz418/VersionTables.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace {

// A field of one of these three usages takes its parameter from the format's header block, not
// from its own field block; ConvertJR8845FormatFields does the matching.
constexpr BYTE kUsageLegend1 = 11;
constexpr BYTE kUsageLegend2 = 12;
constexpr BYTE kUsageLegend3 = 13;
// A JR8845 format is whole after this many field blocks.
constexpr short kJR8845FieldsPerFormat = 16;
// Where the older model's labels start on the current ones.
constexpr LONG kJR8845Margin = 10;
// The character '0' (0x30), not the number zero: it is compared with the type byte as the field
// block holds it, before that byte is cleared.
constexpr BYTE kJR8845EmptyType = '0';

// The largest format number when no converter says otherwise.
constexpr int kDefaultMaxLabelFormats = 103;

} // namespace

TZ_IMPLEMENT_DYNCREATE(CFMT_00001, CHostbase)

CFMT_00001::CFMT_00001() = default;

CFMT_00001::~CFMT_00001() = default;

int CFMT_00001::Generation() const
{
  return gen::k00001;
}

// ---- The bucket operations ---------------------------------------------------------

void CFMT_00001::AddToBucket(FormatBucket& bucket, const CLabelFormat* format, bool keepOrder)
{
  labelfmt::AddToBucket(bucket, format, keepOrder);
}

void CFMT_00001::RemoveBucketObjects(FormatBucket& bucket)
{
  labelfmt::RemoveBucketObjects(bucket);
}

void CFMT_00001::CopyHeader(CLabel* to, const CLabel* from)
{
  labelfmt::CopyHeader(to, from);
}

void CFMT_00001::AdjustForLabelErrors(FormatBucket* bucket)
{
  labelfmt::AdjustForLabelErrors(bucket);
}

// Takes a label that must not be null. The number is read for the key before the label is moved,
// and the slot is made when the number is new. A later label of the same number replaces the
// earlier one, so references to the old label end here.
CLabel& CFMT_00001::Store(std::unique_ptr<CLabel> label)
{
  std::unique_ptr<CLabel>& held = m_FormatBucket[label->m_nNumber];
  held = std::move(label);
  return *held;
}

// A family object without an owner has no limits to ask for, so it falls back to the default of
// 103.
int CFMT_00001::MaxLabelFormats() const
{
  return GetOwner() != nullptr ? GetOwner()->Limits().maxLabelFormats : kDefaultMaxLabelFormats;
}

int CFMT_00001::GetNumberOfLabelFields() const
{
  return labelfmt::FieldsPerFormat(GetDataGeneration());
}

// Only ever grows the list: asked for 26, a label of 10 fields gains 16 blank ones and a label of
// 30 keeps its 30. The test for a positive count comes first because a negative one would turn
// into a huge unsigned size.
void CFMT_00001::PadFields(std::vector<CField>& fields, int count)
{
  if (count > 0 && fields.size() < static_cast<std::size_t>(count))
    fields.resize(static_cast<std::size_t>(count));
}

bool CFMT_00001::FilterForHN(BYTE& number, int action)
{
  return labelfmt::FilterForHN(number, action);
}

// ---- The editors' buckets ------------------------------------------------------------

FormatBucket* CFMT_00001::GetFormatBucket()
{
  // The logo fields are renumbered in the family's own labels, not in copies, and the caller gets
  // a pointer to that same bucket. Whatever an editor changes through it is changed here at once.
  for (auto& entry : m_FormatBucket)
    if (entry.second)
      labelfmt::PanelLogosToEditor(*entry.second, GetDataGeneration());
  return &m_FormatBucket;
}

// Merges rather than replaces: formats whose numbers the editor's bucket lacks stay in the family,
// and an entry without a label leaves the held one alone. A null bucket changes nothing.
void CFMT_00001::FillFormatBucket(FormatBucket* bucket)
{
  if (bucket == nullptr)
    return;
  AdjustForLabelErrors(bucket);
  const int generation = GetDataGeneration();
  for (const auto& [number, editorLabel] : *bucket) {
    if (!editorLabel)
      continue;
    auto label = std::make_unique<CLabel>();
    CopyHeader(label.get(), editorLabel.get());
    label->m_Fields.reserve(editorLabel->m_Fields.size());
    for (const CField& from : editorLabel->m_Fields) {
      // The reserved value stays blank.
      CField field;
      field.m_rcField = from.m_rcField;
      field.m_nFont = from.m_nFont;
      field.m_nAttr1 = from.m_nAttr1;
      field.m_nAttr2 = from.m_nAttr2;
      field.m_nAttr3 = from.m_nAttr3;
      field.m_nRotation = from.m_nRotation;
      field.m_nParameter = from.m_nParameter;
      field.m_nType = from.m_nType;
      field.m_nUsage = from.m_nUsage;
      label->m_Fields.push_back(field);
    }
    labelfmt::PanelLogosFromEditor(*label, generation);
    PadFields(label->m_Fields, GetNumberOfLabelFields());
    // The copy is complete before it takes the slot. The editor's bucket can be the one
    // GetFormatBucket handed out; this assignment then destroys the label just copied from, so
    // editorLabel must not be used after it.
    m_FormatBucket[number] = std::move(label);
    ProcessMessage();
  }
  // Set even when the editor's bucket held no label at all. ForEachFormatBlock reads it to decide
  // whether the built-in nutrition formats are written.
  if (generation >= gen::k00400)
    m_bBucketFromEditor = 1;
}

void CFMT_00001::SaveLBLDataToFile(CFCRecordset&, BYTE) {}

// ---- Reading ---------------------------------------------------------------------------

bool CFMT_00001::LoadQSeriesBlock(const QSeriesBlock& block)
{
  // A block of a kind not listed here belongs to no format and is passed over as a success, so
  // that it does not count as a failed read.
  switch (block.kind) {
  case QSeriesBlockKind::Formats:
    return LoadQSeriesFormats(block.data, block.length, block.convert != 0);
  case QSeriesBlockKind::JR8845FormatMessages:
    return ConvertJR8845FormatMessages(block.data, block.length);
  case QSeriesBlockKind::JR8845FormatFields:
    return ConvertJR8845FormatFields(block.data, block.length);
  default:
    return true;
  }
}

bool CFMT_00001::LoadQSeriesFormats(const BYTE* data, std::size_t length, bool convert)
{
  return FetchQSeriesFormats(data, length, convert);
}

// The record starts zeroed and the label is touched only after the whole header was read, so a
// short block leaves the label as it was.
bool CFMT_00001::LoadQSeriesLabelHeader(reclayout::BlockCursor& cursor, CLabel& label)
{
  labelfmt::FORMAT_RECORD header{};
  if (!cursor.Read(labelfmt::FormatLayout(), header, reclayout::kFirstGeneration))
    return false;
  TakeBlockHeader(header, label);
  return true;
}

// The width is limited downwards only: 700 becomes 597, while 400 and 0 stay as they are.
void CFMT_00001::TakeBlockHeader(const labelfmt::FORMAT_RECORD& header, CLabel& label)
{
  labelfmt::TakeHeader(header, label);
  // The built-in nutrition formats carry no width (0): kept, so that a file
  // read and written again keeps it too.
  if (label.m_nWidth > kLabelWidth)
    label.m_nWidth = kLabelWidth;
}

// Reads one record in the first generation's layout, with no generation steps and no check against
// the label's bounds. Whole blocks go through TakeBlockField, which does both.
bool CFMT_00001::LoadQSeriesLabelFields(reclayout::BlockCursor& cursor, CField& field)
{
  labelfmt::FORMAT_FIELD values = labelfmt::BlankField();
  if (!cursor.Read(labelfmt::FieldLayout(), values, reclayout::kFirstGeneration))
    return false;
  field = labelfmt::FieldFrom(values, true);
  return true;
}

// The bounds have the size of the label's rectangle but start at 0,0, because a field's
// coordinates are checked from the label's own corner and not from where the label lies.
CRect CFMT_00001::StartBlockLabel(CLabel& label)
{
  label.SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  const CRect bounds = label.m_rcLabel;
  return CRect(0, 0, bounds.Width(), bounds.Height());
}

void CFMT_00001::TakeBlockField(CLabel& label, labelfmt::FORMAT_FIELD values,
                                const gensteps::RunningSteps<labelfmt::FORMAT_FIELD>& steps,
                                const gensteps::StepContext& context, const CRect& bounds)
{
  // The steps must run before the checks below, so that bounds and smallest size are tested on the
  // values the field will really have. They change only this function's copy of the record.
  steps.Apply(context, values);
  CField field = labelfmt::FieldFrom(values, true);
  // A field outside the label or too small keeps its place, empty.
  if (!lFieldWithinBounds(bounds, &field.m_rcField) || !RectWithinMin(field.m_nUsage, &field.m_rcField))
    field.m_nUsage = 0;
  label.m_Fields.push_back(field);
}

// Nothing is stored until the header was read, so a failed read leaves the bucket alone. Missing
// fields are no failure: if 26 are wanted and the block has room for 20, the label is stored with
// 20 and is not padded.
bool CFMT_00001::FetchQSeriesFormats(const BYTE* data, std::size_t length, bool convert)
{
  reclayout::BlockCursor cursor(data, length);
  auto label = std::make_unique<CLabel>();
  if (!LoadQSeriesLabelHeader(cursor, *label))
    return false;
  const CRect bounds = StartBlockLabel(*label);

  const gensteps::StepContext context = ReadStepContext(convert);
  const gensteps::RunningSteps<labelfmt::FORMAT_FIELD> steps(labelfmt::FieldSteps(), context);
  // The record size and the reads in the loop must both use context.from, the generation the block
  // was written in. With another generation's size the loop could stop early or start on a partial
  // record.
  const std::size_t fieldSize = reclayout::BlockSize(labelfmt::FieldLayout(), context.from);
  const int count = GetNumberOfLabelFields();
  // A block holds what its own generation wrote: never read past its end.
  for (int i = 0; i < count && cursor.Left() >= fieldSize; ++i) {
    labelfmt::FORMAT_FIELD values = labelfmt::BlankField();
    if (!cursor.Read(labelfmt::FieldLayout(), values, context.from))
      break;
    TakeBlockField(*label, values, steps, context, bounds);
  }
  Store(std::move(label));
  return true;
}

BYTE CFMT_00001::JR8845UsageToVeldra(BYTE usage)
{
  return labelfmt::JR8845UsageToVeldra(usage);
}

void CFMT_00001::JR8845CoOrdsToVeldra(CField& field)
{
  labelfmt::JR8845CoOrdsToVeldra(field);
}

BYTE CFMT_00001::JR8845FormatNumberToRotation(WORD number)
{
  return labelfmt::JR8845FormatNumberToRotation(number);
}

// Finds the format that field blocks now belong to. While it is being assembled it is the held
// label; once stored, the held pointer is empty and the number kept from the header leads to it in
// the bucket. Null before the first header.
CLabel* CFMT_00001::JR8845Label()
{
  if (m_pJR8845Label)
    return m_pJR8845Label.get();
  if (!m_bJR8845Open)
    return nullptr;
  const auto found = m_FormatBucket.find(m_nJR8845Number);
  return found != m_FormatBucket.end() ? found->second.get() : nullptr;
}

bool CFMT_00001::ConvertJR8845FormatMessages(const BYTE* data, std::size_t length)
{
  const std::optional<labelfmt::JR8845_HEADER> header = labelfmt::ReadJR8845Header(data, length);
  if (!header)
    return false;
  // The count covers field blocks since the last header, empty ones included. A format that got at
  // least one is stored before the new header takes over; one that got none is dropped when the
  // new label replaces it below.
  if (m_nJR8845FieldCount != 0 && m_pJR8845Label)
    Store(std::move(m_pJR8845Label));

  auto label = std::make_unique<CLabel>();
  label->m_nNumber = static_cast<BYTE>(header->number);
  label->m_nRotation = JR8845FormatNumberToRotation(header->number);
  label->m_strDescription = GetLangString(4, "thisisLabelFormat", 6006) + " " + std::to_string(header->number);
  const LONG along = CLabel::MaxLabelLength() + kJR8845Margin;
  const LONG across = kJR8845Margin + static_cast<LONG>(kLabelWidth);
  // Rotation 1 lays the label on its side, so the length runs horizontally. With a width of 597,
  // the across edge is at 607: the rectangle's bottom for rotation 1, its right side otherwise.
  label->m_rcLabel = label->m_nRotation == 1 ? CRect(kJR8845Margin, kJR8845Margin, along, across)
                                              : CRect(kJR8845Margin, kJR8845Margin, across, along);
  // Kept beyond this block because the legend fields that need them arrive in later field blocks.
  m_nJR8845Legend1 = header->legend1;
  m_nJR8845Legend2 = header->legend2;
  m_nJR8845Legend3 = header->legend3;
  m_nJR8845FieldCount = 0;
  m_nJR8845Number = label->m_nNumber;
  m_bJR8845Open = true;
  m_pJR8845Label = std::move(label);
  return true;
}

bool CFMT_00001::ConvertJR8845FormatFields(const BYTE* data, std::size_t length)
{
  const std::optional<labelfmt::JR8845_FIELD> read = labelfmt::ReadJR8845Field(data, length);
  CLabel* label = JR8845Label();
  // Fields belong to the format whose header came before them.
  if (!read || label == nullptr)
    return false;
  CField field;
  field.m_nUsage = JR8845UsageToVeldra(read->usage);
  field.m_nRotation = label->m_nRotation;
  field.m_nType = read->type;
  field.m_rcField = CRect(read->left, read->top, read->right, read->bottom);
  field.m_nFont = read->font;
  JR8845CoOrdsToVeldra(field);
  // Usage 0 makes the test further down leave this field out, though its block still counts
  // towards the format's sixteen.
  if (read->type == kJR8845EmptyType) {
    field.m_nUsage = 0;
    field.m_nType = 0;
  }
  // Overrides the rotation taken from the label above: in a format of rotation 1, barcodes and
  // logos get 2 while the other fields keep 1.
  if ((field.m_nUsage == kUsageBarcode || field.m_nUsage == kUsageLogo) && label->m_nRotation == 1)
    field.m_nRotation = 2;
  if (field.m_nUsage == kUsageLegend1)
    field.m_nParameter = m_nJR8845Legend1;
  else if (field.m_nUsage == kUsageLegend2)
    field.m_nParameter = m_nJR8845Legend2;
  else if (field.m_nUsage == kUsageLegend3)
    field.m_nParameter = m_nJR8845Legend3;
  // Empty fields are left out of the label here, unlike those of 'B' blocks, which keep their
  // place. A field's index therefore need not match its block's position in the file.
  if (field.m_nUsage != 0)
    label->m_Fields.push_back(field);
  // Counts blocks, not fields kept, so a format with 12 used and 4 empty blocks is stored at the
  // sixteenth. A seventeenth would not store again; its field would go to the label already in the
  // bucket.
  if (++m_nJR8845FieldCount == kJR8845FieldsPerFormat && m_pJR8845Label)
    Store(std::move(m_pJR8845Label));
  return true;
}

// ---- Passes ----------------------------------------------------------------------------

bool CFMT_00001::CanStepInMemory(BYTE letter, int written) const
{
  // Passes of every form: those the form cannot hand on are worked out (ProjectBlocksOf).
  return IsBlockPass(letter, labelfmt::kFileTypeLetter, written);
}

bool CFMT_00001::StepInMemory(CHostbase& before, bool convert)
{
  return StepBlockPass(before, convert, [&] { return ProjectBlocksOf(before, convert); });
}

// Describes in a string all that shapes the formats in a pass, so that passes with equal strings
// can hand them on unchanged. An empty string means the data cannot be taken as they stand, as
// when a step would change a field. Any new setting that affects the written or read fields must
// become part of the string.
std::string CFMT_00001::PassFormOf(int written, bool saving) const
{
  if (DCUHostCommsSupport(written))
    return {};
  const gensteps::StepContext context = saving ? WriteStepContext() : ReadStepContext(GetDataGeneration() != written);
  if (gensteps::AnyStepRuns(labelfmt::FieldSteps(), context))
    return {};
  std::string form = "FormatBlocks " + reclayout::LayoutFormOf(labelfmt::FieldLayout(), written);
  if (saving) {
    const labelfmt::BlockWriterForm& writer = labelfmt::BlockWriterFormOf(GetDataGeneration(), GetDowngrade() != 0);
    // The action matters only to the HN numbering. Elsewhere it is put down as 0, so that saves
    // differing in nothing else still have the same form.
    const int action = writer.numbering == labelfmt::Numbering::ForHN ? context.action : 0;
    return form + " writer " + RowForm(&writer) + std::to_string(action) + ' ' + std::to_string(m_bBucketFromEditor);
  }
  // The two limits of a read: how many fields it takes from a block, and the label length that
  // TakeBlockField's bounds come from.
  return form + " fields " + std::to_string(GetNumberOfLabelFields()) + " length " +
         std::to_string(CLabel::MaxLabelLength());
}

// Accepts only an object of this family, and only while its own bucket is empty, since a swap
// would otherwise give its formats away. The labels change owner without being copied, and before
// is left with none.
bool CFMT_00001::TakeDataAsTheyStand(CHostbase& before)
{
  auto* held = dynamic_cast<CFMT_00001*>(&before);
  if (held == nullptr || !Formats().empty())
    return false;
  Formats().swap(held->Formats());
  return true;
}

// ---- Writing ---------------------------------------------------------------------------

int CFMT_00001::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // Must come before the save starts: the writer form is chosen by GetDowngrade while the blocks
  // are being written.
  SetDowngrade(downgrade);
  return StoreFMTData(path, progress, downgrade);
}

void CFMT_00001::SendDataBlock()
{
  DownLoadFormat();
}

// Uses the same layout and generation argument as LoadQSeriesLabelHeader, so a change to one needs
// the same change to the other.
void CFMT_00001::SendLabelFormatHeader(const labelfmt::FORMAT_RECORD& header)
{
  reclayout::WriteBlock(*this, labelfmt::FormatLayout(), header, reclayout::kFirstGeneration);
}

labelfmt::FORMAT_FIELD CFMT_00001::FieldAsSent(const labelfmt::FORMAT_FIELD& field)
{
  // The reserved value stays blank in a block.
  labelfmt::FORMAT_FIELD written = field;
  written.reserved = 0;
  return written;
}

void CFMT_00001::SendAField(const labelfmt::FORMAT_FIELD& field)
{
  reclayout::WriteBlock(*this, labelfmt::FieldLayout(), FieldAsSent(field), reclayout::kFirstGeneration);
}

// A count of zero or less writes nothing. WriteFormatBlock relies on this when a format has more
// fields than its fill count, as with the built-in formats, whose count is 0.
void CFMT_00001::SendBlankFields(int count)
{
  for (int i = 0; i < count; ++i)
    SendAField(labelfmt::BlankField());
}

std::vector<labelfmt::FORMAT_FIELD> CFMT_00001::FieldsToWrite(const CLabel& label, int mostFields, int stepFields) const
{
  const gensteps::StepContext context = WriteStepContext();
  return FieldsToWrite(label, mostFields, stepFields, gensteps::RunningSteps<labelfmt::FORMAT_FIELD>(labelfmt::FieldSteps(), context),
                       context);
}

std::vector<labelfmt::FORMAT_FIELD> CFMT_00001::FieldsToWrite(const CLabel& label, int mostFields, int stepFields,
                                                              const gensteps::RunningSteps<labelfmt::FORMAT_FIELD>& steps,
                                                              const gensteps::StepContext& context) const
{
  std::size_t count = label.m_Fields.size();
  if (mostFields > 0)
    count = std::min(count, static_cast<std::size_t>(mostFields));
  std::vector<labelfmt::FORMAT_FIELD> fields;
  fields.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    labelfmt::FORMAT_FIELD values = labelfmt::WrittenField(label.m_Fields[i]);
    // Fields past stepFields are still written, but as they stand. With mostFields 26 and
    // stepFields 20, a label of 50 fields gives 26 records, of which the first 20 went through the
    // steps.
    if (stepFields == 0 || i < static_cast<std::size_t>(stepFields))
      steps.Apply(context, values);
    fields.push_back(values);
  }
  return fields;
}

// The order is the block's format: header, fields, blank fields up to fieldCount, then the closing
// zero digits. With 10 fields and a count of 26, 16 blank fields follow.
void CFMT_00001::WriteFormatBlock(const labelfmt::FORMAT_RECORD& header, const std::vector<labelfmt::FORMAT_FIELD>& fields,
                                  int fieldCount)
{
  OpenBlock(labelfmt::kFormatBlock);
  SendLabelFormatHeader(header);
  for (const labelfmt::FORMAT_FIELD& field : fields)
    SendAField(field);
  SendBlankFields(fieldCount - static_cast<int>(fields.size()));
  SendBinaryToAscii(0, labelfmt::kBlockEndDigits);
}

// The one place that decides which formats a save holds and in what order; DownLoadFormat only
// writes what it is given. Form, context and steps are worked out once, before the loop, and hold
// for all labels.
void CFMT_00001::ForEachFormatBlock(const FormatBlockVisit& visit) const
{
  const labelfmt::BlockWriterForm& form = labelfmt::BlockWriterFormOf(GetDataGeneration(), GetDowngrade() != 0);
  const gensteps::StepContext context = WriteStepContext();
  const gensteps::RunningSteps<labelfmt::FORMAT_FIELD> steps(labelfmt::FieldSteps(), context);
  const int action = context.action;
  for (const auto& entry : m_FormatBucket) {
    const CLabel* label = entry.second.get();
    if (label == nullptr || label->m_nNumber >= form.numbersBelow)
      continue;
    // The written number may differ for the other scale series; the bucket keeps its own.
    labelfmt::FORMAT_RECORD header = labelfmt::HeaderOf(*label);
    // FilterForHN gets the number by reference and may change it in this header copy; true means
    // the format is left out. The limit above was tested on the bucket's number, not on the
    // changed one.
    if (form.numbering == labelfmt::Numbering::ForHN && FilterForHN(header.number, action))
      continue;
    visit(header, FieldsToWrite(*label, form.mostFields, form.stepFields, steps, context), form.fieldCount, true);
  }
  // The built-in formats' numbers are theirs: an editor's set without them
  // leaves them out, one that holds them (it came from such a file) gets
  // them back in their places.
  const bool holdsBuiltIns = std::any_of(m_FormatBucket.begin(), m_FormatBucket.end(), [](const auto& entry) {
    return entry.second != nullptr && entry.second->m_nNumber >= labelfmt::kFirstNutritionFormat &&
           entry.second->m_nNumber < labelfmt::kFirstNutritionFormat + labelfmt::kNutritionFormats;
  });
  // A bucket that was not filled by an editor gets the built-in formats whether or not it holds
  // their numbers. They come from the table below, not from the bucket, so changes made to them
  // there are not written.
  if (form.nutritionFormats == labelfmt::NutritionFormatsForm::None || (m_bBucketFromEditor && !holdsBuiltIns))
    return;
  const bool older = form.nutritionFormats == labelfmt::NutritionFormatsForm::Older;
  for (const labelfmt::FORMAT_RECORD& format : labelfmt::NutritionFormats(older)) {
    // The table's whole field array goes out as it is: no write steps, no limit on the number of
    // fields, and a fill count of 0.
    const std::vector<labelfmt::FORMAT_FIELD> fields(std::begin(format.fields), std::end(format.fields));
    visit(format, fields, 0, false);
  }
}

void CFMT_00001::DownLoadFormat()
{
  ForEachFormatBlock([this](const labelfmt::FORMAT_RECORD& header, const std::vector<labelfmt::FORMAT_FIELD>& fields,
                            int fieldCount, bool fromBucket) {
    WriteFormatBlock(header, fields, fieldCount);
    // The progress moves on only for labels of the bucket; the built-in formats at the end add
    // nothing to it.
    if (fromBucket) {
      ProcessMessage();
      UpdateProgressBar();
    }
  });
}

// A generation overrides nothing but its number; the shared code looks up what differs by
// generation. A new one needs a line here and a TZ_DECLARE_FMT_CLASS line in the header, both
// naming the same base.
#define TZ_IMPLEMENT_FMT_CLASS(class_name, base_class_name, generation)                                \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

// Each class derives from the one on the line before, so an override put into one generation also
// reaches all later ones.
TZ_IMPLEMENT_FMT_CLASS(CFMT_00002, CFMT_00001, gen::k00002)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00003, CFMT_00002, gen::k00003)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00004, CFMT_00003, gen::k00004)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00005, CFMT_00004, gen::k00005)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00006, CFMT_00005, gen::k00006)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00300, CFMT_00006, gen::k00300)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00310, CFMT_00300, gen::k00310)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00320, CFMT_00310, gen::k00320)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00330, CFMT_00320, gen::k00330)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00340, CFMT_00330, gen::k00340)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00350, CFMT_00340, gen::k00350)
TZ_IMPLEMENT_FMT_CLASS(CFMT_00400, CFMT_00350, gen::k00400)
