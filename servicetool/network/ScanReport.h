// The scan report: a text file that lists the scales of the last scan in
// address order, draws the network tree as text and appends each scale's
// properties as the scale gives them. Lines end in CR LF; the text is
// written in a single-byte character set. The file is replaced only once
// the whole report is written.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class NetworkTree;
class QTreeWidget;
class frmProgScan;
struct ScaleTable;
struct ScanTabHooks;

namespace Module3 {
// The text with width - length + 1 spaces appended when it is shorter than
// the width; longer texts unchanged.
QString padRight(const QString& text, int width);
} // namespace Module3

class ScanReport
{
public:
  ScanReport(const ScaleTable& table, QTreeWidget* tree, const NetworkTree& network, const ScanTabHooks& hooks);

  // The report's time stamp (default: now).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

  // Writes the report to path, showing its progress in the window. False
  // with the reason in *error when the file cannot be written (an existing
  // file is then left as it was).
  bool writeScanReport(const QString& path, frmProgScan& progress, QString* error);

private:
  const ScaleTable& m_table;
  QTreeWidget* m_tree;
  const NetworkTree& m_network;
  const ScanTabHooks& m_hooks;
  std::function<QDateTime()> m_clock;
};
