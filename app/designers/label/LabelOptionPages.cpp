#include "app/designers/label/LabelOptionPages.h"

#include "app/designers/label/LabelDoc.h"
#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QString Text(int category, const char* key, unsigned id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

QRadioButton* Radio(QButtonGroup* group, QLayout* layout, int id, int value, const QString& text)
{
  auto* button = new QRadioButton(text);
  button->setObjectName(CLabelPage1::ControlName(id));
  group->addButton(button, value);
  layout->addWidget(button);
  return button;
}

} // namespace

// ---- View options --------------------------------------------------------------------

CLabelPage1::CLabelPage1(CLabelDoc* doc, QWidget* parent)
  : CViewPropertyPage(parent), m_pDoc(doc), m_zoom(new QButtonGroup(this)), m_printerType(new QButtonGroup(this))
{
  setWindowTitle(Text(7, "misc", 6687));
  auto* layout = new QVBoxLayout(this);
  auto* view = new QGroupBox(Text(10, "labelView", 6807));
  auto* viewLayout = new QVBoxLayout(view);
  Radio(m_zoom, viewLayout, IDC_PREVIEW, 0, Text(10, "preview", 6808));
  Radio(m_zoom, viewLayout, IDC_MIDVIEW, 1, Text(10, "midview", 6809));
  Radio(m_zoom, viewLayout, IDC_FULLVIEW, 2, Text(10, "fullview", 6810));
  auto* printer = new QGroupBox(Text(10, "printerType", 6911));
  auto* printerLayout = new QVBoxLayout(printer);
  Radio(m_printerType, printerLayout, IDC_Q_SERIES, 0, Text(10, "qSeries", 6912));
  Radio(m_printerType, printerLayout, IDC_Q2_SERIES, 1, Text(10, "q2Series", 6913));
  layout->addWidget(view);
  layout->addWidget(printer);
  layout->addStretch();
  OnSetActive();
  connect(m_zoom, &QButtonGroup::idClicked, this, &CLabelPage1::OnZoom);
  connect(m_printerType, &QButtonGroup::idClicked, this, &CLabelPage1::OnPrinterType);
}

CLabelPage1::~CLabelPage1() = default;

void CLabelPage1::showEvent(QShowEvent* event)
{
  OnSetActive();
  CViewPropertyPage::showEvent(event);
}

void CLabelPage1::OnSetActive()
{
  ApplyScaleTypeRule();
  const LabelSettings& settings = m_pDoc->Settings();
  if (QAbstractButton* zoom = m_zoom->button(settings.zoom))
    zoom->setChecked(true);
  if (QAbstractButton* printer = m_printerType->button(settings.printerType))
    printer->setChecked(true);
}

void CLabelPage1::ApplyScaleTypeRule()
{
  // Each of the other scale series has one printer only.
  const int scaleType = m_pDoc->GetLimits().scaleType;
  if (scaleType == 1)
    m_pDoc->Settings().printerType = 0;
  else if (scaleType == 2)
    m_pDoc->Settings().printerType = 1;
  m_printerType->button(1)->setEnabled(scaleType != 1);
  m_printerType->button(0)->setEnabled(scaleType != 2);
}

void CLabelPage1::OnZoom(int zoom)
{
  m_pDoc->Settings().zoom = zoom;
  m_pDoc->ApplyZoom();
  Q_EMIT SettingsChanged();
}

void CLabelPage1::OnPrinterType(int type)
{
  m_pDoc->Settings().printerType = type;
  // Kept at once: the preview of other tools reads it.
  WriteProfileInt("Label Settings", "Printer Type", type);
  Q_EMIT SettingsChanged();
}

// ---- Stationery ------------------------------------------------------------------------

CLabelPage2::CLabelPage2(CLabelDoc* doc, QWidget* parent) : CViewPropertyPage(parent), m_pDoc(doc)
{
  setWindowTitle(Text(10, "stationery", 6907));
  LabelSettings& settings = m_pDoc->Settings();
  struct Row {
    int slider;
    int text;
    QString caption;
    int* value;
    int maximum;
  };
  const Row rows[] = {
    {IDC_STORENAME_HEIGHT, IDC_STORENAME_TEXT, Text(10, "storenameHt", 6905), &settings.storenameHeight, 0},
    {IDC_LEFT_MARGIN, IDC_LEFT_MARGIN_TEXT, Text(33, "leftMargin", 4128), &settings.leftMargin,
     LabelSettings::kMaxLabelWidth},
    {IDC_LABEL_WIDTH, IDC_LABEL_WIDTH_TEXT, Text(10, "labelWidth", 6908), &settings.labelWidth,
     LabelSettings::kMaxLabelWidth},
    {IDC_LABEL_HEIGHT, IDC_LABEL_HEIGHT_TEXT, Text(10, "labelHeight", 6909), &settings.labelHeight,
     LabelSettings::MaxLabelHeight()},
  };
  auto* layout = new QFormLayout(this);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(ControlName(row.slider));
    slider->setRange(0, row.maximum);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(*row.value);
    auto* text = new QLabel(ValueText(*row.value));
    text->setObjectName(ControlName(row.text));
    auto* line = new QHBoxLayout;
    line->addWidget(slider, 1);
    line->addWidget(text);
    layout->addRow(row.caption, line);
    m_controls[i] = {slider, text, row.value};
  }
  SetUpStorename();
  for (const Stationery& control : m_controls)
    connect(control.slider, &QSlider::valueChanged, this, [this, control] { OnSlider(control); });
}

CLabelPage2::~CLabelPage2() = default;

QString CLabelPage2::ValueText(int value)
{
  return QStringLiteral("%1.%2mm").arg(value / 10).arg(value % 10);
}

void CLabelPage2::showEvent(QShowEvent* event)
{
  OnSetActive();
  CViewPropertyPage::showEvent(event);
}

void CLabelPage2::OnSetActive()
{
  SetUpStorename();
}

void CLabelPage2::SetUpStorename()
{
  const Stationery& storename = m_controls[0];
  const QSignalBlocker quiet(storename.slider);
  const int dots = m_pDoc->GetStoreNameDots();
  if (dots > 0) {
    const int low = LabelSettings::DefaultStorenameHeight(dots);
    storename.slider->setRange(low, low + 400);
    storename.slider->setTickInterval(10);
    storename.slider->setValue(*storename.value);
    storename.text->setText(ValueText(*storename.value));
  } else {
    // A generation without the band: nothing to move.
    storename.slider->setRange(0, 0);
    storename.slider->setTickInterval(0);
    storename.slider->setValue(0);
    storename.text->setText(ValueText(0));
  }
}

void CLabelPage2::OnSlider(const Stationery& control)
{
  const int position = control.slider->value();
  if (position == *control.value)
    return;
  *control.value = position;
  control.text->setText(ValueText(position));
  Q_EMIT SettingsChanged();
}
