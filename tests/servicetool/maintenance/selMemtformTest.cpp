// The memory test dialog on its own: its fields from the settings, the map
// file search and the focus rules, and what OK keeps.
#include "servicetool/maintenance/selMemtform.h"

#include "servicetool/core/ServiceSettings.h"
#include "tests/servicetool/ServiceToolTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace smtss = ServiceSettings;

// The second entry begins with the name of the first, and the third repeats that name at another
// address. A whole-word search for gScaleMode therefore gives 20000010, then 20000030, then
// nothing.
const QByteArray kSmtMap = "Linker map\r\n"
                           "gScaleMode 20000010 4 main.o\r\n"
                           "gScaleModeOld 20000020 4 main.o\r\n"
                           "gScaleMode 20000030 4 spare.o\r\n";

class SelMemtformTest : public sttest::ServiceToolTest
{
protected:
  // A map file, and its name as the engineer's PC writes it (backslashes).
  QString WriteMap(const QString& name, const QByteArray& bytes = kSmtMap)
  {
    // The private folder has to be in place before inFolder() is asked for a path in it.
    usePrivateProgramFolder();
    sttest::writeFile(inFolder(name), bytes);
    // The file is written under its real path and only the returned name has backslashes, so the
    // dialog must turn them back before it can open the file.
    return QString(inFolder(name)).replace(u'/', u'\\');
  }

  std::unique_ptr<selMemtform> Open()
  {
    auto dialog = std::make_unique<selMemtform>(nullptr);
    // show() returns at once, unlike a modal run, so the test can work the controls itself and use
    // isVisible() to see whether OK closed the dialog.
    dialog->show();
    return dialog;
  }

  template <typename T>
  static T* Find(QWidget* dialog, const char* name)
  {
    // Both the object name and the type must match, but the type may be a base class: asking for a
    // QWidget finds a line edit or a combo box alike.
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  static void Focus(QWidget* widget, QEvent::Type type)
  {
    // Sending the event directly makes the result independent of whether the window system really
    // activates the window. sendEvent() returns only after the event was handled, so the effects
    // can be checked right away.
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
  }

  std::vector<QString> MessageTexts() const
  {
    std::vector<QString> texts;
    for (const auto& m : prompt.messages)
      texts.push_back(m.text);
    return texts;
  }
};

} // namespace

TEST_F(SelMemtformTest, FirstUseShowsTheDefaultsAndSaysNothingOfAMissingMap)
{
  auto dialog = Open();
  EXPECT_EQ(Find<QLineEdit>(dialog.get(), "StartAddrText")->text(), QStringLiteral("00000000"));
  EXPECT_EQ(Find<QLineEdit>(dialog.get(), "BytesCountText")->text(), QStringLiteral("64"));
  EXPECT_EQ(Find<QLineEdit>(dialog.get(), "ColsCountText")->text(), QStringLiteral("16"));
  auto* variable = Find<QComboBox>(dialog.get(), "VariableNameCombo");
  EXPECT_TRUE(variable->currentText().isEmpty());
  EXPECT_EQ(variable->count(), 0);
  auto* map = Find<QComboBox>(dialog.get(), "MapFileNameCombo");
  EXPECT_EQ(map->currentText(), QStringLiteral("\\veldra\\lite\\build\\torapp.map"));
  EXPECT_EQ(map->count(), 6);
  EXPECT_EQ(map->itemText(5), QStringLiteral("\\veldra\\lite\\build\\vldboot.map"));
  EXPECT_TRUE(prompt.messages.empty());
  // None of the five options is chosen in advance, which is why OK has nothing to act on until the
  // user picks one.
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(Find<QRadioButton>(dialog.get(), qPrintable(QStringLiteral("Option1_%1").arg(i)))->isChecked());
  EXPECT_EQ(dialog->memTestChoice(), selMemtform::Cancelled);
}

TEST_F(SelMemtformTest, FocusOnAnyDumpFieldChoosesTheDump)
{
  for (const char* field : {"StartAddrText", "BytesCountText", "ColsCountText", "VariableNameCombo",
                            "MapFileNameCombo"}) {
    SCOPED_TRACE(field);
    auto dialog = Open();
    // Another option is chosen first, so the change to the dump option can be seen. A new dialog
    // for each field keeps the choice made by one field from hiding a failure of the next.
    Find<QRadioButton>(dialog.get(), "Option1_1")->setChecked(true);
    Focus(Find<QWidget>(dialog.get(), field), QEvent::FocusIn);
    EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "Option1_4")->isChecked());
  }
}

TEST_F(SelMemtformTest, SearchFindsEachOccurrenceInTurnAndStartsAgainAfterAFailure)
{
  // The name is stored before the dialog is opened, because the dialog takes its first map file
  // from the settings.
  smtss::saveSetting(smtss::MemDump, smtss::MapFileName, WriteMap(QStringLiteral("app.map")));
  auto dialog = Open();
  auto* start = Find<QLineEdit>(dialog.get(), "StartAddrText");
  auto* text = Find<QPlainTextEdit>(dialog.get(), "MapFileRichTextBox");
  auto* search = Find<QPushButton>(dialog.get(), "SearchCommand");
  Find<QComboBox>(dialog.get(), "VariableNameCombo")->setEditText(QStringLiteral("gScaleMode"));
  Find<QCheckBox>(dialog.get(), "WholeWordCheck")->setChecked(true);

  search->click();
  EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "Option1_4")->isChecked());
  EXPECT_EQ(start->text(), QStringLiteral("20000010"));
  // The search looks for the name but selects the address that follows it on the line, and the
  // same text goes into the start address field.
  EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("20000010")) << "shown highlighted";
  search->click();
  EXPECT_EQ(start->text(), QStringLiteral("20000030")) << "the second occurrence; the longer name is no whole word";
  EXPECT_TRUE(prompt.messages.empty());

  // No third whole-word match exists. The failure gives one message and puts both the search
  // position and the text cursor back to 0, while the address found last stays in its field.
  search->click();
  EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("Variable Name Not Found")});
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::None);
  EXPECT_TRUE(prompt.messages[0].title.isEmpty());
  EXPECT_EQ(dialog->mapSearchPosition(), 0);
  EXPECT_EQ(text->textCursor().position(), 0);
  EXPECT_EQ(start->text(), QStringLiteral("20000030")) << "a failed search keeps the address";
  search->click();
  EXPECT_EQ(start->text(), QStringLiteral("20000010")) << "from the top again";

  // The name box taking the focus starts the next search from the top too.
  search->click();
  Focus(Find<QWidget>(dialog.get(), "VariableNameCombo"), QEvent::FocusIn);
  EXPECT_EQ(dialog->mapSearchPosition(), 0);
  // The click before the focus event had moved on to 20000030. Without the reset this search would
  // go on from there and report that nothing was found, instead of giving 20000010 again.
  search->click();
  EXPECT_EQ(start->text(), QStringLiteral("20000010"));
}

TEST_F(SelMemtformTest, MapFileIsLoadedWhenChosenOrLeftAndAMissingOneIsSaid)
{
  const QString present = WriteMap(QStringLiteral("boot.map"), "gBoot 30000000\n");
  // The number at the end of the setting's name is the place in the history, so this file appears
  // as item 1 of the list.
  smtss::saveSetting(smtss::MemDump, QStringLiteral("MapFileName 1"), present);
  auto dialog = Open();
  auto* map = Find<QComboBox>(dialog.get(), "MapFileNameCombo");
  auto* text = Find<QPlainTextEdit>(dialog.get(), "MapFileRichTextBox");
  EXPECT_TRUE(text->toPlainText().isEmpty());

  ASSERT_EQ(map->itemText(1), present);
  map->setCurrentIndex(1);
  // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
  // test emits it to stand for the click.
  Q_EMIT map->activated(1);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("gBoot 30000000\n"));
  EXPECT_TRUE(prompt.messages.empty());

  map->setEditText(present + QStringLiteral(".gone"));
  Focus(map, QEvent::FocusOut);
  // The text of the map loaded before is cleared when the new name cannot be opened, so a search
  // cannot run on the wrong file's content.
  EXPECT_TRUE(text->toPlainText().isEmpty());
  EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("Map File Not Found")});
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::None);

  // Its own list opening is no leaving.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  // The box still names the missing file, so treating this event as leaving would bring a second
  // message. The count staying at 1 shows that the reason for the focus change is looked at.
  QApplication::sendEvent(map, &popup);
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(SelMemtformTest, OkOnTheDumpKeepsTheFieldsAndBothHistories)
{
  smtss::saveSetting(smtss::MemDump, QStringLiteral("VariableName 0"), QStringLiteral("gOld"));
  smtss::saveSetting(smtss::MemDump, QStringLiteral("VariableName 1"), QStringLiteral("gNew"));
  smtss::saveSetting(smtss::MemDump, QStringLiteral("VariableName 2"), QStringLiteral("gOther"));
  auto dialog = Open();
  Find<QLineEdit>(dialog.get(), "StartAddrText")->setText(QStringLiteral("2000ABCD"));
  Find<QLineEdit>(dialog.get(), "ColsCountText")->setText(QStringLiteral("8"));
  Find<QComboBox>(dialog.get(), "VariableNameCombo")->setEditText(QStringLiteral("gNew"));
  Find<QComboBox>(dialog.get(), "MapFileNameCombo")->setEditText(QStringLiteral("\\maps\\new.map"));

  // Without an option chosen, OK leaves the dialog open; the same button closes it once the dump
  // is chosen.
  Find<QPushButton>(dialog.get(), "bootOk")->click();
  EXPECT_TRUE(dialog->isVisible()) << "no choice yet";
  Find<QRadioButton>(dialog.get(), "Option1_4")->setChecked(true);
  Find<QPushButton>(dialog.get(), "bootOk")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->memTestChoice(), selMemtform::MemoryDump);
  EXPECT_EQ(dialog->memDumpStartAddr(), QStringLiteral("2000ABCD"));
  EXPECT_EQ(dialog->memDumpByteCount(), QStringLiteral("64"));
  EXPECT_EQ(dialog->memDumpColumns(), QStringLiteral("8"));

  auto stored = [](const QString& key) { return smtss::getSetting(smtss::MemDump, key); };
  EXPECT_EQ(stored(smtss::StartAddr), QStringLiteral("2000ABCD"));
  EXPECT_EQ(stored(smtss::ColsCount), QStringLiteral("8"));
  EXPECT_EQ(stored(smtss::VariableName), QStringLiteral("gNew"));
  const QStringList variables = {stored(QStringLiteral("VariableName 0")), stored(QStringLiteral("VariableName 1")),
                                 stored(QStringLiteral("VariableName 2")), stored(QStringLiteral("VariableName 3"))};
  // The name used moves to the front and is not listed twice: gNew goes from place 1 to 0, gOld
  // from 0 to 1, gOther stays at 2, and place 3 remains empty.
  EXPECT_EQ(variables, (QStringList{QStringLiteral("gNew"), QStringLiteral("gOld"), QStringLiteral("gOther"),
                                    QString()}));
  // A map name not yet in the list is put in front and shifts the six defaults down by one: the
  // first goes from 0 to 1, the last from 5 to 6. That makes the seven entries seen on reopening.
  EXPECT_EQ(stored(QStringLiteral("MapFileName 0")), QStringLiteral("\\maps\\new.map"));
  EXPECT_EQ(stored(QStringLiteral("MapFileName 1")), QStringLiteral("\\veldra\\lite\\build\\torapp.map"));
  EXPECT_EQ(stored(QStringLiteral("MapFileName 6")), QStringLiteral("\\veldra\\lite\\build\\vldboot.map"));

  // The next opening shows what was kept.
  auto again = Open();
  EXPECT_EQ(Find<QComboBox>(again.get(), "VariableNameCombo")->currentText(), QStringLiteral("gNew"));
  EXPECT_EQ(Find<QComboBox>(again.get(), "VariableNameCombo")->count(), 3);
  EXPECT_EQ(Find<QComboBox>(again.get(), "MapFileNameCombo")->count(), 7);
}
