// The "Modify Button Attributes" dialog: the modeless property dialog of one
// key button. It edits the button's colours, border and assignment, and the
// items drawn on the key in an embedded button editor; what it changes on a
// grouped button reaches every member of the group. Every change is drawn at
// once in the dialog and in the page the dialog was opened from.
#pragma once
#include "keyboard/designer/ButtonDialogRules.h"
#include "keyboard/designer/KeyFont.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CButtonEditor;
class CColourButton;
class CDiagramEntity;
class CIntegerEdit;
class CKeyButton;
class CKeyObject;
class CWidthSpin;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolBar;

// What the dialog needs of the keyboard document it edits for.
struct ButtonDialogHost {
  // The assignment codes of a group (0 to 3) in the generation edited.
  std::function<std::vector<WORD>(int group)> assignments;
  button_dialog::ButtonDialogLimits limits;
};
// The host of a generation: its offered assignments and its limits.
TZ418L2_EXPORT ButtonDialogHost MakeButtonDialogHost(const EDIT_LIMITS& limits);

class TZ418L2_EXPORT CEditButtonDlg : public CDiagramPropertyDlg {
  Q_OBJECT
public:
  // Controls (objectNames "IDC_<number>").
  static constexpr int IDC_EDITOR = 1000;
  static constexpr int IDC_BACKGROUND = 1018;
  static constexpr int IDC_BORDER_COLOUR = 109;
  static constexpr int IDC_TEXT = 1021;
  static constexpr int IDC_OBJECT_LIST = 1022;
  static constexpr int IDC_TYPE_LIST = 1023;
  static constexpr int IDC_VALUE = 1024;
  static constexpr int IDC_BORDER = 1025;
  static constexpr int IDC_DEPARTMENT = 1026;
  static constexpr int IDC_DEPARTMENT_LABEL = 1027;
  static constexpr int IDC_VALUE_LABEL = 1028;
  static constexpr int IDC_WIDTH_SPIN = 1030;
  static constexpr int IDC_GROUP_LIST = 1031;
  static constexpr int IDC_VALUE_CHOICES = 1032;
  static constexpr int IDC_IMAGE_NAME = 1065;
  static constexpr int IDC_IMAGE_BROWSE = 1066;
  // The refresh of the controls from the editor's selection.
  static constexpr int kTickerMs = 200;

  // The host of the document the dialog works for; asked when the window
  // is made. Without a host (or without a provider) no assignments are
  // offered and the limits are the defaults.
  using HostProvider = std::function<std::optional<ButtonDialogHost>()>;
  static void SetHostProvider(HostProvider provider);
  // The PLU list of the product file open in the program; nothing when no
  // product file is open. The program sets it.
  using PluListSource = std::function<std::optional<std::vector<button_dialog::PluListRow>>()>;
  static void SetPluListSource(PluListSource source);
  // Lets the user pick a row: its index, or -1 when cancelled. A list
  // dialog unless set.
  using PluPicker = std::function<int(const std::vector<button_dialog::PluListRow>& rows, QWidget* parent)>;
  static void SetPluPicker(PluPicker picker);
  // Makes every key button's property dialog one of these.
  static void Register();

  explicit CEditButtonDlg(QWidget* parent = nullptr);
  ~CEditButtonDlg() override;

  // Makes the window and its controls (the dialog's initialisation).
  BOOL Create(UINT nIDTemplate, QWidget* parent) override;
  // Fills the controls from the attached button and starts the refresh;
  // only while the window shows.
  void LoadValues() override;

  // TRUE takes the controls into the members (FALSE when the value is out of
  // range, unless the check is off), FALSE shows the members.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // ---- What the user does -----------------------------------------------------
  void OnSelectionChanged(int count, CDiagramEntity* object);
  void UpdateSelectionControls();
  void OnColourChosen(int pickerId, COLORREF colour);
  void OnBorderSwitched();
  void OnWidthStep(int delta);
  void OnTextChanged();
  void OnValueChanged();
  void OnValueChoice();
  void OnGroupChosen();
  void OnAssignmentChosen();
  void OnObjectChosen();
  // The font dialog's result for the selected text.
  void ApplyFont(const LOGFONT& font, COLORREF colour);
  // An image file for the selected image; false (and the image unchanged)
  // when it is not a valid image.
  bool ApplyImageFile(const std::string& path);
  // Toolbar and edit commands; false for an id that is none of them.
  bool OnCommand(UINT id);
  bool IsCommandEnabled(UINT id) const;
  // The dedicated-PLU text from a row of the open product file.
  BOOL ChoosePlu(CKeyButton* button);

  // ---- State ----------------------------------------------------------------
  CKeyButton* GetButton() const;
  CButtonEditor* GetEditor() const { return m_editor; }
  LONGLONG GetValue() const { return m_value; }
  BYTE GetDepartment() const { return m_department; }
  int GetBorderWidth() const { return m_borderWidth; }
  BOOL GetBorder() const { return m_border; }
  bool IsTickerRunning() const { return m_ticker.isActive(); }
  const ButtonDialogHost& GetHost() const { return m_host; }

  QComboBox* TypeList() const { return m_typeList; }
  QComboBox* GroupList() const { return m_groupList; }
  QComboBox* ObjectList() const { return m_objectList; }
  QComboBox* ValueChoiceList() const { return m_valueChoices; }
  CIntegerEdit* ValueEdit() const { return m_valueEdit; }
  CIntegerEdit* DepartmentEdit() const { return m_departmentEdit; }
  QTextEdit* TextBox() const { return m_textBox; }
  CColourButton* BackgroundPicker() const { return m_backgroundPicker; }
  CColourButton* BorderPicker() const { return m_borderPicker; }
  QCheckBox* BorderCheck() const { return m_borderCheck; }
  CWidthSpin* WidthSpin() const { return m_widthSpin; }
  QLabel* ValueLabel() const { return m_valueLabel; }
  QLabel* DepartmentLabel() const { return m_departmentLabel; }
  QLabel* ImageName() const { return m_imageName; }
  QPushButton* ImageBrowse() const { return m_imageBrowse; }
  QToolBar* ToolBar() const { return m_toolBar; }

  // ---- Steps the commands share ------------------------------------------------
  static void SelectComboByData(QComboBox* combo, int data);
  int GetAssignmentGroup(int assignment) const;
  void FillTypeCombo(int group);
  void ConfigureValueControls(int assignment);
  void FillValueCombo(int assignment);
  void LoadAssignment(CKeyButton* button);
  void CopyAttributesToGroup(CKeyButton* source);
  // The number of selected objects and the object the controls refer to:
  // the button when nothing is selected.
  int GetEditedObject(CDiagramEntity*& object) const;
  void RedrawAll();
  void LoadTextObject(CKeyObject* object);
  void SetTextBoxText(const std::u16string& text, const LOGFONT* font);
  std::u16string GetTextBoxText() const;
  void RemoveTextObjects();
  std::unique_ptr<CKeyObject> CreateAssignmentText(int assignment);
  void ShowImageFileName(const std::string& path);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void BuildControls();
  void BuildToolBar();
  void TranslateTexts();
  void OnFontCommand();
  void OnImageBrowse();
  void OnEditCommand(UINT id);
  void ShowTextBoxMenu(const QPoint& globalPos);
  void UpdateToolBar();
  bool TextBoxHasFocus() const;
  // The selected object when exactly one is selected, else null.
  CKeyObject* SingleSelected() const;
  CKeyObject* SelectedText() const;

  QComboBox* m_typeList = nullptr;
  QComboBox* m_groupList = nullptr;
  CWidthSpin* m_widthSpin = nullptr;
  QTextEdit* m_textBox = nullptr;
  CColourButton* m_backgroundPicker = nullptr;
  CColourButton* m_borderPicker = nullptr;
  CIntegerEdit* m_departmentEdit = nullptr;
  CIntegerEdit* m_valueEdit = nullptr;
  LONGLONG m_value = 0;
  QComboBox* m_objectList = nullptr;
  QComboBox* m_valueChoices = nullptr;
  BOOL m_border = TRUE;
  BYTE m_department = 0;
  QToolBar* m_toolBar = nullptr;
  CButtonEditor* m_editor = nullptr;
  QTimer m_ticker;
  double m_defaultZoom = button_dialog::kDefaultZoom;
  ButtonDialogHost m_host;
  bool m_validationOff = false;
  int m_borderWidth = 1;

  QCheckBox* m_borderCheck = nullptr;
  QLabel* m_valueLabel = nullptr;
  QLabel* m_departmentLabel = nullptr;
  QLabel* m_imageName = nullptr;
  QPushButton* m_imageBrowse = nullptr;
  // Items that are filled by code, not by the user.
  bool m_filling = false;
};
