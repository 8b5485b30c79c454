// The per-table failure record of one host transfer: the families write the
// first failure of each table here (CHostbase::RecordCommsError); the
// communications library's worker owns one map per transfer and reports it
// when the transfer ends.
#pragma once
#include <map>

struct NETFILESTAT {
  int tableId;
  int result;
};

// Keyed by table id; only the first failure of a table is kept.
using CommsErrorMap = std::map<int, NETFILESTAT>;
