// The program's one interface table and how it is refilled: from the PC's
// address table (QNetworkInterface unless replaced), leaving out the PC end
// of the modem link. Discovery refills it before each broadcast scan and
// sends to its enabled broadcast addresses.
#pragma once

#include "servicetool/network/InterfaceTable.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PcInterfaces
{
public:
  PcInterfaces();

  InterfaceTable& table() { return m_table; }
  const InterfaceTable& table() const { return m_table; }

  void setSource(std::unique_ptr<PcAddressSource> source);
  // The PC end of the modem link, never listed; empty: nothing left out.
  void setExcludedAddress(const QString& address) { m_excludedAddress = address; }
  void setProductionMode(bool on) { m_productionMode = on; }
  // The common error report, for more than 8 interfaces.
  void setErrorReport(std::function<void(int number, const QString& description)> report)
  {
    m_errorReport = std::move(report);
  }
  // The scan tab's button that opens the dialog; disabled when the PC's
  // address table cannot be had at all.
  void setInterfacesButton(QWidget* button) { m_button = button; }

  // Refills the table; the rows are what the dialog lists.
  InterfaceTable::Refill findOurInterfaces();
  void enableAllInterfacesForBroadcast() { m_table.enableAll(); }

  static constexpr int tooManyInterfacesError = 9;

private:
  InterfaceTable m_table;
  std::unique_ptr<PcAddressSource> m_source;
  QString m_excludedAddress;
  bool m_productionMode = false;
  std::function<void(int, const QString&)> m_errorReport;
  QPointer<QWidget> m_button;
};

PcInterfaces& pcInterfaces();
