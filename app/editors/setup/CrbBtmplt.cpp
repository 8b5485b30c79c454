/*
 * Builds a set-up page around one barcode template list, with a caption that shows the number of
 * the selected template, a restore button and a legend. OnInitDialog creates and connects the
 * controls before it fills the list; after that a selection leads to OnTemplateSelected, while the
 * button goes straight to the list's SetDefaults. The page holds no template data itself, and
 * DoDataExchange passes validation on by the list's control id.
 */
#include "app/editors/setup/CrbBtmplt.h"

#include "app/editors/setup/SetupControls.h"
#include "controls/barcode/BarcodeCombo.h"
#include "controls/barcode/BarcodeComboModel.h"
#include "platform/ddx/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TZ_IMPLEMENT_DYNCREATE(CCrbBtmplt, CPropertyPage)

namespace crbbtmplt {

constexpr int kTitleId = 1306;
constexpr int kKeyId = 1283;
// The template mode lists its ten templates whatever count it is given.
constexpr int kCount = 9;
// Given to Create as its last argument, because the page has its own restore button and connects
// it itself.
constexpr int kNoRestoreButton = 0xFFFF;

// The legend of the template characters.
struct LegendLine {
  int id;
  const char* prefix;
  const char* key;
  UINT text;
};
constexpr LegendLine kLegend[] = {
  {1454, "A\t= ", "copy", 6671},
  {1455, "X\t= ", "remove", 6672},
  {1456, "0-9\t= ", "preset", 6673},
};

} // namespace crbbtmplt

CCrbBtmplt::CCrbBtmplt() : CPropertyPage(IDD)
{
  SetCaption(setup::Text(setup::kTextCategory, "jrTempTitle", 6667));
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
}

CCrbBtmplt::~CCrbBtmplt() = default;

BOOL CCrbBtmplt::OnInitDialog()
{
  using setup::kTextCategory;
  auto* grid = new QGridLayout(this);
  grid->addWidget(setup::MakeLabel(this, crbbtmplt::kTitleId, kTextCategory, "barcodeTemplates", 6666), 0, 0, 1, 3);
  // Kept apart from the label, since OnTemplateSelected builds each caption from it; appending to
  // the label's own text would pile up numbers.
  m_captionText = setup::Text(kTextCategory, "barcodeFormatNumber", 6669);
  m_caption = setup::MakeLabel(this, IDC_CAPTION, kTextCategory, "barcodeFormatNumber", 6669);
  grid->addWidget(m_caption, 1, 0);
  m_templates = new CBarcodeCombo(this);
  m_templates->setObjectName(DialogControlName(IDC_TEMPLATES));
  grid->addWidget(m_templates, 1, 1);
  m_restore = new QPushButton(setup::Text(kTextCategory, "restoreDefaults", 6674), this);
  m_restore->setObjectName(DialogControlName(IDC_RESTORE));
  grid->addWidget(m_restore, 1, 2);
  connect(m_restore, &QPushButton::clicked, this, [this] { m_templates->SetDefaults(); });

  grid->addWidget(setup::MakeLabel(this, crbbtmplt::kKeyId, kTextCategory, "templateKey", 6670), 2, 0, 1, 3);
  int row = 3;
  for (const crbbtmplt::LegendLine& line : crbbtmplt::kLegend) {
    auto* label = new QLabel(QString::fromLatin1(line.prefix) + setup::Text(kTextCategory, line.key, line.text), this);
    label->setObjectName(DialogControlName(line.id));
    grid->addWidget(label, row++, 0, 1, 3);
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);

  // Connected before Create, so that a selection signalled while the list is being filled reaches
  // the caption too.
  connect(m_templates, &CBarcodeCombo::selChange, this, &CCrbBtmplt::OnTemplateSelected);
  m_templates->Create(CBarcodeComboModel::kTemplateMode, crbbtmplt::kCount, 0, crbbtmplt::kNoRestoreButton);
  return CPropertyPage::OnInitDialog();
}

void CCrbBtmplt::OnTemplateSelected()
{
  const int number = m_templates->GetReferenceNumber();
  // A negative number leaves the caption as it was. The width of 2 lines up the numbers: 7 is
  // padded with a space, 10 is not.
  if (number >= 0)
    m_caption->setText(QString::asprintf("%s %2d", m_captionText.toUtf8().constData(), number));
}

void CCrbBtmplt::DoDataExchange(CDataExchange* pDX)
{
  CPropertyPage::DoDataExchange(pDX);
  DDV_CBarComboValidate(pDX, IDC_TEMPLATES);
}
