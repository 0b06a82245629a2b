// PrintLines: prints a title and a list of text lines on a printer, page by
// page, with a small progress window that can cancel the job.
//
// Every page opens with a header: two blank rows, the title half a margin
// left of the centre (6 points larger on the first page, where it counts as
// two rows), four blank rows. With pageNumberFlag 1 every page closes with
// two blank rows and a centred "Page N". A page breaks right after the line
// that brings its row count past rows-per-page minus 4. Blank rows are real
// drawings of one space in the base font.
//
// A line that contains "|" is marked: the text before the first "|" may hold
// "<b/>", "<i/>", "<u/>" (added to the base font for that line only) and
// "<columns/>" (the text is split at its first two TABs into three cells
// drawn at three column positions); only the text after the first "|" is
// printed, and it replaces the line in the list. Nothing is clipped or
// wrapped.
#pragma once

#include <QFont>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace veltrana {

class TPrinter;

// Prints title and lines on printer (which must be idle) in the base font.
// factor multiplies the line height (the report passes 1.0). Returns when the
// job has been sent or cancelled; marked lines in lines are left without
// their prefix (those after a cancel keep theirs). The progress window is a
// dialog of owner when one is given: it stays above it, and closing owner's
// window is not held up by it.
void PrintLines(TPrinter& printer, const QString& title, QStringList& lines, uint8_t pageNumberFlag, float factor,
                const QFont& font, QWidget* owner = nullptr);

}  // namespace veltrana
