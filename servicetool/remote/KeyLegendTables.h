// The legends of every scale key, one per manager layout and one per sales
// layout, as the key layout file gives them. Rows are key numbers, columns
// layouts; the LK keyboard uses the columns from 15 (manager) and 9 (sales)
// on. Layout numbers come from the scale and may lie past the tables, so
// every lookup checks its indexes: outside the table there is no legend.
#pragma once

#include <QString>
#include <array>

struct KeyLegendTables
{
  static constexpr int keyRows = 256;
  static constexpr int managerColumns = 19;
  static constexpr int salesColumns = 10;
  // Where the LK keyboard's columns begin.
  static constexpr int lkManagerOffset = 15;
  static constexpr int lkSalesOffset = 9;

  std::array<std::array<QString, managerColumns>, keyRows> managerLegends;
  std::array<std::array<QString, salesColumns>, keyRows> salesLegends;

  static bool validManagerColumn(int column) { return column >= 0 && column < managerColumns; }
  static bool validSalesColumn(int column) { return column >= 0 && column < salesColumns; }
  static bool validKey(int key) { return key >= 0 && key < keyRows; }

  // Empty when key or column lies outside the table.
  QString managerLegend(int key, int column) const;
  QString salesLegend(int key, int column) const;
  void clear();
};
