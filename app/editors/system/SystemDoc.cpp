/*
 * Holds the system editor's data and moves it between file converters and the pages. Nutrient
 * definitions live here as a vector with a record of their source, logos in a picture store and a
 * list that the logo page fills, and alerts in a document of their own. A load takes the data from
 * the converter, decides whether the source's generation and name are taken over, sets the
 * modified flag and then refreshes the page. The pages register themselves here and may be absent,
 * so most paths test for them. After a combined file is written, DataFileWritten clears the flags
 * and informs the pages.
 */
#include "app/editors/system/SystemDoc.h"

#include "app/editors/system/SystemFormView.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/NutriDef.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/logo/LogoBucketRoads.h"
#include "convert/system/SystemNutrientRows.h"
#include "core/datafile/DataKindName.h"
#include "core/images/DIBPicture.h"
#include "core/images/LogoObject.h"
#include "core/text/FixedText.h"
#include "core/widgets/ListCtrlEx.h"
#include "platform/waits/Waits.h"

#include <QLocale>

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CSystemDoc, CDocument)

namespace {

// Language and territory must both match: French in Canada gives false, English in Canada true.
bool LocaleShowsRelativeVitamins()
{
  const QLocale locale;
  if (locale.language() != QLocale::English)
    return false;
  const auto territory = locale.territory();
  return territory == QLocale::UnitedStates || territory == QLocale::Australia || territory == QLocale::Canada;
}

} // namespace

// The order matters: the default limits are read before they are copied to the nutrient source,
// and m_bRelativeVitamins is set before SetDefaultNutrients uses it.
CSystemDoc::CSystemDoc()
  : m_bRelativeVitamins(LocaleShowsRelativeVitamins())
{
  m_pLogoList = std::make_unique<CListCtrlEx>();
  m_pLogoPicture = std::make_unique<CDIBPicture>();
  ReadDefaultLimits();
  m_nutrientSource.limits = m_limits;
  SetDefaultNutrients();
  m_pEmailAlerts = std::make_unique<CEmailAlertDoc>(this);
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
CSystemDoc::~CSystemDoc() = default;

BOOL CSystemDoc::OnNewDocument()
{
  if (!CDocument::OnNewDocument())
    return FALSE;
  SetTitle(GetDataKindName('S'));
  return TRUE;
}

// Answers from the four page flags, not from the base class flag. Clearing the nutrient flag while
// logos are changed still leaves the document modified.
BOOL CSystemDoc::IsModified() const
{
  return m_bNutrientsChanged || m_bLogosChanged || m_bEmailChanged || m_bAlertsChanged;
}

int CSystemDoc::SetPageModified(int pageId, bool modified)
{
  // The base flag simply takes the value of the latest call, whichever page it was for.
  SetModifiedFlag(modified);
  const bool all = pageId == kAllPages;
  if (all || pageId == kNutrientPage) {
    m_bNutrientsChanged = modified;
    // Changed defaults are the user's definitions.
    if (modified)
      m_nutrientSource.defaultsStandIn = false;
  }
  if (all || pageId == kLogoPage)
    m_bLogosChanged = modified;
  if (all || pageId == kEmailPage)
    m_bEmailChanged = modified;
  if (all || pageId == kAlertPage)
    m_bAlertsChanged = modified;
  return pageId;
}

bool CSystemDoc::IsPageModified(int pageId) const
{
  switch (pageId) {
  case kNutrientPage: return m_bNutrientsChanged;
  case kLogoPage: return m_bLogosChanged;
  case kEmailPage: return m_bEmailChanged;
  case kAlertPage: return m_bAlertsChanged;
  case kAllPages: return IsModified();
  default: return false;
  }
}

void CSystemDoc::SetDefaultNutrients()
{
  // Vitamin A, vitamin C, calcium and iron.
  constexpr std::size_t kRelativeRows[] = {12, 17, 22, 23};
  const auto defaults = sysdata::P6000DefaultNutrients();
  // The rows are blanked first, so those without a default stay empty, and thresholds and guide
  // messages from earlier definitions are gone.
  m_nutrients.assign(kNutrientCount, sysdata::EDITOR_NUTRIENT{});
  for (std::size_t i = 0; i < defaults.size() && i < m_nutrients.size(); ++i) {
    sysdata::JUST_NUTRI& fixed = m_nutrients[i].fixed;
    fixed.unitsCode = defaults[i].unitsCode;
    fixed.decimalPlaces = defaults[i].decimalPlaces;
    fixed.rda = defaults[i].rda;
    CopyFixedText(fixed.name, defaults[i].name);
    // 1 makes the row show "%RDA" in the grid, 0 its unit.
    fixed.relativeValue =
      m_bRelativeVitamins && std::ranges::find(kRelativeRows, i) != std::end(kRelativeRows) ? 1 : 0;
  }
}

CSystemFormView* CSystemDoc::GetSystemFormView() const
{
  for (QWidget* view : GetViews())
    if (auto* form = dynamic_cast<CSystemFormView*>(view))
      return form;
  return nullptr;
}

namespace {

// Pages whose File Save writes their list and so needs rows in it.
constexpr int kPagesSavingRows[] = {CSystemDoc::kLogoPage};

} // namespace

bool CSystemDoc::FileSaveEnabled(int pageId, int logoRows, bool logosChanged)
{
  // On the logo page, no rows and no change disable saving; no rows with a change enable it, so
  // that a list the user has emptied can be written. Other pages can save regardless of the logo
  // rows.
  return std::ranges::find(kPagesSavingRows, pageId) == std::end(kPagesSavingRows) || logoRows > 0 || logosChanged;
}

bool CSystemDoc::OnUpdateFileSave() const
{
  const CSystemFormView* view = GetSystemFormView();
  return FileSaveEnabled(view ? view->GetActivePageId() : 0, m_pLogoList->GetItemCount(), m_bLogosChanged);
}

void CSystemDoc::ReadEditorLimits(const CFileConvert& convert)
{
  convert.GetEditorLimits(&m_limits);
}

void CSystemDoc::ReadDefaultLimits()
{
  // A converter built without a file supplies the editor's own limits.
  const CFileConvert editor;
  ReadEditorLimits(editor);
}

int CSystemDoc::LoadNutrientsFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged)
{
  std::vector<sysdata::EDITOR_NUTRIENT> loaded;
  convert.FillNutriEditBucket(loaded);
  // Left before anything is changed, so a single file without definitions keeps those already
  // loaded. A system file without them goes on and gets the defaults below.
  if (loaded.empty() && !fromSystemFile)
    return 0;
  if (CSystemFormView* view = GetSystemFormView())
    view->ShowPagesForConverter(convert, 'C');
  // A single nutrient file loaded over a system file's definitions keeps
  // the system file's generation and name.
  const bool takeSource = fromSystemFile || m_nutrientSource.sourceKind != 'S';
  if (takeSource) {
    // Cleared first, so that no field of the previous generation remains if the converter leaves
    // it unset.
    m_nutrientSource.limits = EDIT_LIMITS{};
    convert.GetEditorLimits(&m_nutrientSource.limits);
    // Received data never name a file.
    if (!markChanged) {
      m_nutrientSource.fileName = convert.GetInName();
      m_nutrientSource.sourceKind = convert.GetFileType();
    }
  }
  // The definitions the file holds, no more: a save writes them back as
  // they came (the page shows the numbers beyond them blank).
  const bool none = loaded.empty();
  if (none) {
    SetDefaultNutrients();
  } else {
    m_nutrients = std::move(loaded);
    m_nutrients.shrink_to_fit();
  }
  // Must come before the next line: marking the page changed clears defaultsStandIn, which would
  // lose the note that received data held no definitions.
  SetPageModified(kNutrientPage, markChanged);
  m_nutrientSource.defaultsStandIn = none;
  // Last, because the page reads the definitions and limits from here. A page not yet created
  // fills its grid when it is.
  if (m_pNutrientPage)
    m_pNutrientPage->NutrientsLoaded();
  return 1;
}

// Leaves refreshing the page to the caller. With keepSystemFile the name and kind survive only if
// they belong to a system file.
void CSystemDoc::ResetNutrients(bool keepSystemFile)
{
  const CFileConvert editor;
  m_nutrientSource.limits = EDIT_LIMITS{};
  editor.GetEditorLimits(&m_nutrientSource.limits);
  SetDefaultNutrients();
  // Defaults set by a reset are real definitions and are written on the next save, unlike those
  // shown because a file had none.
  m_nutrientSource.defaultsStandIn = false;
  if (!keepSystemFile || m_nutrientSource.sourceKind != 'S') {
    m_nutrientSource.fileName.clear();
    m_nutrientSource.sourceKind = 0;
  }
  SetPageModified(kNutrientPage, false);
}

int CSystemDoc::PutNutrientsInto(CFileConvert& convert) const
{
  if (m_nutrientSource.defaultsStandIn)
    return convert.GetFamily(FamilySlot::System) != nullptr ? 1 : 0;
  return convert.FillNutriBucket(m_nutrients);
}

void CSystemDoc::DataFileWritten(const std::string& path, bool takeName)
{
  // The flags are cleared even when the name is not taken over.
  SetPageModified(kAllPages, false);
  if (takeName) {
    m_nutrientSource.fileName = path;
    m_nutrientSource.sourceKind = 'S';
  }
  if (m_pNutrientPage)
    m_pNutrientPage->DataFileWritten();
  if (m_pLogoPage)
    m_pLogoPage->DataFileWritten(path, takeName);
  m_pEmailAlerts->DataFileWritten(path, takeName);
}

int CSystemDoc::LoadAlertsFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged)
{
  return m_pEmailAlerts->LoadFromConverter(convert, fromSystemFile, markChanged);
}

// ---- Logos ------------------------------------------------------------------------------------

int CSystemDoc::LoadLogosFromConverter(CFileConvert& convert, const std::vector<std::string>& bitmapFiles,
                                       bool fromSystemFile, bool markChanged)
{
  CSystemFormView* view = GetSystemFormView();
  // The logo page is the view's first; it is made when first shown.
  if (!m_pLogoPage && view)
    view->SelectPage(0, 0);
  // Read after SelectPage, because the page may have come into being there. If there is still
  // none, nothing is loaded.
  CLogoEditor* page = m_pLogoPage;
  if (!page)
    return 0;
  // Without bitmap files the converter's logos replace the present ones; with them, the bitmaps
  // are added to the list.
  if (bitmapFiles.empty()) {
    if (!LoadLogoData(convert, fromSystemFile, markChanged))
      return 0;
  } else {
    // The old count is also the index of the first added row: with 10 logos, that is row 10. It is
    // scrolled to before the list is sorted, while the index still holds.
    const int firstNew = m_pLogoList->GetItemCount();
    m_pLogoList->SetSel(-1, FALSE);
    for (const std::string& path : bitmapFiles) {
      const int result = page->InsertBitmapFile(path);
      if (result < 0) {
        page->ShowBitmapError(path, result);
        // Other errors skip just the one bitmap, but once there is no room the remaining files are
        // not tried.
        if (result == LOGO_NO_ROOM)
          break;
      }
    }
    // If every bitmap failed, the modified flag stays as it was.
    if (m_pLogoList->GetItemCount() > firstNew) {
      m_pLogoList->scrollTo(m_pLogoList->model()->index(firstNew, 0));
      SetPageModified(kLogoPage, markChanged);
    }
    if ((page->GetSourceKind() != 'S' || fromSystemFile) && !markChanged)
      page->SetSource(convert.GetInName(), convert.GetFileType());
  }
  page->SortLogoList();
  page->UpdateLogoCounts();
  page->ShowFileName();
  page->EnableCommands();
  return 1;
}

int CSystemDoc::LoadLogoData(CFileConvert& convert, bool fromSystemFile, bool markChanged)
{
  CLogoEditor* page = m_pLogoPage;
  if (!page)
    return 0;
  page->RemoveAllLogos();
  LogoAreaArray areas;
  GetLogoData(convert, areas);
  if (areas.empty() && !fromSystemFile)
    return 0;
  // A page whose logos came from a system file keeps that file's generation
  // and name when a single logo file is loaded over them.
  const bool takeSource = fromSystemFile || page->GetSourceKind() != 'S';
  if (takeSource) {
    page->ReadEditorLimits(convert);
    if (!markChanged)
      page->SetSource(convert.GetInName(), convert.GetFileType());
  }
  // The limits are applied before the capacity is asked for and the logos are inserted, so both
  // follow the generation just taken over.
  page->ApplyEditorLimits();
  const EDIT_LIMITS& limits = page->Limits();
  const int max = m_pLogoPicture->GetMaxLogos();
  for (auto& area : areas) {
    if (!area)
      continue;
    const CLogoBmp entry = CLogoBmp::FromArea(*area);
    // Releases the raw area before the picture is inserted, so the two do not pile up side by side
    // during a long load.
    area.reset();
    // A generation without ordinary logos skips entries of usage 0, while the marks with a usage
    // of their own still go in.
    if (entry.Usage == 0 && limits.maxLogos == 0)
      continue;
    // Ordinary logos go in under their reference, the three marks behind the ordinary range: with
    // a maximum of 10 they take 10, 11 and 12.
    int number = entry.Reference;
    if (entry.Usage == LOGO_LARGE_NUTRITION)
      number = max;
    else if (entry.Usage == LOGO_SMALL_NUTRITION)
      number = max + 1;
    else if (entry.Usage == LOGO_SAFE_HANDLING)
      number = max + 2;
    const auto image = entry.Contents();
    int slot = m_pLogoPicture->InsertAt(number, image.data(), image.size(), entry.Description, entry.Usage);
    // A mark the generation has no place for stays at its own reference.
    if (slot < 0 && number != entry.Reference)
      slot = m_pLogoPicture->InsertAt(entry.Reference, image.data(), image.size(), entry.Description, entry.Usage);
    if (slot >= 0) {
      // Keeps the number from the file, since a mark may now sit elsewhere: one with reference 3
      // can be stored under the maximum plus 2.
      m_pLogoPicture->GetAt(slot)->SetFileReference(entry.Reference);
      page->AddLogoToList(*m_pLogoPicture->GetAt(slot), -1);
      page->ApplyLogoUsage(slot, true);
    }
    YieldToWindows(50);
  }
  // Set after the insertions, so the flag ends as the caller asked, whatever they did to it.
  SetPageModified(kLogoPage, markChanged);
  page->SortLogoList();
  page->UpdateVersionText();
  page->UpdateLogoCounts();
  page->OnLogoSelChanged();
  return 1;
}
