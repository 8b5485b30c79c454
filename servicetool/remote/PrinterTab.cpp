/*
 * Drives the printer tab's plot. A fetch from the scale and an opened file both end in showPlot,
 * which stores the points and the file's path as the state the other actions work on. The unit
 * switch converts the stored points in place, the zoom draws a slice of them, and saving copies
 * the file at the stored path, not the points. Combo rows and m_channelTable run in parallel, so
 * fillAtoDChannelList rebuilds them together. install comes first: it creates the tab and sets the
 * hook that refills the list.
 */
#include "servicetool/remote/PrinterTab.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/WaitCursor.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/remote/PlotChart.h"
#include "servicetool/remote/PlotFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace {

const char* const printerTabName = "PrinterTab";

// Run-time error numbers of the common error report.
constexpr int printerTabFileAccessError = 75;
constexpr int printerTabProcedureError = 5;

// The assertion is compiled out of release builds, so a control must exist in the window under
// exactly this name before the tab is constructed.
template <typename T>
T* printerTabControl(frmMain& window, const char* name)
{
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  Q_ASSERT_X(control, "PrinterTab", name);
  return control;
}

// The wait cursor and the disabled fetch button, for as long as a fetch runs.
class PrinterTabBusy
{
public:
  explicit PrinterTabBusy(QPushButton* button)
    : m_button(button)
  {
    m_button->setEnabled(false);
  }
  // Runs on early returns and exceptions too, so no path through a fetch leaves the button
  // disabled.
  ~PrinterTabBusy() { m_button->setEnabled(true); }
  // A copy's destructor would enable the button while the fetch is still running.
  PrinterTabBusy(const PrinterTabBusy&) = delete;
  PrinterTabBusy& operator=(const PrinterTabBusy&) = delete;

private:
  QPushButton* m_button;
  WaitCursor m_hourglass;
};

// Gives two spellings of one file the same key. canonicalFilePath is empty for a file that does
// not exist, which is usual for a new save target, so the absolute path stands in.
QString printerTabPathKey(const QString& path)
{
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// The window is the QObject parent and so owns the tab. INT_MIN as the list's CPU type marks it as
// not yet built, so that the first fill is not skipped as unchanged.
PrinterTab::PrinterTab(frmMain& window)
  : QObject(&window)
  , m_window(window)
  , m_cmbChannelSel(printerTabControl<QComboBox>(window, "cmbChannelSel"))
  , m_cmdPlot(printerTabControl<QPushButton>(window, "cmdPlot"))
  , m_ldlAtoDTitle(printerTabControl<QLabel>(window, "ldlAtoDTitle"))
  , m_lblPointsPlotted(printerTabControl<QLabel>(window, "lblPointsPlotted"))
  , m_frmUnits(printerTabControl<QWidget>(window, "frmUnits"))
  , m_optUnitsF(printerTabControl<QRadioButton>(window, "optUnitsF"))
  , m_chart(new PlotChart)
  , m_listCpuType(INT_MIN)
{
  setObjectName(QString::fromLatin1(printerTabName));
  m_channelTable.fill(AtoD::noChannel);

  // The chart takes the placeholder's place in the tab's layout.
  QWidget* placeholder = printerTabControl<QWidget>(window, "MSChart1");
  QWidget* page = placeholder->parentWidget();
  m_chart->setParent(page);
  // replaceWidget hands back the old layout item, which the caller must delete. It returns null
  // when the placeholder is not in the layout.
  QLayoutItem* replaced = page->layout() ? page->layout()->replaceWidget(placeholder, m_chart) : nullptr;
  if (replaced) {
    delete replaced;
    delete placeholder;
  } else {
    // The placeholder stays alive here, so it gives up its name; otherwise a search for MSChart1
    // could find it instead of the chart.
    placeholder->setObjectName(QString());
  }
  m_chart->setObjectName(QStringLiteral("MSChart1"));
  // setParent hides a widget, so the chart has to be shown explicitly.
  m_chart->show();

  connect(m_cmdPlot, &QPushButton::clicked, this, &PrinterTab::cmdPlot_Click);
  connect(printerTabControl<QPushButton>(window, "cmdPlotOpen"), &QPushButton::clicked, this,
          &PrinterTab::cmdPlotOpen_Click);
  connect(printerTabControl<QPushButton>(window, "cmdPlotSave"), &QPushButton::clicked, this,
          &PrinterTab::cmdPlotSave_Click);
  connect(m_cmbChannelSel, &QComboBox::currentIndexChanged, this, &PrinterTab::cmbChannelSel_Click);
  // clicked fires on user action only, so checking a unit button from code converts nothing.
  connect(printerTabControl<QRadioButton>(window, "optUnitsC"), &QRadioButton::clicked, this,
          [this] { optUnits_Click(true); });
  connect(m_optUnitsF, &QRadioButton::clicked, this, [this] { optUnits_Click(false); });
  connect(m_chart, &PlotChart::pointSelected, this, &PrinterTab::MSChart1_PointSelected);
}

PrinterTab& PrinterTab::install(frmMain& window)
{
  // A second call returns the existing tab, so the signals are not connected twice.
  if (PrinterTab* existing = of(window))
    return *existing;
  auto* tab = new PrinterTab(window);
  window.hooks().fillAdChannelList = [tab] { tab->fillAtoDChannelList(); };
  // Until a scale tells its type the tab lists every channel; built when the
  // tab is first shown, once the language file is known.
  connect(&window, &frmMain::tabChanged, tab, [tab](int index) {
    if (index == frmMain::PRINTER_TAB && tab->m_cmbChannelSel->count() == 0)
      tab->fillAtoDChannelList();
  });
  return *tab;
}

PrinterTab* PrinterTab::of(frmMain& window)
{
  return window.findChild<PrinterTab*>(QString::fromLatin1(printerTabName), Qt::FindDirectChildrenOnly);
}

void PrinterTab::fillAtoDChannelList()
{
  const int cpuType = m_window.connectionState().scaleCpuType;
  if (cpuType == m_listCpuType)
    return;
  const std::vector<AtoD::ListEntry> list =
      AtoD::buildChannelList(cpuType, m_window.commandLine().has(CommandLine::productionMode));
  m_cmbChannelSel->clear();
  // The table is replaced before the items are added, because the first addItem makes row 0
  // current and emits currentIndexChanged, whose slot already looks up the new table.
  m_channelTable = AtoD::channelTableOf(list);
  for (const AtoD::ListEntry& entry : list)
    m_cmbChannelSel->addItem(entry.text);
  m_cmbChannelSel->setCurrentIndex(0);
  m_listCpuType = cpuType;
  // setCurrentIndex emits nothing when row 0 is already current, so the units frame is updated
  // directly.
  cmbChannelSel_Click();
}

int PrinterTab::selectedChannel() const
{
  // The index is -1 while the combo is empty, which gives noChannel.
  const int index = m_cmbChannelSel->currentIndex();
  return index >= 0 && index < AtoD::listSize ? m_channelTable[size_t(index)] : AtoD::noChannel;
}

bool PrinterTab::unitsF() const { return m_optUnitsF->isChecked(); }

void PrinterTab::cmbChannelSel_Click()
{
  m_frmUnits->setVisible(AtoD::isTemperatureChannel(selectedChannel()));
}

void PrinterTab::cmdPlot_Click()
{
  ScaleConnectionState& link = m_window.connectionState();
  if (!link.scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  try {
    if (link.scaleCpuType == ScaleConnectionState::kCpuTypeUnknown) {
      // Refilling the list can reset the selection and move channels to other rows, so the channel
      // itself is remembered and looked up again. If the new list lacks it, row 0 is selected.
      const int channel = selectedChannel();
      m_window.queryCpuType();
      fillAtoDChannelList();
      const int index = AtoD::findChannelIndex(m_channelTable, channel);
      m_cmbChannelSel->setCurrentIndex(std::max(index, 0));
    }
    {
      // Unwinding destroys the guard before a catch block runs, so the button is enabled again by
      // the time an error is reported.
      const PrinterTabBusy busy(m_cmdPlot);
      fetchSelectedChannel();
    }
  } catch (const ServiceToolError& e) {
    reportError(e.Number(), e.Description());
  } catch (const std::exception& e) {
    reportError(printerTabProcedureError, QString::fromLocal8Bit(e.what()));
  }
}

void PrinterTab::fetchSelectedChannel()
{
  TftpServerControl* tftp = TftpServerControl::of(m_window);
  if (!tftp)
    throw ServiceToolError(printerTabProcedureError, QStringLiteral("TFTP server control not installed"));
  tftp->ensureTftpServerRunning();

  const int channel = selectedChannel();
  const QString name = AtoD::getAtoDChannelFile(channel);
  if (name.isEmpty())
    return;
  // The scale puts the file into the server's folder; an older copy there
  // must not pass for the new one.
  const QString putPath = QDir(tftp->folder()).filePath(name);
  QFile::remove(putPath);

  QByteArray frame = QByteArrayLiteral(":ATODFILE:");
  // The request is the command, the channel argument and the file name, with a NUL after each. The
  // NULs are added as characters, since appending the string "\0" would add nothing.
  frame += '\0' + AtoD::channelArgument(channel) + '\0' + name.toLatin1() + '\0';
  m_window.connection().Send(frame);

  // Closing the application also ends the wait, which is why appClosing is tested before the
  // result is judged.
  const bool appeared = FrmSumm::delayUntil(
      m_timing.appearSeconds, [this, &putPath] { return m_window.appClosing || QFile::exists(putPath); });
  if (m_window.appClosing)
    return;
  // The file can exist before the scale has finished writing it, so its release is awaited before
  // it is read.
  if (!appeared || !fileutil::waitForFileRelease(putPath, m_timing.release)) {
    showNoDataPoints();
    return;
  }
  fileutil::PlotFile plot;
  if (!fileutil::readPlotFile(plot, putPath, unitsF())) {
    QFile::remove(putPath);
    // With the path cleared, saving reports that there are no data points. After any other read
    // failure the previous plot can still be saved.
    if (plot.failure == fileutil::PlotReadFailure::CountZero)
      m_plotPath.clear();
    showNoDataPoints();
    return;
  }
  const QString destination = DataFolder::file(name);
  QString error;
  // The file is taken only after it was read successfully. If that fails, the exception leaves the
  // plot shown before untouched.
  if (!tftp->takeFile(name, destination, &error))
    throw ServiceToolError(printerTabFileAccessError, error);
  showPlot(plot, destination, channel);
}

void PrinterTab::cmdPlotOpen_Click()
{
  try {
    // Forgetting the CPU type brings back the full channel list, so a file from another type of
    // scale can find its channel. The next fetch asks the scale for its type again, even if the
    // dialog is cancelled.
    m_window.connectionState().scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
    fillAtoDChannelList();
    const QString path = fileutil::showOpenFileDialog(QStringLiteral("plt"));
    if (path.isEmpty())
      return;
    fileutil::PlotFile plot;
    if (!fileutil::readPlotFile(plot, path, unitsF())) {
      if (plot.failure == fileutil::PlotReadFailure::CountZero)
        m_plotPath.clear();
      showNoDataPoints();
      return;
    }
    // A file that names no channel is treated as belonging to the selected one.
    const int channel = plot.channel ? *plot.channel : selectedChannel();
    showPlot(plot, path, channel);
  } catch (const ServiceToolError& e) {
    reportError(e.Number(), e.Description());
  } catch (const std::exception& e) {
    reportError(printerTabProcedureError, QString::fromLocal8Bit(e.what()));
  }
}

void PrinterTab::cmdPlotSave_Click()
{
  if (m_plotPath.isEmpty()) {
    showMessage(language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("cannotSavePlot"), 1509),
                MsgIcon::Information, language::text(QStringLiteral("MISC"), QStringLiteral("NoDataPoints"), 320));
    return;
  }
  const QString target = fileutil::showSaveFileDialog(QStringLiteral("plt"));
  if (target.isEmpty() || printerTabPathKey(target) == printerTabPathKey(m_plotPath))
    return;
  QFile source(m_plotPath);
  // QSaveFile replaces the target only on commit, so a failed copy leaves an existing file as it
  // was.
  QSaveFile copy(target);
  if (!source.open(QIODevice::ReadOnly)) {
    reportError(printerTabFileAccessError, source.errorString() + QStringLiteral(": ") + m_plotPath);
    return;
  }
  // readAll has no failure result of its own, so source.error() is checked before the commit.
  if (!copy.open(QIODevice::WriteOnly) || copy.write(source.readAll()) < 0 || source.error() != QFileDevice::NoError
      || !copy.commit())
    reportError(printerTabFileAccessError, copy.errorString() + QStringLiteral(": ") + target);
}

void PrinterTab::optUnits_Click(bool celsius)
{
  // The title records which unit the stored points are in. Clicking the unit already shown, or
  // clicking with a title that is not a temperature, leaves convert null and changes nothing.
  const QString title = m_ldlAtoDTitle->text();
  double (*convert)(double) = nullptr;
  if (title == fileutil::titleDegF && celsius) {
    m_ldlAtoDTitle->setText(fileutil::titleDegC);
    convert = fileutil::toCelsius;
  } else if (title == fileutil::titleDegC && !celsius) {
    m_ldlAtoDTitle->setText(fileutil::titleDegF);
    convert = fileutil::toFahrenheit;
  }
  if (!convert)
    return;
  std::transform(m_plotData.begin(), m_plotData.end(), m_plotData.begin(), convert);
  m_chart->setAxisTitle(m_ldlAtoDTitle->text());
  if (m_zoomed)
    showZoom();
  else
    showFullPlot();
}

void PrinterTab::MSChart1_PointSelected(int, int dataPoint)
{
  PlotChart::StatisticLines lines;
  lines.minimum = true;
  lines.maximum = true;
  lines.colour = QColor(128, 128, 255);
  lines.penStyle = 3;
  lines.width = 20;
  m_chart->setStatisticLines(lines);

  const int rows = int(m_plotData.size());
  m_zoomed = !m_zoomed;
  if (!m_zoomed) {
    showFullPlot();
    return;
  }
  // Points count from 1. With 200 rows, point 10 starts the zoom at 1, point 100 at 100 - 25 + 1 =
  // 76 (showing 76 to 125), and point 160 at 151, so that the last 50 fit.
  if (rows < zoomPoints || dataPoint < zoomPoints / 2)
    m_zoomStart = 1;
  else if (dataPoint > rows - zoomPoints)
    m_zoomStart = rows - zoomPoints + 1;
  else
    m_zoomStart = dataPoint - zoomPoints / 2 + 1;
  showZoom();
}

void PrinterTab::showZoom()
{
  const int rows = int(m_plotData.size());
  const int n = std::min(zoomPoints, rows);
  // Limits the stored start to the present data. With 30 rows n is 30 and start is 1; with no rows
  // the slice is empty.
  const int start = std::clamp(m_zoomStart, 1, std::max(1, rows - n + 1));
  std::vector<double> zoom(m_plotData.begin() + (start - 1), m_plotData.begin() + (start - 1 + n));
  m_chart->setData(std::move(zoom), start);
}

void PrinterTab::showFullPlot() { m_chart->setData(m_plotData, 1); }

void PrinterTab::showPlot(const fileutil::PlotFile& plot, const QString& path, int channel)
{
  m_ldlAtoDTitle->setText(plot.title);
  if (plot.channel)
    m_cmbChannelSel->setCurrentIndex(AtoD::findChannelIndex(m_channelTable, *plot.channel));
  m_lblPointsPlotted->setText(QStringLiteral("Points Plotted = ") + QString::number(plot.count));
  m_plotAverage = plot.average;
  m_plotData = plot.points;
  m_plotPath = path;
  m_chart->setAxisTitle(plot.title);
  // An average of -1 means there is none. An average of 650 ends the title with " = 650R".
  if (AtoD::isDotResistanceChannel(channel) && m_plotAverage != -1)
    m_chart->setTitle(language::text(QStringLiteral("PRINTER_TAB"), QStringLiteral("frmAverageRes"), 157)
                      + QStringLiteral(" = ") + QString::number(m_plotAverage) + QStringLiteral("R"));
  else
    m_chart->setTitle(QString());
  showFullPlot();
}

void PrinterTab::showNoDataPoints()
{
  const QString text = language::text(QStringLiteral("MISC"), QStringLiteral("NoDataPoints"), 320);
  showMessage(text + QStringLiteral("\r\n"), MsgIcon::Information, text);
}

void PrinterTab::reportError(int number, const QString& description)
{
  // The window's hook takes precedence when set; otherwise the connection's handler gets the same
  // number and text.
  if (m_window.hooks().standardErrorHandler)
    m_window.hooks().standardErrorHandler(number, description);
  else
    m_window.connection().StandardErrorHandler(ServiceToolError(number, description));
}
