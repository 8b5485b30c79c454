#include "app/road/FileManagerDocs.h"

#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInput.h"
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/SystemDoc.h"
#include "app/pages/PageManager.h"
#include "app/road/HeldGeneration.h"
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "core/widgets/ListCtrlEx.h"
#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/logo/LogoBucketRoads.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardLoader.h"
#include "platform/prompt/UserPrompt.h"

#include <QListWidget>

CFileManagerDocs::CFileManagerDocs(StateSource state, SelectionSource selection)
  : m_state(std::move(state)), m_selection(std::move(selection))
{
}

std::vector<ULONGLONG> CFileManagerDocs::EditorSelection(const RoadFrame& state, int type)
{
  std::vector<ULONGLONG> keys;
  if (type == DATA_PLU && state.productPages) {
    const CPLUFileList* page = state.productPages->findChild<CPLUFileList*>();
    if (page && page->Model())
      for (const int row : page->SelectedRows())
        if (const CPLUItem* record = page->Model()->RecordAt(row))
          keys.push_back(record->values.PLUNumber);
  } else if (type == DATA_FORMATS && state.label) {
    // The designer's form holds one list: its formats, by number.
    for (QWidget* view : state.label->GetViews())
      if (auto* form = dynamic_cast<CLabelInput*>(view))
        if (const QListWidget* list = form->findChild<QListWidget*>())
          for (const QListWidgetItem* item : list->selectedItems())
            keys.push_back(static_cast<DWORD>(item->data(Qt::UserRole).toInt()));
  } else if (type == DATA_LOGOS && state.system) {
    CListCtrlEx& list = state.system->LogoList();
    for (const int row : list.GetSelItems())
      keys.push_back(list.GetItemData(row));
  } else if (type == DATA_KEYBOARDS && state.keyboard) {
    if (const QListWidget* list = state.keyboard->GetKeyboardList())
      for (const QListWidgetItem* item : list->selectedItems())
        keys.push_back(item->data(Qt::UserRole).toUInt());
  }
  return keys;
}

std::vector<ULONGLONG> CFileManagerDocs::Selected(const RoadFrame& state, int type) const
{
  return m_selection ? m_selection(type) : EditorSelection(state, type);
}

bool CFileManagerDocs::HasChanged(int type) const
{
  const RoadFrame state = m_state();
  switch (type) {
  case DATA_PLU: return state.product && state.product->IsModified();
  case DATA_FORMATS: return state.label && state.label->IsModified();
  case DATA_KEYBOARDS: return state.keyboard && state.keyboard->IsModified();
  case DATA_LOGOS: return state.system && state.system->IsPageModified(CSystemDoc::kLogoPage);
  case DATA_NUTRITION: return state.system && state.system->IsPageModified(CSystemDoc::kNutrientPage);
  case DATA_EMAIL:
    return state.system && (state.system->IsPageModified(CSystemDoc::kEmailPage) ||
                            state.system->IsPageModified(CSystemDoc::kAlertPage));
  case DATA_ALL: return state.system && state.system->IsModified();
  default: return false;
  }
}

bool CFileManagerDocs::EditorGeneration(int type, int& versionIndex, int& scaleType) const
{
  const RoadFrame state = m_state();
  const auto take = [&](int version, int family) {
    versionIndex = version;
    scaleType = family;
    return true;
  };
  switch (type) {
  case DATA_PLU:
    return state.product && take(state.product->GetEditLimits().versionIndex, state.product->GetEditLimits().scaleType);
  case DATA_FORMATS:
    return state.label && take(state.label->GetLimits().versionIndex, state.label->GetLimits().scaleType);
  case DATA_KEYBOARDS: return state.keyboard && take(state.keyboard->GetVersionIndex(), state.keyboard->GetScaleFamily());
  case DATA_EMAIL: {
    if (!state.system)
      return false;
    const EDIT_LIMITS& limits = state.system->EmailAlerts().Limits();
    return take(limits.versionIndex, limits.scaleType);
  }
  case DATA_LOGOS:
    if (state.system && state.system->GetLogoPage()) {
      const EDIT_LIMITS& limits = state.system->GetLogoPage()->Limits();
      return take(limits.versionIndex, limits.scaleType);
    }
    [[fallthrough]];
  case DATA_ALL:
    return state.system && take(state.system->GetEditLimits().versionIndex, state.system->GetEditLimits().scaleType);
  case DATA_NUTRITION: {
    if (!state.system)
      return false;
    // The definitions carry the generation of the file they came from.
    const EDIT_LIMITS& limits = state.system->NutrientFile().limits;
    return take(limits.versionIndex, limits.scaleType);
  }
  default: return false;
  }
}

int CFileManagerDocs::Gather(int type, int choice)
{
  const RoadFrame state = m_state();
  switch (type) {
  case DATA_PLU: return GatherPLUs(state, choice);
  case DATA_FORMATS: return GatherFormats(state, choice);
  case DATA_LOGOS: return GatherLogos(state, choice);
  case DATA_NUTRITION: return GatherNutrients(state);
  case DATA_EMAIL: return GatherEmail(state);
  case DATA_KEYBOARDS: return GatherKeyboards(state, choice);
  default: return 0;
  }
}

int CFileManagerDocs::GatherPLUs(const RoadFrame& state, int choice)
{
  m_plus.clear();
  if (!state.product)
    return 0;
  const PLUBucket& records = state.product->GetRecords();
  const auto store = [this](const CPLUItem& record) {
    // Under its number: a later record of the same number replaces it.
    m_plus[record.values.PLUNumber] = std::make_unique<CPLUItem>(record);
  };
  if (choice == RECORDS_SELECTED) {
    for (const ULONGLONG key : Selected(state, DATA_PLU))
      for (const auto& [stored, record] : records)
        if (record && record->values.PLUNumber == key)
          store(*record);
  } else {
    // In number order, so that which of two equal numbers wins does not
    // depend on the map's order.
    for (const ULONGLONG key : SortedPLUNumbers(records)) {
      const CPLUItem* record = records.at(key).get();
      if (record && (choice == RECORDS_ALL || record->IsModified()))
        store(*record);
    }
  }
  return static_cast<int>(m_plus.size());
}

int CFileManagerDocs::GatherFormats(const RoadFrame& state, int choice)
{
  m_formats.clear();
  if (!state.label)
    return 0;
  const CLabelDoc::FormatMap& formats = state.label->Formats();
  if (choice == RECORDS_SELECTED) {
    for (const ULONGLONG number : Selected(state, DATA_FORMATS))
      if (const CDesignerFormat* format = state.label->FindFormat(static_cast<DWORD>(number)))
        m_formats.push_back(format);
  } else {
    for (const auto& [number, format] : formats)
      if (format && (choice == RECORDS_ALL || format->m_changed))
        m_formats.push_back(format.get());
  }
  return static_cast<int>(m_formats.size());
}

int CFileManagerDocs::GatherLogos(const RoadFrame& state, int choice)
{
  m_logos.clear();
  if (!state.system)
    return 0;
  const CDIBPicture& slots = state.system->LogoPicture();
  if (choice == RECORDS_SELECTED) {
    for (const ULONGLONG slot : Selected(state, DATA_LOGOS))
      if (slot < static_cast<ULONGLONG>(slots.GetArraySize()))
        if (const CLogoObject* logo = slots.GetAt(static_cast<int>(slot)); logo && logo->GetDib())
          m_logos.push_back(logo);
  } else {
    // In the page's order, as its own save writes them; slot order without it.
    std::vector<int> order;
    if (const CLogoEditor* page = state.system->GetLogoPage())
      order = page->SlotsInListOrder();
    else
      for (int slot = 0; slot <= slots.GetUpperBound(); ++slot)
        order.push_back(slot);
    for (const int slot : order)
      if (slot >= 0 && slot < slots.GetArraySize())
        if (const CLogoObject* logo = slots.GetAt(slot); logo && logo->GetDib())
          if (choice == RECORDS_ALL || logo->IsModified())
            m_logos.push_back(logo);
  }
  return static_cast<int>(m_logos.size());
}

int CFileManagerDocs::GatherNutrients(const RoadFrame& state)
{
  // The whole table whatever the choice: the scale takes it as one.
  m_nutrients.clear();
  if (state.system)
    m_nutrients = state.system->Nutrients();
  return static_cast<int>(m_nutrients.size());
}

int CFileManagerDocs::GatherEmail(const RoadFrame& state)
{
  m_email = state.system ? &state.system->EmailAlerts() : nullptr;
  return m_email ? 1 : 0;
}

int CFileManagerDocs::GatherKeyboards(const RoadFrame& state, int choice)
{
  m_keyboards.clear();
  if (!state.keyboard)
    return 0;
  if (choice == RECORDS_SELECTED) {
    for (const ULONGLONG key : Selected(state, DATA_KEYBOARDS))
      if (CKeyboard* keyboard = state.keyboard->GetKeyboard(static_cast<DWORD>(key)))
        m_keyboards.push_back(keyboard);
  } else {
    for (const auto& [key, keyboard] : state.keyboard->GetKeyboards())
      if (keyboard && (choice == RECORDS_ALL || keyboard->IsModified()))
        m_keyboards.push_back(keyboard.get());
  }
  return static_cast<int>(m_keyboards.size());
}

void CFileManagerDocs::LoadInto(CFileConvert& convert, unsigned flags)
{
  const auto wanted = [flags](int type) { return (flags & FindDataKind(type)->flag) != 0; };
  // Each kind from the generation its editor holds it in.
  const auto put = [this, &convert](int type, BYTE letter, const CFileConvert::BucketFiller& fill) {
    HeldKind kind{letter, GenerationOf(convert), fill};
    EditorGeneration(type, kind.generation.versionIndex, kind.generation.scaleType);
    std::string error;
    if (!PutHeldKind(convert, kind, &error))
      TzMessageBox(error, TZ_MB_OK | TZ_MB_ICONSTOP);
  };
  if (wanted(DATA_PLU) && !m_plus.empty())
    put(DATA_PLU, 'P', PLUBucketFiller(m_plus));
  if (wanted(DATA_FORMATS) && !m_formats.empty()) {
    FormatBucket bucket;
    for (const CDesignerFormat* format : m_formats)
      format->AddToBucket(bucket);
    put(DATA_FORMATS, 'F', FormatBucketFiller(bucket));
  }
  if (wanted(DATA_LOGOS) && !m_logos.empty()) {
    LogoBucket bucket;
    for (const CLogoObject* logo : m_logos)
      bucket.push_back(CLogoEditor::BucketEntry(*logo));
    put(DATA_LOGOS, 'L', LogoBucketFiller(bucket));
  }
  if (wanted(DATA_NUTRITION) && !m_nutrients.empty())
    put(DATA_NUTRITION, 'C', CFileConvert::NutriBucketFiller(m_nutrients));
  if (wanted(DATA_KEYBOARDS) && !m_keyboards.empty()) {
    keyboard::KEYBucket bucket;
    std::string error;
    if (CKeyboardLoader::ArrayToBucket(bucket, m_keyboards, CKeyboardLoader::KeyboardFileWriter(), &error) < 0)
      TzMessageBox(error, TZ_MB_OK | TZ_MB_ICONSTOP);
    else
      put(DATA_KEYBOARDS, 'G', KEYBucketFiller(bucket));
    CKeyboardLoader::EmptyBucket(bucket);
  }
  if (wanted(DATA_EMAIL) && m_email) {
    const sysdata::COMBINED_DETAILS& settings = m_email->Record();
    put(DATA_EMAIL, 'E', [&settings](CConv_00001& converter) {
      // The family scrambles the password of what it stores, never of the settings.
      if (auto* system = dynamic_cast<CSIS_P5000*>(converter.GetFamily(FamilySlot::System)))
        system->FillEmailBucket(settings);
    });
  }
}

bool CFileManagerDocs::SaveKeyboardsXml(const std::string& path)
{
  CKeyboardDoc* keyboard = m_state().keyboard;
  return keyboard && keyboard->SaveKeyboardsXml(path);
}
