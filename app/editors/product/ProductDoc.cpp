#include "app/editors/product/ProductDoc.h"

#include "app/editors/product/ProductFormView.h"
#include "app/editors/setup/DiaInternat.h"
#include "convert/framework/FileConvert.h"
#include "convert/plu/PluBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/settings/Profile.h"
#include "platform/waits/Waits.h"

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CProductDoc, CDocument)

namespace {

// The largest price by the "ItemDigits" setting.
constexpr int kMaxPrices[] = {9999, 99999, 999999, 9999999, 99999999};

} // namespace

CProductDoc::CProductDoc()
{
  m_limits.scaleType = RegGetScaleType();
  m_limits.versionIndex = RegGetEditorVersionIndex(m_limits.scaleType);
  m_outputByteOrder = RegGetFileOutputEndian();
  ReadNumberFormats();
  m_nDefaultLanguage = RegGetEditorDefaultLang();
  m_nPreviewMagnification = GetProfileInt(kLabelSection, kMagnificationEntry, kMaxMagnification);
  if (m_nPreviewMagnification < 0 || m_nPreviewMagnification > kMaxMagnification)
    m_nPreviewMagnification = kMaxMagnification;
  ReadDefaultLimits();
  SetModifiedFlag(FALSE);
}

CProductDoc::~CProductDoc()
{
  WriteProfileInt(kLabelSection, kMagnificationEntry, m_nPreviewMagnification);
}

BOOL CProductDoc::OnNewDocument()
{
  if (!CDocument::OnNewDocument())
    return FALSE;
  SetTitle(GetLangString(13, "products", 7342));
  return TRUE;
}

// ---- Loading ---------------------------------------------------------------------

int CProductDoc::LoadFromConverter(CFileConvert& convert, BOOL fromSystemFile, BOOL received)
{
  DeleteAllPLUs();
  ClearCurrentPLU();
  SetModifiedFlag(FALSE);
  // The converter's records are not needed after: handed over, the open
  // holds one copy of them.
  MovePLUEditBucket(convert, m_records);
  // A record under key 0 is no product.
  m_records.erase(0);
  SetModifiedFlag(received && !m_records.empty());

  // A PLU file loaded over PLUs of a system data file keeps that file's
  // limits and name; received data never name a file.
  if (fromSystemFile || m_sourceKind != 'S') {
    convert.GetEditorLimits(&m_limits);
    if (!received) {
      m_fileName = convert.GetInName();
      m_sourceKind = fromSystemFile ? 'S' : static_cast<char>(convert.GetFileType());
    }
  }

  if (!m_records.empty()) {
    m_listRows.reserve(m_records.size());
    for (auto& [key, record] : m_records) {
      record->SetModified(received ? 1 : 0);
      m_listRows.push_back(key);
      convert.UpdateProgressBar();
      YieldToWindows(50);
    }
    // The list shows its records by PLU key until the user sorts it.
    std::sort(m_listRows.begin(), m_listRows.end());
    m_currentKey = m_listRows.front();
  } else if (m_sourceKind != 'S') {
    m_fileName.clear();
    m_sourceKind = 0;
  }
  UpdateAllViews();
  return 1;
}

// ---- Records -----------------------------------------------------------------------

CPLUItem* CProductDoc::GetRecord(ULONGLONG key) const
{
  if (key == 0)
    return nullptr;
  const auto found = m_records.find(key);
  return found == m_records.end() ? nullptr : found->second.get();
}

bool CProductDoc::SetCurrentKey(ULONGLONG key)
{
  if (key != 0 && !GetRecord(key))
    return false;
  m_currentKey = key;
  return true;
}

void CProductDoc::StoreCurrentPLU(std::unique_ptr<CPLUItem> record)
{
  if (m_currentKey == 0 || !record)
    return;
  const bool added = m_records.find(m_currentKey) == m_records.end();
  m_records[m_currentKey] = std::move(record);
  if (added)
    m_listRows.push_back(m_currentKey);
}

void CProductDoc::ClearCurrentPLU()
{
  m_currentKey = 0;
}

CPLUItem& CProductDoc::AddRecord(std::unique_ptr<CPLUItem> record)
{
  const ULONGLONG key = record->values.PLUNumber;
  record->SetModified(1);
  CPLUItem& added = *record;
  if (m_records.find(key) == m_records.end())
    m_listRows.push_back(key);
  m_records[key] = std::move(record);
  SetModifiedFlag(TRUE);
  return added;
}

bool CProductDoc::DeleteRecord(ULONGLONG key)
{
  if (m_records.erase(key) == 0)
    return false;
  m_listRows.erase(std::remove(m_listRows.begin(), m_listRows.end(), key), m_listRows.end());
  if (m_currentKey == key)
    m_currentKey = m_listRows.empty() ? 0 : m_listRows.front();
  // Also when the last record went: the file on disk still holds it.
  SetModifiedFlag(TRUE);
  return true;
}

void CProductDoc::DeleteAllPLUs()
{
  m_records.clear();
  m_listRows.clear();
  m_currentKey = 0;
}

bool CProductDoc::SetListRows(const std::vector<ULONGLONG>& keys)
{
  if (!std::is_permutation(keys.begin(), keys.end(), m_listRows.begin(), m_listRows.end()))
    return false;
  m_listRows = keys;
  return true;
}

void CProductDoc::ClearModifiedMarks(const PLUBucket& bucket, BOOL clear)
{
  if (!clear)
    return;
  for (const auto& entry : bucket)
    if (CPLUItem* record = GetRecord(entry.second ? entry.second->values.PLUNumber : 0))
      record->SetModified(0);
  SetModifiedFlag(FALSE);
}

// ---- Limits and settings -------------------------------------------------------------

void CProductDoc::ReadDefaultLimits()
{
  const CFileConvert defaults;
  defaults.GetEditorLimits(&m_limits);
}

void CProductDoc::ReadNumberFormats()
{
  // The international page's settings, read as that page reads them.
  const CDiaInternat international;
  const int decimals = std::clamp(international.Get(CDiaInternat::kItemDP), 0, 7);
  m_nPriceDecimals = decimals;
  m_nPriceScale = 1;
  for (int i = 0; i < decimals; ++i)
    m_nPriceScale *= 10;
  m_nWeightDecimals = international.GetWeightDecimals();
  // A setting outside the table takes its nearest end.
  const int digits = std::clamp(international.Get(CDiaInternat::kItemDigits), 0, 4);
  m_nMaxPrice = kMaxPrices[digits];
  m_nNegativePriceLimit = m_nMaxPrice / -10;
  m_nPriceDigits = digits + 4;
  m_cDecimalSeparator = international.GetDecimalPoint();
}

void CProductDoc::ResetDocument()
{
  DeleteAllPLUs();
  m_newRecordKey = 0;
  m_nDefaultLanguage = RegGetEditorDefaultLang();
  m_limits = EDIT_LIMITS{};
  m_limits.scaleType = RegGetScaleType();
  m_limits.versionIndex = RegGetEditorVersionIndex(m_limits.scaleType);
  ReadDefaultLimits();
  ReadNumberFormats();
  ClearCurrentPLU();
  SetModifiedFlag(FALSE);
  m_fileName.clear();
  m_sourceKind = 0;
  UpdateAllViews();
}

void CProductDoc::UpdateAllViews(const QWidget* sender, LPARAM hint, const CPLUItem* record)
{
  if (m_hintListener)
    m_hintListener(sender, hint, record);
}

void CProductDoc::UpdateAllViews()
{
  for (QWidget* view : GetViews())
    if (auto* form = dynamic_cast<CProductFormView*>(view))
      form->OnUpdate();
}
