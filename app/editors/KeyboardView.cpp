#include "app/editors/KeyboardView.h"
#include "controls/docview/Document.h"

#include <QLabel>
#include <QVBoxLayout>

TZ_IMPLEMENT_DYNCREATE(CKeyboardView, CObject)

CKeyboardView::CKeyboardView()
{
  m_label = new QLabel(this);
  m_label->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
}

CKeyboardView::~CKeyboardView() = default;

void CKeyboardView::OnInitialUpdate()
{
  if (GetDocument())
    m_label->setText(QString::fromStdString(GetDocument()->GetTitle()));
}
