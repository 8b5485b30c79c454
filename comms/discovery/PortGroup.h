// The scales found by discovery, grouped by their scale port: one group per
// port, its scales in ascending order of their numeric address.
#pragma once
#include "comms/discovery/ScaleIPID.h"
#include "convert/plu/SortedArray.h"
#include "platform/types/WinTypes.h"

#include <map>
#include <memory>

// Numeric address order; text that is not an address sorts as 255.255.255.255.
struct ScaleIPIDAddressLess {
  bool operator()(const CScaleIPID* a, const CScaleIPID* b) const { return a->GetNumericIP() < b->GetNumericIP(); }
};

using CScaleIPIDArray = CSortedArray<CScaleIPID*, CScaleIPID*, ScaleIPIDAddressLess>;

// One port group. The records belong to the discovery socket's found list.
struct portD {
  DWORD m_dwPort = 0;
  CScaleIPIDArray m_scales;
};

// The groups by port, in ascending port order.
using CPortMap = std::map<DWORD, std::unique_ptr<portD>>;
