// The system-data generations P5000 to P6400. What each generation reads and
// writes is in the row-kind table (SystemRowKinds.cpp) and the host-link
// catalogue; the classes name their generation and add what the editors
// exchange with them. From P5000 a system file also holds the table "Email
// Alerts Data".
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluDatabaseFamily.h"
#include "convert/system/SystemDatabaseFamily.h"
#include "convert/system/SystemEmailAlerts.h"

#define TZ_SYSTEM_DATABASE_GENERATION(Class, Base)                                                     \
  class TZ418CNV_EXPORT Class : public Base {                                                          \
    TZ_DECLARE_DYNCREATE(Class)                                                                        \
                                                                                                       \
  public:                                                                                              \
    Class();                                                                                           \
    int Generation() const override;                                                                   \
  };

// From P5000 the object holds e-mail alerts, which the support tool's editor
// exchanges as one record with the password in the clear.
class TZ418CNV_EXPORT CSIS_P5000 : public CSIS_P4100 {
  TZ_DECLARE_DYNCREATE(CSIS_P5000)

public:
  CSIS_P5000();
  int Generation() const override;
  // The editor's record into the object, its password scrambled on the way
  // (the editor's record keeps the clear one); and back.
  void FillEmailBucket(const sysdata::COMBINED_DETAILS& bucket);
  void FillEmailEditBucket(sysdata::COMBINED_DETAILS& bucket) const;
};

TZ_SYSTEM_DATABASE_GENERATION(CSIS_P5200, CSIS_P5000)
TZ_SYSTEM_DATABASE_GENERATION(CSIS_P5300, CSIS_P5200)

// From P6000 nutrient definitions carry guide messages and may be relative
// to their RDA; the PLU family asks for them when it saves down to P5300.
class TZ418CNV_EXPORT CSIS_P6000 : public CSIS_P5300, public plu::INutrientDefinitions {
  TZ_DECLARE_DYNCREATE(CSIS_P6000)

public:
  CSIS_P6000();
  int Generation() const override;
  // The relative flag and the RDA (kept to 16 bits) of definitions 1 on.
  std::vector<plu::NUTRIENT_BASE> GetNutrientBases() const override;
  // The editor keeps the definitions as this generation holds them.
  void CopyNutriToEditor(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const override;
  void CopyNutriFromEditor(const std::vector<sysdata::EDITOR_NUTRIENT>& editor) override;
};

TZ_SYSTEM_DATABASE_GENERATION(CSIS_P6100, CSIS_P6000)
TZ_SYSTEM_DATABASE_GENERATION(CSIS_P6200, CSIS_P6100)
TZ_SYSTEM_DATABASE_GENERATION(CSIS_P6400, CSIS_P6200)

#undef TZ_SYSTEM_DATABASE_GENERATION
