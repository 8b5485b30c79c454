#include "app/network/DlgControls.h"

#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

QWidget* GetDlgItem(const QWidget* dialog, int id)
{
  return dialog ? dialog->findChild<QWidget*>(DialogControlName(id)) : nullptr;
}

void SetDlgItemText(const QWidget* dialog, int id, const QString& text)
{
  QWidget* control = GetDlgItem(dialog, id);
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(control))
    group->setTitle(text);
}

void ApplyControlTexts(const QWidget* dialog, int category, std::span<const ControlText> texts)
{
  for (const ControlText& row : texts)
    SetDlgItemText(dialog, row.id, QString::fromStdString(GetLangString(category, row.key, row.defaultId)));
}

void DDX_Radio(CDataExchange* pDX, std::span<const int> ids, int& value)
{
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const auto* button = qobject_cast<const QAbstractButton*>(GetDlgItem(pDX->m_pDlgWnd, ids[i]));
      if (button && button->isChecked()) {
        value = static_cast<int>(i);
        break;
      }
    }
    return;
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(pDX->m_pDlgWnd, ids[i]));
    if (!button)
      continue;
    // A checked button of an exclusive group refuses to be cleared.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(static_cast<int>(i) == value);
    button->setAutoExclusive(exclusive);
  }
}
