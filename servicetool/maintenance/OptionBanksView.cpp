/*
 * Shows a configuration template as banks of options, with a list per bank and radio buttons for
 * the choices of the current option. Loading parses the file into the shared ConfigTemplate, fills
 * the lists and lays out each bank's buttons. Selecting a list row or changing the bank tab
 * rebuilds the buttons from the template, and a click on a button writes the choice back to it.
 * The template therefore holds the selections, and the buttons can be deleted and made again
 * freely. Sizes are worked out in twips and turned into pixels when applied.
 */
#include "servicetool/maintenance/OptionBanksView.h"

#include "servicetool/core/FileLines.h"
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/WaitCursor.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/FileDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString configSection = QStringLiteral("CONFIG_TAB");
const QString errorSection = QStringLiteral("ERROR_MESSAGES");
const QString multiLineSection = QStringLiteral("MULTILINE_MESSAGES");

// Room beside the buttons' frame inside the caption frame, in pixels.
constexpr int captionFrameMargin = 12;
constexpr int frameHeightTwips = OptionBanksView::maxRows * OptionBanksView::rowStep + OptionBanksView::topMargin;

// A number as the captions show it, with a blank for its sign.
QString signedNumber(int value)
{
  return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

} // namespace

// The window must already hold List_1, Frame_1 and so on for each bank, since they are used
// without a check. Frame4 and the load button may be absent.
OptionBanksView::OptionBanksView(frmMain& window, configtemplate::ConfigTemplate& t, QObject* parent)
  : QObject(parent), m_window(window), m_template(t)
{
  m_Frame4 = window.findChild<QGroupBox*>(QStringLiteral("Frame4"));
  m_SSTab2 = window.findChild<QTabWidget*>(QStringLiteral("SSTab2"));
  for (int b = 0; b < configtemplate::maxBanks; ++b) {
    const QString number = QString::number(b + 1);
    QListWidget* list = window.findChild<QListWidget*>(QStringLiteral("List_") + number);
    QGroupBox* frame = window.findChild<QGroupBox*>(QStringLiteral("Frame_") + number);
    m_list[std::size_t(b)] = list;
    m_frame[std::size_t(b)] = frame;

    // The caption frame takes the choice frame's place and holds it.
    QWidget* page = frame->parentWidget();
    auto* caption = new QGroupBox(page);
    caption->setObjectName(QStringLiteral("Frame10_") + number);
    caption->setMinimumWidth(twips(choicesWidth(0)) + captionFrameMargin);
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
      // replaceWidget hands back the old layout item, which now belongs to the caller, so it is
      // deleted here. The frame itself lives on inside the caption frame.
      delete grid->replaceWidget(frame, caption);
      grid->setColumnStretch(0, 1);
      grid->setColumnStretch(1, 0);
    }
    auto* inner = new QVBoxLayout(caption);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->addWidget(frame);
    inner->addStretch(1);
    frame->setParent(caption);
    frame->setFlat(true);
    frame->setMinimumHeight(twips(frameHeightTwips));
    m_frame10[std::size_t(b)] = caption;

    // Button 0 of each bank is made once and kept for good; layoutOptionButtons deletes and
    // remakes just the ones after it. It needs m_frame to be set, as that is its parent.
    createButton(b, 0)->hide();
    connect(list, &QListWidget::currentRowChanged, this, [this, b] { List_Click(b); });
  }
  connect(m_SSTab2, &QTabWidget::currentChanged, this, &OptionBanksView::SSTab2_Click);
  if (auto* load = window.findChild<QPushButton*>(QStringLiteral("btnLoadConfigTemplate")))
    connect(load, &QPushButton::clicked, this, &OptionBanksView::btnLoadConfigTemplate_Click);
  // While the window is taken apart its lists and tabs may still report changes.
  connect(&window.connection(), &QObject::destroyed, this, [this] {
    for (QListWidget* list : m_list)
      list->disconnect(this);
    m_SSTab2->disconnect(this);
  });
}

int OptionBanksView::twips(int value) const { return Module3::twipsToPixels(value, &m_window); }

// The button is appended, so its place in the bank's list equals index as long as buttons are made
// in ascending order. The click handler carries the same index.
QRadioButton* OptionBanksView::createButton(int bank, int index)
{
  auto* button = new QRadioButton(m_frame[std::size_t(bank)]);
  button->setObjectName(QStringLiteral("Option%1_%2").arg(bank).arg(index));
  connect(button, &QRadioButton::clicked, this, [this, bank, index] { Option_Click(bank, index); });
  m_buttons[std::size_t(bank)].append(button);
  return button;
}

// Null for an index without a button, which layoutOptionButtons uses to detect a bad layout or
// selection.
QRadioButton* OptionBanksView::optionButton(int bank, int index) const
{
  const QList<QRadioButton*>& buttons = m_buttons[std::size_t(bank)];
  return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

int OptionBanksView::buttonCount(int bank) const { return int(m_buttons[std::size_t(bank)].size()); }

// The order matters: the template is parsed first, then each option's selection is reset to its
// default, and then the buttons are drawn from those selections. Refused lines do not stop the
// load; they are reported after the lists have been filled.
void OptionBanksView::loadConfigTemplate(const QString& path)
{
  if (m_Frame4)
    m_Frame4->setTitle(language::text(configSection, QStringLiteral("configure"), 110) + QStringLiteral("    (") +
                       language::text(configSection, QStringLiteral("using"), 111) + u' ' + path + u')');

  const int lineCount = Module1::readFileLines(path);
  const std::vector<int> refused = configtemplate::parseConfigTemplate(m_template, lineCount);
  Q_EMIT templateLoaded();

  const int banks = std::min<int>(m_template.bankCount, configtemplate::maxBanks);
  for (int b = 0; b < banks; ++b) {
    QListWidget* list = m_list[std::size_t(b)];
    {
      // Clearing and filling would otherwise fire List_Click for half-filled lists. The block ends
      // with this scope, and List_Click is then called once by hand.
      const QSignalBlocker quiet(list);
      list->clear();
      const int count = std::clamp<int>(m_template.banks[std::size_t(b)].optionCount, 0, configtemplate::maxOptions);
      for (int o = 0; o < count; ++o) {
        configtemplate::ConfigOption& option = m_template.option(b, o);
        list->addItem(option.title);
        option.selected = option.defaultChoice;
        option.received.clear();
      }
      list->setCurrentRow(0);
    }
    fitCaptionFrame(b);
    List_Click(b);
  }

  if (!refused.empty()) {
    // One message for the whole file; numbers as an editor counts lines.
    QStringList lines;
    for (int n : refused)
      lines << QString::number(n + 1);
    showMessage(language::text(errorSection, QStringLiteral("templateLinesRefused"), 835) + QStringLiteral("\r\n") +
                    path + QStringLiteral("\r\n") + lines.join(QStringLiteral(", ")),
                MsgIcon::Exclamation, language::text(errorSection, QStringLiteral("optionsError"), 814));
  }
  checkTemplateFamily();
}

// Width in twips for a number of choices. One more than maxRows gives 2 * maxRows / maxRows = 2
// columns, and so leftMargin + columnStep + columnWidth while there are no more than 32 choices.
// Above 32, each column takes narrowColumnWidth. The limits must match those in
// layoutOptionButtons, or the buttons would not fit the frame.
int OptionBanksView::choicesWidth(int choiceCount)
{
  if (choiceCount <= maxRows)
    return leftMargin + oneColumnWidth;
  const int columns = (std::min(choiceCount, configtemplate::maxChoices) + maxRows - 1) / maxRows;
  const bool narrow = choiceCount > 32;
  return leftMargin + (columns - 1) * (narrow ? narrowColumnWidth : columnStep) +
         (narrow ? narrowColumnWidth : columnWidth);
}

void OptionBanksView::fitCaptionFrame(int bank)
{
  // As wide as the bank's widest choices need, so the list keeps the rest.
  int widest = choicesWidth(0);
  const int count = std::clamp<int>(m_template.banks[std::size_t(bank)].optionCount, 0, configtemplate::maxOptions);
  for (int o = 0; o < count; ++o)
    widest = std::max(widest, choicesWidth(m_template.option(bank, o).choiceCount));
  m_frame10[std::size_t(bank)]->setMinimumWidth(twips(widest) + captionFrameMargin);
}

// The number shown is the row counted from 1. Without a current row there is no item, and the
// caption is 0 with no title.
void OptionBanksView::setCaption(int bank)
{
  QListWidget* list = m_list[std::size_t(bank)];
  const int row = list->currentRow();
  const QListWidgetItem* item = list->item(row);
  m_frame10[std::size_t(bank)]->setTitle(signedNumber(row + 1) + QStringLiteral("  ") +
                                         (item ? item->text() : QString()));
}

void OptionBanksView::List_Click(int bank)
{
  // Hidden first, because an option without choices returns early from the layout and would
  // otherwise leave the previous option's buttons in view.
  m_frame[std::size_t(bank)]->hide();
  setCaption(bank);
  showOptionChoices(bank, m_list[std::size_t(bank)]->currentRow(), true);
}

void OptionBanksView::SSTab2_Click(int bank)
{
  // Qt reports -1 when no tab is current. Otherwise the tab index is the bank number.
  if (bank < 0 || bank >= configtemplate::maxBanks)
    return;
  showOptionChoices(bank, m_list[std::size_t(bank)]->currentRow(), true);
}

void OptionBanksView::Option_Click(int bank, int index)
{
  // No current row counts as option 0, as in showOptionChoices, so the choice is stored for the
  // option on display.
  const int slot = std::max(0, m_list[std::size_t(bank)]->currentRow());
  if (slot < configtemplate::maxOptions)
    m_template.option(bank, slot).selected = uint8_t(index);
}

void OptionBanksView::showOptionChoices(int bank, int slot, bool reload)
{
  if (slot == -1)
    slot = 0;
  if (bank < 0 || bank >= configtemplate::maxBanks || slot < 0 || slot >= configtemplate::maxOptions)
    return;
  const int count = m_template.option(bank, slot).choiceCount;
  // Up to maxRows choices share one column that is just as tall as needed; more choices wrap after
  // maxRows rows.
  layoutOptionButtons(bank, slot, count, count <= maxRows ? count : maxRows, reload);
}

// Places the buttons column by column and checks the selected one. With reload, the buttons are
// first remade to match choiceCount; without it, the existing ones must suffice. False comes after
// an error message, when a button is missing, there are more than maxChoices choices, or the
// selection is out of range.
bool OptionBanksView::layoutOptionButtons(int bank, int slot, int choiceCount, int rowsPerColumn, bool reload)
{
  if (choiceCount == 0)
    return true;
  QList<QRadioButton*>& buttons = m_buttons[std::size_t(bank)];
  if (reload) {
    // Button 0 stays, which is why the loop below creates buttons from index 1 on.
    while (buttons.size() > 1)
      delete buttons.takeLast();
  }
  QGroupBox* frame = m_frame[std::size_t(bank)];
  frame->setFixedHeight(twips(rowsPerColumn * rowStep + topMargin));

  const configtemplate::ConfigOption& option = m_template.option(bank, slot);
  auto fail = [] {
    showMessage(language::text(errorSection, QStringLiteral("configFileError"), 821) + QStringLiteral("\r\n"),
                MsgIcon::Critical, language::text(errorSection, QStringLiteral("optionsError"), 814));
    return false;
  };

  int width = oneColumnWidth;
  int step = columnStep;
  // The two numbers differ when the choices need more than one column, and the narrower widths
  // then apply.
  if (rowsPerColumn != choiceCount) {
    width = choiceCount > 32 ? narrowColumnWidth : columnWidth;
    step = choiceCount > 32 ? narrowColumnWidth : columnStep;
  }
  int row = 0;
  int column = 0;
  // The first option of the first bank is the scale's own; it is shown, not changed.
  const bool enabled = !(bank == 0 && slot == 0);
  for (int i = 0; i < choiceCount; ++i) {
    if (reload && i != 0)
      createButton(bank, i);
    QRadioButton* button = optionButton(bank, i);
    if (!button || i >= configtemplate::maxChoices)
      return fail();
    button->setGeometry(twips(column + leftMargin), twips(row + topMargin), twips(width), twips(buttonHeight));
    QString text = option.choices[std::size_t(i)];
    // A single ampersand would mark a shortcut key in a button's text, so it is doubled to show as
    // itself. The tool tip takes the text unchanged.
    button->setText(text.replace(u'&', QStringLiteral("&&")));
    button->setToolTip(option.choices[std::size_t(i)]);
    button->setEnabled(enabled);
    button->setVisible(true);
    // With 5 choices and 5 rows, the first four steps move down. The fifth starts a new column,
    // but no button is left to use it.
    if ((i + 1) % rowsPerColumn != 0) {
      row += rowStep;
    } else {
      row = 0;
      column += step;
    }
  }
  QRadioButton* chosen = optionButton(bank, option.selected);
  // Button 0 exists even when it is not laid out, so the selection is also checked against the
  // number of choices.
  if (!chosen || option.selected >= choiceCount)
    return fail();
  chosen->setChecked(true);
  // setChecked does not emit clicked, so the handler is called directly.
  Option_Click(bank, option.selected);
  frame->setVisible(true);
  return true;
}

// Warns when the loaded template and the connected scale belong to different families. The
// template stays loaded either way, and CPU types not tested here give no message. The type is
// queried first so that the comparison uses what the scale now reports.
void OptionBanksView::checkTemplateFamily()
{
  ScaleConnectionState& link = m_window.connectionState();
  if (!link.scaleConnected)
    return;
  m_window.queryCpuType();
  const int code = link.scaleCpuType;
  const bool hnTemplate = m_template.machine.contains(QLatin1String("HN Family"));
  QString text;
  if (!hnTemplate && code == ScaleConnectionState::kCpuTypeHn855T)
    text = language::multiLineText(multiLineSection, QStringLiteral("hnConfmismatch"), 1516);
  else if (hnTemplate && (code == ScaleConnectionState::kCpuTypePpc801 || code == ScaleConnectionState::kCpuTypePpc855T))
    text = language::multiLineText(multiLineSection, QStringLiteral("qSeriesConfmismatch"), 1517);
  if (text.isEmpty())
    return;
  servicePrompt().messageBox(text, MsgIcon::Question, MsgButtons::OkOnly,
                             language::text(configSection, QStringLiteral("mismatchError"), 112));
}

void OptionBanksView::btnLoadConfigTemplate_Click()
{
  const QString path = fileutil::showOpenFileDialog(QStringLiteral("cfg"));
  if (path.isEmpty())
    return;
  // The wait cursor lasts until the function returns, and so also covers the CPU type query at the
  // end of the load.
  const WaitCursor hourglass;
  loadConfigTemplate(path);
  // A cancelled dialog returns earlier and leaves the stored path as it was.
  ServiceSettings::saveSetting(ServiceSettings::fileSetting, ServiceSettings::configString, path);
}
