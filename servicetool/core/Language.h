// Language texts. Every caption and message of the service tool comes from a
// language file beside the program; the program holds only section and key
// names and, for each lookup, a numbered placeholder ("??? 300") shown when
// the text is missing. "init.ctl", also beside the program, names the
// language file. Nothing is cached: each lookup reads the file anew, so an
// edited file shows at once.
#pragma once

#include <QString>

namespace language {

// Source of a lookup: the language file, or "init.ctl" (any other number).
constexpr int languageFile = 0;
constexpr int controlFile = 1;
inline const QString controlFileName = QStringLiteral("init.ctl");
inline const QString defaultLanguageFile = QStringLiteral("englishService.ctl");
// A value is at most this many characters.
constexpr int maxTextLength = 255;

// "???" followed by the number as a signed-number text: "??? 300", "???-1".
QString missingText(int number);

QString getString(int source, const QString& section, const QString& key, const QString& def);
// As getString, then each "~" becomes a line break (CR LF).
QString getMultiLineString(int source, const QString& section, const QString& key,
                           const QString& def);

// Shorthands for the language file with a numbered placeholder.
QString text(const QString& section, const QString& key, int number);
QString multiLineText(const QString& section, const QString& key, int number);

// The language file's bare name, set once at start-up from "init.ctl"; empty
// before. A name with a folder part is cut to its file name, so the control
// file cannot send the lookups out of the program folder.
QString languageFileName();
void setLanguageFileName(const QString& name);
// Reads "init.ctl" and sets the language file name from it.
QString readLanguageFileName();

// MISC/QSeriesTitle, set when the main window's texts are loaded.
QString productTitle();
void setProductTitle(const QString& title);
// The title of message boxes that give none of their own: the product title
// once it is loaded, else the program's name.
QString applicationTitle();

// Texts of the dialogs that relabel themselves when they are loaded.
struct PropertiesWindowTexts
{
  QString command1, command2, command3, caption;
};
PropertiesWindowTexts loadPropertiesWindowTexts();

struct ScanProgressTexts
{
  QString caption, chkRunEditor, cmdOK;
};
ScanProgressTexts loadScanProgressTexts();

// The caption of the firmware transfer window.
QString loadTransferProgressTexts();
// The About box's OK button.
QString loadAboutTexts();

} // namespace language
