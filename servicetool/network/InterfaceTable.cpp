/*
 * Turns the PC's address table into a fixed array of broadcast targets that discovery reads back
 * through enabledBroadcastAddresses. A refill overwrites the addresses in place and leaves the
 * enabled flags at their positions, while m_enabledAtCount decides when those flags are set
 * afresh. The ticks of the list shown to the user come back through applyTicks, which must see the
 * same order of rows that refill returned.
 */
#include "servicetool/network/InterfaceTable.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

PcAddressSource::Table QtAddressSource::addressTable()
{
  Table table;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
        continue;
      table.rows.push_back({entry.ip().toIPv4Address(), entry.netmask().toIPv4Address()});
    }
  }
  // The table is asked for sorted by address.
  std::stable_sort(table.rows.begin(), table.rows.end(),
                   [](const IpAddressRow& a, const IpAddressRow& b) { return a.address < b.address; });
  table.status = table.rows.empty() ? Status::Empty : Status::Ok;
  return table;
}

QString InterfaceTable::dotted(uint32_t address) { return QHostAddress(address).toString(); }

InterfaceTable::Refill InterfaceTable::refill(const PcAddressSource::Table& table, const QString& excludedAddress,
                                              bool productionMode)
{
  using Status = PcAddressSource::Status;
  Refill result;
  switch (table.status) {
  case Status::Unavailable:
    m_count = 1;
    // No list rows are returned here, and m_enabledAtCount is left alone, so the next good table
    // is still compared with the count before the fallback.
    m_entries[0] = {limitedBroadcast, true};
    result.outcome = Outcome::Fallback;
    return result;
  case Status::Empty:
  case Status::Failed:
    result.outcome = Outcome::KeptPrevious;
    return result;
  case Status::Ok:
    break;
  }

  m_count = 0;
  for (const IpAddressRow& row : table.rows) {
    if (row.address == 0)
      continue;
    const QString address = dotted(row.address);
    if (!excludedAddress.isEmpty() && address == excludedAddress)
      continue;
    // Reached only when a ninth usable row turns up; skipped rows do not count towards the limit.
    if (m_count == maxInterfaces) {
      result.outcome = Outcome::TooMany;
      return result;
    }
    Entry& e = m_entries[size_t(m_count)];
    e.broadcast = dotted(row.address | ~row.mask);
    result.rows.push_back({address, dotted(row.mask), e.broadcast, e.enabled});
    ++m_count;
  }

  // Going from two interfaces to three enables all three, even one the user had switched off. With
  // an unchanged count the flags stay, even if the addresses behind them differ.
  if (m_count != m_enabledAtCount) {
    m_enabledAtCount = m_count;
    for (int i = 0; i < m_count; ++i) {
      m_entries[size_t(i)].enabled = true;
      result.rows[size_t(i)].ticked =
          !(productionMode && m_entries[size_t(i)].broadcast.startsWith(QLatin1String("10.5")));
    }
  }
  result.outcome = Outcome::Refilled;
  return result;
}

void InterfaceTable::enableAll()
{
  for (Entry& e : m_entries)
    e.enabled = true;
}

void InterfaceTable::applyTicks(const std::vector<bool>& ticks)
{
  // A shorter list leaves the remaining flags as they were, and surplus ticks are ignored.
  for (int i = 0; i < m_count && i < int(ticks.size()); ++i)
    m_entries[size_t(i)].enabled = ticks[size_t(i)];
}

QStringList InterfaceTable::enabledBroadcastAddresses() const
{
  QStringList addresses;
  for (int i = 0; i < m_count; ++i)
    if (m_entries[size_t(i)].enabled)
      addresses.append(m_entries[size_t(i)].broadcast);
  return addresses;
}
