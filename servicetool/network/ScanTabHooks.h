// What the scan tab (discovery, network tree, scan report) takes from the
// features built beside it: the PC interfaces, the port and department
// table, the address dialogs, the properties window and the modem route.
// Every hook is optional; an unset one does what its comment says.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTreeWidgetItem;

struct ScanTabHooks
{
  // The directed broadcast addresses of the enabled PC interfaces, refreshed
  // from the PC's address table (at most 8 are used). Unset: the IPv4
  // broadcast addresses of the interfaces that are up, loopback left out.
  std::function<QStringList()> broadcastAddresses;
  // The modem link's scale end, asked by the proxy enquiry. Unset: none, and
  // the proxy scan sends nothing.
  std::function<QString()> pppScaleAddress;
  // The department name of a port, or "" (port numbers as departments).
  std::function<QString(qint64 port)> findDeptString;
  // A reply text with its port number replaced by the department, or "".
  // Unset: built from findDeptString.
  std::function<QString(const QString& reply)> portTextToDepartment;
  // Offers an address in the lists of the two address dialogs.
  std::function<void(const QString& address)> rememberAddress;
  // Makes an address picked in the tree the current scale address. Unset:
  // the address is checked, becomes the current one, is stored and shown.
  std::function<void(QString& address)> leftNodeClickSelect;
  // Modem mode: a route over the link to the node's scale.
  std::function<void(const QString& nodeText)> addRouteIfModem;
  // The properties window of a scale node (any click but the left one).
  std::function<void(QTreeWidgetItem* node)> openDetailsForm;
  // The scan report's properties of one scale: the enquiry runs, events are
  // processed until it completes or times out, no error is reported. The
  // text, or nothing when it was not obtained. Unset: never obtained.
  std::function<std::optional<QString>(const QString& address)> enquireSummary;
  // The PC interfaces dialog (the "PC Interfaces" button).
  std::function<void()> showInterfaces;

  // The scan report's file; "" cancels. Unset: a save dialog in the data folder.
  std::function<QString()> chooseReportFile;
  // The line of text for the report's head; "" for none. Unset: an input box.
  std::function<QString()> askReportLine;
  // Opens the finished report in a viewer. Unset: the desktop's own viewer.
  std::function<void(const QString& path)> openReport;
};
