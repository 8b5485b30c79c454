// The logo family: one class per data generation, CLGO_00001 to CLGO_P7200,
// each derived from the one before and created by class name:
//   CLGO_00001 .. CLGO_00400  block files, a 'P' header and 'Q' lines per logo
//   CLGO_P4000 .. CLGO_P5200  database table "Logo Data", host table 37
//   CLGO_P7000 .. CLGO_P7200  XML section LogoFile, host table 37
// A family object holds its logos either in the logo map (an XML file, a
// scale's logos, the editor's, or a block file read by a database
// generation) or in the area array (a block or database file); writers take
// the map when it is not empty and the area array otherwise. What is read
// and written follows the generation of the converter that owns the object
// (GetReadGeneration, GetWriteGeneration); the rules that differ between
// generations are a table (LogoRules.h).
//
// Reading and writing never change what the object holds beyond adding what
// was read whole: a damaged block, row or document is refused and adds
// nothing, and a writer works on copies. A logo whose image is longer than
// an area holds (65503 bytes) is left out of every file and transfer and
// reported (SaveReport).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/logo/LogoArea.h"
#include "convert/logo/LogoBmp.h"
#include "convert/logo/LogoRules.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CFCRecordset;
class CGradProgressCtrl;

class TZ418CNV_EXPORT CLGO_00001 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CLGO_00001)

public:
  using LOGOAREA = ::LOGOAREA;
  using CLogoBmp = ::CLogoBmp;
  using bmp_template = ::bmp_template;
  // The logos by key, in ascending key order; the map owns them.
  using LogoMap = std::map<WORD, std::unique_ptr<CLogoBmp>>;
  using AreaArray = std::vector<std::unique_ptr<LOGOAREA>>;

  CLGO_00001();
  ~CLGO_00001() override;

  // The first version index of the class.
  int Generation() const override;

  // The block file of the type letter 'L': 1 saved, 0 not (the file at path
  // then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // 'P' and 'Q' blocks; false, and nothing added, for a damaged one.
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;
  // Needs no other family (a pass in the middle of a road holds it alone).
  bool PassNeeds(FamilySlot) const override { return false; }
  // A pass between two block generations hands the logos on as they stand
  // when it is of the form that gave them (CHostbase::StepBlockPass).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // A block file's logos from the area array: their heads in the layout of
  // the generation written, as the writers' rules and the limits they look
  // at take them, when no step changes a head.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The logos as the save of before's block file and this family's read of
  // it would make them, without the file; false (nothing changed) where
  // only the file can tell.
  bool ProjectBlocksOf(CHostbase& before, bool convert);
  // The logos as blocks (DownLoadLogo), also into another family's file.
  void SendDataBlock() override;
  void ResetSaveReport() override;
  std::string SaveReport() const override;

  // A 'P' header starts a logo; a 'Q' line adds to it, and the line of
  // length 0 ends it. The Convert forms take blocks of the generation before.
  virtual bool LoadQSeriesLogoBitmap(const BYTE* data, std::size_t length);
  virtual bool LoadQSeriesLogoHeader(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesLogoBitmap(const BYTE* data, std::size_t length);
  virtual bool ConvertQSeriesLogoHeader(const BYTE* data, std::size_t length);
  // Appends a new copy of each logo the generation gives the editor (from
  // the map, or when it is empty the area array: a valid bitmap that fits an
  // area, and EditorAccepts); the editor owns the copies.
  virtual void GetLogoData(AreaArray& editor);
  // Writes the logos as blocks into the block file being written (up to
  // 00320 one logo per reference: logo::OneLogoPerReference).
  virtual void DownLoadLogo();
  // Each logo of the area array a save writes, in order: its head as written
  // and its image.
  using AreaBlockVisit = std::function<void(const LOGO_HEAD& head, std::span<const BYTE> image)>;
  void ForEachAreaBlock(const AreaBlockVisit& visit) const;
  // The block-file store shared by the families (CHostbase::StoreFMTData).
  int StoreLGOData(const char* path, CGradProgressCtrl* progress, int downgrade);
  // Writes the rows of a database file (the database generations).
  virtual void SaveLGODataToFile(CFCRecordset& row, char byteOrder);

  // Each of the editor's logos into the map under its index (a logo held
  // under the key is destroyed).
  void FillLogoBucket(const std::vector<CLogoBmp>& editor);
  // The number of areas in the area array.
  int GetUpperBound() const;
  // 1 when the bitmap (its first 30 bytes) can be a scale logo, else 0.
  static int check_valid_bmp(const bmp_template* bmp);
  // Destroys every logo of the map and every area.
  void EmptyLogoBucket();

  const LogoMap& GetLogoMap() const { return m_logoMap; }
  // Whether the family holds any logo, in the map or the area array.
  bool HoldsLogos() const { return !m_logoMap.empty() || !m_areas.empty(); }
  const AreaArray& GetAreas() const { return m_areas; }
  // Stores logo under key, destroying a logo held there.
  void StoreLogo(WORD key, std::unique_ptr<CLogoBmp> logo);
  void AddArea(std::unique_ptr<LOGOAREA> area);

protected:
  bool ReadLogoHeader(const BYTE* data, std::size_t length, bool convert);
  bool ReadLogoLine(const BYTE* data, std::size_t length);
  // A logo whose last line has come (its image checked against its size
  // field): up to 00400 a copy of the work area joins the area array.
  virtual void LogoCompleted(const LOGOAREA& work);
  // The same for a logo made whole without a work area: the family takes it.
  virtual void TakeCompletedLogo(std::unique_ptr<LOGOAREA> work);
  // Whether the editor gets a logo, and in what form: the generation's
  // rule (LogoRules.h); BeginEditorCopies starts a run of copies.
  virtual void BeginEditorCopies();
  virtual bool EditorAccepts(LOGO_HEAD& head, logo::EditorCounts& counts);
  // The rules' view of the write (or the editor copy) in hand.
  logo::LogoRuleContext RuleContext() const;
  // Takes other's logos and areas when the family holds none: false, both
  // unchanged, when it does.
  bool TakeLogosOf(CLGO_00001& other);
  // A logo left out of the save in hand: its image is longer than an area holds.
  void NoteLeftOut() { ++m_leftOut; }
  // Tells the user what the family's own save left out; saved as given.
  int TellSaveReport(int saved) const;

private:
  std::unique_ptr<LOGOAREA> m_workArea;
  std::size_t m_decodePosition = 0;
  bool m_logoOpen = false;
  LogoMap m_logoMap;
  AreaArray m_areas;
  int m_leftOut = 0;
};

// A block generation that only names itself.
#define TZ_DECLARE_LOGO_CLASS(class_name, base_class_name)                                             \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

#define TZ_IMPLEMENT_LOGO_CLASS(class_name, base_class_name, generation)                               \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

TZ_DECLARE_LOGO_CLASS(CLGO_00002, CLGO_00001)
TZ_DECLARE_LOGO_CLASS(CLGO_00003, CLGO_00002)
TZ_DECLARE_LOGO_CLASS(CLGO_00004, CLGO_00003)
TZ_DECLARE_LOGO_CLASS(CLGO_00005, CLGO_00004)
TZ_DECLARE_LOGO_CLASS(CLGO_00006, CLGO_00005)
TZ_DECLARE_LOGO_CLASS(CLGO_00300, CLGO_00006)
TZ_DECLARE_LOGO_CLASS(CLGO_00310, CLGO_00300)
TZ_DECLARE_LOGO_CLASS(CLGO_00320, CLGO_00310)
TZ_DECLARE_LOGO_CLASS(CLGO_00330, CLGO_00320)
TZ_DECLARE_LOGO_CLASS(CLGO_00340, CLGO_00330)
TZ_DECLARE_LOGO_CLASS(CLGO_00350, CLGO_00340)
TZ_DECLARE_LOGO_CLASS(CLGO_00400, CLGO_00350)
