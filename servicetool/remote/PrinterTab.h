// The printer tab: lists the scale's printer A/D channels for its CPU type,
// fetches a channel's plot file (the scale puts it to our TFTP server), opens
// and saves plot files, converts temperature plots between degrees C and F
// and zooms the chart around a clicked point. The tab's controls are the main
// window's; the chart takes the place of its placeholder "MSChart1".
#pragma once

#include "servicetool/remote/AtoDChannels.h"
#include "servicetool/remote/FileRelease.h"

#include <QObject>
#include <QString>

#include <vector>

class PlotChart;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class frmMain;

namespace fileutil {
struct PlotFile;
}

class PrinterTab : public QObject
{
  Q_OBJECT

public:
  // How long a fetch waits for the scale's file, and for it to be complete.
  struct FetchTiming
  {
    double appearSeconds = 5.0;
    fileutil::FileReleaseTiming release;
  };

  // The zoom window and the statistic lines a point selection sets.
  static constexpr int zoomPoints = 50;

  // Connects the tab's controls, puts the chart in place and sets the
  // window's hook for the channel list. Made once per window.
  static PrinterTab& install(frmMain& window);
  // The window's tab; null before install().
  static PrinterTab* of(frmMain& window);

  // Rebuilds the channel list when the scale's CPU type changed since it was built.
  void fillAtoDChannelList();
  void cmdPlot_Click();
  void cmdPlotOpen_Click();
  void cmdPlotSave_Click();
  // Shows the units frame for a temperature channel only.
  void cmbChannelSel_Click();
  // Converts the shown temperature plot (the window stores the choice).
  void optUnits_Click(bool celsius);
  // Toggles the zoom around the selected point.
  void MSChart1_PointSelected(int series, int dataPoint);

  void setFetchTiming(const FetchTiming& timing) { m_timing = timing; }

  const AtoD::ChannelTable& channelTable() const { return m_channelTable; }
  const std::vector<double>& plotData() const { return m_plotData; }
  const QString& plotPath() const { return m_plotPath; }
  int plotAverage() const { return m_plotAverage; }
  bool zoomed() const { return m_zoomed; }
  PlotChart& chart() { return *m_chart; }

private:
  explicit PrinterTab(frmMain& window);

  int selectedChannel() const;
  bool unitsF() const;
  // Shows a plot read from path; the chart's title tells the average of a
  // dot-resistance plot.
  void showPlot(const fileutil::PlotFile& plot, const QString& path, int channel);
  void showFullPlot();
  void showZoom();
  void showNoDataPoints();
  void reportError(int number, const QString& description);
  // The fetch's steps between the disabled button and its restoring.
  void fetchSelectedChannel();

  frmMain& m_window;
  QComboBox* m_cmbChannelSel;
  QPushButton* m_cmdPlot;
  QLabel* m_ldlAtoDTitle;
  QLabel* m_lblPointsPlotted;
  QWidget* m_frmUnits;
  QRadioButton* m_optUnitsF;
  PlotChart* m_chart;

  AtoD::ChannelTable m_channelTable;
  int m_listCpuType;
  std::vector<double> m_plotData;
  QString m_plotPath;
  int m_plotAverage = -1;
  bool m_zoomed = false;
  int m_zoomStart = 1;
  FetchTiming m_timing;
};
