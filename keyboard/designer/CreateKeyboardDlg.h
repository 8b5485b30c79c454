// The "Create Keyboard" dialog of the keyboard form's New command: the kind
// of keyboard (a physical keyboard by its ID, or a touch keyboard type) among
// those the editor's generation offers, a proposed description and, for
// touch keyboards, a free identifier. A kind and identifier the document
// holds already are refused. The caller creates the keyboard on OK.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QDialog>

#include <string>

class CIntegerEdit;
class CKeyboardDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TZ418L2_EXPORT CCreateKbrdDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 10 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDC_STYLE_LABEL = 101,
    IDC_KIND = 1014,
    IDC_IDENTIFIER = 1015,
    IDC_IDENTIFIER_LABEL = 1032,
    IDC_DESCRIPTION_LABEL = 1033,
    IDC_DESCRIPTION = 1041,
  };
  static QString ControlName(int id);
  // The highest identifier offered.
  static constexpr int kMaxIdentifier = 999999;

  CCreateKbrdDlg(CKeyboardDoc* document, QWidget* parent = nullptr);
  ~CCreateKbrdDlg() override;

  // Before the dialog runs: fixes the kind to the first item of this type.
  void SetType(int type) { m_type = type; }
  // After OK: the kind, the identifier and the description.
  int GetType() const { return m_type; }
  int GetID() const { return m_id; }
  const std::string& GetDescription() const { return m_description; }

  // Fills the controls; runs once, when the dialog is first shown.
  void OnInitDialog();
  // A kind chosen: its description and identifier proposed.
  void OnSelChangeStyle();
  // OK: refused (the user told) when the document holds the kind and
  // identifier; Cancel on that message closes the dialog.
  void accept() override;

  QComboBox* KindList() const { return m_kindList; }
  CIntegerEdit* Identifier() const { return m_identifier; }
  QLineEdit* DescriptionEdit() const { return m_descriptionEdit; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Members to the controls.
  void UpdateControls();

  CKeyboardDoc* m_document;
  QComboBox* m_kindList = nullptr;
  CIntegerEdit* m_identifier = nullptr;
  QLineEdit* m_descriptionEdit = nullptr;
  QLabel* m_styleLabel = nullptr;
  QLabel* m_identifierLabel = nullptr;
  QLabel* m_descriptionLabel = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  std::string m_description;
  int m_type = -1;
  int m_id = -1;
  bool m_initialised = false;
};
