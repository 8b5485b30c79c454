// The data generations: which converter class serves a version index and
// which data-family classes it creates, as one table. The families are found
// by class name, so a family library that is not loaded gives no object.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"

#include <memory>
#include <optional>

class CConv_00001;
class CRuntimeClass;

// Positions in the converter chain, CConv_00001 (0) to CConv_P7700 (29).
enum ConvChainPosition : int {
  kConv00001 = 0,
  kConv00002,
  kConv00003,
  kConv00004,
  kConv00005,
  kConv00006,
  kConv00300,
  kConv00310,
  kConv00320,
  kConv00330,
  kConv00340,
  kConv00350,
  kConv00400,
  kConvP4000,
  kConvP4100,
  kConvP5000,
  kConvP5200,
  kConvP5300,
  kConvP6000,
  kConvP6100,
  kConvP6200,
  kConvP6400,
  kConvP7000,
  kConvP7200,
  kConvP7300,
  kConvP7400,
  kConvP7500,
  kConvP7501,
  kConvP7600,
  kConvP7700,
  kConvChainLength
};

inline constexpr int kFirstGenerationIndex = 0;
inline constexpr int kLastGenerationIndex = 32;

// One index: the converter class and the eight family class names, in the
// converter constructor's order; nullptr where the generation has none.
struct GenerationRow {
  const char* converter;
  const char* formats;
  const char* logos;
  const char* machine;
  const char* plu;
  const char* wizard;
  const char* system;
  const char* totals;
  const char* keyboards;
};

// The row of versionIndex (0..32); an index outside gives a row of nulls.
TZ418CNV_EXPORT const GenerationRow& GetGenerationRow(int versionIndex);
// The chain position of the converter of versionIndex; -1 outside 0..32.
TZ418CNV_EXPORT int GetChainPositionOfIndex(int versionIndex);
// The converter class name at a chain position ("CConv_P7000"); null outside.
TZ418CNV_EXPORT const char* GetChainClassName(int chainPosition);
// The generation code of a chain position ("P7000"); null outside.
TZ418CNV_EXPORT const char* GetChainGenerationCode(int chainPosition);

// The family classes of a row as the converter takes them (found by name;
// null for a family class not registered).
struct ConvFamilyClasses {
  const CRuntimeClass* formats = nullptr;
  const CRuntimeClass* logos = nullptr;
  const CRuntimeClass* machine = nullptr;
  const CRuntimeClass* plu = nullptr;
  const CRuntimeClass* wizard = nullptr;
  const CRuntimeClass* system = nullptr;
  const CRuntimeClass* totals = nullptr;
  const CRuntimeClass* keyboards = nullptr;
  // The set-up a conversion read once for all its converters; none: each
  // converter reads the settings.
  std::optional<EditSetup> setup;
};
TZ418CNV_EXPORT ConvFamilyClasses LookUpFamilyClasses(const GenerationRow& row);

// Every family slot (FamilySlot), as bits.
inline constexpr unsigned kEveryFamily = ~0u;
// Builds the converter of the index with its families (classes by name) of
// the slots set in families; nullptr outside 0..32.
TZ418CNV_EXPORT std::unique_ptr<CConv_00001> CreateConverter(int versionIndex,
                                                             std::optional<EditSetup> setup = std::nullopt,
                                                             unsigned families = kEveryFamily);
// The converter of a chain position with the given family classes; nullptr
// outside the chain. Tests build converters with families of their own.
TZ418CNV_EXPORT std::unique_ptr<CConv_00001> CreateConverterAt(int chainPosition, const ConvFamilyClasses& classes);
