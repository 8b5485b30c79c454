// The logo family's XML generations: files through the data-file frame,
// LogoAllowed and the editor's copies.
#include "convert/logo/LogoXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "platform/xml/XmlNames.h"

#include <string>

namespace {

// LK-series scales of the generations before P7200 hold two ordinary logos.
constexpr int kOrdinaryLogosBeforeP7200LK = 2;

} // namespace

TZ_IMPLEMENT_DYNCREATE(CLGO_P7000, CLGO_P5200)

CLGO_P7000::CLGO_P7000() = default;

int CLGO_P7000::Generation() const
{
  return gen::kP7000;
}

// ---- Files ----

int CLGO_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade)
    return XmlOpenFileToLoadFrom(path, progress, true);
  return CLGO_P5200::OpenFileToLoadFrom(path, progress, downgrade);
}

int CLGO_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The generation below keeps its logos in a database file.
  if (downgrade)
    return SaveDatabaseFile(path, progress, downgrade);
  // The report is cleared before writing because ForEachLogoWritten notes each oversized logo of
  // the map during the write; clearing it later would lose those notes before TellSaveReport runs.
  ResetSaveReport();
  return TellSaveReport(XmlOpenFileToSaveTo(path, progress, false) ? 1 : 0);
}

int CLGO_P7000::LoadFile()
{
  return ReadXmlFile(false);
}

int CLGO_P7000::ReadXmlFile(bool convert)
{
  sysxml::CXmlDataFile file(*this);
  file.SetSectionFamily(sysxml::DataFileSection::Logo, this);
  // The flag is turned round here: LoadFile passes convert as false, which asks for a file of this
  // generation, while CLGO_P7100::ConvertFile passes true for one of the generation before.
  return file.ReadSections(!convert, CConv_00001::kDataKindLogos);
}

void CLGO_P7000::UpgradeSave()
{
  WriteXmlSection();
}

void CLGO_P7000::XmlBeginDocument()
{
  // Logos left from an earlier document must not be added at the end of this one.
  m_pending.clear();
}

int CLGO_P7000::XmlLoadSection(const std::string& element, bool)
{
  // Each LogoFile section appends to m_pending, so several in one document add up. Other elements
  // are ignored and also give 0.
  if (element == xmlLogoFileStr)
    XmlLoadLogoFile(m_pending);
  return 0;
}

void CLGO_P7000::XmlEndDocument(bool complete)
{
  // A document read whole adds its logos; one that broke off adds none.
  if (complete)
    for (auto& logo : m_pending)
      StoreNext(std::move(logo), 1);
  // After a whole document this drops the emptied pointers; after a broken one it frees the logos
  // read so far.
  m_pending.clear();
}

void CLGO_P7000::StoreNext(std::unique_ptr<CLogoBmp> logo, WORD first)
{
  // With keys 1, 2 and 4 held and first 1, the search starts at 3 + 1 = 4, finds it taken and
  // stores under 5. The key is a WORD, so it wraps from 65535 to 0, and the bound on tries ends
  // the search when every key is taken; the logo is then dropped.
  auto key = static_cast<WORD>(GetLogoMap().size() + first);
  // Keys are kept apart: a logo read never takes the place of one held.
  for (std::size_t tries = 0; GetLogoMap().count(key) != 0 && tries <= 0xFFFF; ++tries)
    ++key;
  if (GetLogoMap().count(key) == 0)
    StoreLogo(key, std::move(logo));
}

std::string CLGO_P7000::PassFormOf(int written, bool saving) const
{
  if (written < gen::kP7000)
    return CLGO_P5200::PassFormOf(written, saving);
  if (GetOwner() == nullptr)
    return {};
  const EDIT_LIMITS& limits = GetOwner()->Limits();
  // The text carries the three limits LogoAllowed works with, so limits of 1 and 1 with 10 places
  // give "LogoFile 1 1 10", and generations with other limits give another form.
  return "LogoFile " + std::to_string(limits.logoLimit1) + " " + std::to_string(limits.logoLimit2) + " " +
         std::to_string(OrdinaryLogoPlaces());
}

// ---- What may go ----

void CLGO_P7000::ResetLogoCounts()
{
  m_nutritionCount = 0;
  m_safeHandlingCount = 0;
  m_ordinaryCount = 0;
}

int CLGO_P7000::OrdinaryLogoPlaces() const
{
  const int maxLogos = GetOwner() != nullptr ? GetOwner()->Limits().maxLogos : 0;
  const bool lkAction = gensteps::HasBit(gensteps::kLKSeriesActions, GetAction());
  // All four conditions must hold: P7200 data saved down to P7100 by an LK-series action gets 2
  // places whatever maxLogos is, while the same data written as P7200 gets maxLogos.
  if (GetDowngrade() && lkAction && GetDataGeneration() >= gen::kP7200 && GetWriteGeneration() < gen::kP7200)
    return kOrdinaryLogosBeforeP7200LK;
  return maxLogos;
}

bool CLGO_P7000::LogoAllowed(BYTE reference, BYTE usage)
{
  const EDIT_LIMITS* limits = GetOwner() != nullptr ? &GetOwner()->Limits() : nullptr;
  // The count rises even for a refused logo, so ResetLogoCounts must run before each new pass.
  // With a limit of 1 the first panel passes and the second, counted as 2, does not. Without an
  // owner the limit is 0.
  if (logo::IsNutritionPanel(usage))
    return ++m_nutritionCount <= (limits != nullptr ? limits->logoLimit1 : 0);
  if (logo::IsSafeHandling(usage))
    return ++m_safeHandlingCount <= (limits != nullptr ? limits->logoLimit2 : 0);
  const int places = OrdinaryLogoPlaces();
  // With 2 places, references 0 and 1 go on to the count, and reference 2 is refused without being
  // counted.
  if (reference >= places)
    return false;
  // Logos sharing a reference each use up a place, so a third logo with reference 0 is refused
  // when there are 2 places.
  return ++m_ordinaryCount <= places;
}

int CLGO_P7000::GetTotalLogoCount()
{
  if (GetOwner() == nullptr)
    return 0;
  const EDIT_LIMITS& limits = GetOwner()->Limits();
  return limits.maxLogos + limits.logoLimit1 + limits.logoLimit2;
}

void CLGO_P7000::BeginEditorCopies()
{
  ResetLogoCounts();
}

bool CLGO_P7000::EditorAccepts(LOGO_HEAD& head, logo::EditorCounts&)
{
  // The counts are the members LogoAllowed keeps, not the ones passed in, so BeginEditorCopies has
  // to run before the first logo of a copy.
  return LogoAllowed(head.Reference, head.Usage);
}

// ---- P7100 ----

TZ_IMPLEMENT_DYNCREATE(CLGO_P7100, CLGO_P7000)

CLGO_P7100::CLGO_P7100() = default;

int CLGO_P7100::Generation() const
{
  return gen::kP7100;
}

int CLGO_P7100::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CLGO_P7100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  ResetSaveReport();
  return TellSaveReport(XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0);
}

int CLGO_P7100::ConvertFile()
{
  return ReadXmlFile(true);
}

void CLGO_P7100::DowngradeSave()
{
  // What is written follows the generation written.
  WriteXmlSection();
}

TZ_IMPLEMENT_LOGO_CLASS(CLGO_P7200, CLGO_P7100, gen::kP7200)
