// The one view of the product (PLU) document: a page manager whose folder bar
// switches the PLU editor's pages. It decides which pages exist and which are
// offered for the current generation and record, answers the editor's file
// messages (save data file, save editor, reset editor), steps through the
// records with the spin control and F5/F6, and serves the pages: writing a
// record back, its list row, the header texts and the price edits' ranges.
#pragma once
#include "controls/docview/View.h"
#include "app/pages/PageManager.h"
#include "convert/plu/PluItem.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CIntegerEdit;
class CPLUFileList;
class CProductDoc;

class CProductFormView : public CPageManager, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CProductFormView)
public:
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;

  // The groups of pages the view shows and hides together.
  enum PageGroup { kListPage, kTextPages, kRecordPages, kNutritionPages, kFlexNutritionPages, kTracePages, kGroupCount };

  CProductFormView();
  ~CProductFormView() override;

  void OnInitialUpdate() override;
  // The document changed as a whole (loaded, reset): the list is read again,
  // the file name shown and the spin control offered while there are records.
  void OnUpdate();

  CProductDoc* GetProductDoc() const { return m_pDocument; }
  CPLUFileList* GetListPage() const { return m_pListPage; }
  // The pages of a group, in the order added.
  const std::vector<CObject*>& GetGroup(PageGroup group) const { return m_groups[group]; }

  // The save request's road: the main frame's, when it has set one; without
  // it the editor saves its own file.
  void SetSaveRequest(std::function<LRESULT()> request) { m_saveRequest = std::move(request); }

  // ---- Commands ---------------------------------------------------------------
  // WM_SAVE_EDITOR: the save request, or with kSaveEditorOwnFile the PLU
  // file of the editor's own; 2 when nothing was saved.
  LRESULT OnSaveEditor(WPARAM how = 0);
  // convert: the combined file's converter, which the records go into.
  LRESULT OnSaveDataFile(WPARAM convert);
  LRESULT OnResetEditor();
  void OnFileSave() { OnSaveEditor(); }
  // Save To (button and File command): the pages committed, then the file
  // manager sends PLU data; without one a generation and a file are chosen.
  void OnSaveTo();
  // Load From (button and File Open): the file manager receives PLU data;
  // without one the main frame's road loads a file.
  void OnLoadFrom();
  // File Save is offered while the document can be saved.
  bool OnUpdateFileSave() const;
  bool OnCommand(UINT id, QObject* source) override;
  // delta < 0: the next row; > 0: the previous. 1 vetoes the spin.
  LRESULT OnSpinDeltaPos(int delta);
  void OnKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) override;

  // ---- Which pages are offered ------------------------------------------------
  void ShowTextPages(BOOL show);
  void ShowRecordPages(BOOL show);
  void ShowNutritionPages(BOOL show, BOOL keepTexts);
  void ShowTracePages(BOOL show);
  void HideAllPages();
  void ShowPagesForList();
  void RevertToTextPage();
  // The text page of index (beyond the last: the last) with its length,
  // shown or hidden; nothing when the template switches the text off.
  void ShowTextPage(int index, BOOL show);
  // The text lengths, special characters and effects of the limits, to the
  // text pages.
  void ApplyTextLimits();
  // The template's text switches, read again.
  void LoadTextSwitches();

  // ---- Services to the pages --------------------------------------------------
  // A page wrote record back: it is stored under the current key and its row
  // drawn again.
  void CommitRecord(QObject* page, CPLUItem& record);
  const std::string& GetRangeMessage() const { return m_strRangeMessage; }
  void UpdateListRow(const CPLUItem& record);
  std::u16string GetRecordDescription(const CPLUItem* record, int length) const;
  void SetDescriptionHeader(const CPLUItem* record);
  void SetTextHeader(const std::string& scaleText);
  std::string GetHeaderText() const;
  void UpdateHeaderText();
  void ShowFileName();
  void UpdateVersionText();
  static std::string GetPromoValueLabel(int promotionType);
  static std::string GetPromoSecondLabel(int promotionType);
  void SetPromoValueLimits(CIntegerEdit& edit, int promotionType) const;
  void SetPromoSecondLimits(CIntegerEdit& edit, int promotionType) const;
  // Price edit by the price format; the value and second edits by the current
  // record's promotion type; the quantity edit 0 to 99.
  void SetPriceEditLimits(CIntegerEdit* price, CIntegerEdit* value, CIntegerEdit* second, CIntegerEdit* quantity) const;
  static std::string GetProductTypeName(int productType);
  // The price block's titles and its two lists (price types of the
  // generation, price bases) on a page; the lists keep their selection.
  void SetupPriceTexts(QWidget& page) const;
  // The price block between the record and a page's controls: the price
  // type and price base as list positions, the price (marked when negative),
  // and the promotion's second and third value and the price multiple where
  // the page has those edits (null where not).
  void LoadPriceControls(const CPLUItem& record, int& typePosition, int& priceBase, CIntegerEdit& price,
                         CIntegerEdit* second, CIntegerEdit* third, CIntegerEdit* multiple) const;
  void StorePriceControls(CPLUItem& record, int typePosition, int priceBase, const CIntegerEdit& price,
                          const CIntegerEdit* second, const CIntegerEdit* third, const CIntegerEdit* multiple) const;
  // Opens the page's price type and price base lists, the price and the
  // multiple by the template, the limits and the product type at typeIndex,
  // and gives the price its range. True when the price is negative.
  bool EnablePriceControls(QWidget& page, CIntegerEdit& price, int typeIndex, CIntegerEdit* multiple) const;
  // A new price type selection starts from no price and a multiple of 1,
  // 0 for weighed.
  void ResetPromoValues(CIntegerEdit& value, int oldIndex, int newIndex, CIntegerEdit& quantity) const;

  // The row the spin control steps from; the list page keeps it current.
  int m_nListPosition = 0;

protected:
  bool event(QEvent* event) override;

private:
  void AddProductPages();
  void ShowGroup(PageGroup group, BOOL show);
  // The list page selects the next (or previous) row; nonzero while more remain.
  BOOL StepRow(bool next);

  CProductDoc* m_pDocument = nullptr;
  CPLUFileList* m_pListPage = nullptr;
  std::vector<CObject*> m_groups[kGroupCount];
  std::string m_strRangeMessage;
  std::function<LRESULT()> m_saveRequest;
  // By text index: the template's switch and the limits' maximum length.
  std::array<bool, 7> m_textSwitches{};
  std::array<int, 7> m_textLengths{};
};
