#include "app/designers/LabelView.h"
#include "app/gui/Document.h"

#include <QLabel>

TZ_IMPLEMENT_DYNCREATE(CLabelView, CObject)

CLabelView::CLabelView() = default;

CLabelView::~CLabelView() = default;

void CLabelView::OnInitialUpdate()
{
  auto* label = new QLabel(this);
  label->setAlignment(Qt::AlignCenter);
  if (GetDocument())
    label->setText(QString::fromStdString(GetDocument()->GetTitle()));
  setWidget(label);
  setWidgetResizable(true);
}
