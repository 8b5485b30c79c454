#include "keyboard/designer/CreateKeyboardDlg.h"

#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/prompt/UserPrompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

QString Text(const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(33, key, id));
}

} // namespace

QString CCreateKbrdDlg::ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

CCreateKbrdDlg::CCreateKbrdDlg(CKeyboardDoc* document, QWidget* parent) : QDialog(parent), m_document(document)
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  m_styleLabel = new QLabel(this);
  m_kindList = new QComboBox(this);
  m_identifierLabel = new QLabel(this);
  m_identifierLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_identifier = new CIntegerEdit(this);
  m_descriptionLabel = new QLabel(this);
  m_descriptionEdit = new QLineEdit(this);
  m_ok = new QPushButton(this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  const std::pair<QWidget*, int> named[] = {
    {m_styleLabel, IDC_STYLE_LABEL},         {m_kindList, IDC_KIND},
    {m_identifierLabel, IDC_IDENTIFIER_LABEL}, {m_identifier, IDC_IDENTIFIER},
    {m_descriptionLabel, IDC_DESCRIPTION_LABEL}, {m_descriptionEdit, IDC_DESCRIPTION},
    {m_ok, IDOK},                             {m_cancel, IDCANCEL},
  };
  for (const auto& [widget, id] : named)
    widget->setObjectName(ControlName(id));

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_styleLabel, 0, 0);
  grid->addWidget(m_identifierLabel, 0, 1);
  grid->addWidget(m_kindList, 1, 0);
  grid->addWidget(m_identifier, 1, 1);
  grid->addWidget(m_descriptionLabel, 2, 0, 1, 2);
  grid->addWidget(m_descriptionEdit, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 1);

  connect(m_kindList, &QComboBox::currentIndexChanged, this, [this] {
    if (m_initialised)
      OnSelChangeStyle();
  });
  connect(m_ok, &QPushButton::clicked, this, &CCreateKbrdDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CCreateKbrdDlg::reject);
}

CCreateKbrdDlg::~CCreateKbrdDlg() = default;

void CCreateKbrdDlg::showEvent(QShowEvent* event)
{
  if (!m_initialised)
    OnInitDialog();
  QDialog::showEvent(event);
}

void CCreateKbrdDlg::OnInitDialog()
{
  m_initialised = false;
  setWindowTitle(Text("createKeyboard", 4121));
  m_styleLabel->setText(Text("style", 4116));
  m_identifierLabel->setText(Text("identifier", 4117));
  m_descriptionLabel->setText(Text("description", 4118));
  m_ok->setText(Text("ok", 4119));
  m_cancel->setText(Text("cancel", 4120));
  m_identifier->SetRange(0, kMaxIdentifier, FALSE, FALSE);
  m_identifier->SetLLValue(1, FALSE);

  m_kindList->clear();
  EDIT_LIMITS limits{};
  if (m_document)
    limits = m_document->GetLimits();
  int firstFixed = limits.limit78;
  int fixedLimit = limits.limit79;
  // A generation that names no physical keyboards offers the 65-key one.
  if (firstFixed == 0 || fixedLimit == 0) {
    firstFixed = 2;
    fixedLimit = 3;
  }
  for (int id = firstFixed; id < fixedLimit; ++id)
    m_kindList->addItem(QString::fromStdString(CKeyboardTypes::GetKeyboardFixedIDStr(id)),
                        static_cast<uint>((static_cast<DWORD>(id) << 16) | KEYBOARD_TYPE_FIXED));
  for (int type = limits.limit76; type < limits.limit77; ++type)
    m_kindList->addItem(QString::fromStdString(CKeyboardTypes::GetKeyboardTypeStr(type)),
                        static_cast<uint>((DWORD{1} << 16) | static_cast<DWORD>(type)));

  m_kindList->setCurrentIndex(m_kindList->count() > 0 ? 0 : -1);
  if (m_type != -1) {
    for (int row = 0; row < m_kindList->count(); ++row)
      if (static_cast<int>(m_kindList->itemData(row).toUInt() & 0xFFFF) == m_type) {
        m_kindList->setCurrentIndex(row);
        break;
      }
    m_kindList->setEnabled(false);
  }
  m_initialised = true;
  OnSelChangeStyle();
}

void CCreateKbrdDlg::OnSelChangeStyle()
{
  const int row = m_kindList->currentIndex();
  if (row >= 0) {
    const DWORD data = m_kindList->itemData(row).toUInt();
    m_type = static_cast<int>(data & 0xFFFF);
    m_id = static_cast<int>(data >> 16);
  }
  if (m_kindList->isEnabled())
    m_description = m_type == KEYBOARD_TYPE_FIXED ? CKeyboardTypes::GetKeyboardFixedIDStr(m_id)
                                                  : CKeyboardTypes::GetKeyboardTypeStr(m_type);
  std::vector<const CKeyboard*> keyboards;
  if (m_document)
    for (const auto& [key, keyboard] : m_document->GetKeyboards())
      keyboards.push_back(keyboard.get());
  const int free = CKeyboardTypes::Get1stFreeKeyboardID(m_type, kMaxIdentifier, keyboards);
  if (free != -1)
    m_id = free;
  m_identifier->setEnabled(free != -1);
  UpdateControls();
}

void CCreateKbrdDlg::UpdateControls()
{
  m_identifier->SetLLValue(m_id, FALSE);
  m_descriptionEdit->setText(QString::fromStdString(m_description));
}

void CCreateKbrdDlg::accept()
{
  const int row = m_kindList->currentIndex();
  if (row >= 0) {
    m_type = static_cast<int>(m_kindList->itemData(row).toUInt() & 0xFFFF);
    m_id = static_cast<int>(m_identifier->GetLLValue());
  }
  const auto holds = [this](int type) {
    return m_document && m_document->GetKeyboard(CKeyboard::MakeKey(m_id, type)) != nullptr;
  };
  std::string refusal;
  if (m_type == KEYBOARD_TYPE_FIXED) {
    if (holds(KEYBOARD_TYPE_FIXED))
      refusal = GetLangString(33, "keyboardExists", 4110);
  } else if (holds(KEYBOARD_TYPE_DYNAMIC) || holds(KEYBOARD_TYPE_STATIC24) || holds(KEYBOARD_TYPE_STATIC5)) {
    // Touch keyboards of every type share one identifier space.
    refusal = GetLangString(33, "idExists", 4122);
  }
  if (!refusal.empty()) {
    if (TzMessageBox(refusal, TZ_MB_OKCANCEL | TZ_MB_ICONWARNING) == TZ_IDCANCEL)
      reject();
    return;
  }
  m_description = m_descriptionEdit->text().toStdString();
  QDialog::accept();
}
