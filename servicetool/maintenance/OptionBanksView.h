// The configuration tab's view of the loaded template: each bank's option
// list, the frame captioned with the chosen option (Frame10_<n>) and the
// choice buttons of that option (Option<bank>_<i>), laid out in columns of
// nine in the frame Frame_<n>. The tab's controls are the main window's; this
// view adds the caption frames and the buttons. Banks are 0..3 here; the
// window's controls are numbered 1..4.
#pragma once

#include "servicetool/maintenance/ConfigTemplate.h"

#include <QObject>
#include <QString>

#include <array>

class QGroupBox;
class QListWidget;
class QRadioButton;
class QTabWidget;
class frmMain;

class OptionBanksView : public QObject
{
  Q_OBJECT

public:
  // Positions of the choice buttons, in twips.
  static constexpr int rowStep = 350;
  static constexpr int topMargin = 300;
  static constexpr int leftMargin = 200;
  static constexpr int oneColumnWidth = 4500;
  static constexpr int columnWidth = 1300;
  static constexpr int columnStep = 1280;
  static constexpr int narrowColumnWidth = 725; // above 32 choices, also the step
  static constexpr int buttonHeight = 300;
  static constexpr int maxRows = 9;

  OptionBanksView(frmMain& window, configtemplate::ConfigTemplate& t, QObject* parent = nullptr);

  // Reads the template at path and shows it; lines that could not be taken
  // are named in one message.
  void loadConfigTemplate(const QString& path);
  // The choice buttons of one option; slot -1 (no list entry chosen) means 0.
  void showOptionChoices(int bank, int slot, bool reload);
  // False after the layout failure message (the frame then stays hidden).
  bool layoutOptionButtons(int bank, int slot, int choiceCount, int rowsPerColumn, bool reload);
  // Warns when the template belongs to another scale family than the
  // connected scale's; informs only.
  void checkTemplateFamily();

  void btnLoadConfigTemplate_Click();
  void List_Click(int bank);
  void SSTab2_Click(int bank);
  void Option_Click(int bank, int index);

Q_SIGNALS:
  // The records now hold the template's values, not the scale's.
  void templateLoaded();

public:
  // Element i of the bank's button array, or nullptr.
  QRadioButton* optionButton(int bank, int index) const;
  int buttonCount(int bank) const;
  QListWidget* list(int bank) const { return m_list[std::size_t(bank)]; }
  QGroupBox* choiceFrame(int bank) const { return m_frame[std::size_t(bank)]; }
  QGroupBox* captionFrame(int bank) const { return m_frame10[std::size_t(bank)]; }
  QTabWidget* bankTabs() const { return m_SSTab2; }

  // The width, in twips, that the buttons of an option with that many choices take.
  static int choicesWidth(int choiceCount);

private:
  QRadioButton* createButton(int bank, int index);
  void fitCaptionFrame(int bank);
  void setCaption(int bank);
  int twips(int value) const;

  frmMain& m_window;
  configtemplate::ConfigTemplate& m_template;
  QGroupBox* m_Frame4 = nullptr;
  QTabWidget* m_SSTab2 = nullptr;
  std::array<QListWidget*, configtemplate::maxBanks> m_list{};
  std::array<QGroupBox*, configtemplate::maxBanks> m_frame{};
  std::array<QGroupBox*, configtemplate::maxBanks> m_frame10{};
  std::array<QList<QRadioButton*>, configtemplate::maxBanks> m_buttons;
};
