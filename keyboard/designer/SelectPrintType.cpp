#include "keyboard/designer/SelectPrintType.h"

#include "core/app/AppCore.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kCategory = 33;
QString Text(const char* key, UINT id) { return QString::fromStdString(GetLangString(kCategory, key, id)); }
} // namespace

CSelectPrintType::CSelectPrintType(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(Text("selectOverlayReport", 4223));
  m_overlay = new QRadioButton(Text("overlay", 4229), this);
  m_report = new QRadioButton(Text("report", 4230), this);
  auto* group = new QButtonGroup(this);
  group->addButton(m_overlay, kOverlay);
  group->addButton(m_report, kReport);
  auto* ok = new QPushButton(Text("ok", 4119), this);
  auto* cancel = new QPushButton(Text("cancel", 4120), this);
  // Cancel, not OK, answers Enter.
  ok->setAutoDefault(false);
  cancel->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* radios = new QVBoxLayout;
  radios->addWidget(m_overlay);
  radios->addWidget(m_report);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(radios);
  layout->addLayout(buttons);
}

void CSelectPrintType::showEvent(QShowEvent* event)
{
  (m_printType == kReport ? m_report : m_overlay)->setChecked(true);
  QDialog::showEvent(event);
}

void CSelectPrintType::accept()
{
  m_printType = m_report->isChecked() ? kReport : kOverlay;
  QDialog::accept();
}
