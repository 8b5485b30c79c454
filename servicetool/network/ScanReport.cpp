/*
 * Builds the report in memory as single-byte text and passes it to a QSaveFile in portions.
 * writeScanReport first asks for a free text line, then writes the heading, the scale list and the
 * tree drawing, and after that enquires the scales one by one. The enquiries process events, so
 * the table and tree are not read again once they start. The tree must have been built for the
 * table beforehand, because the drawing finds its nodes through the port table.
 */
#include "servicetool/network/ScanReport.h"

#include "servicetool/core/Language.h"
#include "servicetool/network/NetworkTree.h"
#include "servicetool/network/ScaleTable.h"
#include "servicetool/network/ScanTabHooks.h"
#include "servicetool/network/frmProgScan.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <QTreeWidget>

#include <optional>

namespace Module3 {

QString padRight(const QString& text, int width)
{
  if (text.size() >= width)
    return text;
  return text + QString(width - text.size() + 1, u' ');
}

} // namespace Module3

namespace {

const QString misc = QStringLiteral("MISC");

class ReportLines
{
public:
  void line(const QString& text = QString())
  {
    // Characters the single-byte set lacks become "?".
    m_bytes += text.toLatin1();
    m_bytes += "\r\n";
  }
  // Swapping hands over the collected bytes and leaves the buffer empty, so that a flush writes
  // just the lines added since the last one.
  QByteArray take()
  {
    QByteArray out;
    out.swap(m_bytes);
    return out;
  }

private:
  QByteArray m_bytes;
};

const QString stars = QString(65, u'*');
const QString starBorder = QStringLiteral("*") + QString(63, u' ') + QStringLiteral("*");

} // namespace

ScanReport::ScanReport(const ScaleTable& table, QTreeWidget* tree, const NetworkTree& network,
                       const ScanTabHooks& hooks)
  : m_table(table), m_tree(tree), m_network(network), m_hooks(hooks),
    m_clock([] { return QDateTime::currentDateTime(); })
{
}

// Fails when the file cannot be opened or committed; a scale that gives no properties is noted in
// the report and does not stop it. error may be null.
bool ScanReport::writeScanReport(const QString& path, frmProgScan& progress, QString* error)
{
  QString typed;
  if (m_hooks.askReportLine) {
    typed = m_hooks.askReportLine();
  } else {
    // Cancel gives the empty text, as no text does.
    typed = QInputDialog::getText(m_tree->window(), language::text(misc, QStringLiteral("enterTextLine1"), 315),
                                  language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"),
                                                          QStringLiteral("enterTextLine"), 1502));
  }

  // The text goes to a temporary file that takes the place of path at commit; leaving the method
  // before that discards it.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  ReportLines out;
  auto flush = [&file, &out] { file.write(out.take()); };

  const QDateTime now = m_clock();
  out.line(stars);
  out.line(starBorder);
  out.line(QStringLiteral("*   ") + language::text(misc, QStringLiteral("scanLoggedOn"), 330) + u' ' +
           QLocale::system().toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
           now.toString(QStringLiteral("hh:mm ")) + QStringLiteral("        *"));
  out.line(starBorder);
  out.line(stars);
  out.line(QStringLiteral(" "));
  if (!typed.isEmpty()) {
    out.line(typed);
    out.line(QStringLiteral(" "));
  }
  if (m_table.scaleCount == 1)
    out.line(language::text(misc, QStringLiteral("oneScaleFound"), 331));
  else
    out.line(QString::number(m_table.scaleCount) + u' ' + language::text(misc, QStringLiteral("lotsScalesFound"), 332));
  out.line();
  out.line(QStringLiteral("\t") + language::text(misc, QStringLiteral("justIPAddress"), 333) + QStringLiteral("\t\t ") +
           language::text(misc, QStringLiteral("softwareVersion"), 334));
  out.line(QStringLiteral("\t----------\t\t ") + QString(23, u'-'));
  out.line();
  for (int i = 0; i < m_table.scaleCount; ++i) {
    const ScaleEntry& e = m_table.entries[std::size_t(i)];
    out.line(QString::number(i + 1) + u'\t' + Module3::padRight(e.ipAddress, 12) + u'\t' + e.versionText);
  }
  if (m_table.duplicateFound)
    out.line(language::text(QStringLiteral("ERROR_MESSAGES"), QStringLiteral("InvalidIPAddress8"), 812) + u' ' +
             m_table.duplicateAddress);
  out.line();
  out.line();

  out.line(stars);
  out.line(starBorder);
  out.line(QStringLiteral("*   ") + language::text(misc, QStringLiteral("networkLayout"), 335) +
           QStringLiteral("           *"));
  out.line(starBorder);
  out.line(stars);
  const QString dual = language::text(QStringLiteral("SCAN_TAB"), QStringLiteral("dualInterface"), 60);
  // nodeIndex 0 marks the end of the ports in use; with all slots filled, the loop ends with the
  // array.
  for (const PortNodeEntry& port : m_table.ports) {
    if (port.nodeIndex == 0)
      break;
    out.line();
    out.line();
    const QString department = m_network.departmentOf(port.portText);
    QString heading = QStringLiteral("PORT ") + port.portText;
    if (!department.isEmpty())
      heading += QStringLiteral(" (") + department + u')';
    out.line(heading);
    // nodeIndex counts from 1, so index 1 is top-level item 0. topLevelItem gives null for an
    // index outside the tree, which the loop condition below allows for.
    const QTreeWidgetItem* node = m_tree->topLevelItem(port.nodeIndex - 1);
    for (int c = 0; node && c < node->childCount(); ++c) {
      const QTreeWidgetItem* child = node->child(c);
      // A node whose key contains "DUAL" stands for a group: the dual-interface caption is written
      // instead of its own text, and its children are drawn one level deeper.
      if (!child->data(0, NetworkTree::KeyRole).toString().contains(QLatin1String("DUAL"))) {
        out.line(QStringLiteral("   |"));
        out.line(QStringLiteral("   ---- ") + child->text(0));
        continue;
      }
      out.line(QStringLiteral("   |"));
      out.line(QStringLiteral("   ----   ") + dual);
      out.line(QStringLiteral("       |"));
      for (int g = 0; g < child->childCount(); ++g)
        out.line(QStringLiteral("       ---- ") + child->child(g)->text(0));
    }
  }
  out.line();
  out.line();
  flush();

  // Closing the main window closes this one too, while the enquiries run.
  const QPointer<frmProgScan> window(&progress);
  progress.setStatus(language::text(QStringLiteral("FORM_SCAN"), QStringLiteral("waitNetScan"), 354));
  progress.show();
  // The enquiries process events, and a new scan may empty the table meanwhile.
  QStringList addresses;
  for (int i = 0; i < m_table.scaleCount; ++i)
    addresses << m_table.entries[std::size_t(i)].ipAddress;
  // The share of 100 per scale, rounded to the nearest whole number: 3 scales give 33 each, 8 give
  // 13 (12.5 + 0.5, cut off). The empty case avoids a division by zero.
  const int step = addresses.isEmpty() ? 100 : int(100.0 / double(addresses.size()) + 0.5);
  for (const QString& address : addresses) {
    if (m_hooks.addRouteIfModem)
      m_hooks.addRouteIfModem(address);
    out.line(QString(21, u'*') + u' ' + language::text(misc, QStringLiteral("machineDesc"), 336) + u' ' +
             QString(23, u'*'));
    out.line();
    // Without an enquireSummary hook, a scale takes the same path as one that gave no properties.
    const std::optional<QString> properties = m_hooks.enquireSummary ? m_hooks.enquireSummary(address) : std::nullopt;
    if (properties) {
      out.line(*properties);
      out.line();
      out.line();
    } else {
      out.line(language::text(misc, QStringLiteral("machineDescFor"), 337) + u' ' + address + u' ' +
               language::text(misc, QStringLiteral("notObtained"), 338));
      out.line(language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("notTCPConnect"), 1510));
    }
    flush();
    if (window)
      window->advance(step);
    QCoreApplication::processEvents();
  }

  // The results of the single writes are not looked at: QSaveFile remembers a write error and
  // commit then fails, leaving an existing file as it was.
  if (!file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  if (window)
    window->finished(language::text(QStringLiteral("FORM_SCAN"), QStringLiteral("scanToDiskOk"), 353));
  return true;
}
