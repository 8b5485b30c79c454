// The PC's network interfaces that take part in discovery broadcasts: up to 8
// entries, each the directed broadcast address of one interface (its address
// OR NOT its mask) and whether the broadcast scan sends to it. The enabled
// flags belong to entry positions and survive refills, except when the number
// of interfaces changes, which enables every one again.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// One row of the PC's IPv4 address table, both numbers in host order.
struct IpAddressRow
{
  uint32_t address = 0;
  uint32_t mask = 0;
};

// Where the address table comes from; tests give one of their own.
class PcAddressSource
{
public:
  enum class Status {
    Ok,          // rows holds the table, sorted by address
    Empty,       // the table has no rows
    Failed,      // the table could not be read this time
    Unavailable, // the platform cannot give the table at all
  };
  struct Table
  {
    Status status = Status::Failed;
    std::vector<IpAddressRow> rows;
  };
  virtual ~PcAddressSource() = default;
  virtual Table addressTable() = 0;
};

// The table from QNetworkInterface: every IPv4 address with its mask.
class QtAddressSource : public PcAddressSource
{
public:
  Table addressTable() override;
};

class InterfaceTable
{
public:
  static constexpr int maxInterfaces = 8;
  inline static const QString limitedBroadcast = QStringLiteral("255.255.255.255");

  struct Entry
  {
    QString broadcast;
    bool enabled = false;
  };
  // A row of the dialog's list, with the tick its check box starts with.
  struct ListRow
  {
    QString address, mask, broadcast;
    bool ticked = false;
  };
  enum class Outcome {
    Refilled,
    KeptPrevious,  // an empty or unreadable table: nothing changed
    Fallback,      // no table at all: the one limited broadcast entry
    TooMany,       // the first 8 entries kept; no re-enabling
  };
  struct Refill
  {
    Outcome outcome = Outcome::KeptPrevious;
    std::vector<ListRow> rows;
  };

  // Rows with address 0 or equal to excludedAddress (the PC end of the modem
  // link) are left out. In production mode a newly enabled entry whose
  // broadcast address begins with "10.5" starts unticked in the list (its
  // flag stays set until the list is confirmed).
  Refill refill(const PcAddressSource::Table& table, const QString& excludedAddress, bool productionMode);
  // Sets the enabled flag of all 8 entries.
  void enableAll();
  // The list's ticks become the flags of entries 0 to count-1.
  void applyTicks(const std::vector<bool>& ticks);

  int count() const { return m_count; }
  const Entry& entry(int index) const { return m_entries.at(size_t(index)); }
  // The broadcast addresses the scan sends to, in entry order.
  QStringList enabledBroadcastAddresses() const;

  static QString dotted(uint32_t address);

private:
  std::array<Entry, maxInterfaces> m_entries;
  int m_count = 0;
  int m_enabledAtCount = 0; // the count at which every entry was last enabled
};
