// The printer tab against the simulated scale: a fetched channel arrives by a
// real TFTP put to our in.tftpd and is plotted; plot files are opened and
// saved; temperatures switch units; a point selection toggles the zoom.
#include "servicetool/core/Registry.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/remote/PlotChart.h"
#include "servicetool/remote/PlotFile.h"
#include "servicetool/remote/PrinterTab.h"

#include "tests/fakescale/TextCommandPlots.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/fakescale/TftpTestServer.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Every line ends in CR LF, which adpPointsOf relies on when it looks for "[POINTS]\r".
QByteArray adpFileText(const QList<QByteArray>& lines)
{
  QByteArray text;
  for (const QByteArray& line : lines)
    text += line + "\r\n";
  return text;
}

// A plot of count points whose value is base + the point's number.
QByteArray adpRampPlot(const QByteArray& title, int channel, int count, double base = 0)
{
  // Because each value is base plus the point's number, a test can tell from a value which point
  // it came from: with base 20 the first value is 21.
  QList<QByteArray> lines = {"[TITLE]", title, "[CHANNEL NUMBER]", QByteArray::number(channel), "[MACHINE]",
                             "Scale = bench", "Printer = 1", "Average = 1200", "[COUNT]", QByteArray::number(count),
                             "[POINTS]"};
  for (int i = 1; i <= count; ++i)
    lines << QByteArray::number(i) + '=' + QByteArray::number(base + i);
  return adpFileText(lines);
}

// The values after "[POINTS]", read the plain way.
std::vector<double> adpPointsOf(const QByteArray& text)
{
  // Kept apart from the parser under test, so that the two can be compared. Splitting at the line
  // feed leaves the CR on each line, hence the "\r" in the search; trimmed() drops it from the
  // values. Without the heading, start is -1 and the result is empty.
  std::vector<double> points;
  const QList<QByteArray> lines = text.split('\n');
  const qsizetype start = lines.indexOf("[POINTS]\r");
  for (qsizetype i = start + 1; start >= 0 && i < lines.size(); ++i)
    if (const qsizetype equals = lines[i].indexOf('='); equals >= 0)
      points.push_back(lines[i].mid(equals + 1).trimmed().toDouble());
  return points;
}

class PrinterTabTest : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    ASSERT_TRUE(dataFolder.isValid());
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), dataFolder.path());
    // The same free port goes into the registry for our server and to the simulated scale, so the
    // scale's put reaches this test's server. All of this is stored before StartTab() creates the
    // window and installs the server control.
    tftpPort = fakescale::test::FreeUdpPort();
    registry::setStringValue(TftpServerControl::keyPath, TftpServerControl::serverAddressValue,
                             QStringLiteral("127.0.0.1"));
    registry::setDwordValue(TftpServerControl::keyPath, TftpServerControl::serverPortValue, tftpPort);
    scale.Firmware().SetTftpServer(QHostAddress::LocalHost, tftpPort);
    // No dialog opens: the request is recorded and the answer is whatever chosenPath holds at that
    // moment. An empty path stands for Cancel.
    fileutil::setFileDialogChooser([this](const fileutil::FileDialogRequest& request) {
      dialogs.push_back(request);
      return chosenPath;
    });
  }

  void TearDown() override
  {
    // The chooser captured this fixture, so it has to go before the fixture does; a later dialog
    // would otherwise call into a destroyed object.
    fileutil::setFileDialogChooser({});
    ServiceWindowFixture::TearDown();
  }

  void StartTab(QStringList arguments = {})
  {
    StartupHooks hooks;
    // Errors are collected instead of shown, so a test can check both that one was reported and
    // that none was.
    hooks.standardErrorHandler = [this](int number, const QString& description) {
      errors.push_back({number, description});
    };
    Start(arguments, hooks, [](frmMain& w) {
      TftpServerControl::install(w);
      PrinterTab::install(w);
    });
    tab = PrinterTab::of(*window);
    ASSERT_NE(tab, nullptr);
    PrinterTab::FetchTiming timing;
    // Ten seconds leave room for a real transfer on a slow machine. The test that expects no file
    // shortens this.
    timing.appearSeconds = 10;
    tab->setFetchTiming(timing);
    // The channel list is filled when the tab is first shown, so Select() can work only after
    // this.
    window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(frmMain::PRINTER_TAB);
  }

  QComboBox* channels() { return child<QComboBox>(window.get(), "cmbChannelSel"); }
  QString text(const char* name) { return child<QLabel>(window.get(), name)->text(); }
  void click(const char* name) { child<QAbstractButton>(window.get(), name)->click(); }

  // Takes the channel's number, not its place in the list: the two differ, and the place changes
  // with the CPU type. A channel that is not listed fails here.
  void Select(int channel)
  {
    const int index = AtoD::findChannelIndex(tab->channelTable(), channel);
    ASSERT_GE(index, 0) << channel;
    channels()->setCurrentIndex(index);
  }

  QList<QByteArray> PlotCommands() const
  {
    QList<QByteArray> commands;
    for (const QByteArray& command : scale.ReceivedCommands())
      if (command.startsWith(":ATODFILE:"))
        commands << command;
    return commands;
  }

  QString Open(const QByteArray& fileText, const QString& name = QStringLiteral("open.plt"))
  {
    // The path must be set before the click, because the chooser reads it while the click is
    // handled. It stays set afterwards, so a later dialog gets the same answer unless the test
    // changes it.
    chosenPath = inFolder(name);
    sttest::writeFile(chosenPath, fileText);
    click("cmdPlotOpen");
    return chosenPath;
  }

  QString NoDataPointsTitle() const
  {
    return language::text(QStringLiteral("MISC"), QStringLiteral("NoDataPoints"), 320);
  }

  // Expects exactly one message and then clears the record, so it can be called again after each
  // failing step and the next check starts from none.
  void ExpectNoDataPointsMessage()
  {
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, NoDataPointsTitle() + QStringLiteral("\r\n"));
    EXPECT_EQ(prompt.messages[0].title, NoDataPointsTitle());
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);
    prompt.messages.clear();
  }

  struct RecordedError
  {
    int number;
    QString description;
  };

  QTemporaryDir dataFolder;
  quint16 tftpPort = 0;
  PrinterTab* tab = nullptr;
  // The answer to the next file dialog; empty means cancelled.
  QString chosenPath;
  std::vector<fileutil::FileDialogRequest> dialogs;
  std::vector<RecordedError> errors;
};

TEST_F(PrinterTabTest, FetchesAChannelByTftpAndPlotsIt)
{
  StartTab();
  ASSERT_TRUE(Connect());
  const QString averageText = language::text(QStringLiteral("PRINTER_TAB"), QStringLiteral("frmAverageRes"), 157);
  // One channel with an average in the chart title and one without, fetched one after the other in
  // the same window.
  const struct {
    int channel;
    const char* name;
    const char* title;
  } cases[] = {
      {0, "dotres.plt", "Dot Resistance"},
      {3, "temper.plt", "Temperature (Deg C)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scale.ClearReceivedCommands();
    Select(c.channel);
    click("cmdPlot");

    const QByteArray sent = fakescale::AtoDPlotText(c.channel);
    // The command, the channel and the file name each end in a NUL. The channel is appended
    // separately because a digit written straight after "\0" in a literal would become part of the
    // octal escape.
    EXPECT_EQ(PlotCommands(), QList<QByteArray>{":ATODFILE:\0"_bytes + QByteArray::number(c.channel) + '\0' +
                                                 c.name + '\0'});
    // The file ends up in the data folder and is gone from the server's folder, so it has been
    // moved and not just copied.
    const QString kept = DataFolder::file(QString::fromLatin1(c.name));
    EXPECT_EQ(sttest::readFile(kept), sent);
    EXPECT_FALSE(QFile::exists(QDir(TftpServerControl::of(*window)->folder()).filePath(QString::fromLatin1(c.name))));
    EXPECT_EQ(tab->plotPath(), kept);
    EXPECT_EQ(tab->plotData(), adpPointsOf(sent));
    EXPECT_EQ(tab->chart().data(), tab->plotData());
    EXPECT_EQ(text("ldlAtoDTitle"), QString::fromLatin1(c.title));
    EXPECT_EQ(text("lblPointsPlotted"), QStringLiteral("Points Plotted = 200"));
    const QString chartTitle = c.channel == 0 ? averageText + QStringLiteral(" = ") +
                                                    QString::number(tab->plotAverage()) + QStringLiteral("R")
                                              : QString();
    EXPECT_EQ(tab->chart().title(), chartTitle);
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdPlot")->isEnabled());
    // The busy pointer must be taken back after each fetch; an override left behind would stay
    // over the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(child<QGroupBox>(window.get(), "frmUnits")->isHidden());

  // How it looks: the temperature plot, the pointer resting on a point.
  window->resize(window->width(), 560);
  // Lets the new size reach the chart before pointPosition() is asked; otherwise the pointer could
  // be sent to a place from the old layout.
  QCoreApplication::processEvents();
  PlotChart& chart = tab->chart();
  QTest::mouseMove(&chart, chart.pointPosition(120));
  const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/st-adplot.png");
  ASSERT_TRUE(window->grab().save(shot));
}

TEST_F(PrinterTabTest, AnUnknownCpuTypeIsAskedAndTheSelectedChannelKept)
{
  scale.SetTextReply(":CPUTYPE:", fakescale::textreply::Cpu(85, 0));
  StartTab();
  ASSERT_TRUE(Connect());
  // With the type unknown all nine channels are listed; once the scale answers 85, only four
  // remain. Channel 7 is among them and is fetched as chosen. Channel 2 is not, so the selection
  // falls to the first entry and channel 3 is fetched instead.
  const struct {
    int selected;
    int fetched;
    const char* name;
  } cases[] = {
      {7, 7, "Battery.plt"}, // listed for the type: still selected
      {2, 3, "temper.plt"},  // not listed for it: the first entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back to unknown in each round, because the fetch of the round before has already stored
    // 85.
    link().scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
    window->hooks().fillAdChannelList();
    ASSERT_EQ(channels()->count(), 9);
    Select(c.selected);
    scale.ClearReceivedCommands();
    click("cmdPlot");
    EXPECT_EQ(link().scaleCpuType, 85);
    EXPECT_EQ(channels()->count(), 4);
    EXPECT_EQ(tab->channelTable()[size_t(channels()->currentIndex())], c.fetched);
    ASSERT_EQ(PlotCommands().size(), 1);
    EXPECT_TRUE(PlotCommands()[0].endsWith(QByteArray(c.name).append('\0')));
    EXPECT_EQ(tab->plotData().size(), size_t(fakescale::kAtoDPlotPoints));
  }
}

TEST_F(PrinterTabTest, ProductionModeListsTheProfileChannelsAndSendsTenAsA)
{
  StartTab({CommandLine::productionMode});
  EXPECT_EQ(channels()->count(), 11);
  EXPECT_EQ(channels()->itemText(10), QStringLiteral("Profile Channel 2"));
  ASSERT_TRUE(Connect());
  Select(10);
  click("cmdPlot");
  // Channel 10 goes out as the single character A, not as the two digits "10".
  EXPECT_EQ(PlotCommands(), QList<QByteArray>{":ATODFILE:\0A\0profch2.plt\0"_bytes});
  EXPECT_EQ(text("ldlAtoDTitle"), QStringLiteral("Profile Channel 2"));
  EXPECT_EQ(tab->plotData().size(), size_t(fakescale::kAtoDPlotPoints));
}

TEST_F(PrinterTabTest, AFetchThatBringsNoFileLeavesThePlotAndSaysSo)
{
  StartTab();
  // Not connected: the not-connected message, nothing sent.
  click("cmdPlot");
  EXPECT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(PlotCommands().isEmpty());
  prompt.messages.clear();

  // A plot is opened first so that the failed fetch has something it could spoil: path, data and
  // title must all still be those of this file.
  const QString shown = Open(adpRampPlot("Label Edge", 1, 10));
  ASSERT_TRUE(Connect());
  PrinterTab::FetchTiming timing;
  timing.appearSeconds = 0.5;
  tab->setFetchTiming(timing);
  // The command still reaches the scale, as the count of one below shows, but the transfer fails.
  // The tab therefore waits out its half second and reports that there are no data points.
  scale.Firmware().InjectTftpError();
  Select(3);
  click("cmdPlot");
  ASSERT_EQ(PlotCommands().size(), 1);
  ExpectNoDataPointsMessage();
  EXPECT_EQ(tab->plotPath(), shown);
  EXPECT_EQ(tab->plotData().size(), 10u);
  EXPECT_EQ(text("ldlAtoDTitle"), QStringLiteral("Label Edge"));
  EXPECT_TRUE(child<QPushButton>(window.get(), "cmdPlot")->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrinterTabTest, AServerThatCannotStartGoesToTheErrorReport)
{
  // Another socket holds the server's port.
  QUdpSocket holder;
  // Port 0 lets the system pick a free port, and DontShareAddress keeps the server from binding to
  // it as well. The number then replaces the one SetUp() stored, before the window starts.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
  registry::setDwordValue(TftpServerControl::keyPath, TftpServerControl::serverPortValue, holder.localPort());
  StartTab();
  ASSERT_TRUE(Connect());
  click("cmdPlot");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].number, TftpServerControl::serverStartError);
  // The server is started before anything is asked of the scale, so when that fails no command
  // goes out.
  EXPECT_TRUE(PlotCommands().isEmpty());
  EXPECT_TRUE(child<QPushButton>(window.get(), "cmdPlot")->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PrinterTabTest, OpensPlotFilesAndRefusesBrokenOnes)
{
  StartTab();
  // Starts from the short list of type 85, so that the nine entries after opening a file show that
  // the list was really built again.
  link().scaleCpuType = 85;
  window->hooks().fillAdChannelList();
  ASSERT_EQ(channels()->count(), 4);

  // Cancelled: nothing happens.
  chosenPath.clear();
  click("cmdPlotOpen");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].kind, QStringLiteral("plt"));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(tab->plotPath().isEmpty());

  // Opening lists every channel again; the file's channel is selected.
  const QString good = Open(adpRampPlot("Printer 2 temperature", 5, 120, 20));
  EXPECT_EQ(link().scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
  EXPECT_EQ(channels()->count(), 9);
  EXPECT_EQ(tab->channelTable()[size_t(channels()->currentIndex())], 5);
  EXPECT_EQ(tab->plotPath(), good);
  EXPECT_EQ(tab->plotData().size(), 120u);
  EXPECT_EQ(tab->plotData().front(), 21);
  EXPECT_EQ(text("lblPointsPlotted"), QStringLiteral("Points Plotted = 120"));
  EXPECT_TRUE(prompt.messages.empty());

  // A broken file changes nothing and says so.
  const struct {
    const char* what;
    QByteArray text;
  } broken[] = {
      {"index outside the count", adpFileText({"[COUNT]", "2", "[POINTS]", "1=1", "3=1"})},
      {"points before the count", adpFileText({"[POINTS]", "1=1", "[COUNT]", "1"})},
      {"huge count", adpFileText({"[COUNT]", "2000000000", "[POINTS]", "1=1"})},
      {"not a plot", QByteArray("\x89PNG\r\n\x1a\n", 8)},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.what);
    Open(b.text, QStringLiteral("broken.plt"));
    ExpectNoDataPointsMessage();
    EXPECT_EQ(tab->plotPath(), good);
    EXPECT_EQ(tab->plotData().size(), 120u);
    EXPECT_EQ(tab->chart().data().size(), 120u);
  }

  // A count of 0: no chart change, and nothing left to save.
  Open(adpFileText({"[TITLE]", "Paper Out", "[COUNT]", "0"}), QStringLiteral("empty.plt"));
  // Unlike a broken file, a count of 0 also forgets the path of the plot shown before, while the
  // chart keeps its 120 points. With no path, saving stops at a message and never reaches the file
  // dialog.
  ExpectNoDataPointsMessage();
  EXPECT_TRUE(tab->plotPath().isEmpty());
  EXPECT_EQ(tab->chart().data().size(), 120u);
  const size_t dialogsBefore = dialogs.size();
  click("cmdPlotSave");
  EXPECT_EQ(dialogs.size(), dialogsBefore);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"),
                                                             QStringLiteral("cannotSavePlot"), 1509));
  EXPECT_EQ(prompt.messages[0].title, NoDataPointsTitle());
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);
}

TEST_F(PrinterTabTest, TheChartTitleTellsTheAverageOfADotResistancePlot)
{
  StartTab();
  const QString averageText = language::text(QStringLiteral("PRINTER_TAB"), QStringLiteral("frmAverageRes"), 157);
  // The title in the files is "Dot Resistance" in every case, so it is the channel, 0 or 6, that
  // decides whether the average is told. 1180.6 is rounded to 1181, and a line without an equals
  // sign gives no average and so an empty title.
  const struct {
    const char* what;
    int channel;
    QByteArray averageLine;
    QString title;
  } cases[] = {
      {"printer 1", 0, "Average = 1180.6", averageText + QStringLiteral(" = 1181R")},
      {"printer 2", 6, "Average = 950", averageText + QStringLiteral(" = 950R")},
      {"no '='", 0, "Average 1180", QString()},
      {"not dot resistance", 1, "Average = 40", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(adpFileText({"[TITLE]", "Dot Resistance", "[CHANNEL NUMBER]", QByteArray::number(c.channel), "[MACHINE]",
                      "a", "b", c.averageLine, "[COUNT]", "1", "[POINTS]", "1=1000"}));
    EXPECT_EQ(tab->chart().title(), c.title);
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PrinterTabTest, SavesACopyOfTheShownPlotFile)
{
  StartTab();
  const QByteArray plot = adpRampPlot("Battery Volts", 7, 5);
  const QString shown = Open(plot, QStringLiteral("Battery.plt"));

  // The third target names the shown file in another spelling, through "/./". Comparing the two
  // paths as plain text would miss that and copy the file onto itself.
  const struct {
    const char* what;
    QString target;
    bool written;
  } cases[] = {
      {"another file", inFolder(QStringLiteral("copy.plt")), true},
      {"over an older file", inFolder(QStringLiteral("copy.plt")), true},
      {"the shown file itself", folder.path() + QStringLiteral("/./Battery.plt"), false},
      {"cancelled", QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Older content is put there first, so finding the plot afterwards proves that the file was
    // replaced.
    if (c.written)
      sttest::writeFile(c.target, "older");
    chosenPath = c.target;
    click("cmdPlotSave");
    EXPECT_TRUE(dialogs.back().save);
    EXPECT_EQ(dialogs.back().kind, QStringLiteral("plt"));
    if (c.written) {
      EXPECT_EQ(sttest::readFile(c.target), plot);
    }
  }
  // After the attempt to save it over itself, the shown file must still hold its whole plot.
  EXPECT_EQ(sttest::readFile(shown), plot);
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(errors.empty());

  // A target that cannot be written: the error report, the plot kept.
  chosenPath = inFolder(QStringLiteral("no such folder/copy.plt"));
  // The folder in this path does not exist, so the copy fails. That goes to the error report, not
  // to a message box, and the shown plot stays as it was.
  click("cmdPlotSave");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].number, 75);
  EXPECT_EQ(tab->plotPath(), shown);
}

TEST_F(PrinterTabTest, TemperaturesSwitchBetweenDegreesCAndF)
{
  StartTab();
  // F is chosen before the file is opened, so the values are converted while reading. The later
  // click on C converts the plot already shown.
  click("optUnitsF");
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::optionSetting, ServiceSettings::temperatureUnitsC),
            QStringLiteral("False"));
  Open(adpFileText({"[TITLE]", "Temperature (Deg C)", "[CHANNEL NUMBER]", "3", "[COUNT]", "3", "[POINTS]", "1=0",
                    "2=100", "3=37"}));
  EXPECT_EQ(text("ldlAtoDTitle"), fileutil::titleDegF);
  EXPECT_EQ(tab->plotData(), (std::vector<double>{32, 212, fileutil::toFahrenheit(37)}));
  EXPECT_EQ(tab->chart().data(), tab->plotData());
  EXPECT_EQ(tab->chart().axisTitle(), fileutil::titleDegF);

  click("optUnitsC");
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::optionSetting, ServiceSettings::temperatureUnitsC),
            QStringLiteral("True"));
  EXPECT_EQ(text("ldlAtoDTitle"), fileutil::titleDegC);
  ASSERT_EQ(tab->plotData().size(), 3u);
  // Compared with a tolerance because these values have gone to F and back, which need not give
  // exactly the same doubles.
  EXPECT_NEAR(tab->plotData()[0], 0, 1e-9);
  EXPECT_NEAR(tab->plotData()[1], 100, 1e-9);
  EXPECT_NEAR(tab->plotData()[2], 37, 1e-9);
  EXPECT_EQ(tab->chart().data(), tab->plotData());

  // Choosing C again, or converting a plot that is no temperature, changes nothing.
  click("optUnitsC");
  // Converting a second time would turn the 100 into about 37.8.
  EXPECT_NEAR(tab->plotData()[1], 100, 1e-9);
  Open(adpRampPlot("Battery Volts", 7, 2, 23));
  click("optUnitsF");
  EXPECT_EQ(text("ldlAtoDTitle"), QStringLiteral("Battery Volts"));
  EXPECT_EQ(tab->plotData(), (std::vector<double>{24, 25}));
}

TEST_F(PrinterTabTest, TheUnitsShowForTemperatureChannelsOnly)
{
  StartTab();
  QGroupBox* units = child<QGroupBox>(window.get(), "frmUnits");
  // The order moves from a temperature channel to another kind and back, so the box has to hide
  // after 3, show at 5 and hide again at 6. isHidden() is asked because it tells the box's own
  // state, whether or not its parents are on screen.
  for (int channel : {3, 2, 1, 0, 4, 5, 6, 7, 8}) {
    Select(channel);
    EXPECT_EQ(!units->isHidden(), channel == 3 || channel == 5) << channel;
  }
}

TEST_F(PrinterTabTest, APointSelectionTogglesAFiftyPointZoom)
{
  StartTab();
  Open(adpRampPlot("Label Taken", 2, 200));
  // The zoom starts 24 points before the selected one but not before 1: point 100 gives 76, while
  // points 10 to 25 give 1. Among the last fifty it shows just those: point 150 still gives 126,
  // but 151 gives 151 and not 127. With 30 rows all of them are shown.
  const struct {
    int rows;
    int point;
    int first;
  } cases[] = {
      {200, 10, 1}, {200, 24, 1}, {200, 25, 1}, {200, 100, 76}, {200, 150, 126}, {200, 151, 151},
      {200, 200, 151}, {30, 20, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, point " << c.point);
    // Opened again only when the number of rows changes; the other rounds reuse the plot, which
    // the second selection has put back to its full length.
    if (int(tab->plotData().size()) != c.rows)
      Open(adpRampPlot("Label Taken", 2, c.rows));
    ASSERT_FALSE(tab->zoomed());
    tab->MSChart1_PointSelected(1, c.point);
    EXPECT_TRUE(tab->zoomed());
    const size_t shown = size_t(std::min(c.rows, 50));
    EXPECT_EQ(tab->chart().firstPoint(), c.first);
    ASSERT_EQ(tab->chart().data().size(), shown);
    // In the ramp a value equals its point's number, so the first and last values show that the
    // right rows were cut out, not just the right number of them.
    EXPECT_EQ(tab->chart().data().front(), c.first);
    EXPECT_EQ(tab->chart().data().back(), c.first + int(shown) - 1);

    // While zoomed, a selection only leads back to the whole plot; which point it names does not
    // matter.
    tab->MSChart1_PointSelected(1, 1);
    EXPECT_FALSE(tab->zoomed());
    EXPECT_EQ(tab->chart().data(), tab->plotData());
  }
  const PlotChart::StatisticLines& lines = tab->chart().statisticLines();
  EXPECT_TRUE(lines.minimum && lines.maximum);
  EXPECT_EQ(lines.colour, QColor(128, 128, 255));
  EXPECT_EQ(lines.penStyle, 3);
  EXPECT_EQ(lines.width, 20);
}

TEST_F(PrinterTabTest, ClicksOnTheChartZoomAndANewPlotKeepsTheZoomState)
{
  StartTab();
  Open(adpRampPlot("Label Taken", 2, 200));
  PlotChart* chart = child<PlotChart>(window.get(), "MSChart1");
  ASSERT_EQ(chart, &tab->chart());
  // Goes through the real mouse event and the chart's signal, where the test before called the
  // slot directly. Point 100 again starts the zoom at 76.
  QTest::mouseClick(chart, Qt::LeftButton, {}, chart->pointPosition(100));
  EXPECT_TRUE(tab->zoomed());
  EXPECT_EQ(chart->firstPoint(), 76);
  // The zoom with its minimum and maximum lines, as the engineer sees it.
  ASSERT_TRUE(window->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/st-adplot-zoom.png")));
  // Outside the plot area nothing is selected.
  QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_TRUE(tab->zoomed());

  // A new plot is drawn whole, with all its 80 points, yet the zoom state stays on. The next click
  // on a point therefore only turns the state off, and it takes one more to zoom in.
  Open(adpRampPlot("Label Edge", 1, 80));
  EXPECT_EQ(chart->data().size(), 80u);
  EXPECT_TRUE(tab->zoomed());
  QTest::mouseClick(chart, Qt::LeftButton, {}, chart->pointPosition(10));
  EXPECT_FALSE(tab->zoomed());
  EXPECT_EQ(chart->data().size(), 80u);
}

TEST_F(PrinterTabTest, TheListIsRebuiltOnlyWhenTheCpuTypeChanges)
{
  StartTab();
  ASSERT_TRUE(window->hooks().fillAdChannelList);
  // Built when the tab is first shown, with the language file's texts.
  EXPECT_EQ(channels()->count(), 9);
  EXPECT_EQ(channels()->itemText(0),
            language::text(QStringLiteral("ATOD_CHANNELS"), QStringLiteral("ATODP1Temperature"), 750));
  EXPECT_FALSE(channels()->itemText(0).startsWith(QStringLiteral("???")));
  // A changed type builds the list anew and selects its first entry.
  link().scaleCpuType = 80;
  window->hooks().fillAdChannelList();
  ASSERT_EQ(channels()->count(), 4);
  EXPECT_EQ(channels()->currentIndex(), 0);
  EXPECT_EQ(channels()->itemText(0), language::text(QStringLiteral("ATOD_CHANNELS"), QStringLiteral("ATODTemperature"), 759));
  // The type is the same as at the last filling, so the call must leave the list alone; a rebuild
  // would put the selection back to 0 and lose the user's choice.
  channels()->setCurrentIndex(2);
  window->hooks().fillAdChannelList();
  EXPECT_EQ(channels()->currentIndex(), 2);
}

} // namespace
