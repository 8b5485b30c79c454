// The tables of the scale's character sets, text effects, Arabic shaping and
// default barcode templates, and the editor statics set when the library loads.
#include "core/text/AEdit.h"

#include <QLocale>

const char* const CAEdit::fonts[CHARSET_COUNT] = {
    "TZ418 Font6 EN", "TZ418 Font7 EL", "TZ418 Font6 AR", "TZ418 Font6 CR"};

const char* const CAEdit::keyTables[CHARSET_COUNT][2] = {
    {"en2en.dat", "en2en.dat"},
    {"en2el.dat", "el2el.dat"},
    {"en2ar.dat", "ar2ar.dat"},
    {"en2en.dat", "cr2cr.dat"},
};

const char* const CAEdit::uniTables[CHARSET_COUNT] = {"en2uni.dat", "el2uni.dat", "ar2uni.dat",
                                                      "cr2uni.dat"};

const CAEdit::EFFECT CAEdit::effects[EFFECT_COUNT] = {
    {"", 0x00, 0},
    {"HINDI", 0x13, 6},
    {"!HINDI", 0x14, 7},
    {"INVERSE", 0x15, 8},
    {"!INVERSE", 0x16, 9},
    {"STRIKE OUT", 0x17, 11},
    {"!STRIKE OUT", 0x18, 12},
};

// Letters that cannot take a form keep their own code in that column.
const BYTE CAEdit::glyphs[GLYPH_COUNT][4] = {
    {0x62, 0x62, 0x62, 0x62}, {0x63, 0x63, 0xCB, 0xCB}, {0x64, 0x64, 0xCC, 0xCC},
    {0x65, 0x65, 0xCD, 0xCD}, {0x66, 0x86, 0x87, 0x88}, {0x67, 0x67, 0xCE, 0xCE},
    {0x68, 0x89, 0x8A, 0x8B}, {0x69, 0x69, 0xCF, 0xCF}, {0x6A, 0x8C, 0x8D, 0x8E},
    {0x6B, 0x8F, 0x90, 0x91}, {0x6C, 0x92, 0x93, 0x94}, {0x6D, 0x95, 0x96, 0x97},
    {0x6E, 0x98, 0x99, 0x9A}, {0x6F, 0x6F, 0xD0, 0xD0}, {0x70, 0x70, 0xD1, 0xD1},
    {0x71, 0x71, 0xD2, 0xD2}, {0x72, 0x72, 0xD3, 0xD3}, {0x73, 0x9B, 0x9C, 0x9D},
    {0x74, 0x9E, 0x9F, 0xA0}, {0x75, 0xA1, 0xA2, 0xA3}, {0x76, 0xA4, 0xA5, 0xA6},
    {0x77, 0xA7, 0xA8, 0xA9}, {0x78, 0xAA, 0xAB, 0xAC}, {0x79, 0xAD, 0xAE, 0xAF},
    {0x7A, 0xB0, 0xB1, 0xB2}, {0x7B, 0xB3, 0xB4, 0xB5}, {0x7C, 0xB6, 0xB7, 0xB8},
    {0x7D, 0xB9, 0xBA, 0xBB}, {0x7E, 0xBC, 0xBD, 0xBE}, {0x80, 0xBF, 0xC0, 0xC1},
    {0x81, 0xC2, 0xC3, 0xC4}, {0x82, 0xC5, 0xC6, 0xC7}, {0x83, 0x83, 0xD4, 0xD4},
    {0x84, 0x84, 0xD5, 0xD5}, {0x85, 0xC8, 0xC9, 0xCA},
};

namespace {
constexpr const char* kBarcodeDefaults[CAEdit::BARCODE_TYPE_COUNT] = {
    "0008AAAAC",       "12AAAAAVPPPPC",   "202AAAAVPPPPPC",  "302AAAAVPPPPPC",  "4FFAAAAAAPPPPC",
    "5",               "6",               "7",               "8AAAAAAAPPPPPPP", "9",
    ":",               ";",               "<AAAAAAAAAAAAAC", "=AAAAAAAAAAAAAC", ">AAAAAAAAAAAAAC",
};
} // namespace

const char* const CAEdit::barcodeDefaults[BARCODE_TYPE_COUNT] = {
    kBarcodeDefaults[0],  kBarcodeDefaults[1],  kBarcodeDefaults[2],  kBarcodeDefaults[3],
    kBarcodeDefaults[4],  kBarcodeDefaults[5],  kBarcodeDefaults[6],  kBarcodeDefaults[7],
    kBarcodeDefaults[8],  kBarcodeDefaults[9],  kBarcodeDefaults[10], kBarcodeDefaults[11],
    kBarcodeDefaults[12], kBarcodeDefaults[13], kBarcodeDefaults[14],
};

// Each template is its stored string behind the type character.
const char* const CAEdit::barcodeTemplates[BARCODE_TYPE_COUNT] = {
    kBarcodeDefaults[0] + 1,  kBarcodeDefaults[1] + 1,  kBarcodeDefaults[2] + 1,
    kBarcodeDefaults[3] + 1,  kBarcodeDefaults[4] + 1,  kBarcodeDefaults[5] + 1,
    kBarcodeDefaults[6] + 1,  kBarcodeDefaults[7] + 1,  kBarcodeDefaults[8] + 1,
    kBarcodeDefaults[9] + 1,  kBarcodeDefaults[10] + 1, kBarcodeDefaults[11] + 1,
    kBarcodeDefaults[12] + 1, kBarcodeDefaults[13] + 1, kBarcodeDefaults[14] + 1,
};

const char* const CAEdit::ARABEDIT_CLASSNAME = "TZ418EditCtrl";
const char* const CAEdit::CLIPBOARD_FORMAT_NAME = "TZ418EditCtrlClipboard";

// There is no system table of registered clipboard formats here: the editor's
// data travels under a MIME type made from CLIPBOARD_FORMAT_NAME, and this
// number, from the range where registered formats start, only has to differ
// from the standard formats (1 to 17) that the editor also accepts.
WORD CAEdit::m_cfEdit = 0xC000;

namespace {

// The primary language of the user's keyboard, as the editor compares it with
// the language numbers of the system (Arabic 0x01, Greek 0x08, Russian 0x19…).
// There is no keyboard-layout handle to ask here, so the system locale's
// language stands in for it; languages outside this table count as neutral (0).
WORD InitialKeyboardLanguage()
{
  struct LanguageNumber {
    QLocale::Language language;
    WORD number;
  };
  static constexpr LanguageNumber kNumbers[] = {
      {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02}, {QLocale::Chinese, 0x04},
      {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},    {QLocale::German, 0x07},
      {QLocale::Greek, 0x08},      {QLocale::English, 0x09},   {QLocale::Spanish, 0x0A},
      {QLocale::Finnish, 0x0B},    {QLocale::French, 0x0C},    {QLocale::Hebrew, 0x0D},
      {QLocale::Hungarian, 0x0E},  {QLocale::Italian, 0x10},   {QLocale::Japanese, 0x11},
      {QLocale::Korean, 0x12},     {QLocale::Dutch, 0x13},     {QLocale::NorwegianBokmal, 0x14},
      {QLocale::Polish, 0x15},     {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18},
      {QLocale::Russian, 0x19},    {QLocale::Croatian, 0x1A},  {QLocale::Serbian, 0x1A},
      {QLocale::Swedish, 0x1D},    {QLocale::Turkish, 0x1F},   {QLocale::Ukrainian, 0x22},
      {QLocale::Belarusian, 0x23}, {QLocale::Macedonian, 0x2F},
  };
  const QLocale::Language language = QLocale::system().language();
  for (const LanguageNumber& entry : kNumbers)
    if (entry.language == language)
      return entry.number;
  return 0;
}

} // namespace

WORD CAEdit::m_initialPID = InitialKeyboardLanguage();
