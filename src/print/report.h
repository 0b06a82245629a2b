// The statistics report: the lines that "Print Veltrana" prints, in the line
// markup of PrintLines (headings bold and underlined, word rows in three
// columns), its title, the print font, and the whole print run over a
// QPrinter that the caller has already set up (e.g. with QPrintDialog).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

class QPrinter;
class QWidget;

namespace veltrana {

// The web address on the last line of the report.
inline constexpr char kMakerWebAddress[] = "https://www.brenmoor.example/";

// The word list text ("word - n" lines) as rows of three cells: the list runs
// down the first column, then the second, then the third, which is the short
// one. Each row is "<columns/>|" + three cells joined by two TABs + CR LF.
QString ThreeColumnBlock(const QString& wordText);

// The report as lines: the statistics and readability label texts (lines
// joined by line breaks), then both word lists as three-column blocks, each
// under its heading, and two closing lines.
QStringList ReportLines(const QString& statsText, const QString& readabilityText, const QString& wordsAtoZ,
                        const QString& wordsByFrequency);

// "Veltrana: " + the file name of docPath (the part after its last "/").
QString ReportTitle(const std::string& docPath);

// A byte text of the analysis (UTF-8, or Windows-1252 when it is not valid
// UTF-8; always Windows-1252 with isAnsi, see TAnalysis::DocIsAnsi) as a
// QString.
QString AnalysisText(const std::string& bytes, bool isAnsi = false);

// The print font before the user has chosen one: MS Sans Serif (as the
// system substitutes it), 8 points, regular.
QFont InitialPrintFont();

// The font dialog's preset from the stored print font settings: name, size
// and bold/italic replaced; underline, strike-out and the rest kept from
// dialogFont.
QFont PresetPrintFont(const QFont& dialogFont, const QString& printFont, int printSize, bool printBold,
                      bool printItalic);

// Prints the report of the last scan on printer in font, with page numbers,
// through PrintLines and its progress window. Returns false (printing
// nothing) when either word list is empty, the caller's cue for "Please
// select a document to scan.", or when a print run is already in progress.
// The word lists are decoded as Windows-1252 with isAnsi (see AnalysisText).
// The progress window belongs to owner (when given), so that it neither
// outlives the owner's window nor keeps the program running on its own.
bool PrintReport(QPrinter& printer, const std::string& docPath, const QString& statsText,
                 const QString& readabilityText, const std::string& wordsAtoZ, const std::string& wordsByFrequency,
                 const QFont& font, bool isAnsi = false, QWidget* owner = nullptr);

}  // namespace veltrana
