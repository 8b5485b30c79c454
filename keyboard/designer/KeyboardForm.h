// The lower pane of the keyboard tab: the document's keyboards in a list,
// the current keyboard's description and presentation choices, paging
// through its pages, and new, delete, copy, save-to and load-from. It keeps
// the one page window on the page on show, moving it from page editor to
// page editor as the keyboard or page changes. Printing, zoom and button
// creation go on to the keyboard view above it.
#pragma once
#include "controls/docview/View.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QString>
#include <QWidget>

#include <string>

class CCreateKbrdDlg;
class CKeyboard;
class CKeyboardView;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TZ418L2_EXPORT CKeyboardForm : public QWidget, public CObject, public CView, public CKeyboardPane {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CKeyboardForm)
public:
  static constexpr UINT ID_EDIT_COPY = 57634;
  static constexpr UINT ID_EDIT_CUT = 57635;
  static constexpr UINT ID_EDIT_PASTE = 57637;
  static constexpr UINT ID_EDIT_SELECT_ALL = 57642;
  static constexpr UINT ID_EDIT_UNDO = 57643;

  // What the create dialog is preset to and what it chose.
  struct KeyboardChoice {
    int type = 0;
    int id = 0;
    std::string description;
    // A copy: the type is fixed to the keyboard copied.
    bool copying = false;
  };

  CKeyboardForm();
  ~CKeyboardForm() override;

  // The document given here wins over the framework's (panes made outside
  // a frame).
  void SetKeyboardDoc(CKeyboardDoc* document);
  CKeyboardDoc* GetKeyboardDoc() const;
  // The view beside this form in the splitter (row 0).
  CKeyboardView* GetKeyboardView() const;

  void OnInitialUpdate() override;
  void OnKeyboardUpdate(QWidget* sender, LPARAM hint) override;

  // ---- Form state ------------------------------------------------------
  // Controls from the values (false) or values from the controls (true);
  // false when a value does not validate.
  bool UpdateData(bool save);
  void Init();
  void UpdateControls(const CKeyboard* keyboard);
  void UpdateKeyboardData(CKeyboard* keyboard) const;
  void ComputeKeyRange();
  void UpdateTitle();
  // The frame's status-bar text naming the data generation.
  void UpdateVersion();
  std::string GetVersionText() const;

  // ---- The list --------------------------------------------------------
  void SelectListViaKey(const CKeyboard* keyboard);
  void SelectItemInListBox(int index);
  // Stores the keyboard in the document under the key and lists it in
  // description order; its list index.
  int AddKeyboard(std::unique_ptr<CKeyboard> keyboard, DWORD key);
  void RemoveKeyboardFromList(int index);

  // ---- Handlers --------------------------------------------------------
  void OnNew();
  void OnRemove();
  void OnCopy();
  void OnSelchangeKeyboardList();
  void OnChangeDescription();
  // delta of 0 or more pages up, below 0 down.
  void OnDeltaposPageUpdown(int delta);
  LRESULT OnSaveEditData(WPARAM convert);
  LRESULT OnFileNew();
  LRESULT OnSaveFiles(WPARAM how = 0);
  // Commands of the keyboard menu the form takes (the view's are passed
  // on); false for an id it does not answer.
  bool OnCommand(UINT id);
  bool OnUpdateCommand(UINT id) const;

  // ---- Controls, for the frame and for tests ---------------------------
  QListWidget* GetList() const { return m_list; }
  QLineEdit* GetDescriptionEdit() const { return m_descriptionEdit; }
  QString GetRangeStart() const { return m_rangeStart; }
  QString GetRangeEnd() const { return m_rangeEnd; }
  QString GetTypeText() const { return m_typeText; }
  QString GetIdentifierText() const { return m_idText; }
  QAbstractButton* GetPageUpButton() const;
  QAbstractButton* GetPageDownButton() const;

Q_SIGNALS:
  // The frame shows it in its status bar.
  void versionTextChanged(const QString& text);

protected:
  // Shows the create dialog preset to choice; false on Cancel.
  bool ChooseKeyboard(KeyboardChoice& choice);
  // Runs the dialog modally; its result.
  virtual int RunCreateDialog(CCreateKbrdDlg& dialog);
  // Any button or menu command first closes the page's open button dialog.
  void BeforeCommand();
  bool event(QEvent* event) override;

private:
  void BuildControls();
  void SetControlTexts();
  void EnableDescription(bool enable);
  void EnableButtonText(bool enable);
  void EnableSortOrder(bool enable);
  void EnableButtonSize(bool enable);
  void DescEditFunc(UINT id);
  int ListIndexOfKey(DWORD key) const;
  int SortedRow(const QString& text) const;

  CKeyboardDoc* m_doc = nullptr;
  // Values bound to the controls.
  QString m_description;
  QString m_rangeStart = QStringLiteral("0");
  QString m_rangeEnd = QStringLiteral("0");
  QString m_typeText;
  QString m_idText = QStringLiteral("0");
  int m_buttonTextChoice = 0;
  int m_sortOrderChoice = 0;
  int m_buttonSizeChoice = -1;
  int m_maxPages = 1;

  QLineEdit* m_descriptionEdit = nullptr;
  QListWidget* m_list = nullptr;
  QLabel* m_typeCaption = nullptr;
  QLabel* m_typeLabel = nullptr;
  QLabel* m_idCaption = nullptr;
  QLabel* m_idLabel = nullptr;
  QLabel* m_rangeCaption = nullptr;
  QLabel* m_rangeStartLabel = nullptr;
  QLabel* m_rangeEndLabel = nullptr;
  QToolButton* m_pageUp = nullptr;
  QToolButton* m_pageDown = nullptr;
  QGroupBox* m_buttonTextBox = nullptr;
  QButtonGroup* m_buttonTextGroup = nullptr;
  QGroupBox* m_sortOrderBox = nullptr;
  QButtonGroup* m_sortOrderGroup = nullptr;
  QGroupBox* m_buttonSizeBox = nullptr;
  QButtonGroup* m_buttonSizeGroup = nullptr;
  QPushButton* m_newButton = nullptr;
  QPushButton* m_deleteButton = nullptr;
  QPushButton* m_copyButton = nullptr;
  QPushButton* m_saveToButton = nullptr;
  QPushButton* m_loadFromButton = nullptr;
  QLabel* m_styleCaption = nullptr;
  QLabel* m_styleFile = nullptr;
};
