// The product (PLU) editor's document: every PLU record of the current data
// file in the editor's generation, keyed by its PLU key (the PLU number in
// the low 56 bits, the department in the top byte), the limits of the
// generation it saves in, the file the records came from and the number
// formats of the international settings. The main frame fills it from a
// loaded converter; the saves (ProductSave.h) write it back.
#pragma once
#include "controls/docview/Document.h"
#include "convert/framework/EditLimits.h"
#include "convert/plu/PluItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFileConvert;

class CProductDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CProductDoc)
public:
  // Settings the document reads.
  static constexpr const char* kLabelSection = "Label Settings";
  static constexpr const char* kMagnificationEntry = "Product Preview Magnification";
  static constexpr int kMaxMagnification = 6;

  CProductDoc();
  ~CProductDoc() override;

  // Title "products".
  BOOL OnNewDocument() override;

  // ---- Loading -------------------------------------------------------------
  // Replaces every record by the converter's (key 0 dropped). fromSystemFile:
  // the PLUs came inside a system data file; received: just received from a
  // scale (the records count as changed, no file name is taken). Returns 1.
  int LoadFromConverter(CFileConvert& convert, BOOL fromSystemFile, BOOL received);

  // ---- Records ---------------------------------------------------------------
  const PLUBucket& GetRecords() const { return m_records; }
  CPLUItem* GetRecord(ULONGLONG key) const;
  // The record the pages edit; null when there is none.
  CPLUItem* GetCurrentPLU() const { return GetRecord(m_currentKey); }
  ULONGLONG GetCurrentKey() const { return m_currentKey; }
  // Makes the record of key current (0: none); false when key holds no record.
  bool SetCurrentKey(ULONGLONG key);
  // Stores record under the current key (adding the key when missing).
  void StoreCurrentPLU(std::unique_ptr<CPLUItem> record);
  // No current record; the records and the modified flag stay as they are.
  void ClearCurrentPLU();
  // A new record at the end of the list, marked changed; it replaces a record
  // of the same key. Returns it.
  CPLUItem& AddRecord(std::unique_ptr<CPLUItem> record);
  // Removes the record and its row; the document stays modified even when it
  // is left empty, so that the empty file can be saved over the old one.
  bool DeleteRecord(ULONGLONG key);
  void DeleteAllPLUs();
  // File Save is offered while there are records, and for an emptied
  // document until its empty file is saved.
  bool CanSave() const { return !m_records.empty() || IsModified(); }

  // The rows of the PLU list in their order, each the key of its record. The
  // list page sorts them; only records with a row are saved.
  const std::vector<ULONGLONG>& GetListRows() const { return m_listRows; }
  // Reorders the rows; false (nothing changed) when keys is not a permutation
  // of the rows.
  bool SetListRows(const std::vector<ULONGLONG>& keys);

  // The key the list page has just created a record under; 0 when none.
  ULONGLONG m_newRecordKey = 0;

  // ---- Limits, settings, file ------------------------------------------------
  const EDIT_LIMITS& GetEditLimits() const { return m_limits; }
  void SetEditLimits(const EDIT_LIMITS& limits) { m_limits = limits; }
  // The limits of the registry's editor generation.
  void ReadDefaultLimits();
  // The international settings' number formats.
  void ReadNumberFormats();
  // Empties the document and reads its settings again, as a new session.
  void ResetDocument();
  // The views show the document again (after a load or a reset).
  void UpdateAllViews();
  // The views but sender follow the hint; hint 0 with a record: the label
  // preview shows that record (a page's copy while its text is edited).
  void UpdateAllViews(const QWidget* sender, LPARAM hint, const CPLUItem* record);
  // Who shows the hints besides the form view: the label preview.
  using HintListener = std::function<void(const QWidget* sender, LPARAM hint, const CPLUItem* record)>;
  void SetHintListener(HintListener listener) { m_hintListener = std::move(listener); }

  const std::string& GetFileName() const { return m_fileName; }
  void SetFileName(const std::string& name) { m_fileName = name; }
  // 'P' a PLU file, 'S' a system data file carried the records; 0 none.
  char GetSourceKind() const { return m_sourceKind; }
  void SetSourceKind(char kind) { m_sourceKind = kind; }
  char GetOutputByteOrder() const { return m_outputByteOrder; }

  // Clears the changed mark of each record of bucket and the document's
  // modified flag (nothing when clear is false).
  void ClearModifiedMarks(const PLUBucket& bucket, BOOL clear);
  // A save of every record succeeded: no record and not the document is
  // marked changed.
  void ClearAllModifiedMarks() { ClearModifiedMarks(m_records, TRUE); }

  int m_nDefaultLanguage = 0;
  int m_nPriceDecimals = 2;
  int m_nPriceScale = 100;
  int m_nWeightDecimals = 3;
  int m_nMaxPrice = 999999;
  int m_nNegativePriceLimit = -99999;
  int m_nPriceDigits = 6;
  char m_cDecimalSeparator = '.';
  int m_nPreviewMagnification = kMaxMagnification;

private:
  PLUBucket m_records;
  std::vector<ULONGLONG> m_listRows;
  ULONGLONG m_currentKey = 0;
  EDIT_LIMITS m_limits{};
  std::string m_fileName;
  char m_sourceKind = 0;
  char m_outputByteOrder = 'N';
  HintListener m_hintListener;
};
