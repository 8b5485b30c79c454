/*
 * Shows how far a report has got and, on OK, opens it if the user asked for that. The caller
 * passes the path, and an opener if it has one, reports through setStatus and advance, and ends
 * with finished, which enables OK. The path is read only at the click, so it must be set before
 * then.
 */
#include "servicetool/network/frmProgScan.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

frmProgScan::frmProgScan(QWidget* parent)
  : QDialog(parent), m_Label1(new QLabel(this)), m_ProgressBar1(new QProgressBar(this)),
    m_chkRunEditor(new QCheckBox(this)), m_cmdOK(new QPushButton(this))
{
  setObjectName(QStringLiteral("frmProgScan"));
  m_Label1->setObjectName(QStringLiteral("Label1"));
  m_Label1->setTextFormat(Qt::PlainText);
  m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  m_ProgressBar1->setRange(0, 100);
  m_ProgressBar1->setValue(0);
  m_chkRunEditor->setObjectName(QStringLiteral("chkRunEditor"));
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdOK->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Label1);
  layout->addWidget(m_ProgressBar1);
  layout->addWidget(m_chkRunEditor);
  layout->addWidget(m_cmdOK, 0, Qt::AlignRight);

  const language::ScanProgressTexts texts = language::loadScanProgressTexts();
  setWindowTitle(texts.caption);
  m_chkRunEditor->setText(texts.chkRunEditor);
  m_cmdOK->setText(texts.cmdOK);
  resize(360, sizeHint().height());
  // Follows the resize, so the form already has its new size when it is centred.
  if (parent)
    Module3::centreForm(this, parent);
  connect(m_cmdOK, &QPushButton::clicked, this, &frmProgScan::cmdOK_Click);
}

void frmProgScan::passFilename(const QString& path) { m_path = path; }

void frmProgScan::setStatus(const QString& text) { m_Label1->setText(text); }

void frmProgScan::advance(int step)
{
  const int value = m_ProgressBar1->value() + step;
  // From 90 upwards the bar jumps to full: 80 plus 5 shows 85, but 80 plus 15 shows 100. This also
  // covers sums over 100, such as 110, which QProgressBar would ignore as out of range.
  m_ProgressBar1->setValue(value >= 90 ? 100 : value);
}

int frmProgScan::progress() const { return m_ProgressBar1->value(); }

void frmProgScan::finished(const QString& text)
{
  setStatus(text);
  m_cmdOK->setEnabled(true);
}

void frmProgScan::cmdOK_Click()
{
  if (m_chkRunEditor->isChecked()) {
    FrmSumm::delay(0.1);
    // The desktop's viewer, given the file itself: no command line, so no
    // path can be taken for anything else.
    if (m_opener)
      m_opener(m_path);
    else
      QDesktopServices::openUrl(QUrl::fromLocalFile(m_path));
  }
  // Reached whether or not the box was ticked.
  close();
}
