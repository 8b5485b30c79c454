/*
 * Lets the user pick a remembered address or type one, and keeps the checked result for the
 * caller. load() has to run before each showing, because it clears the last choice and rebuilds
 * the list. OK or Enter then checks the text, and one that passes is remembered, kept in m_chosen
 * and accepted. After Cancel m_chosen is still empty from load().
 */
#include "servicetool/network/newIpForm.h"

#include "servicetool/core/IpUtil.h"
#include "servicetool/core/StartupHooks.h"
#include "servicetool/network/RememberedAddresses.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

newIpForm::newIpForm(QWidget* parent)
  : QDialog(parent)
  , m_frmNewIP(new QGroupBox(this))
  , m_ComboNew(new QComboBox(m_frmNewIP))
  , m_cmdOK(new QPushButton(this))
  , m_cmdCancel(new QPushButton(this))
{
  setObjectName(QStringLiteral("newIpForm"));
  setWindowTitle(QStringLiteral("Enter New Scale IP Address"));
  setModal(true);
  m_frmNewIP->setObjectName(QStringLiteral("frmNewIP"));
  m_frmNewIP->setToolTip(QStringLiteral("Enter New IP Address required"));
  m_ComboNew->setObjectName(QStringLiteral("ComboNew"));
  m_ComboNew->setEditable(true);
  // The list is the remembered addresses; typing adds nothing to it.
  m_ComboNew->setInsertPolicy(QComboBox::NoInsert);
  m_ComboNew->setMinimumWidth(180);
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  m_cmdOK->setText(QStringLiteral("OK"));
  m_cmdCancel->setText(QStringLiteral("Cancel"));
  // Enter is handled by the list itself, never by a default button.
  m_cmdOK->setAutoDefault(false);
  m_cmdCancel->setAutoDefault(false);

  auto* frameLayout = new QVBoxLayout(m_frmNewIP);
  frameLayout->addWidget(m_ComboNew);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_frmNewIP);
  layout->addLayout(buttons);

  connect(m_cmdOK, &QPushButton::clicked, this, &newIpForm::cmdOK_Click);
  connect(m_cmdCancel, &QPushButton::clicked, this, &newIpForm::cmdCancel_Click);
  // Needs the setEditable call above: a combo box that is not editable has no line edit, and
  // lineEdit() would return null.
  connect(m_ComboNew->lineEdit(), &QLineEdit::returnPressed, this, &newIpForm::cmdOK_Click);
}

// The window title is not among these texts and stays as the constructor set it.
void newIpForm::relabel(const AddressDialogTexts& texts)
{
  m_frmNewIP->setTitle(texts.frmNewIP);
  m_cmdOK->setText(texts.okPrompt);
  m_cmdCancel->setText(texts.cancelPrompt);
}

void newIpForm::load(const QString& newScaleAddress)
{
  m_chosen.clear();
  m_ComboNew->clear();
  m_ComboNew->addItems(Module3::rememberedAddresses());
  // Set after the items, because filling an empty combo box makes its first item current and would
  // put that item's text in the edit field.
  m_ComboNew->setEditText(newScaleAddress);
  m_ComboNew->lineEdit()->selectAll();
  m_ComboNew->setFocus();
}

void newIpForm::cmdOK_Click()
{
  // A local copy that the check can rewrite in normalised form; that form, not the typed one, is
  // remembered and returned.
  QString text = m_ComboNew->currentText();
  if (!iputil::checkIpAddress(text))
    return;
  Module3::rememberAddress(text);
  m_chosen = text;
  accept();
}

void newIpForm::cmdCancel_Click() { reject(); }
