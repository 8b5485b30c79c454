// The middle pane of the label designer: the list of the document's label
// formats with their number, description and rotation, the commands that
// create, delete, load, save and print them, and the properties of the one
// field selected in the drawing view. Below it, the sheet of the view and
// stationery options. It also fills the converter's format bucket when the
// shell saves the data file.
#pragma once
#include "app/designers/label/LabelInputRules.h"
#include "app/designers/label/LabelPane.h"
#include "controls/docview/View.h"
#include "controls/print/PropShtFormView.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/Rect.h"

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class CDesignerFormat;
class CDragListCombo;
class CDrawRect;
class CFileConvert;
class CIntegerEdit;
class CLabelDoc;
class CLabelPage1;
class CLabelPage2;
class CLabelToolHost;
class QAbstractScrollArea;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CLabelInput : public CPropShtFormView, public CObject, public CView, public CLabelPane {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLabelInput)
public:
  enum {
    IDC_NUMBER = 1119,
    IDC_FORMAT_LIST = 1120,
    IDC_DESCRIPTION = 1121,
    IDC_HEIGHT = 1122,
    IDC_WIDTH = 1123,
    IDC_LEFT = 1128,
    IDC_TOP = 1129,
    IDC_RIGHT = 1130,
    IDC_BOTTOM = 1131,
    IDC_APPLY_POSITION = 1132,
    IDC_USAGE = 1133,
    IDC_FONT = 1134,
    IDC_ROTATION = 1135,
    IDC_REFERENCE = 1136,
    IDC_FORMAT_ROTATION = 1137,
    IDC_CREATE = 1146,
    IDC_LOAD_DEFAULTS = 1176,
    IDC_PRINT_DETAILS = 1207,
    IDC_LINE_WIDTH = 1345,
    IDC_PARAMETER = 1536,
    IDC_SAVE_TO = 1668,
    IDC_LOAD = 1669,
    IDC_DELETE = 33000,
    IDC_LABEL_LEFT = 1375,
    IDC_LABEL_FONT = 1379,
  };
  // Commands the form answers.
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;
  static constexpr UINT ID_EDIT_SELECT_ALL = 57642;
  static constexpr UINT ID_CANCEL_EDIT = 33005;

  CLabelInput();
  ~CLabelInput() override;

  static QString ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

  void OnInitialUpdate() override;
  void OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate& update) override;
  // True when the command was the form's.
  bool OnCommand(UINT id);
  // Save needs formats, or an empty set to save.
  bool IsCommandEnabled(UINT id) const;

  // ---- Formats -----------------------------------------------------------------
  void FillFormatList();
  void RefreshFormatList();
  void SelectFormat();
  void RenameFormat();
  void RotateFormat();
  void CreateFormat();
  void DeleteFormats();
  void LoadDefaultFormats();
  void PrintDetails();
  // Save To: the formats written to a file the user names, in the editor's
  // generation; the document keeps its own file.
  void SaveTo();
  void Load();

  // ---- The selected field ---------------------------------------------------------
  // The usage the next drawn field gets (also the view's drop).
  void ChooseFieldUsage(const QString& text, int usage);
  void ChangeUsage();
  void ApplyFieldProperties();
  void ApplyReferenceKind();
  void ApplyPosition();
  void ClearFieldControls();
  void ResetForm();
  // The form's edits taken (UpdateData): false, the error shown, when one
  // holds a value out of its range.
  bool TakeData();

  // ---- The shell's requests ------------------------------------------------------------
  LRESULT FillConverterBucket(CFileConvert* convert);
  // 1 saved, 0 not, 2 when the form's data are not valid.
  LRESULT OnSaveEditor(WPARAM how = 0);
  LRESULT OnResetEditor();

  int GetNumber() const { return m_number; }
  const std::string& GetDescription() const { return m_description; }
  int GetRotationIndex() const { return m_rotationIndex; }
  CLabelPage1* Page1() const { return m_page1; }
  CLabelPage2* Page2() const { return m_page2; }
  const labelform::FormLimits& Limits() const { return m_limits; }
  // Fields may be edited exactly when the document has a current format.
  bool IsEditing() const;
  // The formats in list order.
  std::vector<CDesignerFormat*> ListedFormats() const;
  // The list follows the document's formats when they changed behind it
  // (loaded, reset).
  void SyncWithDocument();

  // The frame's hook: the drawing view's print preview.
  void SetPrintPreview(std::function<void()> preview) { m_printPreview = std::move(preview); }

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  void OnSettingsChanged();
  void ReadLimits();
  // UpdateData(FALSE).
  void ShowData();
  void ShowFormat(const CDesignerFormat& format);
  void ShowField(CDrawRect& object);
  void SetPositionEdits(const CRect& position);
  void SetPositionRanges(const CRect& extent);
  void SetPositionLabels(bool line);
  void FillUsageList(bool nutritionFormat);
  void FillRotationList(int usage);
  void FillReferenceList(int referenceClass);
  void ShowReference(const CDrawRect& object);
  void SelectByData(QComboBox* combo, int data);
  void ShowVersion();
  void UpdateStatus();
  void UpdateOthers(LPARAM hint, const CDrawRect* object = nullptr);
  // Each format keeps the view's scroll position it was left at.
  QAbstractScrollArea* ScrollView() const;
  QPoint ScrollPosition() const;
  // A format without a position yet gets its first; true when it did.
  bool GiveFirstScrollPosition(CDesignerFormat& format) const;
  void KeepScrollPositions(CDesignerFormat* leaving, QPoint leftAt, CDesignerFormat& entering);

  CLabelToolHost* Host() const;
  // The one selected object; null with none or several.
  CDrawRect* SelectedObject() const;
  CDesignerFormat* CurrentFormat() const;
  // The item data of the list's current entry; -1 with none.
  int SelectedNumber() const;
  int FormatCount() const;

  CLabelDoc* m_pDoc = nullptr;
  labelform::FormLimits m_limits;

  QListWidget* m_formatList = nullptr;
  QLineEdit* m_descriptionEdit = nullptr;
  CIntegerEdit* m_numberEdit = nullptr;
  CIntegerEdit* m_heightEdit = nullptr;
  CIntegerEdit* m_widthEdit = nullptr;
  QComboBox* m_formatRotation = nullptr;
  CIntegerEdit* m_leftEdit = nullptr;
  CIntegerEdit* m_topEdit = nullptr;
  CIntegerEdit* m_rightEdit = nullptr;
  CIntegerEdit* m_bottomEdit = nullptr;
  CIntegerEdit* m_lineWidthEdit = nullptr;
  CIntegerEdit* m_parameterEdit = nullptr;
  CDragListCombo* m_usageCombo = nullptr;
  QComboBox* m_fontCombo = nullptr;
  QComboBox* m_rotationCombo = nullptr;
  QComboBox* m_referenceCombo = nullptr;
  QLabel* m_positionLabels[5] = {};
  QPushButton* m_saveToButton = nullptr;
  CLabelPage1* m_page1 = nullptr;
  CLabelPage2* m_page2 = nullptr;

  std::string m_description;
  int m_number = 0;
  int m_rotationIndex = 0;
  int m_listIndex = 0;
  // Set while the form fills its own controls: their notifications are not edits.
  int m_filling = 0;
  std::function<void()> m_printPreview;
};
