#include "app/gui/RestoreKeysDlg.h"

#include "convert/keyboard/KeyboardGenerations.h"
#include "platform/ddx/DataExchange.h"
#include "core/app/AppCore.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::vector<CRestoreKeysDlg::Choice> CRestoreKeysDlg::ChoicesFor(const EDIT_LIMITS& limits)
{
  std::vector<Choice> choices;
  if (limits.keyboards == 0)
    return choices;
  for (int code = kFirstResetCode; code <= kLastResetCode; ++code) {
    const std::vector<DWORD> ids = keyboard::FixedKeyboardsToReset(code, limits.versionIndex);
    // A code the generation has no keyboard for clears keyboard 0: not offered.
    if (ids.empty() || (ids.size() == 1 && ids.front() == 0))
      continue;
    std::string text = code == kFirstResetCode
                         ? GetLangString(7, "allFixedKeyboards", 6677)
                         : QString::fromStdString(GetLangString(7, "fixedKeyboard", 6678))
                             .arg(static_cast<qulonglong>(ids.front()))
                             .toStdString();
    choices.push_back({code, std::move(text)});
  }
  return choices;
}

CRestoreKeysDlg::CRestoreKeysDlg(const EDIT_LIMITS* limits, QWidget* parent)
  : QDialog(parent), m_list(new QListWidget(this))
{
  setWindowTitle(QString::fromStdString(GetLangString(7, "restoreKeyboards", 6676)));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QString::fromStdString(GetLangString(7, "chooseFixedKeyboard", 6679)), this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  m_list->setObjectName(DialogControlName(IDC_KEYBOARDS));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (limits)
    for (const Choice& choice : ChoicesFor(*limits)) {
      auto* item = new QListWidgetItem(QString::fromStdString(choice.text), m_list);
      item->setData(Qt::UserRole, choice.code);
    }
  if (m_list->count() > 0)
    m_list->setCurrentRow(0);
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(DialogControlName(1));
  m_ok->setEnabled(m_list->count() > 0);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(DialogControlName(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

CRestoreKeysDlg::~CRestoreKeysDlg() = default;

void CRestoreKeysDlg::accept()
{
  const QListWidgetItem* item = m_list->currentItem();
  m_code = item ? item->data(Qt::UserRole).toInt() : -1;
  QDialog::accept();
}
