// The report printed through QPrinter into a PDF file, read back with
// pdftotext. The file stays in <build>/test-output/report.pdf for a look.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "print/print_lines.h"
#include "print/print_progress.h"
#include "print/qt_printer.h"
#include "print/report.h"

using namespace veltrana;

namespace {

const QString kStats = QStringLiteral(
    "Chars: 4812\r\nWords: 1003\r\nSentences: 61\r\nSyllables: 1399\r\nWords per sentence: 16.44\r\n"
    "Characters per word: 4.80\r\nSyllables per word: 1.39");
const QString kReadability = QStringLiteral("Reading age: 14\r\nGrade level: 9\r\nReadability: Fairly difficult");

// 120 made-up words with counts from 121 down to 2, in both orders, enough
// for a second page.
struct TWordLists {
    std::string atoZ;
    std::string byFrequency;
};

TWordLists MakeWordLists() {
    const char* heads[] = {"bal", "cor", "den", "fal", "gor", "hin", "lam", "mor", "nel", "pir", "ros", "tam"};
    const char* tails[] = {"a", "ek", "ima", "ond", "us", "ella", "ith", "or", "un", "yx"};
    QStringList words;
    for (const char* head : heads) {
        for (const char* tail : tails) words << QString::fromLatin1(head) + QString::fromLatin1(tail);
    }
    TWordLists lists;
    for (int i = 0; i < words.size(); ++i) {
        lists.atoZ += QStringLiteral("%1 - %2\r\n").arg(words[i]).arg(121 - i).toStdString();
    }
    lists.byFrequency = lists.atoZ;  // already by descending count
    return lists;
}

QString OutputDir() {
    return QStringLiteral(VELTRANA_BINARY_DIR "/test-output");
}

// pdftotext's text of each page (-layout keeps a row's cells on one line).
QStringList PdfPages(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
    QString text = QString::fromUtf8(run.readAllStandardOutput());
    // The PDF fonts join "fi" and "fl" into one glyph.
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    QStringList pages = text.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The top edge and the horizontal middle, in points, of the first word box
// whose text is word on page 1 (pdftotext -bbox).
bool WordBox(const QString& pdf, const QString& word, double& top, double& middle) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000)) return false;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpression box(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">%1</word>)re")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = box.match(html);
    if (!m.hasMatch()) return false;
    top = m.captured(2).toDouble();
    middle = (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2;
    return true;
}

void SetUpPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(file);
}

// Presses Escape on the progress window while a given page is being ended.
class TCancellingPrinter : public TQtPrinter {
  public:
    TCancellingPrinter(QPrinter& printer, int atPage) : TQtPrinter(printer), atPage_(atPage) {}
    void NewPage() override {
        PostEscapeAt();
        TQtPrinter::NewPage();
    }
    void EndDoc() override {
        PostEscapeAt();
        TQtPrinter::EndDoc();
    }

  private:
    void PostEscapeAt() {
        if (PageNumber() == atPage_ && CurrentPrintProgress()) {
            QCoreApplication::postEvent(CurrentPrintProgress(),
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
    }
    int atPage_;
};

}  // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT
  private slots:
    void ReportReadsBackFromThePdf();
    void SampleReportReadsBackFromThePdf();
    void CancelLeavesNoFile_data();
    void CancelLeavesNoFile();
};

void ReportPdfTest::ReportReadsBackFromThePdf() {
    QVERIFY(QDir().mkpath(OutputDir()));
    const QString pdf = OutputDir() + QStringLiteral("/report-two-pages.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    const TWordLists lists = MakeWordLists();
    QVERIFY(
        PrintReport(printer, "/home/ann/Texts/sample.txt", kStats, kReadability, lists.atoZ, lists.byFrequency, font));
    QVERIFY(CurrentPrintProgress() == nullptr);
    QVERIFY(QFile::exists(pdf));

    const QStringList pages = PdfPages(pdf);
    QVERIFY2(pages.size() == 2, qPrintable(QStringLiteral("%1 pages; is pdftotext installed?").arg(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(QStringLiteral("Veltrana: sample.txt")), qPrintable(pages[i]));
        const QRegularExpression footer(QStringLiteral("^\\s*Page %1\\s*$").arg(i + 1),
                                        QRegularExpression::MultilineOption);
        QVERIFY2(pages[i].contains(footer), qPrintable(pages[i]));
    }
    const QString all = pages.join(QString());
    for (const char* text : {"Statistics", "Flesch-Kincaid Readability Rating", "Word Frequency A to Z", "Chars: 4812",
                             "Syllables per word: 1.39", "Readability: Fairly difficult", "Generated by Veltrana 3.4",
                             "https://www.brenmoor.example/"}) {
        QVERIFY2(all.contains(QLatin1String(text)), text);
    }
    // 120 words make 40 rows: the first row holds words 1, 41 and 81.
    const QRegularExpression firstRow(QStringLiteral("^\\s*bala - 121\\s+gora - 81\\s+nela - 41\\s*$"),
                                      QRegularExpression::MultilineOption);
    QCOMPARE(all.count(firstRow), 2);  // A to Z and by frequency
    QVERIFY(pages[1].contains(QStringLiteral("Word Frequency\n")) ||
            pages[0].contains(QStringLiteral("Word Frequency\n")));

    // Text is drawn with its top-left corner at its row: the heading
    // "Statistics" stands at row 7 below the printable area's top, and the
    // footer is centred half a margin left of the page centre.
    QFont measured = font;
    const QFontMetrics metrics(measured, &printer);
    const double toPoints = 72.0 / printer.resolution();
    const QRectF area = printer.pageRect(QPrinter::Point);
    const int lineHeight = metrics.height() / 2 * 2;
    double top = 0, middle = 0;
    QVERIFY(WordBox(pdf, QStringLiteral("Statistics"), top, middle));
    QVERIFY2(qAbs(top - (area.top() + 7 * lineHeight * toPoints)) < 1.5, qPrintable(QString::number(top)));
    QVERIFY(WordBox(pdf, QStringLiteral("Page"), top, middle));
    const double margin = metrics.horizontalAdvance(QStringLiteral("MMMMM")) * toPoints;
    const double pageMiddle = area.left() + area.width() / 2;
    const double footerMiddle = pageMiddle - margin / 2;
    // "Page" is the left word of "Page 1": its middle lies left of the footer's.
    QVERIFY2(middle < footerMiddle && middle > footerMiddle - margin, qPrintable(QString::number(middle)));
}

// The report of a sample document as the window prints it after a scan.
void ReportPdfTest::SampleReportReadsBackFromThePdf() {
    QTemporaryDir appDir;
    TAnalysis analysis(QFile::encodeName(appDir.path()).toStdString());
    const std::string sample = VELTRANA_SAMPLES_DIR "/plain_words.txt";
    analysis.ScanDocument(sample);
    analysis.BuildWordLists();
    const QString stats = AnalysisText(StatisticsText(analysis.Stats));
    const QString readability = AnalysisText(ReadabilityText(analysis.Stats));

    QVERIFY(QDir().mkpath(OutputDir()));
    const QString pdf = OutputDir() + QStringLiteral("/report.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    QVERIFY(PrintReport(printer, analysis.DocPath, stats, readability, analysis.WordsAtoZ, analysis.WordsByFrequency,
                        InitialPrintFont()));
    const QStringList pages = PdfPages(pdf);
    QVERIFY2(!pages.isEmpty(), "no pages; is pdftotext installed?");
    QVERIFY(pages[0].contains(QStringLiteral("Veltrana: plain_words.txt")));
    QVERIFY(
        pages[0].contains(QRegularExpression(QStringLiteral("^\\s*Page 1\\s*$"), QRegularExpression::MultilineOption)));
    const QString all = pages.join(QString());
    for (const QString& line : stats.split(QStringLiteral("\r\n")) + readability.split(QStringLiteral("\r\n"))) {
        QVERIFY2(all.contains(line), qPrintable(line));
    }
    for (const char* heading :
         {"Statistics", "Flesch-Kincaid Readability Rating", "Word Frequency A to Z", "Word Frequency\n"}) {
        QVERIFY2(all.contains(QLatin1String(heading)), heading);
    }
    // The most frequent word opens the first row of the list by count; the
    // alphabetical list starts with "a".
    QVERIFY(all.contains(
        QRegularExpression(QStringLiteral("^\\s*the\\s*-\\s*20\\s"), QRegularExpression::MultilineOption)));
    QVERIFY(
        all.contains(QRegularExpression(QStringLiteral("^\\s*a\\s*-\\s*8\\s"), QRegularExpression::MultilineOption)));
}

void ReportPdfTest::CancelLeavesNoFile_data() {
    QTest::addColumn<int>("atPage");
    QTest::newRow("while page 1 ends") << 1;
    QTest::newRow("while the last page ends") << 2;
}

void ReportPdfTest::CancelLeavesNoFile() {
    QFETCH(int, atPage);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    TCancellingPrinter cancelling(printer, atPage);
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    PrintLines(cancelling, QStringLiteral("Veltrana: cancelled.txt"), lines, 1, 1.0f, font);
    QVERIFY(!cancelling.Printing());
    QVERIFY(!cancelling.Sent());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(CurrentPrintProgress() == nullptr);
}

QTEST_MAIN(ReportPdfTest)
#include "report_pdf_test.moc"
