// The label document's drawing objects: the format being edited, its
// fields added, removed and found, kept inside the label and out of the
// store-name band, and the panes told of changes.
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelToolHost.h"
#include "app/gui/ChildTabWnd.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/FilePaths.h"
#include "core/print/RectHelpers.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kOverlapSection = "Label Settings";

bool Overlaps(CRect a, CRect b)
{
  a.NormalizeRect();
  b.NormalizeRect();
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

CRect Offset(const CRect& r, LONG dx, LONG dy)
{
  return CRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

// ---- Panes ------------------------------------------------------------------------------

void CLabelDoc::UpdateAllViews(QWidget* sender, LPARAM hint, const LabelUpdate& update)
{
  bool hostTold = false;
  for (QWidget* view : GetViews()) {
    if (view == sender)
      continue;
    if (auto* pane = dynamic_cast<CLabelPane*>(view)) {
      pane->OnLabelUpdate(sender, hint, update);
      hostTold = hostTold || dynamic_cast<CLabelToolHost*>(view) == m_toolHost;
    }
  }
  // A host set without being a view of the document hears of it too.
  if (m_toolHost != nullptr && !hostTold && dynamic_cast<QWidget*>(m_toolHost) != sender)
    if (auto* pane = dynamic_cast<CLabelPane*>(m_toolHost))
      pane->OnLabelUpdate(sender, hint, update);
}

CLabelToolHost* CLabelDoc::GetToolHost() const
{
  if (m_toolHost != nullptr)
    return m_toolHost;
  for (QWidget* view : GetViews())
    if (auto* host = dynamic_cast<CLabelToolHost*>(view))
      return host;
  return nullptr;
}

void CLabelDoc::UpdateStatusText(const std::string& text)
{
  const std::vector<QWidget*> views = GetViews();
  m_statusBase = text;
  m_statusText = text;
  if (!m_inName.empty())
    m_statusText += " - [" + CompactFilePath(views.empty() ? nullptr : views.front(), m_inName) + "]";
  for (QWidget* view : views)
    for (QWidget* up = view; up != nullptr; up = up->parentWidget())
      if (auto* frame = dynamic_cast<CChildTabWnd*>(up)) {
        frame->SetStatusText(m_statusText);
        return;
      }
}

// ---- The format being edited ---------------------------------------------------------

void CLabelDoc::SetCurFormat(CDesignerFormat* format)
{
  m_pCurFormat = format;
  if (format != nullptr) {
    const CRect extent = format->GetExtent();
    SetFormatExtent(extent.Width(), extent.Height());
  }
}

void CLabelDoc::SetFormatExtent(int width, int height)
{
  m_formatWidth = width;
  m_formatHeight = height;
}

void CLabelDoc::SyncFormatExtent()
{
  if (m_pCurFormat == nullptr)
    return;
  const CRect extent = m_pCurFormat->GetExtent();
  if (extent.Width() == m_formatWidth && extent.Height() == m_formatHeight)
    return;
  SetFormatExtent(extent.Width(), extent.Height());
  UpdateAllViews(nullptr, labelhint::kAll);
}

// ---- Objects ----------------------------------------------------------------------------

std::vector<CDrawRect*> CLabelDoc::Objects() const
{
  std::vector<CDrawRect*> objects;
  if (m_pCurFormat == nullptr)
    return objects;
  objects.reserve(m_pCurFormat->m_objects.size());
  for (const std::unique_ptr<CDrawObj>& object : m_pCurFormat->m_objects)
    if (CDrawRect* field = AsDrawRect(object.get()))
      objects.push_back(field);
  return objects;
}

CDrawRect* CLabelDoc::AddObject(std::unique_ptr<CDrawRect> object)
{
  if (!object)
    return nullptr;
  if (m_pCurFormat == nullptr ||
      m_pCurFormat->m_objects.size() >= static_cast<std::size_t>(std::max(m_limits.maxLabelFields, 0))) {
    TzMessageBox(GetLangString(3, "maxFields", 5506), TZ_MB_OK | TZ_MB_ICONWARNING);
    if (CLabelToolHost* host = GetToolHost())
      host->CancelEdit();
    return nullptr;
  }
  object->SetDocument(this);
  CDrawRect* added = object.get();
  m_pCurFormat->m_objects.push_back(std::move(object));
  m_pCurFormat->m_changed = 1;
  SetModifiedFlag(TRUE);
  return added;
}

std::unique_ptr<CDrawRect> CLabelDoc::RemoveObject(CDrawRect* object)
{
  std::unique_ptr<CDrawRect> removed;
  if (object == nullptr)
    return removed;
  if (m_pCurFormat != nullptr) {
    auto& objects = m_pCurFormat->m_objects;
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [object](const std::unique_ptr<CDrawObj>& held) { return held.get() == object; });
    if (found != objects.end()) {
      removed.reset(static_cast<CDrawRect*>(found->release()));
      objects.erase(found);
      m_pCurFormat->m_changed = 1;
      SetModifiedFlag(TRUE);
    }
  }
  if (CLabelToolHost* host = GetToolHost())
    host->Deselect(object);
  return removed;
}

CDrawRect* CLabelDoc::ObjectAt(QPoint labelPoint) const
{
  const CRect spot(labelPoint.x(), labelPoint.y(), labelPoint.x() + 1, labelPoint.y() + 1);
  for (CDrawRect* object : Objects())
    if (object->Intersects(spot))
      return object;
  return nullptr;
}

void CLabelDoc::CleanFormat(CDesignerFormat& format, CLabelToolHost* view)
{
  const CRect extent = format.GetExtent();
  auto& objects = format.m_objects;
  for (auto it = objects.begin(); it != objects.end();) {
    CDrawObj* object = it->get();
    const BYTE usage = object ? object->m_field.m_nUsage : BYTE{0};
    CRect measured = object ? object->m_position : CRect();
    const bool keep = object != nullptr && lFieldWithinBounds(extent, &object->m_position) &&
                      (measured = object->m_position, RectWithinMin(usage, &measured));
    if (keep) {
      CField& field = object->m_field;
      // Their font byte is the line width. A barcode's font byte prints
      // nothing: it is kept as the file has it.
      if ((usage == kUsageLine || usage == kUsageBox) && static_cast<signed char>(field.m_nFont) <= 0)
        field.m_nFont = 2;
      ++it;
      continue;
    }
    std::unique_ptr<CDrawObj> gone = std::move(*it);
    it = objects.erase(it);
    if (view != nullptr)
      if (CDrawRect* field = AsDrawRect(gone.get()))
        view->Deselect(field);
  }
}

// ---- Store-name band ------------------------------------------------------------------

CRect CLabelDoc::StoreNameBand(const CRect& extent, int rotation, bool fromSetting) const
{
  const LONG h = fromSetting ? m_settings.storenameHeight : LabelSettings::DefaultStorenameHeight(m_storeNameDots);
  const LONG xLeft = extent.left, yBottom = extent.top, xRight = extent.right, yTop = extent.bottom;
  switch (rotation) {
  case 0:
    return CRect(xLeft + 1, yBottom, xRight, h > 0 ? h + 3 : 0);
  case 1:
    return CRect(xLeft + 1, yBottom, h > 0 ? h + 2 : 0, yTop - 2);
  case 2:
    return CRect(xLeft + 1, yTop - h + 4, xRight, yTop - 2);
  case 3:
    return CRect(xRight - h, yBottom, xRight, yTop - 2);
  default:
    return CRect();
  }
}

CRect CLabelDoc::StoreNameBand(const CRect& extent, bool fromSetting) const
{
  return StoreNameBand(extent, m_pCurFormat ? m_pCurFormat->m_nRotation : 0, fromSetting);
}

BOOL CLabelDoc::PushOutOfBand(const CRect& band, CRect* rect, int rotation)
{
  if (rect == nullptr || !Overlaps(band, *rect))
    return FALSE;
  switch (rotation) {
  case 0:
    *rect = Offset(*rect, 0, band.bottom - 1 - rect->top);
    return TRUE;
  case 1:
    *rect = Offset(*rect, band.right - 1 - rect->left, 0);
    return TRUE;
  case 2:
    *rect = Offset(*rect, 0, band.top + 1 - rect->bottom);
    return TRUE;
  case 3:
    *rect = Offset(*rect, band.left - 1 - rect->right, 0);
    return TRUE;
  default:
    return FALSE;
  }
}

BOOL CLabelDoc::KeepSelectionInBounds()
{
  CLabelToolHost* host = GetToolHost();
  if (host == nullptr || m_pCurFormat == nullptr)
    return FALSE;
  const CRect extent = m_pCurFormat->GetExtent();
  const int rotation = m_pCurFormat->m_nRotation;
  const CRect band = StoreNameBand(extent, rotation, false);
  // A generation without a store name has no band to keep out of.
  const bool hasBand = m_storeNameDots > 0;
  BOOL changed = FALSE;
  const std::vector<CDrawRect*> selection = host->Selection();
  for (CDrawRect* object : selection) {
    CRect r = object->m_position;
    lFieldWithinBounds(extent, &r);
    if (hasBand && object->m_field.m_nUsage != kUsageLogo)
      PushOutOfBand(band, &r, rotation);
    if (r != object->m_position) {
      object->MoveTo(r, host);
      changed = TRUE;
    }
  }
  return changed;
}

BOOL CLabelDoc::WarnIfOverlap()
{
  if (GetProfileInt(kOverlapSection, "Overlap Warning", 0) != 0)
    return 0;
  CLabelToolHost* host = GetToolHost();
  if (host == nullptr || host->Selection().size() != 1)
    return 0;
  const CDrawRect* selected = host->Selection().front();
  for (const CDrawRect* object : Objects())
    if (object != selected && object->Intersects(selected->m_position)) {
      TzMessageBox(GetLangString(3, "warnOverlapFields", 5530), TZ_MB_OK | TZ_MB_ICONWARNING);
      return 1;
    }
  return 0;
}

bool CLabelDoc::DrawsPerimeterBoxes()
{
  return !RegGetPerimeterBoxes();
}

// ---- Formats from the engine and to the bucket --------------------------------------

void CLabelDoc::ApplyMinSizes(CDesignerFormat& format)
{
  for (const std::unique_ptr<CDrawObj>& object : format.m_objects)
    if (CDrawRect* field = AsDrawRect(object.get()))
      field->ApplyMinSizeForUsage(field->m_field.m_nUsage);
}

std::unique_ptr<CDesignerFormat> CLabelDoc::MakeDefaultFormat(BYTE number)
{
  auto format = std::make_unique<CDesignerFormat>(m_limits, number, this, DrawRectMaker(this));
  ApplyMinSizes(*format);
  return format;
}

bool CLabelDoc::LoadDefaultFormats()
{
  if (IsModified() && TzMessageBox(GetLangString(3, "overwriteLabelFormats", 5523),
                                   TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) != TZ_IDYES)
    return false;
  if (CLabelToolHost* host = GetToolHost())
    host->Select(nullptr, false);
  m_pCurFormat = nullptr;
  m_formats.clear();
  for (int number = 0; number <= m_limits.maxLabelFormat && number <= 0xFF; ++number)
    m_formats[static_cast<DWORD>(number)] = MakeDefaultFormat(static_cast<BYTE>(number));
  SetCurFormat(FindFormat(0));
  UpdateAllViews(nullptr, labelhint::kReset);
  UpdateStatusText(m_statusBase);
  SetModifiedFlag(FALSE);
  return true;
}

int CLabelDoc::BuildFormatBucket(const std::vector<CDesignerFormat*>& formats, FormatBucket& bucket)
{
  CLabelToolHost* host = GetToolHost();
  for (CDesignerFormat* format : formats) {
    if (format == nullptr)
      continue;
    CleanFormat(*format, host);
    format->AddToBucket(bucket);
    format->m_changed = 0;
    // Kept under its number, should an edit have changed it; a number held
    // by another format keeps that one.
    const DWORD number = format->m_nNumber;
    const auto held = std::find_if(m_formats.begin(), m_formats.end(),
                                   [format](const auto& entry) { return entry.second.get() == format; });
    if (held != m_formats.end() && held->first != number && m_formats.count(number) == 0) {
      std::unique_ptr<CDesignerFormat> moved = std::move(held->second);
      m_formats.erase(held);
      m_formats[number] = std::move(moved);
    }
  }
  return static_cast<int>(bucket.size());
}
