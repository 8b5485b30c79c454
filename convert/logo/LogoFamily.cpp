// The logo family's block-file generations, 00001 to 00400: 'P' headers and
// 'Q' lines, the logo map and area array, and the editor's copies.
#include "convert/logo/LogoFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/BlockProjection.h"
#include "convert/layout/RecordLayout.h"
#include "convert/logo/LogoLayouts.h"
#include "convert/logo/LogoLines.h"
#include "convert/logo/LogoRules.h"
#include "core/datafile/DCUFraming.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/vertz418/VersionTables.h"

#include <bitset>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Reads and writes logos as a header block followed by bitmap line blocks, the last of them an
// empty line that ends the logo. Reading gathers one logo at a time in a work area, and m_logoOpen
// and m_decodePosition tie header, lines and end together, so the blocks must come in that order.
// Finished logos go to the area array, or wherever a derived class sends them by overriding
// LogoCompleted and TakeCompletedLogo. Logos from the editor live in a map, which takes precedence
// over the areas when writing. Passes between generations can skip the blocks by working out what
// writing and reading them would give.
TZ_IMPLEMENT_DYNCREATE(CLGO_00001, CHostbase)

CLGO_00001::CLGO_00001() = default;

CLGO_00001::~CLGO_00001()
{
  EmptyLogoBucket();
}

int CLGO_00001::Generation() const
{
  return gen::k00001;
}

// ---- Reading ----

bool CLGO_00001::LoadQSeriesBlock(const QSeriesBlock& block)
{
  // The block's convert flag picks the virtual to call. Kinds that are not logo blocks are
  // accepted without being read, so they do not fail the load.
  switch (block.kind) {
  case QSeriesBlockKind::LogoHeader:
    return block.convert ? ConvertQSeriesLogoHeader(block.data, block.length)
                         : LoadQSeriesLogoHeader(block.data, block.length);
  case QSeriesBlockKind::LogoBitmap:
    return block.convert ? ConvertQSeriesLogoBitmap(block.data, block.length)
                         : LoadQSeriesLogoBitmap(block.data, block.length);
  default:
    return true;
  }
}

bool CLGO_00001::LoadQSeriesLogoHeader(const BYTE* data, std::size_t length)
{
  return ReadLogoHeader(data, length, false);
}

bool CLGO_00001::ConvertQSeriesLogoHeader(const BYTE* data, std::size_t length)
{
  return ReadLogoHeader(data, length, true);
}

bool CLGO_00001::LoadQSeriesLogoBitmap(const BYTE* data, std::size_t length)
{
  return ReadLogoLine(data, length);
}

bool CLGO_00001::ConvertQSeriesLogoBitmap(const BYTE* data, std::size_t length)
{
  return ReadLogoLine(data, length);
}

// Starts a new logo: decodes the head in the form of the generation read, applies the read steps
// to it and clears the work area. A refused header leaves the work area and the open flag as they
// were.
bool CLGO_00001::ReadLogoHeader(const BYTE* data, std::size_t length, bool convert)
{
  // A header before the last logo's end: that logo would be lost.
  if (m_logoOpen)
    return false;
  LOGO_HEAD head{};
  if (!reclayout::ReadBlock(logo::LogoHeadLayout(), data, length, head, GetReadGeneration(convert)))
    return false;
  gensteps::ApplySteps(logo::LogoReadSteps(), ReadStepContext(convert), head);
  // Made for the first logo read: most objects of a conversion read none.
  if (!m_workArea)
    m_workArea = std::make_unique<LOGOAREA>();
  // Nothing of the logo before stays in the new one's image.
  std::memset(m_workArea.get(), 0, sizeof(LOGOAREA));
  m_workArea->Head = head;
  // Lines are appended from the start of the image again, and only now does ReadLogoLine accept
  // any.
  m_decodePosition = 0;
  m_logoOpen = true;
  return true;
}

// Appends one decoded line to the open logo. A line of count zero is the end mark, which completes
// the logo and closes it; the next block must then be a header.
bool CLGO_00001::ReadLogoLine(const BYTE* data, std::size_t length)
{
  // A line belongs to the logo its header started.
  if (!m_logoOpen)
    return false;
  logo::DecodedLine line;
  if (!logo::DecodeLine(data, length, line))
    return false;
  if (line.count == 0) {
    // The bitmap's own size must lie within the lines that came.
    if (logo::ImageSizeField(m_workArea->Image) > m_decodePosition)
      return false;
    // The work area is handed over by const reference because it is reused for the next logo; the
    // receiver has to make its own copy.
    LogoCompleted(*m_workArea);
    m_logoOpen = false;
    return true;
  }
  // Compared against the room left, which cannot wrap because the position never passes the image
  // size. With 10 bytes left, a line of 12 is refused before anything is copied.
  if (line.count > logo::kAreaImageBytes - m_decodePosition)
    return false;
  std::memcpy(m_workArea->Image + m_decodePosition, line.bytes, line.count);
  m_decodePosition += line.count;
  return true;
}

// Copies the reader's reused work area; TakeCompletedLogo below is the counterpart for a work area
// the caller gives up, and saves the copy.
void CLGO_00001::LogoCompleted(const LOGOAREA& work)
{
  AddArea(std::make_unique<LOGOAREA>(work));
}

void CLGO_00001::TakeCompletedLogo(std::unique_ptr<LOGOAREA> work)
{
  AddArea(std::move(work));
}

// ---- Passes ----

bool CLGO_00001::CanStepInMemory(BYTE letter, int written) const
{
  // Passes of every form: those the form cannot hand on are worked out (ProjectBlocksOf).
  return IsBlockPass(letter, logo::kFileTypeLetter, written);
}

bool CLGO_00001::StepInMemory(CHostbase& before, bool convert)
{
  return StepBlockPass(before, convert, [&] { return ProjectBlocksOf(before, convert); });
}

bool CLGO_00001::ProjectBlocksOf(CHostbase& before, bool convert)
{
  // The editor's map goes its own way (its save may leave logos out and say so).
  auto* source = dynamic_cast<CLGO_00001*>(&before);
  // The shortcut applies only when the source has no map, this object holds no logos and is not in
  // the middle of one, and header and line blocks both qualify. Otherwise false is returned with
  // nothing changed.
  if (source == nullptr || !source->m_logoMap.empty() || HoldsLogos() || m_logoOpen ||
      !IsBlockPassOfOneKind(before, convert, logo::kFileTypeLetter, FamilySlot::Logos, logo::kHeaderBlock,
                            QSeriesBlockKind::LogoHeader) ||
      !IsBlockPassOfOneKind(before, convert, logo::kFileTypeLetter, FamilySlot::Logos, logo::kLineBlock,
                            QSeriesBlockKind::LogoBitmap))
    return false;
  // The heads as DownLoadLogo writes them and ReadLogoHeader reads them; the
  // lines carry every byte of the image as it is.
  const reclayout::BlockProjection& headForm = reclayout::BlockProjection::Shared(
    logo::LogoHeadLayout(), source->GetWriteGeneration(), (logo::kHeaderBlock & dcu::kNumericBlockBit) != 0);
  // A head that could need more than one block is not projected.
  if (!headForm.Usable() || !dcu::FitsOneBlock(headForm.MostWeight()))
    return false;
  const gensteps::StepContext context = ReadStepContext(convert);
  std::vector<std::unique_ptr<LOGOAREA>> read;
  // The visitor cannot stop the walk, so this flag turns the remaining visits into no-ops after
  // the first logo that fails.
  bool projected = true;
  source->ForEachAreaBlock([&](const LOGO_HEAD& head, std::span<const BYTE> image) {
    if (!projected)
      return;
    LOGO_HEAD values{};
    // Project fills values with the head as it would come back after being written and read;
    // failure here abandons the whole shortcut.
    if (image.size() > logo::kAreaImageBytes || !headForm.Project(head, values)) {
      projected = false;
      return;
    }
    gensteps::ApplySteps(logo::LogoReadSteps(), context, values);
    auto work = std::make_unique<LOGOAREA>();
    work->Head = values;
    std::memcpy(work->Image, image.data(), image.size());
    // The bitmap's own size must lie within the lines that came.
    projected = logo::ImageSizeField(work->Image) <= image.size();
    read.push_back(std::move(work));
  });
  // A save that writes no block makes no file.
  if (!projected || read.empty())
    return false;
  // Handed over only after every logo has passed, so a failed projection leaves no partial result
  // behind.
  for (auto& work : read)
    TakeCompletedLogo(std::move(work));
  return true;
}

// Builds a text from everything the pass depends on, such as layout, rules, downgrade flag and
// logo limit, so that differing conditions give differing texts. It is empty where no form can be
// given: for database targets, for read steps that would run, for a filled map or for missing
// rules.
std::string CLGO_00001::PassFormOf(int written, bool saving) const
{
  if (DCUHostCommsSupport(written))
    return {};
  std::string form = "LogoBlocks " + reclayout::LayoutFormOf(logo::LogoHeadLayout(), written);
  if (!saving) {
    if (gensteps::AnyStepRuns(logo::LogoReadSteps(), ReadStepContext(GetDataGeneration() != written)))
      return {};
    return form + " read";
  }
  // The editor's map goes its own way.
  const void* rules = logo::BlockRulesOf(GetDataGeneration());
  if (!m_logoMap.empty() || rules == nullptr)
    return {};
  const logo::LogoRuleContext context = RuleContext();
  // The three digits under places mark thresholds of the generation written. For 00330 they are
  // 100: at least 00002, below 00340, and no longer one logo per reference.
  return form + " rules " + RowForm(rules) + " down " + std::to_string(context.downgrade ? 1 : 0) + " logos " +
         std::to_string(context.MaxLogos()) + " places " + std::to_string(written >= gen::k00002 ? 1 : 0) +
         std::to_string(written >= gen::k00340 ? 1 : 0) + std::to_string(logo::OneLogoPerReference(written) ? 1 : 0);
}

bool CLGO_00001::TakeDataAsTheyStand(CHostbase& before)
{
  auto* held = dynamic_cast<CLGO_00001*>(&before);
  // Moves the logos over without copying; it fails if the other object is not of this family or
  // this one already holds logos.
  return held != nullptr && TakeLogosOf(*held);
}

// ---- Writing ----

logo::LogoRuleContext CLGO_00001::RuleContext() const
{
  logo::LogoRuleContext context;
  context.generation = GetDataGeneration();
  context.written = GetWriteGeneration();
  context.downgrade = GetDowngrade() != 0;
  // Without an owner the limits are null, so whoever uses the context must allow for that.
  context.limits = GetOwner() != nullptr ? &GetOwner()->Limits() : nullptr;
  return context;
}

int CLGO_00001::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The flag has to be set first because RuleContext reads it for the writers' rules. The report
  // is cleared so that logos left out by an earlier save are not counted again.
  SetDowngrade(downgrade);
  ResetSaveReport();
  return TellSaveReport(StoreLGOData(path, progress, downgrade));
}

int CLGO_00001::StoreLGOData(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return StoreFMTData(path, progress, downgrade);
}

void CLGO_00001::SendDataBlock()
{
  DownLoadLogo();
}

namespace {

// The logos a save writes: the heads the writers' rules give, up to 00320
// one logo per reference.
class HeadsWritten {
public:
  HeadsWritten(const logo::LogoRuleContext& context, int written)
    : m_context(context), m_onePerReference(logo::OneLogoPerReference(written))
  {
  }
  // The head written, or false when the logo is not.
  bool Form(logo::LogoSource source, LOGO_HEAD& head) const
  {
    // The rules run first and may change the head, so the reference tested is the one that would
    // be written, not the stored one.
    return logo::BlockForm(source, head, m_context) && !(m_onePerReference && m_references.test(head.Reference));
  }
  // Kept apart from Form so that a logo refused after its head was formed does not use up its
  // reference.
  void Written(const LOGO_HEAD& head) { m_references.set(head.Reference); }

private:
  logo::LogoRuleContext m_context;
  bool m_onePerReference;
  // One bit for each value a BYTE reference can take, so no range check is needed.
  std::bitset<256> m_references;
};

} // namespace

// Visits the areas in order with the heads a save gives them. DownLoadLogo and ProjectBlocksOf
// both go through here, so the shortcut sees the same logos as the real save.
void CLGO_00001::ForEachAreaBlock(const AreaBlockVisit& visit) const
{
  HeadsWritten heads(RuleContext(), GetWriteGeneration());
  for (const auto& area : m_areas) {
    LOGO_HEAD head = area->Head;
    if (!heads.Form(logo::LogoSource::Area, head))
      continue;
    heads.Written(head);
    visit(head, logo::AreaImage(*area));
  }
}

// Writes each logo as a header block and its lines. A map with any entry is the sole source; the
// areas are used only when it is empty.
void CLGO_00001::DownLoadLogo()
{
  const int written = GetWriteGeneration();
  const auto writeHead = [&](const LOGO_HEAD& head) {
    OpenBlock(logo::kHeaderBlock);
    reclayout::WriteBlock(*this, logo::LogoHeadLayout(), head, written);
  };
  if (!m_logoMap.empty()) {
    HeadsWritten heads(RuleContext(), written);
    for (const auto& [key, bmp] : m_logoMap) {
      LOGO_HEAD head = bmp->Head();
      if (!heads.Form(logo::LogoSource::Map, head))
        continue;
      // Checked before Written and before the header goes out. An oversized logo with reference 7
      // thus leaves no header without lines, and a later logo with reference 7 can still be
      // written.
      if (bmp->GetLength() > logo::kAreaImageBytes) {
        NoteLeftOut();
        continue;
      }
      heads.Written(head);
      writeHead(head);
      logo::WriteBitmapLines(*this, bmp->Contents());
    }
    return;
  }
  ForEachAreaBlock([&](const LOGO_HEAD& head, std::span<const BYTE> image) {
    writeHead(head);
    logo::WriteAreaLines(*this, image);
  });
}

// The block generations store no rows; the database generations override this.
void CLGO_00001::SaveLGODataToFile(CFCRecordset&, char) {}

void CLGO_00001::ResetSaveReport()
{
  m_leftOut = 0;
}

std::string CLGO_00001::SaveReport() const
{
  if (m_leftOut == 0)
    return {};
  const std::string which = m_leftOut == 1 ? "1 logo was left out: its image is"
                                            : std::to_string(m_leftOut) + " logos were left out: their images are";
  return which + " longer than the " + std::to_string(logo::kAreaImageBytes) + " bytes a scale logo can have.";
}

// Passes the save's result through unchanged. The warning is shown only for a save that succeeded,
// since a failed one left no file to describe.
int CLGO_00001::TellSaveReport(int saved) const
{
  if (saved && m_leftOut > 0)
    TzMessageBox(SaveReport(), TZ_MB_OK | TZ_MB_ICONWARNING);
  return saved;
}

// ---- The editor and the bucket ----

void CLGO_00001::GetLogoData(AreaArray& editor)
{
  // One set of counts runs through the whole call, so the editor's rules can judge each logo by
  // those accepted before it.
  logo::EditorCounts counts;
  BeginEditorCopies();
  const auto give = [&](const LOGO_HEAD& stored, std::span<const BYTE> image, const LOGOAREA* whole) {
    // Logos that are too long or not valid bitmaps are skipped silently; unlike in a save, they do
    // not enter the report.
    if (image.size() > logo::kAreaImageBytes || !logo::IsValidLogoBitmap(image))
      return;
    LOGO_HEAD head = stored;
    if (!EditorAccepts(head, counts))
      return;
    // An area is copied whole, including any bytes after its image. A map logo gets a zeroed area
    // with only its image filled in.
    auto copy = whole != nullptr ? std::make_unique<LOGOAREA>(*whole) : std::make_unique<LOGOAREA>();
    if (whole == nullptr)
      std::memcpy(copy->Image, image.data(), image.size());
    // The head goes in last, because the whole copy above brought the stored head and not the one
    // the editor's rules gave.
    copy->Head = head;
    editor.push_back(std::move(copy));
  };
  // The logos the writers would take: the map, or when it is empty the areas.
  if (!m_logoMap.empty()) {
    for (const auto& [key, bmp] : m_logoMap)
      give(bmp->Head(), bmp->Contents(), nullptr);
    return;
  }
  for (const auto& area : m_areas)
    give(area->Head, logo::AreaImage(*area), area.get());
}

void CLGO_00001::BeginEditorCopies() {}

bool CLGO_00001::EditorAccepts(LOGO_HEAD& head, logo::EditorCounts& counts)
{
  return logo::EditorForm(head, counts, RuleContext());
}

// Each logo is copied under its position in the vector: the first under key 0, the second under
// key 1. A key already in the map gets the new logo, and other keys stay.
void CLGO_00001::FillLogoBucket(const std::vector<CLogoBmp>& editor)
{
  for (std::size_t i = 0; i < editor.size(); ++i)
    StoreLogo(static_cast<WORD>(i), std::make_unique<CLogoBmp>(editor[i]));
}

int CLGO_00001::GetUpperBound() const
{
  return static_cast<int>(m_areas.size());
}

int CLGO_00001::check_valid_bmp(const bmp_template* bmp)
{
  if (bmp == nullptr)
    return 0;
  // The validity check sees only the bytes of the template structure itself, not any pixel data
  // behind it.
  return logo::IsValidLogoBitmap(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bmp), sizeof *bmp)) ? 1 : 0;
}

void CLGO_00001::EmptyLogoBucket()
{
  m_logoMap.clear();
  m_areas.clear();
}

// Replaces whatever the key held, so a caller that must keep the first logo has to look before
// storing.
void CLGO_00001::StoreLogo(WORD key, std::unique_ptr<CLogoBmp> logo)
{
  if (logo)
    logo->SeekToBegin();
  m_logoMap[key] = std::move(logo);
}

bool CLGO_00001::TakeLogosOf(CLGO_00001& other)
{
  if (HoldsLogos())
    return false;
  // The swap exchanges the containers without copying an image; the other object is left with what
  // this one had.
  m_logoMap.swap(other.m_logoMap);
  m_areas.swap(other.m_areas);
  return true;
}

void CLGO_00001::AddArea(std::unique_ptr<LOGOAREA> area)
{
  // A null area is ignored, so the loops over m_areas can use each pointer without checking it.
  if (area)
    m_areas.push_back(std::move(area));
}

// Each later block generation derives from the one before and changes only its number; layouts and
// rules differ through the generation passed to them.
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00002, CLGO_00001, gen::k00002)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00003, CLGO_00002, gen::k00003)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00004, CLGO_00003, gen::k00004)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00005, CLGO_00004, gen::k00005)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00006, CLGO_00005, gen::k00006)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00300, CLGO_00006, gen::k00300)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00310, CLGO_00300, gen::k00310)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00320, CLGO_00310, gen::k00320)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00330, CLGO_00320, gen::k00330)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00340, CLGO_00330, gen::k00340)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00350, CLGO_00340, gen::k00350)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_00400, CLGO_00350, gen::k00400)
