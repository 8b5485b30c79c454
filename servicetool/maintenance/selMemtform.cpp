/*
 * Lets the user pick a memory test or fill in a memory dump, with a map file search to help find
 * the start address. The constructor builds the widgets and loadFields() fills them from the
 * stored settings. The event filter ties the input fields to the dump option and reloads the map
 * when its box is left. Searches run over m_mapText from m_mapSearchPosition, which moves on after
 * each match. OK records the choice and, for a dump, checks the fields, copies them for the
 * getters and saves them.
 */
#include "servicetool/maintenance/selMemtform.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/maintenance/MapFileSearch.h"
#include "servicetool/maintenance/MemDumpSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("FORM_MEMORY_DIAG");

QString formText(const char* key, int number) { return language::text(kSection, QString::fromLatin1(key), number); }

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename W>
W* named(W* widget, const char* name)
{
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Takes the entries of the drop-down list only. Text typed into the edit line is not among them,
// so bootOk_Click passes that separately.
QStringList listEntries(const QComboBox* box)
{
  QStringList entries;
  for (int i = 0; i < box->count(); ++i)
    entries << box->itemText(i);
  return entries;
}

// Adding entries to an empty combo box selects the first one and shows its text. The index is
// therefore cleared first and the stored text set last; the other way round, clearing the index
// would wipe the text. Entries are appended, so a second call on the same box would double the
// list.
void fillCombo(QComboBox* box, const QString& text, const QStringList& entries)
{
  box->addItems(entries);
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

// A frame carries single-byte text closed by NULs.
bool frameSafe(const QString& text)
{
  // A NUL inside the text would end it early, and a character above 0xFF has no single-byte form.
  // For example, U+00E9 passes and U+20AC is refused. Empty text passes.
  for (QChar c : text)
    if (c.unicode() == 0 || c.unicode() > 0xFF)
      return false;
  return true;
}

} // namespace

selMemtform::selMemtform(QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
{
  setObjectName(QStringLiteral("selMemtform"));
  setWindowTitle(formText("chooseMemTestType", 950));

  auto* frame = named(new QGroupBox(formText("memTestFrame", 955), this), "Frame1");
  auto* options = new QVBoxLayout(frame);
  // Row order carries meaning: rows 0 to 3 become choices 1 to 4 in bootOk_Click, and row 4 is the
  // dump that the event filter and the search select.
  static const std::pair<const char*, int> captions[] = {{"testInternalPools", 951},
                                                         {"testPLUFileInteg", 952},
                                                         {"testLiveTrans", 953},
                                                         {"testAuditStore", 954},
                                                         {"memoryDump", 956}};
  for (int i = 0; i < 5; ++i) {
    m_Option1[i] = new QRadioButton(formText(captions[i].first, captions[i].second), frame);
    m_Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    options->addWidget(m_Option1[i]);
  }

  m_StartAddrLabel = named(new QLabel(formText("startAddr", 957), this), "StartAddrLabel");
  m_BytesCountLabel = named(new QLabel(formText("bytesCount", 958), this), "BytesCountLabel");
  m_ColsCountLabel = named(new QLabel(formText("colsCount", 959), this), "ColsCountLabel");
  auto* variableLabel = named(new QLabel(formText("variableName", 960), this), "VariableNameLabel");
  auto* mapLabel = named(new QLabel(formText("mapFileName", 961), this), "MapFileNameLabel");
  auto* resultLabel = named(new QLabel(formText("searchResult", 962), this), "SearchResultLabel");
  m_StartAddrText = named(new QLineEdit(this), "StartAddrText");
  m_BytesCountText = named(new QLineEdit(this), "BytesCountText");
  m_ColsCountText = named(new QLineEdit(this), "ColsCountText");
  const QString tips = QStringLiteral("TOOLTIPS");
  const QString startTip = language::text(tips, QStringLiteral("tipStartAddr"), 724);
  const QString bytesTip = language::text(tips, QStringLiteral("tipBytesCount"), 725);
  const QString colsTip = language::text(tips, QStringLiteral("tipColsCount"), 725);
  m_StartAddrLabel->setToolTip(startTip);
  m_StartAddrText->setToolTip(startTip);
  m_BytesCountLabel->setToolTip(bytesTip);
  m_BytesCountText->setToolTip(bytesTip);
  m_ColsCountLabel->setToolTip(colsTip);
  m_ColsCountText->setToolTip(colsTip);

  m_VariableNameCombo = named(new QComboBox(this), "VariableNameCombo");
  m_MapFileNameCombo = named(new QComboBox(this), "MapFileNameCombo");
  for (QComboBox* box : {m_VariableNameCombo, m_MapFileNameCombo}) {
    box->setEditable(true);
    // Pressing Enter in the box does not add the typed text to its list. The histories are written
    // through saveHistory when OK takes a dump.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the 28 characters set below and not the longest entry, so a long map file
    // path cannot stretch the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
  }
  m_WholeWordCheck = named(new QCheckBox(formText("wholeWord", 963), this), "WholeWordCheck");
  m_MatchCaseCheck = named(new QCheckBox(formText("matchCase", 964), this), "MatchCaseCheck");
  auto* search = named(new QPushButton(formText("searchCommand", 965), this), "SearchCommand");
  m_MapFileRichTextBox = named(new QPlainTextEdit(this), "MapFileRichTextBox");
  m_MapFileRichTextBox->setReadOnly(true);
  m_MapFileRichTextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Must follow setReadOnly(), which replaces the interaction flags. The keyboard flag lets the
  // user move through the map and select text without a mouse.
  m_MapFileRichTextBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  const QString portDept = QStringLiteral("FORM_PORT_DEPT");
  auto* ok = named(new QPushButton(language::text(portDept, QStringLiteral("okPrompt"), 1055), this), "bootOk");
  auto* cancel =
      named(new QPushButton(language::text(portDept, QStringLiteral("cancelPrompt"), 1056), this), "bootCancel");
  // Enter in an address field must not press Search, OK or Cancel, which QDialog could otherwise
  // treat as its default button.
  for (QPushButton* button : {search, ok, cancel})
    button->setAutoDefault(false);

  connect(search, &QPushButton::clicked, this, &selMemtform::SearchCommand_Click);
  connect(ok, &QPushButton::clicked, this, &selMemtform::bootOk_Click);
  connect(cancel, &QPushButton::clicked, this, &selMemtform::bootCancel_Click);
  // activated is emitted when the user picks an entry, not when code sets the text, so filling the
  // box in loadFields() does not load the map through this path.
  connect(m_MapFileNameCombo, &QComboBox::activated, this, [this](int) { loadMapFile(); });
  // An editable combo box is the focus proxy of its own line edit, so watching the box itself is
  // enough to see the focus arrive and leave.
  for (QWidget* field : std::initializer_list<QWidget*>{m_StartAddrText, m_BytesCountText, m_ColsCountText,
                                                        m_VariableNameCombo, m_MapFileNameCombo})
    field->installEventFilter(this);

  auto* fields = new QGridLayout;
  fields->addWidget(m_StartAddrLabel, 0, 0);
  fields->addWidget(m_StartAddrText, 0, 1);
  fields->addWidget(m_BytesCountLabel, 1, 0);
  fields->addWidget(m_BytesCountText, 1, 1);
  fields->addWidget(m_ColsCountLabel, 2, 0);
  fields->addWidget(m_ColsCountText, 2, 1);
  fields->addWidget(variableLabel, 3, 0);
  fields->addWidget(m_VariableNameCombo, 3, 1);
  fields->addWidget(mapLabel, 4, 0);
  fields->addWidget(m_MapFileNameCombo, 4, 1);
  auto* checks = new QHBoxLayout;
  checks->addWidget(m_WholeWordCheck);
  checks->addWidget(m_MatchCaseCheck);
  checks->addStretch();
  checks->addWidget(search);
  fields->addLayout(checks, 5, 0, 1, 2);

  auto* top = new QHBoxLayout;
  top->addWidget(frame);
  top->addLayout(fields, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(resultLabel);
  layout->addWidget(m_MapFileRichTextBox, 1);
  layout->addLayout(buttons);
  resize(720, 480);

  // Comes last because it writes into the widgets created above.
  loadFields();
}

// Runs once, from the constructor. If the map cannot be loaded, the empty text still goes through
// showMapText(), so the text box and m_mapText agree.
void selMemtform::loadFields()
{
  m_memTestChoice = Cancelled;
  const MemDumpSettings::Fields stored = MemDumpSettings::load();
  m_StartAddrText->setText(stored.startAddr);
  m_BytesCountText->setText(stored.bytesCount);
  m_ColsCountText->setText(stored.colsCount);
  fillCombo(m_VariableNameCombo, stored.variableName, stored.variableHistory);
  fillCombo(m_MapFileNameCombo, stored.mapFileName, stored.mapHistory);
  // A missing map file says nothing here: it may simply not be on this PC.
  QString text;
  showMapText(MapFileSearch::load(stored.mapFileName, &text) ? text : QString());
  m_mapSearchPosition = 0;
}

void selMemtform::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreSelectionForm(this, m_mainWindow);
  // Not a dump field: taking the focus would choose the dump.
  m_Option1[0]->setFocus();
}

// Focus entering one of the five watched fields selects the dump option. Entering the variable
// name box also rewinds the search, so a new name is looked for from the top of the map. Moving to
// the Search button does not rewind, which lets repeated presses step through the matches. The
// event is passed on, so the field still handles it normally.
bool selMemtform::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::FocusIn) {
    m_Option1[4]->setChecked(true);
    if (watched == m_VariableNameCombo) {
      moveMapSelection(0, 0);
      m_mapSearchPosition = 0;
    }
  } else if (event->type() == QEvent::FocusOut && watched == m_MapFileNameCombo) {
    // Its own list opening, or the window losing the focus, is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Tabbing from the box to another field reloads the map, whether or not the name changed. Once
    // the dialog is no longer visible, a focus change loads nothing and raises no message.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible())
      loadMapFile();
  }
  return QDialog::eventFilter(watched, event);
}

// Positions found in m_mapText are used as cursor positions in the text box, so both must be set
// from the same text. Change the map through this method and not through the box alone.
void selMemtform::showMapText(const QString& text)
{
  m_mapText = text;
  m_MapFileRichTextBox->setPlainText(text);
}

// Selects length characters from start and scrolls them into view. With start 120 and length 8 the
// anchor stays at 120 and the cursor ends at 128. A length of 0 drops the selection and just
// places the cursor, so (0, 0) returns to the top.
void selMemtform::moveMapSelection(qsizetype start, qsizetype length)
{
  QTextCursor cursor(m_MapFileRichTextBox->document());
  cursor.setPosition(int(start));
  if (length > 0)
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
  m_MapFileRichTextBox->setTextCursor(cursor);
  m_MapFileRichTextBox->ensureCursorVisible();
}

void selMemtform::loadMapFile()
{
  QString text;
  if (MapFileSearch::load(m_MapFileNameCombo->currentText(), &text)) {
    showMapText(text);
    return;
  }
  // The old map is cleared before the message, so a later search cannot offer an address from a
  // file that is no longer the one named in the box.
  showMapText(QString());
  showMessage(QStringLiteral("Map File Not Found"), MsgIcon::None);
}

// Each press looks for the next match after the last one. The search does not wrap by itself:
// after the last match, one press reports that nothing was found and resets the position, and the
// press after that starts again at the top.
void selMemtform::SearchCommand_Click()
{
  m_Option1[4]->setChecked(true);
  const MapFileSearch::Match match =
      MapFileSearch::find(m_mapText, m_VariableNameCombo->currentText(), m_mapSearchPosition,
                          m_WholeWordCheck->isChecked(), m_MatchCaseCheck->isChecked());
  if (!match.found) {
    showMessage(QStringLiteral("Variable Name Not Found"), MsgIcon::None);
    moveMapSelection(0, 0);
    m_mapSearchPosition = 0;
    return;
  }
  // One past the start of this match, so the same one is not found again. A match at 500 makes the
  // next search start at 501.
  m_mapSearchPosition = match.position + 1;
  if (match.addressStart < 0) {
    // Nothing follows the name: show where it is, keep the address.
    moveMapSelection(match.position, m_VariableNameCombo->currentText().size());
    return;
  }
  // The address is highlighted rather than the name, showing which text was copied into the start
  // address field.
  moveMapSelection(match.addressStart, match.address.size());
  m_StartAddrText->setText(match.address);
}

// Checks the three fields in the order shown and stops at the first one refused, so the user gets
// one message at a time. Only the characters are tested here: empty or non-numeric text passes.
bool selMemtform::dumpFieldsSendable()
{
  const std::pair<QLineEdit*, QLabel*> fields[] = {
      {m_StartAddrText, m_StartAddrLabel}, {m_BytesCountText, m_BytesCountLabel}, {m_ColsCountText, m_ColsCountLabel}};
  for (const auto& [field, label] : fields) {
    if (frameSafe(field->text()))
      continue;
    showMessage(formText("dumpTextRefused", 966) + QStringLiteral("\r\n") + label->text(), MsgIcon::Exclamation);
    field->setFocus();
    field->selectAll();
    return false;
  }
  return true;
}

void selMemtform::bootOk_Click()
{
  // The four tests need no input, so the dump fields are neither checked nor saved for them. The
  // index plus one is the Choice value: button 2 gives 3, LiveTransactions.
  for (int i = 0; i < 4; ++i)
    if (m_Option1[i]->isChecked()) {
      m_memTestChoice = i + 1;
      accept();
      return;
    }
  // With no option checked, or with a field refused, the dialog stays open and nothing is saved.
  if (!m_Option1[4]->isChecked() || !dumpFieldsSendable())
    return;

  // Copied as typed, because the getters return these members and not the contents of the fields.
  m_memDumpStartAddr = m_StartAddrText->text();
  m_memDumpByteCount = m_BytesCountText->text();
  m_memDumpColumns = m_ColsCountText->text();
  MemDumpSettings::saveDumpFields(m_memDumpStartAddr, m_memDumpByteCount, m_memDumpColumns);
  m_memTestChoice = MemoryDump;
  MemDumpSettings::saveHistory(ServiceSettings::VariableName, m_VariableNameCombo->currentText(),
                               listEntries(m_VariableNameCombo));
  MemDumpSettings::saveHistory(ServiceSettings::MapFileName, m_MapFileNameCombo->currentText(),
                               listEntries(m_MapFileNameCombo));
  accept();
}

// Saves nothing, so edits to the fields and names are dropped and the stored settings stay as they
// were.
void selMemtform::bootCancel_Click()
{
  m_memTestChoice = Cancelled;
  reject();
}
