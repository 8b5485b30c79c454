#include "app/editors/product/ProductFormView.h"

#include "app/editors/product/FlexNutriSheet.h"
#include "app/editors/product/NutriData.h"
#include "app/editors/product/NutriText.h"
#include "app/editors/product/PLUBarcodes.h"
#include "app/editors/product/PLUDates.h"
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/PLUPromo.h"
#include "app/editors/product/PLURecord.h"
#include "app/editors/product/PLUTraceSelect.h"
#include "app/editors/product/PriceControls.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductSave.h"
#include "app/editors/product/TextEditor.h"
#include "app/editors/product/TextRules.h"
#include "app/gui/ChildTabWnd.h"
#include "app/gui/MDITabFrame.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluLayouts.h"
#include "controls/widgets/OutlookCtrl.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "core/print/PrintValueFormat.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "platform/ddx/DataExchange.h"
#include "platform/vertz418/VersionTables.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cstdio>

TZ_IMPLEMENT_DYNCREATE(CProductFormView, CPageManager)

namespace {

// The editor's pages in the order they are added: folder, caption, class,
// dialog, image and the group the view shows and hides them with. Pages of
// later editors join this table as they come.
struct ProductPage {
  const char* folderKey;
  UINT folderText;
  const char* captionKey;
  UINT captionText;
  const CRuntimeClass* pageClass;
  UINT dialog;
  int image;
  CProductFormView::PageGroup group;
};

const ProductPage kProductPages[] = {
  {"selectPLU", 7200, "list", 7732, TZ_RUNTIME_CLASS(CPLUFileList), CPLUFileList::IDD, 0, CProductFormView::kListPage},
  // The text pages in text order: the display text, then texts 1 to 6.
  {"text", 7310, "display", 7286, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 4, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"text", 7310, "text", 7310, TZ_RUNTIME_CLASS(CTextEditor), CTextEditor::IDD, 8, CProductFormView::kTextPages},
  {"data", 7314, "record", 7247, TZ_RUNTIME_CLASS(CPLURecord), CPLURecord::IDD, 9, CProductFormView::kRecordPages},
  {"data", 7314, "promotions", 7312, TZ_RUNTIME_CLASS(CPLUPromo), CPLUPromo::IDD, 5, CProductFormView::kRecordPages},
  {"data", 7314, "dates", 7471, TZ_RUNTIME_CLASS(CPLUDates), CPLUDates::IDD, 1, CProductFormView::kRecordPages},
  {"data", 7314, "barcodes", 7313, TZ_RUNTIME_CLASS(CPLUBarcodes), CPLUBarcodes::IDD, 3, CProductFormView::kRecordPages},
  {"nutritionalInfo", 7315, "data", 7314, TZ_RUNTIME_CLASS(CNutriData), CNutriData::IDD, 6,
   CProductFormView::kNutritionPages},
  {"nutritionalInfo", 7315, "text", 7310, TZ_RUNTIME_CLASS(CNutriText), CNutriText::IDD, 8,
   CProductFormView::kNutritionPages},
  {"nutritionalInfo", 7315, "data", 7314, TZ_RUNTIME_CLASS(CFlexNutriSheet), CFlexNutriSheet::IDD, 6,
   CProductFormView::kFlexNutritionPages},
  {"carcassInfo", 7316, "data", 7314, TZ_RUNTIME_CLASS(CPLUTraceSelect), CPLUTraceSelect::IDD, 2,
   CProductFormView::kTracePages},
};

// Texts of the promotion value by promotion type (category 13).
struct PromoLabel {
  const char* key;
  UINT textId;
  int type;
};
constexpr PromoLabel kPromoLabels[] = {
  {"secondPrice", 7256, 0},    {"secondPrice", 7256, 1},     {"specialPrice", 7335, 2}, {"wtFree", 7297, 3},
  {"itemsFree", 7298, 4},      {"pcDiscount", 7301, 5},      {"pcDiscount", 7301, 6},   {"voucherValue", 7335, 7},
  {"pcDiscount", 7301, 13},    {"priceReduction", 7338, 14}, {"totalReduction", 7339, 15},
};

// Promotion value ranges by type: maximum (0: the maximum price) and
// decimals (-1: the price decimals, -2: the weight decimals).
struct PromoRange {
  int type;
  long maximum;
  int decimals;
};
constexpr PromoRange kPromoRanges[] = {
  {1, 0, -1}, {2, 0, -1}, {7, 0, -1}, {14, 0, -1}, {15, 0, -1}, {3, 999999, -2},
  {4, 99, 0}, {5, 9999, 2}, {6, 9999, 2}, {13, 9999, 2},
};

} // namespace

CProductFormView::CProductFormView() = default;

CProductFormView::~CProductFormView() = default;

// ---- Creation ---------------------------------------------------------------------------

void CProductFormView::OnInitialUpdate()
{
  m_pDocument = dynamic_cast<CProductDoc*>(GetDocument());
  if (m_pDocument)
    m_strTitle = m_pDocument->GetTitle();
  CPageManager::OnInitialUpdate();
  SetImageList(1064, 18, 32, 0, TzRGB(0, 128, 128));
  m_strRangeMessage = GetLangString(4, "errorRange", 6118);
  ApplyTextLimits();
  LoadTextSwitches();
  AddProductPages();
  HideAllPages();
  if (GetTotalItemCount() == 1)
    ShowPagesForList();
  UpdateVersionText();
  SelectPage(0, 0);
  OnUpdate();
}

void CProductFormView::AddProductPages()
{
  std::vector<std::string> folders;
  for (const ProductPage& page : kProductPages) {
    const std::string folder = GetLangString(13, page.folderKey, page.folderText);
    auto known = std::find(folders.begin(), folders.end(), folder);
    if (known == folders.end()) {
      AddFolder(folder.c_str(), static_cast<DWORD>(folders.size()));
      folders.push_back(folder);
      known = folders.end() - 1;
    }
    const int index = static_cast<int>(known - folders.begin());
    std::string caption = GetLangString(13, page.captionKey, page.captionText);
    // Text pages take their text index in table order; texts 1 to 6 are numbered.
    const int textIndex = page.group == kTextPages ? static_cast<int>(m_groups[kTextPages].size()) : -1;
    if (textIndex > 0)
      caption += " " + std::to_string(textIndex);
    CObject* added = AddPage(page.pageClass, caption, page.dialog, index, page.image);
    if (!added)
      continue;
    if (auto* text = dynamic_cast<CTextEditor*>(added); text && textIndex >= 0) {
      text->SetTextIndex(textIndex);
      text->SetMaxLength(m_textLengths[static_cast<std::size_t>(std::min(textIndex, plutext::kTextCount - 1))]);
    }
    if (page.group == kListPage)
      m_pListPage = dynamic_cast<CPLUFileList*>(added);
    m_groups[page.group].push_back(added);
  }
}

void CProductFormView::OnUpdate()
{
  ShowFileName();
  ApplyTextLimits();
  const bool records = m_pDocument && !m_pDocument->GetListRows().empty();
  EnableControls(kSpinControl, records);
  // The list's pages first: the selected record then adds the pages it uses.
  if (records)
    ShowPagesForList();
  else
    HideAllPages();
  if (m_pListPage && m_pListPage->Model()) {
    m_pListPage->ResortList();
    m_pListPage->EnableSearchFields(records);
    m_pListPage->EnableListButtons(records);
    if (records) {
      m_pListPage->SelectOnly(m_pListPage->Model()->RowOf(m_pDocument->GetCurrentKey()));
      m_pListPage->SelectionChanged();
    } else {
      m_pListPage->ClearPrices();
      m_pListPage->SelectionChanged();
    }
  }
  UpdateHeaderText();
}

// ---- Messages and commands ----------------------------------------------------------------

bool CProductFormView::event(QEvent* event)
{
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_EDITOR: message->SetResult(OnSaveEditor(message->WParam())); return true;
    case WM_SAVE_DATA_FILE: message->SetResult(OnSaveDataFile(message->WParam())); return true;
    case WM_RESET_EDITOR: message->SetResult(OnResetEditor()); return true;
    default: break;
    }
  }
  return CPageManager::event(event);
}

LRESULT CProductFormView::OnSaveEditor(WPARAM how)
{
  if (!m_pDocument)
    return 1;
  if (how == kSaveEditorOwnFile)
    return CProductSave(*m_pDocument, this).SaveOwnFile();
  if (m_saveRequest)
    return m_saveRequest();
  ProductSaveHost host;
  host.parent = this;
  return CProductSave(*m_pDocument, this).SaveRequest(host);
}

LRESULT CProductFormView::OnSaveDataFile(WPARAM convert)
{
  auto* converter = reinterpret_cast<CFileConvert*>(convert);
  if (!converter || !m_pDocument)
    return 1;
  // A page that refuses its data keeps them out of the file.
  CProductSave save(*m_pDocument, this);
  if (save.CommitPages())
    save.FillConverter(*converter);
  return 1;
}

LRESULT CProductFormView::OnResetEditor()
{
  if (!m_pDocument)
    return 1;
  m_nListPosition = 0;
  // The document shows itself again in this view.
  m_pDocument->ResetDocument();
  LoadTextSwitches();
  UpdatePageLimits();
  UpdateVersionText();
  return 1;
}

bool CProductFormView::OnUpdateFileSave() const
{
  return m_pDocument && m_pDocument->CanSave();
}

void CProductFormView::OnSaveTo()
{
  if (!m_pDocument)
    return;
  CProductSave save(*m_pDocument, this);
  if (!HasFileManagerRunner()) {
    save.SaveToChosenGeneration();
    return;
  }
  // The file manager gathers from the document, so the pages' edits go there first.
  if (save.CommitPages())
    OpenFileManager(true, DATA_PLU, m_pDocument->GetFileName());
}

void CProductFormView::OnLoadFrom()
{
  if (HasFileManagerRunner())
    OpenFileManager(false, DATA_PLU, std::string());
  else if (CMDITabFrame* frame = CMDITabFrame::GetMainTabFrame())
    SendAppMessage(frame, WM_LOAD_DATA_FILE, 0, 0);
}

bool CProductFormView::OnCommand(UINT id, QObject* source)
{
  // The file commands are the view's, whichever page is showing.
  switch (id) {
  case ID_FILE_OPEN:
  case IDC_LOAD_FROM: OnLoadFrom(); return true;
  case ID_FILE_SAVE_TO:
  case IDC_SAVE_TO: OnSaveTo(); return true;
  default: break;
  }
  if (CPageManager::OnCommand(id, source))
    return true;
  if (id == ID_FILE_SAVE) {
    OnFileSave();
    return true;
  }
  return false;
}

BOOL CProductFormView::StepRow(bool next)
{
  return next ? m_pListPage->SelectNextRow() : m_pListPage->SelectPreviousRow();
}

LRESULT CProductFormView::OnSpinDeltaPos(int delta)
{
  if (!m_pListPage || !m_pDocument || delta == 0)
    return 0;
  const bool next = delta < 0;
  const int last = static_cast<int>(m_pDocument->GetListRows().size()) - 1;
  if ((next && m_nListPosition >= last) || (!next && m_nListPosition <= 0))
    return 0;
  m_nListPosition += next ? 1 : -1;
  const bool listShown = GetActivePage() == m_pListPage;
  // The page on screen writes its record back first, and may refuse.
  if (!listShown && !ActivateCurrentPage(FALSE))
    return 1;
  const BOOL more = StepRow(next);
  if (!listShown)
    ActivateCurrentPage(TRUE);
  m_pListPage->ListControl()->setFocus();
  return more ? 0 : 1;
}

void CProductFormView::OnKeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
  if ((qtKey == Qt::Key_F5 || qtKey == Qt::Key_F6) && m_pListPage && m_pListPage->Model()) {
    const bool listShown = GetActivePage() == m_pListPage;
    if (!listShown)
      ActivateCurrentPage(FALSE);
    StepRow(qtKey == Qt::Key_F6);
    if (!listShown)
      ActivateCurrentPage(TRUE);
    m_pListPage->ListControl()->setFocus();
  }
  if (qtKey != Qt::Key_Escape)
    CPageManager::OnKeyDown(qtKey, modifiers);
}

// ---- Which pages are offered ------------------------------------------------------------------

void CProductFormView::ShowGroup(PageGroup group, BOOL show)
{
  for (CObject* page : m_groups[group])
    ShowPageInBar(page, show);
}

void CProductFormView::ShowTextPage(int index, BOOL show)
{
  const std::vector<CObject*>& texts = m_groups[kTextPages];
  if (texts.empty() || index < 0)
    return;
  const auto at = static_cast<std::size_t>(std::min<int>(index, static_cast<int>(texts.size()) - 1));
  if (!m_textSwitches[std::min<std::size_t>(at, m_textSwitches.size() - 1)])
    return;
  if (auto* text = dynamic_cast<CTextEditor*>(texts[at]))
    text->SetMaxLength(m_textLengths[std::min<std::size_t>(at, m_textLengths.size() - 1)]);
  ShowPageInBar(texts[at], show);
}

void CProductFormView::ShowTextPages(BOOL show)
{
  const std::vector<CObject*>& texts = m_groups[kTextPages];
  if (!show || !m_pDocument) {
    ShowGroup(kTextPages, show);
    return;
  }
  // A generation of one text offers text 1 alone, whatever the switches say.
  const int count = m_pDocument->GetEditLimits().pluTextCount;
  if (count == 1) {
    if (texts.size() > 1)
      ShowPageInBar(texts[1], TRUE);
    return;
  }
  for (int index = 0; index <= count; ++index)
    ShowTextPage(index, TRUE);
}

void CProductFormView::ApplyTextLimits()
{
  if (!m_pDocument)
    return;
  const plutext::TextLimits limits = plutext::ReadTextLimits(m_pDocument->GetEditLimits());
  m_textLengths = limits.lengths;
  const std::vector<CObject*>& texts = m_groups[kTextPages];
  for (std::size_t index = 0; index < texts.size() && index < m_textLengths.size(); ++index)
    if (auto* text = dynamic_cast<CTextEditor*>(texts[index])) {
      text->SetHighestSpecialChar(static_cast<BYTE>(limits.maxSpecialChar[0]));
      text->EnableFormatting(limits.textEffectsAllowed ? TRUE : FALSE);
      text->SetMaxLength(m_textLengths[index]);
    }
}

void CProductFormView::LoadTextSwitches()
{
  if (!m_pDocument)
    return;
  const EDIT_LIMITS& limits = m_pDocument->GetEditLimits();
  m_textSwitches = plutext::ReadTextSwitches(limits, limits.scaleType);
}

void CProductFormView::ShowRecordPages(BOOL show)
{
  ShowGroup(kRecordPages, show);
}

void CProductFormView::ShowNutritionPages(BOOL show, BOOL keepTexts)
{
  (void)keepTexts;
  // A generation with the flexible panel edits it instead of the fixed one.
  const bool flexible = m_pDocument && m_pDocument->GetEditLimits().limit57 != 0;
  ShowGroup(kNutritionPages, show && !flexible);
  ShowGroup(kFlexNutritionPages, show && flexible);
  if (flexible) {
    // Without a panel the nutrition texts are offered as plain text pages.
    const std::vector<CObject*>& texts = m_groups[kTextPages];
    const auto nutriTexts = static_cast<std::size_t>(plutext::ReadTextLimits(m_pDocument->GetEditLimits()).nutriTextCount);
    const std::size_t last = std::min<std::size_t>(texts.size(), nutriTexts + 4u);
    for (std::size_t i = 4; i < last; ++i)
      ShowPageInBar(texts[i], !show && !keepTexts);
  }
}

void CProductFormView::ShowTracePages(BOOL show)
{
  ShowGroup(kTracePages, show);
}

void CProductFormView::HideAllPages()
{
  ShowTextPages(FALSE);
  ShowRecordPages(FALSE);
  ShowNutritionPages(FALSE, TRUE);
  ShowTracePages(FALSE);
}

void CProductFormView::ShowPagesForList()
{
  if (GetTotalItemCount() != 1)
    return;
  ShowTextPages(TRUE);
  ShowRecordPages(TRUE);
}

void CProductFormView::RevertToTextPage()
{
  const std::vector<CObject*>& texts = m_groups[kTextPages];
  if (texts.empty())
    return;
  const bool oneText = m_pDocument && m_pDocument->GetEditLimits().pluTextCount == 1;
  RevertPageSelection(texts[oneText && texts.size() > 1 ? 1 : 0]);
}

// ---- Services to the pages ----------------------------------------------------------------------

void CProductFormView::CommitRecord(QObject* page, CPLUItem& record)
{
  (void)page;
  if (!m_pDocument)
    return;
  if (&record != m_pDocument->GetCurrentPLU())
    m_pDocument->StoreCurrentPLU(std::make_unique<CPLUItem>(record));
  UpdateListRow(record);
}

void CProductFormView::UpdateListRow(const CPLUItem& record)
{
  if (!m_pListPage || !m_pListPage->Model())
    return;
  const std::vector<int> rows = m_pListPage->SelectedRows();
  if (!rows.empty())
    m_pListPage->Model()->RowChanged(m_pListPage->Model()->RowOf(record.values.PLUNumber));
}

std::u16string CProductFormView::GetRecordDescription(const CPLUItem* record, int length) const
{
  return m_pDocument ? plulist::Description(record, *m_pDocument, length) : std::u16string();
}

void CProductFormView::SetDescriptionHeader(const CPLUItem* record)
{
  const std::u16string text = GetRecordDescription(record, 16);
  SetSubHeaderText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void CProductFormView::SetTextHeader(const std::string& scaleText)
{
  CPLUItem text(plu::kEditorGeneration);
  text.SetTexts({scaleText, scaleText});
  SetDescriptionHeader(scaleText.empty() ? nullptr : &text);
}

std::string CProductFormView::GetHeaderText() const
{
  const ULONGLONG key = m_pDocument ? m_pDocument->GetCurrentKey() : 0;
  if (key == 0)
    return {};
  char text[256];
  std::snprintf(text, sizeof text, "%s = %s, %s = %d", GetLangString(13, "plu", 7202).c_str(),
                GetBigString(plu::ProductOf(key), 0, TRUE).c_str(), GetLangString(13, "department", 7285).c_str(),
                plu::DepartmentOf(key));
  return text;
}

void CProductFormView::UpdateHeaderText()
{
  SetHeaderText(GetHeaderText());
}

void CProductFormView::ShowFileName()
{
  for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
    if (auto* frame = qobject_cast<CChildTabWnd*>(parent)) {
      if (m_pDocument)
        frame->SetStatusText(CompactFilePath(frame, m_pDocument->GetFileName()));
      break;
    }
}

void CProductFormView::UpdateVersionText()
{
  if (!m_pDocument)
    return;
  const EDIT_LIMITS& limits = m_pDocument->GetEditLimits();
  const char* version = GetAVersionLong(limits.versionIndex);
  const std::string text = GetScaleTypeStr(limits.scaleType) + " - " + GetLangString(4, "editorVersion", 6108) + " " +
                           (version ? version : "");
  for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
    if (auto* frame = qobject_cast<CChildTabWnd*>(parent)) {
      frame->SetVersionText(text);
      break;
    }
}

std::string CProductFormView::GetPromoValueLabel(int promotionType)
{
  for (const PromoLabel& label : kPromoLabels)
    if (label.type == promotionType)
      return GetLangString(13, label.key, label.textId);
  return {};
}

std::string CProductFormView::GetPromoSecondLabel(int promotionType)
{
  return promotionType == 7 ? GetLangString(13, "voucherRef", 7334) : GetLangString(13, "thirdPrice", 7317);
}

void CProductFormView::SetPromoValueLimits(CIntegerEdit& edit, int promotionType) const
{
  edit.SetErrorMessage(m_strRangeMessage.c_str());
  if (!m_pDocument)
    return;
  for (const PromoRange& range : kPromoRanges) {
    if (range.type != promotionType)
      continue;
    const long maximum = range.maximum > 0 ? range.maximum : m_pDocument->m_nMaxPrice;
    const int decimals = range.decimals == -1   ? m_pDocument->m_nPriceDecimals
                         : range.decimals == -2 ? m_pDocument->m_nWeightDecimals
                                                : range.decimals;
    edit.SetRange(0, maximum);
    edit.SetFormatting(static_cast<BYTE>(decimals), range.decimals == -1 ? m_pDocument->m_cDecimalSeparator : '.');
    return;
  }
}

void CProductFormView::SetPromoSecondLimits(CIntegerEdit& edit, int promotionType) const
{
  edit.SetErrorMessage(m_strRangeMessage.c_str());
  if (!m_pDocument)
    return;
  if (promotionType == 7) {
    edit.SetRange(0, 0xFFFF);
    edit.SetFormatting(0);
  } else {
    edit.SetRange(0, m_pDocument->m_nMaxPrice);
    edit.SetFormatting(static_cast<BYTE>(m_pDocument->m_nPriceDecimals), m_pDocument->m_cDecimalSeparator);
  }
}

void CProductFormView::SetPriceEditLimits(CIntegerEdit* price, CIntegerEdit* value, CIntegerEdit* second,
                                          CIntegerEdit* quantity) const
{
  if (!m_pDocument)
    return;
  if (price) {
    price->SetErrorMessage(m_strRangeMessage.c_str());
    price->SetRange(m_pDocument->m_nNegativePriceLimit, m_pDocument->m_nMaxPrice);
    price->SetFormatting(static_cast<BYTE>(m_pDocument->m_nPriceDecimals), m_pDocument->m_cDecimalSeparator);
  }
  const CPLUItem* record = m_pDocument->GetCurrentPLU();
  const int promotion = record ? record->values.PromotionType & 0x0F : 1;
  if (value)
    SetPromoValueLimits(*value, promotion);
  if (second)
    SetPromoSecondLimits(*second, promotion);
  if (quantity) {
    quantity->SetErrorMessage(m_strRangeMessage.c_str());
    quantity->SetRange(0, 99);
  }
}

void CProductFormView::LoadPriceControls(const CPLUItem& record, int& typePosition, int& priceBase, CIntegerEdit& price,
                                         CIntegerEdit* second, CIntegerEdit* third, CIntegerEdit* multiple) const
{
  const priceblock::Values values = priceblock::Load(record.values);
  typePosition = values.typePosition;
  priceBase = values.priceBase;
  if (m_pDocument) {
    const priceblock::PriceRange range = priceblock::PriceRangeOf(
      priceblock::RecordProductType(record.values), m_pDocument->m_nNegativePriceLimit, m_pDocument->m_nMaxPrice);
    price.SetRange(range.minimum, range.maximum);
  }
  // A record's value is shown even beyond the range, so that leaving the
  // page reports it instead of the edit keeping what it showed before.
  auto show = [](CIntegerEdit& edit, std::int64_t value, bool negative) {
    edit.EnableRangeCheck(FALSE);
    edit.SetLLValue(value, negative ? TRUE : FALSE);
    edit.EnableRangeCheck(TRUE);
  };
  show(price, values.price, values.marked);
  if (second)
    show(*second, values.second, values.second < 0);
  if (third)
    show(*third, values.third, values.third < 0);
  if (multiple)
    show(*multiple, values.multiple, false);
}

void CProductFormView::StorePriceControls(CPLUItem& record, int typePosition, int priceBase, const CIntegerEdit& price,
                                          const CIntegerEdit* second, const CIntegerEdit* third,
                                          const CIntegerEdit* multiple) const
{
  // What the page has no edit for stays as the record holds it.
  priceblock::Values values = priceblock::Load(record.values);
  values.typePosition = typePosition;
  values.priceBase = priceBase;
  int negative = 0;
  values.price = price.GetValue(&negative);
  values.marked = negative != 0 || values.price < 0;
  if (second)
    values.second = second->GetValue();
  if (third)
    values.third = third->GetValue();
  if (multiple)
    values.multiple = static_cast<int>(multiple->GetValue());
  priceblock::StoreParts parts;
  parts.typeChosen = typePosition >= 0;
  parts.zeroMultipleAllowed =
    m_pDocument && plurecord::ReadRecordLimits(m_pDocument->GetEditLimits()).zeroMultipleAllowed;
  priceblock::Store(record.values, values, parts);
}

bool CProductFormView::EnablePriceControls(QWidget& page, CIntegerEdit& price, int typeIndex,
                                           CIntegerEdit* multiple) const
{
  int negative = 0;
  const bool marked = price.GetValue(&negative) < 0 || negative != 0;
  if (!m_pDocument)
    return marked;
  const EDIT_LIMITS& editLimits = m_pDocument->GetEditLimits();
  const plurecord::RecordLimits limits = plurecord::ReadRecordLimits(editLimits);
  const plurecord::TemplateSwitches switches = plurecord::ReadTemplateSwitches(editLimits, editLimits.scaleType);
  plurecord::RecordState state;
  state.productType = priceblock::ProductTypeOfPosition(std::max(0, typeIndex));
  state.negativePrice = marked;
  const std::pair<int, QWidget*> controls[] = {
    {plurecord::kPriceType, page.findChild<QWidget*>(DialogControlName(plurecord::kPriceType))},
    {plurecord::kPriceBase, page.findChild<QWidget*>(DialogControlName(plurecord::kPriceBase))},
    {plurecord::kPrice, &price},
    {plurecord::kPriceMultiple, multiple},
  };
  for (const auto& [id, control] : controls)
    if (control)
      control->setEnabled(plurecord::IsEnabled(id, limits, switches, state));
  const priceblock::PriceRange range =
    priceblock::PriceRangeOf(state.productType, m_pDocument->m_nNegativePriceLimit, m_pDocument->m_nMaxPrice);
  price.SetRange(range.minimum, range.maximum);
  return marked;
}

void CProductFormView::ResetPromoValues(CIntegerEdit& value, int oldIndex, int newIndex, CIntegerEdit& quantity) const
{
  if (oldIndex == newIndex)
    return;
  value.SetLLValue(0, FALSE);
  quantity.SetLLValue(priceblock::ProductTypeOfPosition(newIndex) == 0 ? 0 : 1, FALSE);
}

std::string CProductFormView::GetProductTypeName(int productType)
{
  const priceblock::ListText text = priceblock::ProductTypeText(productType);
  return *text.key ? GetLangString(13, text.key, text.textId) : std::string();
}

void CProductFormView::SetupPriceTexts(QWidget& page) const
{
  auto translated = [](const priceblock::ListText& text) {
    return QString::fromStdString(GetLangString(13, text.key, text.textId));
  };
  for (const priceblock::Title& title : priceblock::kTitles)
    if (auto* label = page.findChild<QLabel*>(DialogControlName(title.control)))
      label->setText(translated(title.text));
  auto refill = [](QComboBox* list, const QStringList& texts) {
    if (!list)
      return;
    const int position = list->currentIndex();
    list->clear();
    list->addItems(texts);
    list->setCurrentIndex(position < list->count() ? position : 0);
  };
  QStringList types;
  if (m_pDocument) {
    const plurecord::RecordLimits limits = plurecord::ReadRecordLimits(m_pDocument->GetEditLimits());
    for (int type : plurecord::OfferedProductTypes(limits))
      types << QString::fromStdString(GetProductTypeName(type));
  }
  QStringList bases;
  for (const priceblock::ListText& text : priceblock::kPriceBaseTexts)
    bases << translated(text);
  refill(page.findChild<QComboBox*>(DialogControlName(plurecord::kPriceType)), types);
  refill(page.findChild<QComboBox*>(DialogControlName(plurecord::kPriceBase)), bases);
}
