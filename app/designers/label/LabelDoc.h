// The label format editor's document: the formats of the current label
// data, the generation they are edited in, and the stationery the PC draws
// them on. It takes formats from a converted file and writes them back as a
// label-format file.
#pragma once
#include "app/designers/label/LabelDesignLimits.h"
#include "app/designers/label/LabelFormatModel.h"
#include "app/gui/Document.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFileConvert;
class QWidget;

// The stationery and view settings of "Label Settings", as read with their
// range rules.
struct LabelSettings {
  int storenameHeight = 0;
  int previewMagnification = 6;
  int printerType = 1;
  int leftMargin = 0;
  int labelWidth = 597;
  int labelHeight = 0;
  int zoom = 0;

  static constexpr int kMaxLabelWidth = 597;
  static constexpr int kMaxMagnification = 6;
  // The generation's store-name band in 0.1 mm.
  static int DefaultStorenameHeight(int storeNameDots);
  // The longest label stock, a quarter over the longest label.
  static int MaxLabelHeight();
  static LabelSettings Read(int storeNameDots);
  void Write() const;
};

class CLabelDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CLabelDoc)
public:
  using FormatMap = std::map<DWORD, std::unique_ptr<CDesignerFormat>>;

  CLabelDoc();
  ~CLabelDoc() override;
  CLabelDoc(const CLabelDoc&) = delete;
  CLabelDoc& operator=(const CLabelDoc&) = delete;

  BOOL OnNewDocument() override;

  // ---- Loading ----------------------------------------------------------
  // Formats, name and limits dropped; the limits of the editor's generation.
  void ResetContents();
  // The formats of a converted file; markModified: they are not the file's
  // own (received), so the name is not taken and the document is modified.
  int LoadFromConverter(CFileConvert& convert, BOOL fromSystemFile, BOOL markModified);

  // ---- Formats ------------------------------------------------------------
  const FormatMap& Formats() const { return m_formats; }
  CDesignerFormat* FindFormat(DWORD number) const;
  // Removes the format; the set, even when empty, is then to be saved.
  bool DeleteFormat(DWORD number);
  // The formats in list order.
  std::vector<CDesignerFormat*> ListedFormats() const;

  // ---- Saving -------------------------------------------------------------
  // Writes formats as a label-format file of targetVersion through the
  // editor's generation. 0 when the file was written and is there; else the
  // error, already shown, and the file at path as it was.
  int WriteFormatFile(const std::string& path, const std::vector<CDesignerFormat*>& formats, int targetVersion);
  // Written to the document's file, or to a file the user names when it
  // has none. The written path; empty when cancelled or failed.
  std::string SaveFormatFile(int targetVersion);
  // The Save command: 1 only after the formats were written; the modified
  // flag is kept otherwise.
  int SaveDocument();

  // ---- State --------------------------------------------------------------
  const LabelDesignLimits& GetLimits() const { return m_limits; }
  const std::string& GetInName() const { return m_inName; }
  void SetInName(const std::string& name) { m_inName = name; }
  int GetSourceKind() const { return m_sourceKind; }
  LabelSettings& Settings() { return m_settings; }
  const LabelSettings& Settings() const { return m_settings; }
  // The generation's store-name band in printer dots (0: none).
  int GetStoreNameDots() const { return m_storeNameDots; }
  void SetStoreNameDots(int dots) { m_storeNameDots = dots; }
  // The zoom of the settings, as logical units per screen inch.
  void ApplyZoom();
  int GetUnitsPerInch() const { return m_unitsPerInch; }
  // Parent of the save dialog and of the save balloon.
  void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }

  // The band the store name is printed in, in 0.1 mm of the generation.
  static constexpr int kStoreNameDots = 25;

private:
  void LoadEditorLimits(int versionIndex, int scaleType);

  FormatMap m_formats;
  LabelDesignLimits m_limits;
  std::string m_inName;
  int m_sourceKind = 0;
  char m_fileOutputEndian = 'N';
  LabelSettings m_settings;
  int m_storeNameDots = kStoreNameDots;
  int m_unitsPerInch = 300;
  QWidget* m_dialogParent = nullptr;
};
