/*
 * Gives the three view kinds their constructors and an empty OnDraw, so a derived view that does
 * not override it draws nothing through it.
 */
#include "controls/print/PrintViews.h"

CPrintView::CPrintView(QWidget* parent) : QWidget(parent) {}
CPrintView::~CPrintView() = default;
void CPrintView::OnDraw(QPainter*) {}

CPrintScrollView::CPrintScrollView(QWidget* parent) : QScrollArea(parent) {}
CPrintScrollView::~CPrintScrollView() = default;
void CPrintScrollView::OnDraw(QPainter*) {}

CPrintFormView::CPrintFormView(QWidget* parent) : QScrollArea(parent) {}
CPrintFormView::~CPrintFormView() = default;
void CPrintFormView::OnDraw(QPainter*) {}
