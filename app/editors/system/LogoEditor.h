// The logo page of the system editor: the logos of the current data file in
// the document's list and picture, their reference numbers, the five usage
// slots (receipt header and footer, the two nutrition panels, the
// safe-handling mark), the print engine's default logos, the logo file, the
// main frame's combined data file, single logos saved as bitmaps, and the
// logo report.
#pragma once
#include "app/editors/system/LogoReport.h"
#include "app/editors/system/SystemPageBase.h"
#include "app/pages/PageContract.h"
#include "controls/print/PrintPrevPage.h"
#include "convert/framework/EditLimits.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <array>
#include <string>
#include <vector>

class CDIBPicture;
class CIntegerEdit;
class CListCtrlEx;
class CLogoBmp;
class CLogoObject;
class CSystemDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CLogoEditor : public CPrintPrevPage, public CObject, public CPageContract, public CSystemPageBase {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLogoEditor)
public:
  static constexpr int IDD = 107;
  static constexpr int IDC_REFERENCE = 1117;
  static constexpr int IDC_APPLY = 1132;
  static constexpr int IDC_LIST = 1150;
  static constexpr int IDC_REMOVE = 1154;
  static constexpr int IDC_ADD = 1155;
  static constexpr int IDC_LOAD_DEFAULTS = 1176;
  static constexpr int IDC_PICTURE = 1284;
  static constexpr int IDC_SIZE_TEXT = 1459;
  static constexpr int IDC_SELECT_ALL = 1507;
  static constexpr int IDC_DESELECT_ALL = 1508;
  static constexpr int IDC_USED_TEXT = 1509;
  static constexpr int IDC_AVAILABLE_TEXT = 1516;
  static constexpr int IDC_SEARCH = 1517;
  static constexpr int IDC_ACTUAL_SIZE = 1520;
  static constexpr int IDC_REPORT = 57609;
  static constexpr int kLogoFileType = 105;

  // The five usage slots, in the order of their buttons.
  enum Slot { kHeader, kFooter, kSmallPanel, kLargePanel, kSafeHandling, kSlotCount };
  static constexpr int kSlotButton[kSlotCount] = {1498, 1499, 1500, 1501, 1502};
  static constexpr const char* kReservedText = "---";

  CLogoEditor();
  ~CLogoEditor() override;

  // ---- Page contract -------------------------------------------------------------
  void OnPageCreated() override;
  BOOL OnSetActive() override;

  // ---- Limits ----------------------------------------------------------------------
  void ReadEditorLimits(const CFileConvert& convert);
  void ReloadEditorLimits();
  void ApplyEditorLimits();
  const EDIT_LIMITS& Limits() const { return m_limits; }
  void SetLimits(const EDIT_LIMITS& limits) { m_limits = limits; }

  // ---- What the document's loaders call -------------------------------------------
  int AddLogoToList(const CLogoObject& logo, int position);
  void SetRowReference(int row, int reference);
  // The file into the first free ordinary number: its number, or the picture's error code.
  int InsertBitmapFile(const std::string& path);
  void ShowBitmapError(const std::string& path, int code);
  void UpdateLogoCounts();
  void EnableCommands();
  void ClearSelectionControls();
  void RemoveAllLogos();
  void OnLogoSelChanged();
  void SortLogoList();
  void ApplyLogoUsage(int number, bool clearMark);
  // The logo file or data file the logos came from ('S' a system data file).
  void SetSource(const std::string& path, int kind);
  const std::string& GetFilePath() const { return m_strFilePath; }
  int GetSourceKind() const { return m_nSourceKind; }
  // The document's combined data file was written to path.
  void DataFileWritten(const std::string& path, bool takeName);

  // ---- Commands --------------------------------------------------------------------
  void OnSlotButton(Slot slot);
  void OnApplyReference();
  // The files in order; those that are no bitmap are passed over.
  void AddBitmapFiles(const std::vector<std::string>& paths);
  void OnAddToList();
  void OnRemoveFromList();
  void OnLoadDefaults();
  void OnSearch(const QString& text);
  void OnColumnClick(int column);
  // The selected logo as a .bmp file at path; false (the user told why) when
  // it could not be written.
  bool SaveSelectedAsBitmap(const std::string& path);
  void OnListDoubleClick();
  LRESULT OnResetEditor() override;
  // Rows selected one at a time by the page manager's spin (delta < 0: down).
  void OnSpin(int delta);

  // ---- Saving ----------------------------------------------------------------------
  // The logos in list order, as the converter takes them; each logo's mark cleared.
  std::vector<CLogoBmp> BuildBucket();
  // The converter's entry of a logo: its image, file name and usage, and its
  // number as the reference; a nutrition panel or safe-handling mark keeps
  // the reference its file gave it, 0 when it came from no file.
  static CLogoBmp BucketEntry(const CLogoObject& logo);
  // The logos as a logo file in targetVersion; asks for a path without one.
  // True when written.
  bool SaveLogosToFile(int targetVersion);

  // ---- Printing --------------------------------------------------------------------
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  CLogoReport& Report() { return m_report; }

  // ---- Accessors for the views and tests -------------------------------------------
  CSystemDoc* GetDocument() const { return m_pDocument; }
  CListCtrlEx& List() const;
  CDIBPicture& Picture() const;
  const std::string& SlotName(Slot slot) const { return m_slots[slot].name; }
  const std::string& SlotReference(Slot slot) const { return m_slots[slot].reference; }
  QPushButton* Button(int id) const;
  CIntegerEdit* ReferenceEdit() const { return m_pReference; }
  QLabel* Text(int id) const;
  QCheckBox* ActualSizeBox() const { return m_pActualSize; }
  QLineEdit* SearchEdit() const { return m_pSearch; }
  int SortMode() const { return m_nSortMode; }
  // The row whose item data is number; -1 when none.
  // The picture's slots in the list's order, the order their file gave them.
  std::vector<int> SlotsInListOrder() const;
  int RowOf(int number) const;
  void SelectOnly(int row);

protected:
  bool event(QEvent* event) override;
  bool HasPageData() const override { return m_pDocument != nullptr; }
  bool TakeValues() override;
  const std::string& PageFileName() const override { return m_strFilePath; }
  int PageDataKind() const override { return DATA_LOGOS; }
  const EDIT_LIMITS* PageLimits() const override { return &m_limits; }
  bool SaveOwnFile(int targetVersion) override { return SaveLogosToFile(targetVersion); }
  void PutPageInto(CFileConvert& convert) override;
  bool OnPrintCommand() override;

private:
  struct SlotState {
    std::string name;
    std::string reference;
  };

  void BuildControls();
  void ShowSlots();
  void SetModified(bool modified);
  bool IsReserved(int number) const;
  int SelectedRow() const;
  // The slot's reserved number; -1 for header and footer.
  int ReservedNumber(Slot slot) const;
  int ReleaseSlot(Slot slot, bool keepNumber);
  void ReleaseSlotsOf(int number, bool keepNumber);
  int ReleaseOtherSlots(Slot slot, int number);
  void FillSlot(Slot slot, CLogoObject& logo);
  void MoveToReserved(int reserved);
  int MoveBack(const std::string& reference);
  void RenameReferences(int from, int to);
  void ShowLogoSize(int number);
  bool WriteLogoFile(const std::string& path, int targetVersion);

  EDIT_LIMITS m_limits{};
  std::string m_strFilePath;
  int m_nSourceKind = 0;
  char m_cOutputByteOrder = 'N';
  std::array<SlotState, kSlotCount> m_slots{};
  int m_nSortMode = 2;
  bool m_bActualSize = false;
  CLogoReport m_report;
  CSystemDoc* m_pDocument = nullptr;

  CIntegerEdit* m_pReference = nullptr;
  QCheckBox* m_pActualSize = nullptr;
  QLineEdit* m_pSearch = nullptr;
  std::array<QPushButton*, kSlotCount> m_slotButtons{};
  std::array<QLabel*, kSlotCount> m_slotNames{};
  QLabel* m_pHeaderRef = nullptr;
  QLabel* m_pFooterRef = nullptr;
  QLabel* m_pUsed = nullptr;
  QLabel* m_pAvailable = nullptr;
  QLabel* m_pSize = nullptr;
  QPushButton* m_btnApply = nullptr;
  QPushButton* m_btnAdd = nullptr;
  QPushButton* m_btnRemove = nullptr;
  QPushButton* m_btnDefaults = nullptr;
  QPushButton* m_btnSelectAll = nullptr;
  QPushButton* m_btnDeselectAll = nullptr;
  QPushButton* m_btnReport = nullptr;
  bool m_quiet = false;
};
