/*
 * Looks up legends by key number and layout column, gives an empty string for an index outside the
 * tables, and can empty both tables in place.
 */
#include "servicetool/remote/KeyLegendTables.h"

QString KeyLegendTables::managerLegend(int key, int column) const
{
  if (!validKey(key) || !validManagerColumn(column))
    return {};
  return managerLegends[std::size_t(key)][std::size_t(column)];
}

QString KeyLegendTables::salesLegend(int key, int column) const
{
  if (!validKey(key) || !validSalesColumn(column))
    return {};
  return salesLegends[std::size_t(key)][std::size_t(column)];
}

void KeyLegendTables::clear()
{
  for (auto& row : managerLegends)
    row.fill(QString());
  for (auto& row : salesLegends)
    row.fill(QString());
}
