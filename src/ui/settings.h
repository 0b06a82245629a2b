// The settings file Veltrana.ini in AppDir: one "name=value" entry per line,
// each line ended by CR LF, the lines sorted without regard to case. Reading
// accepts CR LF, lone LF and lone CR; a line's name is the text before its
// first "="; a key finds the first line whose name equals it without regard
// to case, and its value is the rest of that line, untrimmed. Every value has
// a default, so reading a value never fails.
//
// Files are replaced atomically: a failed write throws EFCreateError naming
// the file and leaves the old file as it was. A file that exists but cannot
// be read throws EFOpenError.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace veltrana {

// The option values of the settings file. The defaults are the values the
// program runs with when the file cannot be read.
struct TSettings {
    bool IsLBSentence = true;  // line breaks count as sentence ends
    QString OpenDir;           // the folder listed at start-up
    QString PrintFont = QStringLiteral("Arial");
    int PrintSize = 10;  // points
    bool PrintBold = false;
    bool PrintItalic = false;
};

// appDir + "Veltrana.ini"; appDir ends in "/".
QString SettingsFilePath(const QString& appDir);

// The integer conversion for values: optional leading spaces, then either an
// optional sign and decimal digits in the 32-bit signed range, or
// hexadecimal digits after "$", "x" or "0x" (x in either case) whose value
// fits in 32 bits, read as a 32-bit pattern ("$FFFFFFFF" is -1). Anything
// else, trailing spaces too, is no integer.
std::optional<int> TryStrToInt(QStringView text);

// Lines of a file's bytes: breaks at CR LF, lone CR and lone LF; stops at the
// first NUL. Each line is read as UTF-8 when it is valid UTF-8, else as
// Windows-1252.
QStringList SplitSettingsLines(const QByteArray& bytes);

// The lines as UTF-8, each followed by CR LF.
QByteArray JoinSettingsLines(const QStringList& lines);

// Sorts without regard to case, the same way in every locale; lines equal
// but for case keep a fixed order.
void SortSettingsLines(QStringList& lines);

// Index of the first line named name (case ignored), or -1.
qsizetype IndexOfName(const QStringList& lines, QStringView name);

// The value of the first line named name, or an empty text.
QString ValueOf(const QStringList& lines, QStringView name);

// A settings file is a few hundred bytes; a larger one than this is not read.
inline constexpr qsizetype kMaxSettingsFileSize = qsizetype{1} << 20;

// Throws EFOpenError when the file cannot be read, is no regular file (a
// pipe, a device) or is larger than kMaxSettingsFileSize. Never blocks.
QStringList LoadSettingsLines(const QString& fileName);

// Replaces the file atomically, readable and writable by its owner only. A
// link is followed when it leads to a regular file or nowhere; a link to
// anything else (a device, a pipe) is not written through. Throws
// EFCreateError with the full path.
void SaveSettingsLines(const QString& fileName, const QStringList& lines);

// Start-up: writes the first-start file (from settings.IsLBSentence and
// settings.OpenDir, which the caller has set to the folder of a first start:
// appDir, or for an installed copy the samples or the home folder) when there
// is none, then reads the six options into settings. An empty OpenDir gives
// that folder (appDir when the caller left it empty), an empty PrintFont
// "Arial", a PrintSize that is no integer 10. Throws with settings unchanged.
void ReadSettings(const QString& appDir, TSettings& settings);

// The checks that follow reading: an empty PrintFont becomes "Arial", a
// PrintSize below 1 becomes 10.
void CheckPrintSettings(TSettings& settings);

// Exit: replaces the file with the six option lines, sorted. Keys of the
// main window's placement and any other lines are gone until
// SaveFormPlacement adds the placement again; only the lines of the windows
// that store their own keys when they close (those named with a prefix of
// kKeptSettingsPrefixes) stay.
void SaveSettings(const QString& appDir, const TSettings& settings);

// The name prefixes of the lines that SaveSettings keeps.
inline constexpr const char* kKeptSettingsPrefixes[] = {"Sentences", "Concordance"};

// Sets the first line named name (case ignored) to name=value, or adds it,
// and sorts the lines. Nothing happens when the file does not exist. Throws
// EFOpenError / EFCreateError.
void SaveSettingsValue(const QString& fileName, const QString& name, const QString& value);

}  // namespace veltrana
