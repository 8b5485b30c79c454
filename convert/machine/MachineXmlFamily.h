// The machine-data family's XML generations, CMAC_P7000 to CMAC_P7300
// (version indexes 24 to 32): the machine section of an XML data file. They
// hold what the database generations hold; the record follows the
// converter's generation (76 bytes in P7000, 78 in P7100, 79 from P7200).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/machine/MachineDatabaseFamily.h"

TZ_DECLARE_MACHINE_CLASS(CMAC_P7000, CMAC_P6100)
TZ_DECLARE_MACHINE_CLASS(CMAC_P7100, CMAC_P7000)
TZ_DECLARE_MACHINE_CLASS(CMAC_P7200, CMAC_P7100)
// Serves P7300 to P7700.
TZ_DECLARE_MACHINE_CLASS(CMAC_P7300, CMAC_P7200)
