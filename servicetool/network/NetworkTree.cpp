/*
 * Builds the tree of ports and scales from the scale table and keeps each node's picture in step
 * with its state. Every node carries a key and a picture number in its item data; the key links
 * scales to their port, and the number tells the expand handler what is showing. displayTree runs
 * the steps in order: port nodes, sorting, scale nodes, then the check for duplicate addresses.
 * Building also writes node keys and positions back into the table's port entries.
 */
#include "servicetool/network/NetworkTree.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/network/ScaleTable.h"
#include "servicetool/network/ScanTabHooks.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <cmath>
#include <map>

namespace {

const QString errorSection = QStringLiteral("ERROR_MESSAGES");

bool isDualKey(const QString& key) { return key.contains(QLatin1String("DUAL")); }

// Our own pictures: a port as a network socket (open while expanded), a
// group of two interfaces, and a scale marked with its kind letter, with a
// red corner when it is seen over an "R" interface.
QPixmap drawImage(int number)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (number == 1 || number == 2) {
    p.setPen(QColor(40, 70, 120));
    p.setBrush(number == 1 ? QColor(120, 170, 230) : QColor(70, 110, 170));
    p.drawRect(1, 3, 13, 10);
    p.setBrush(Qt::white);
    p.drawRect(5, number == 1 ? 6 : 8, 5, number == 1 ? 5 : 3);
    return pixmap;
  }
  if (number == 3) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(250, 210, 90));
    p.drawRect(1, 1, 9, 9);
    p.drawRect(5, 5, 9, 9);
    return pixmap;
  }
  static const char kinds[] = ".BCELOSX";
  const bool overR = number >= 12;
  // Numbers 4 to 11 run through the eight letters, and 12 to 19 repeat them with the red corner: 5
  // and 13 both give "B". Numbers below 4 have been dealt with above, and image() keeps out
  // anything outside 1 to 19.
  const char kind = kinds[(number - 4) % 8];
  p.setPen(QColor(30, 90, 40));
  p.setBrush(QColor(150, 215, 150));
  p.drawRoundedRect(QRectF(0.5, 0.5, 14, 14), 3, 3);
  if (overR) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawPolygon(QPolygonF({QPointF(9, 15), QPointF(15, 15), QPointF(15, 9)}));
  }
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 15, 15), Qt::AlignCenter, QString(QLatin1Char(kind == '.' ? '*' : kind)));
  return pixmap;
}

} // namespace

NetworkTree::NetworkTree(QTreeWidget* tree, ScaleTable& table, const ScanTabHooks& hooks,
                         QCheckBox* chkPortNumAsDept)
  : m_tree(tree), m_table(table), m_hooks(hooks), m_chkPortNumAsDept(chkPortNumAsDept)
{
}

QIcon NetworkTree::image(int number)
{
  if (number < 1 || number > 19)
    return QIcon();
  // One cache for all trees, filled as pictures are first needed. It has no lock, and pixmaps
  // belong to the GUI thread, so call this from there.
  static std::map<int, QIcon> cache;
  auto it = cache.find(number);
  if (it == cache.end())
    it = cache.emplace(number, QIcon(drawImage(number))).first;
  return it->second;
}

void NetworkTree::setImage(QTreeWidgetItem* node, int number)
{
  // The number is stored beside the icon because an icon cannot be asked which picture it is;
  // nodeExpanded reads it back.
  node->setData(0, ImageRole, number);
  node->setIcon(0, image(number));
}

void NetworkTree::nodeCollapsed(QTreeWidgetItem* node)
{
  // Groups of two interfaces keep picture 3 when collapsed; the "DUAL" in their key tells them
  // apart from ports.
  if (!isDualKey(node->data(0, KeyRole).toString()))
    setImage(node, 2);
}

void NetworkTree::nodeExpanded(QTreeWidgetItem* node)
{
  // Only the collapsed port picture is swapped back, so a group with picture 3 needs no test of
  // its key here.
  if (node->data(0, ImageRole).toInt() == 2)
    setImage(node, 1);
}

QString NetworkTree::departmentOf(const QString& portText) const
{
  // An empty result makes the caller label the node with "PORT" and the number instead.
  if (!m_chkPortNumAsDept || !m_chkPortNumAsDept->isChecked() || !m_hooks.findDeptString)
    return QString();
  bool ok = false;
  const double value = portText.trimmed().toDouble(&ok);
  // Bounds the value to the 32-bit range before it is rounded to a whole number; without a bound,
  // a huge value would not fit the conversion.
  if (ok && std::abs(value) > 2147483647.0)
    return QString();
  // A text that is not a number is looked up as 0, and a fraction is rounded: "12.5" asks for 13.
  return m_hooks.findDeptString(ok ? qint64(std::llround(value)) : 0);
}

QTreeWidgetItem* NetworkTree::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image)
{
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
  node->setText(0, text);
  node->setData(0, KeyRole, key);
  setImage(node, image);
  return node;
}

QTreeWidgetItem* NetworkTree::findNode(const QString& key) const
{
  // Walks all levels and returns the first match. Scale nodes have an empty key, so a search for a
  // port key cannot stop at one of them.
  QTreeWidgetItemIterator it(m_tree);
  for (; *it; ++it)
    if ((*it)->data(0, KeyRole).toString() == key)
      return *it;
  return nullptr;
}

void NetworkTree::buildPortNodes()
{
  // The ports must be collected first, since the loop below takes both its count and its texts
  // from them.
  modSort::collectPorts(m_table);
  modSort::computeSortKeys(m_table);
  int p = 0;
  for (; p < m_table.portCount; ++p) {
    PortNodeEntry& port = m_table.ports[std::size_t(p)];
    const QString department = departmentOf(port.portText);
    const QString text = department.isEmpty() ? QStringLiteral("PORT ") + port.portText : department;
    // The key is made from the port text even when a department name is shown, because
    // buildScaleNodes looks the node up by port text.
    port.nodeKey = QStringLiteral("port") + port.portText;
    QTreeWidgetItem* node = addNode(nullptr, port.nodeKey, text, 1);
    node->setExpanded(true);
    // Positions are stored from 1, the first top-level node giving 0 + 1 = 1, which leaves 0 free
    // for the end mark below.
    port.nodeIndex = m_tree->indexOfTopLevelItem(node) + 1;
  }
  // Marks the entry after the last port; a full table has no room for the mark and goes without
  // it.
  if (p < ScaleTable::capacity)
    m_table.ports[std::size_t(p)].nodeIndex = 0;
}

void NetworkTree::buildScaleNodes()
{
  for (int i = 0; i < m_table.scaleCount; ++i) {
    const ScaleEntry& e = m_table.entries[std::size_t(i)];
    // Needs the port nodes to exist already; a scale whose port has no node is left out of the
    // tree.
    QTreeWidgetItem* port = findNode(QStringLiteral("port") + e.portText);
    if (!port)
      continue;
    const QString label = e.ipAddress + u' ' + e.assetId;
    const int image = modSort::scaleImageIndex(e.kindLetter, e.partnerLetter);
    if (!e.dualInterface) {
      addNode(port, QString(), label, image);
      continue;
    }
    QTreeWidgetItem* group =
      addNode(port, QStringLiteral("DUAL%1(%2)").arg(e.ipAddress).arg(i),
              language::text(QStringLiteral("SCAN_TAB"), QStringLiteral("dualInterface"), 60), 3);
    addNode(group, QString(), label, image);
    // The second interface gets a node of its own, showing just its address, with the picture
    // chosen by its own letter.
    addNode(group, QString(), e.secondAddress, modSort::scaleImageIndex(e.kindLetter, e.secondLetter));
    group->setExpanded(true);
  }
}

void NetworkTree::checkDuplicateAddresses()
{
  // The check leaves the address it found in the table, and the message below names that one
  // address.
  if (!modSort::checkDuplicateAddresses(m_table))
    return;
  showMessage(language::text(errorSection, QStringLiteral("InvalidIPAddress8"), 812) + u' ' +
                m_table.duplicateAddress + QStringLiteral("\r\n") +
                language::text(errorSection, QStringLiteral("correctIPError"), 822),
              MsgIcon::Critical, language::text(errorSection, QStringLiteral("justErrorText"), 802));
}

// Nodes are appended to whatever the tree already holds, as nothing here empties it.
void NetworkTree::displayTree()
{
  buildPortNodes();
  // Sorted before the scale nodes are made, as they are added in table order and their group keys
  // contain the table index.
  if (m_table.scaleCount > 1)
    modSort::sortScaleTable(m_table.entries, m_table.scaleCount);
  buildScaleNodes();
  // Comes last, so the tree is already filled when the message about a duplicate appears.
  checkDuplicateAddresses();
}
