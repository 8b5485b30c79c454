// The label format editor's document: the formats of the current label
// data, the generation they are edited in, and the stationery the PC draws
// them on. It takes formats from a converted file and writes them back as a
// label-format file.
#pragma once
#include "app/designers/label/LabelDesignLimits.h"
#include "app/designers/label/LabelFormatModel.h"
#include "app/designers/label/LabelPane.h"
#include "app/gui/EditorSaveHost.h"
#include "controls/docview/Document.h"

#include <QPoint>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDrawRect;
class CFileConvert;
class CLabelToolHost;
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
  // Kept under its number, in place of a format held there.
  CDesignerFormat* StoreFormat(std::unique_ptr<CDesignerFormat> format);
  // The format moved to the number, in place of a format held there; null
  // when there is none to move.
  CDesignerFormat* RenumberFormat(DWORD from, DWORD to);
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
  // flag is kept otherwise. how kSaveEditorOwnFile: the document's own file
  // only (the user names one when it has none), 2 when nothing was written.
  int SaveDocument(WPARAM how = 0);
  // How the main frame wants the Save done; without it the formats go to the
  // document's own file.
  void SetSaveHost(std::function<EditorSaveHost()> host) { m_saveHost = std::move(host); }
  // The file manager for label formats: receiving (what arrives loads
  // through the main frame) or sending this document's file; its result.
  int OpenWithFileManager();
  int SaveToWithFileManager();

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

  // ---- Panes ------------------------------------------------------------------
  // Every view of the document that is a label pane hears of it, but sender.
  void UpdateAllViews(QWidget* sender, LPARAM hint, const LabelUpdate& update = {});
  // The drawing view: the one set, else the first view that is a tool host.
  CLabelToolHost* GetToolHost() const;
  void SetToolHost(CLabelToolHost* host) { m_toolHost = host; }
  // The frame's status text: the text, then " - [" the file "]" when the
  // formats have one.
  void UpdateStatusText(const std::string& text);
  const std::string& GetStatusText() const { return m_statusText; }

  // ---- The format being edited ------------------------------------------------
  CDesignerFormat* GetCurFormat() const { return m_pCurFormat; }
  // Also takes its extent as the format extent (none keeps the extent).
  void SetCurFormat(CDesignerFormat* format);
  int GetFormatWidth() const { return m_formatWidth; }
  int GetFormatHeight() const { return m_formatHeight; }
  void SetFormatExtent(int width, int height);
  // Before printing: the extent of the current format, the panes updated
  // when it differed.
  void SyncFormatExtent();
  // Anisotropic: one logical unit is 0.1 mm at GetUnitsPerInch, y up.
  int GetMapMode() const { return m_mapMode; }
  static constexpr int kMapModeAnisotropic = 8;

  // ---- Objects of the current format ------------------------------------------
  // The current format's fields (every object is a CDrawRect).
  std::vector<CDrawRect*> Objects() const;
  // Appended to the current format and owned by it; at the field limit (or
  // without a current format) the user is told, the view's edit cancelled,
  // the object destroyed and null returned.
  CDrawRect* AddObject(std::unique_ptr<CDrawRect> object);
  // Out of the current format and the view's selection; the caller gets it
  // (null when the format did not hold it).
  std::unique_ptr<CDrawRect> RemoveObject(CDrawRect* object);
  // The first object of the current format at the label point.
  CDrawRect* ObjectAt(QPoint labelPoint) const;
  // Objects wholly outside the format or below their minimum size leave it
  // (and the view's selection); lines and boxes without a width get 2.
  void CleanFormat(CDesignerFormat& format, CLabelToolHost* view);

  // ---- Store-name band -------------------------------------------------------------
  // The band of the format extent (xLeft, yBottom, xRight, yTop) for the
  // rotation: the setting's height when fromSetting, else the generation's.
  CRect StoreNameBand(const CRect& extent, int rotation, bool fromSetting) const;
  // With the current format's rotation (0 without one).
  CRect StoreNameBand(const CRect& extent, bool fromSetting) const;
  // An intersecting rectangle moved out of the band, its size kept; 1 when moved.
  static BOOL PushOutOfBand(const CRect& band, CRect* rect, int rotation);
  // The selected objects clipped into the format and pushed out of the
  // band (logos are not pushed); non-zero when any changed.
  BOOL KeepSelectionInBounds();
  // One selected object over another: the user is warned (unless the
  // setting turns the warning off) and 1 returned.
  BOOL WarnIfOverlap();
  // The engine draws perimeter boxes unless the setting disables them.
  static bool DrawsPerimeterBoxes();

  // ---- Formats from the engine and to the bucket ---------------------------
  // The engine's default format of the number, fields as CDrawRect.
  std::unique_ptr<CDesignerFormat> MakeDefaultFormat(BYTE number);
  // Every default format 0..maxLabelFormat in place of the formats, after
  // the user agreed when modified; false when they did not.
  bool LoadDefaultFormats();
  // Each format cleaned, added to the bucket, its m_changed cleared and
  // kept under its number; the count of labels in the bucket.
  int BuildFormatBucket(const std::vector<CDesignerFormat*>& formats, FormatBucket& bucket);

private:
  void LoadEditorLimits(int versionIndex, int scaleType);
  // The minimum-size rule on every field of a format just built.
  void ApplyMinSizes(CDesignerFormat& format);

  FormatMap m_formats;
  LabelDesignLimits m_limits;
  std::string m_inName;
  int m_sourceKind = 0;
  char m_fileOutputEndian = 'N';
  LabelSettings m_settings;
  int m_storeNameDots = kStoreNameDots;
  int m_unitsPerInch = 300;
  QWidget* m_dialogParent = nullptr;
  std::function<EditorSaveHost()> m_saveHost;
  CDesignerFormat* m_pCurFormat = nullptr;
  int m_formatWidth = 100;
  int m_formatHeight = 100;
  int m_mapMode = kMapModeAnisotropic;
  CLabelToolHost* m_toolHost = nullptr;
  std::string m_statusText;
  std::string m_statusBase;
};
