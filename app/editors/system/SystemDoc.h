// The system-data editor's document: the nutrient definitions the nutrient
// page edits and the flexible nutrition pages of PLU records read, the limits
// of the editor's generation, and one changed flag per page. The loaders of
// the main frame's road hand it a loaded converter, one data kind each.
#pragma once
#include "app/designers/label/ExampleTexts.h"
#include "app/editors/system/SystemFileRecords.h"
#include "controls/docview/Document.h"
#include "convert/framework/EditLimits.h"
#include "convert/system/EditorNutrient.h"

#include <memory>
#include <string>
#include <vector>

class CDIBPicture;
class CEmailAlertDoc;
class CFileConvert;
class CListCtrlEx;
class CLogoEditor;
class CNutriDef;
class CSystemFormView;

// Where the nutrient definitions came from: the limits of their generation,
// the file they were loaded from or last saved to, and its data-kind letter
// ('S' for a system data file; 0 when none). The document keeps it so a load
// before the page is first shown is not lost.
struct NutrientSource {
  EDIT_LIMITS limits{};
  std::string fileName;
  int sourceKind = 0;
  // The system data file held no definitions: the defaults stand in on the
  // page and go into no save of the file until the page changes them.
  bool defaultsStandIn = false;
};

class CSystemDoc : public CDocument, public CPreviewLogoSource {
  TZ_DECLARE_DYNCREATE(CSystemDoc)
public:
  // The label preview prints these logos in place of the built-in ones.
  const CDIBPicture* PreviewLogoPicture() const override { return m_pLogoPicture.get(); }
  // Dialog ids of the pages whose changes the document tracks.
  static constexpr int kNutrientPage = 1073;
  static constexpr int kLogoPage = 107;
  static constexpr int kEmailPage = 106;
  static constexpr int kAlertPage = 1098;
  static constexpr int kAllPages = -1;
  // Records 0 (never shown) to 50.
  static constexpr int kNutrientCount = 51;

  CSystemDoc();
  ~CSystemDoc() override;

  BOOL OnNewDocument() override;
  // Modified when any page holds changes.
  BOOL IsModified() const override;

  // Stores the flag for one page (or all with kAllPages); returns the id.
  int SetPageModified(int pageId, bool modified);
  bool IsPageModified(int pageId) const;

  // The first view that is the system form view; null when none.
  CSystemFormView* GetSystemFormView() const;

  // Whether File Save is offered on the page of that dialog id (0: no page
  // on show) while the logo list holds logoRows rows; an emptied list whose
  // removals are unsaved (logosChanged) can still be saved.
  static bool FileSaveEnabled(int pageId, int logoRows, bool logosChanged);
  // File Save for the view's active page.
  bool OnUpdateFileSave() const;

  // ---- Limits ----------------------------------------------------------------------
  const EDIT_LIMITS& GetEditLimits() const { return m_limits; }
  void ReadEditorLimits(const CFileConvert& convert);
  // The limits of the editor's own generation.
  void ReadDefaultLimits();

  // ---- Nutrient definitions -------------------------------------------------------
  std::vector<sysdata::EDITOR_NUTRIENT>& Nutrients() { return m_nutrients; }
  const std::vector<sysdata::EDITOR_NUTRIENT>& Nutrients() const { return m_nutrients; }
  // The 27 default definitions, then blank ones up to kNutrientCount.
  void SetDefaultNutrients();
  // English locales of the United States, Australia and Canada show
  // vitamin A, C, calcium and iron relative to the daily amount by default.
  void SetRelativeVitaminDefaults(bool relative) { m_bRelativeVitamins = relative; }
  NutrientSource& NutrientFile() { return m_nutrientSource; }
  const NutrientSource& NutrientFile() const { return m_nutrientSource; }
  // The nutrient page once its window was made; null before.
  CNutriDef* GetNutrientPage() const { return m_pNutrientPage; }
  void SetNutrientPage(CNutriDef* page) { m_pNutrientPage = page; }
  // The converter's definitions become the document's, as many as it holds.
  // 0 (nothing changed) when it holds none and the data are not a whole
  // system data file; 1 otherwise (a system data file without definitions
  // gives the defaults, standing in).
  int LoadNutrientsFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged);
  // The default definitions in the editor's generation; the file is
  // forgotten unless keepSystemFile and it is a system data file.
  void ResetNutrients(bool keepSystemFile);
  // The definitions into a converter being filled for a save (none while the
  // defaults stand in for a file that held none); 0 when it has no system
  // family.
  int PutNutrientsInto(CFileConvert& convert) const;

  // ---- Logos -------------------------------------------------------------------------
  // The logo list and picture the logo page shows; the document keeps them.
  CListCtrlEx& LogoList() { return *m_pLogoList; }
  CDIBPicture& LogoPicture() { return *m_pLogoPicture; }
  CLogoEditor* GetLogoPage() const { return m_pLogoPage; }
  void SetLogoPage(CLogoEditor* page) { m_pLogoPage = page; }
  // The bitmap files (when any) or else the converter's logos into the logo
  // page: 1 loaded, 0 nothing loaded.
  int LoadLogosFromConverter(CFileConvert& convert, const std::vector<std::string>& bitmapFiles,
                             bool fromSystemFile, bool markChanged);
  // The converter's logos replace the page's: 1, or 0 when it holds none
  // and the data are not a whole system data file.
  int LoadLogoData(CFileConvert& convert, bool fromSystemFile, bool markChanged);

  // ---- E-mail alerts ---------------------------------------------------------------
  CEmailAlertDoc& EmailAlerts() { return *m_pEmailAlerts; }
  // The converter's e-mail alert settings become the editor's; always 1.
  int LoadAlertsFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged);

  // ---- The system data file's own records ----------------------------------------
  // Those of a whole system data file just loaded (SystemFileRecords.h);
  // forgotten when the editors start afresh.
  void KeepSystemRecords(const CFileConvert& convert) { m_fileRecords.Keep(convert); }
  void ForgetSystemRecords() { m_fileRecords.Forget(); }
  bool HoldsSystemRecords() const { return m_fileRecords.Held(); }
  // Into a converter filled for a save of the file, before the pages' data:
  // 0, or the data-file error when they could not be brought to its generation.
  int PutSystemRecordsInto(CFileConvert& convert) const { return m_fileRecords.PutInto(convert); }

  // A combined data file with every page's data was written to path: the
  // changes count as saved; with takeName the pages take path as their file.
  void DataFileWritten(const std::string& path, bool takeName);

private:
  std::vector<sysdata::EDITOR_NUTRIENT> m_nutrients;
  EDIT_LIMITS m_limits{};
  NutrientSource m_nutrientSource;
  CNutriDef* m_pNutrientPage = nullptr;
  CLogoEditor* m_pLogoPage = nullptr;
  std::unique_ptr<CListCtrlEx> m_pLogoList;
  std::unique_ptr<CDIBPicture> m_pLogoPicture;
  bool m_bNutrientsChanged = false;
  bool m_bLogosChanged = false;
  bool m_bEmailChanged = false;
  bool m_bAlertsChanged = false;
  bool m_bRelativeVitamins = false;
  std::unique_ptr<CEmailAlertDoc> m_pEmailAlerts;
  CSystemFileRecords m_fileRecords;
};
