#include "app/editors/KeyboardForm.h"
#include "controls/docview/Document.h"

#include <QLabel>
#include <QVBoxLayout>

TZ_IMPLEMENT_DYNCREATE(CKeyboardForm, CObject)

CKeyboardForm::CKeyboardForm()
{
  m_label = new QLabel(this);
  m_label->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
}

CKeyboardForm::~CKeyboardForm() = default;

void CKeyboardForm::OnInitialUpdate()
{
  if (GetDocument())
    m_label->setText(QString::fromStdString(GetDocument()->GetTitle()));
}
