// The concordance window: the three columns and the line numbers, the
// orders by the words to the left and right, the search box, the phrases
// with and without common words, the CSV and Copy export, Escape, and the
// main window's link and context menu with the settings the window keeps.
#include "ui/concordance_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "base/file_io.h"
#include "controls/hot_label.h"
#include "modal_run.h"
#include "ui/difficult_sentences_window.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"

using namespace veltrana;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

namespace {

TStructuredText Paragraphs(const QStringList& texts) {
    TStructuredText text;
    for (const QString& t : texts) text.Blocks.push_back({TBlockKind::Paragraph, 0, t.toStdString()});
    return text;
}

// What the table shows: "line|left|word|right" per row.
QStringList Rows(const QTableView* view) {
    QStringList rows;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells{model->headerData(r, Qt::Vertical).toString()};
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int k = 0; k < list->count(); ++k) items << list->item(k)->text();
    return items;
}

}  // namespace

class TConcordanceWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void columnsAndLines();
    void sortsByTheWordsAround_data();
    void sortsByTheWordsAround();
    void searchBoxFindsAPhrase();
    void phrasesWithoutCommonWords();
    void exportsCsvAndCopies();
    void exportsThePhrases();
    void readsTheDocumentOffTheUiThreadAndEscapeCloses();
    void doubleClickAndEnterShowTheOccurrence();
    void mainWindowOpensItForTheChosenWord();

  private:
    void Open(const QStringList& paragraphs, const QString& query, const std::vector<std::string>& userWords = {});
    std::unique_ptr<TConcordanceWindow> window_;
};

void TConcordanceWindowTest::init() {
    window_ = std::make_unique<TConcordanceWindow>();
}

void TConcordanceWindowTest::cleanup() {
    window_.reset();
}

void TConcordanceWindowTest::Open(const QStringList& paragraphs, const QString& query,
                                  const std::vector<std::string>& userWords) {
    window_->Load(Paragraphs(paragraphs), query, userWords);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TConcordanceWindowTest::columnsAndLines() {
    Open({"The black cat sat on the mat.", "A dog.\nAnd the Cat, again."}, QStringLiteral("cat"));
    QCOMPARE(Rows(window_->tvLines), QStringList({"1|The black|cat|sat on the mat.", "3|A dog. And the|Cat|, again."}));
    QCOMPARE(window_->lblCount->text(), QStringLiteral("2 occurrences of \"cat\""));
    const QAbstractItemModel* model = window_->tvLines->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Left"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Word"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Right"));
    // Aligned on the match: the left column to its right edge.
    QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int{Qt::AlignRight});
    QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int{Qt::AlignLeft});
    QVERIFY(model->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
}

void TConcordanceWindowTest::sortsByTheWordsAround_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("lefts");  // the left column in the order shown
    // Lines: 1 "zeta beta cat x b", 2 "alpha cat y a", 3 "cat w c", 4 "mid beta cat x a".
    QTest::newRow("document order") << 0 << QStringList{"zeta beta", "alpha", "", "mid beta"};
    // Ties keep document order; a line without a word there comes last.
    QTest::newRow("1st left") << 1 << QStringList{"alpha", "zeta beta", "mid beta", ""};
    QTest::newRow("2nd left") << 2 << QStringList{"mid beta", "zeta beta", "alpha", ""};
    QTest::newRow("3rd left") << 3 << QStringList{"zeta beta", "alpha", "", "mid beta"};
    QTest::newRow("1st right") << 4 << QStringList{"", "zeta beta", "mid beta", "alpha"};
    QTest::newRow("2nd right") << 5 << QStringList{"alpha", "mid beta", "zeta beta", ""};
}

void TConcordanceWindowTest::sortsByTheWordsAround() {
    QFETCH(int, choice);
    QFETCH(QStringList, lefts);
    Open({"zeta beta cat x b", "alpha cat y a", "cat w c", "mid beta cat x a"}, QStringLiteral("cat"));
    window_->cbSort->setCurrentIndex(choice);
    QStringList shown;
    for (int r = 0; r < window_->tvLines->model()->rowCount(); ++r)
        shown << window_->tvLines->model()->index(r, 0).data().toString();
    QCOMPARE(shown, lefts);
}

void TConcordanceWindowTest::searchBoxFindsAPhrase() {
    Open({"An old man. The Old  Man slept.", "Old men."}, QStringLiteral("man"));
    QCOMPARE(window_->tvLines->model()->rowCount(), 2);
    window_->edSearch->setFocus();
    window_->edSearch->selectAll();
    QTest::keyClicks(window_->edSearch, QStringLiteral("old MAN"));
    QTest::keyClick(window_->edSearch, Qt::Key_Return);
    QVERIFY(window_->isVisible());  // Enter is the search's, not a button's
    QCOMPARE(Rows(window_->tvLines),
             QStringList({"1|An|old man|. The Old Man slept.", "1|An old man. The|Old Man|slept."}));
    QCOMPARE(window_->lblCount->text(), QStringLiteral("2 occurrences of \"old MAN\""));
    // A word the document does not hold.
    window_->Search(QStringLiteral("woman"));
    QCOMPARE(window_->tvLines->model()->rowCount(), 0);
    QCOMPARE(window_->lblCount->text(), QStringLiteral("0 occurrences of \"woman\""));
}

void TConcordanceWindowTest::phrasesWithoutCommonWords() {
    Open({"A cup of tea. A cup of tea. Green tea party. Green tea party."}, QStringLiteral("tea"), {"Green"});
    const QStringList all = Items(window_->lbPhrases);
    QVERIFY2(all.contains(QStringLiteral("a cup of tea - 2")) && all.contains(QStringLiteral("green tea - 2")),
             qPrintable(all.join(u';')));
    QTest::mouseClick(window_->chkHideCommon, Qt::LeftButton);
    QVERIFY(window_->chkHideCommon->isChecked());
    // The language's stop words and the user's own word are gone from the
    // ends of the phrases; inside they stay.
    QCOMPARE(Items(window_->lbPhrases), QStringList({"cup of tea - 2", "tea party - 2"}));
    // Activating a phrase searches it.
    QListWidgetItem* first = window_->lbPhrases->item(0);
    emit window_->lbPhrases->itemActivated(first);
    QCOMPARE(window_->edSearch->text(), QStringLiteral("cup of tea"));
    QCOMPARE(window_->tvLines->model()->rowCount(), 2);
}

void TConcordanceWindowTest::exportsCsvAndCopies() {
    Open({"He said \"no, never\" and left.", "Never mind."}, QStringLiteral("never"));
    const std::string want =
        "line,left,match,right\r\n"
        "1,\"He said \"\"no,\",never,\"\"\" and left.\"\r\n"
        "2,,Never,mind.\r\n";
    QCOMPARE(window_->CsvText(), want);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines é.csv"));
    window_->SaveCsv(path);
    QCOMPARE(ReadFileBytes(QFile::encodeName(path).toStdString()), want);
    // The order shown is the order exported.
    window_->cbSort->setCurrentIndex(4);  // 1st word right: "and" before "mind"
    QVERIFY(window_->CsvText().find("\r\n1,") < window_->CsvText().find("\r\n2,"));
    window_->cbSort->setCurrentIndex(1);  // 1st word left: line 2 has none, last
    QVERIFY(window_->CsvText().find("\r\n1,") < window_->CsvText().find("\r\n2,"));
    QTest::mouseClick(window_->btnCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("He said \"no,\tnever\t\" and left.\n\tNever\tmind.\n"));
}

void TConcordanceWindowTest::exportsThePhrases() {
    Open({"Salt, pepper. Salt, pepper. \"Yes\" she said. \"Yes\" she said."}, QStringLiteral("salt"));
    const std::string want =
        "phrase,words,count\r\n"
        "yes she said,3,2\r\n"
        "salt pepper,2,2\r\n"
        "yes she,2,2\r\n"
        "she said,2,2\r\n";
    QCOMPARE(window_->PhrasesCsvText(), want);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("phrases.csv"));
    window_->SavePhrasesCsv(path);
    QCOMPARE(ReadFileBytes(QFile::encodeName(path).toStdString()), want);
    // What the list holds is what is exported: without the phrases that
    // start or end with a common word.
    window_->chkHideCommon->setChecked(true);
    QCOMPARE(window_->PhrasesCsvText(), std::string("phrase,words,count\r\nyes she said,3,2\r\nsalt pepper,2,2\r\n"));
    // The context menu's Copy.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        menu->actions().at(1)->trigger();
        menu->close();
    });
    emit window_->lbPhrases->customContextMenuRequested(QPoint(2, 2));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("yes she said\t2\nsalt pepper\t2\n"));
}

void TConcordanceWindowTest::readsTheDocumentOffTheUiThreadAndEscapeCloses() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    WriteFileAtomic(QFile::encodeName(path).toStdString(), "The cat sat.\n\nA cat ran.\n");
    window_->Load(QFile::encodeName(path).toStdString(), QStringLiteral("cat"), {});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // While the document is read, typing goes to the search box (not to a
    // button that a space would press).
    QVERIFY(window_->edSearch->isEnabled());
    QCOMPARE(window_->focusWidget(), window_->edSearch);
    QTRY_VERIFY(window_->IsReady());
    QCOMPARE(Rows(window_->tvLines), QStringList({"1|The|cat|sat.", "2|A|cat|ran."}));
    QVERIFY(window_->btnSave->isEnabled());
    QTest::keyClick(window_->tvLines, Qt::Key_Escape);
    QVERIFY(!window_->isVisible());

    // A document that cannot be read says so and leaves the controls off.
    TConcordanceWindow missing;
    missing.Load(QFile::encodeName(dir.filePath(QStringLiteral("gone.txt"))).toStdString(), QString(), {});
    QTRY_VERIFY(missing.lblCount->text().contains(QStringLiteral("gone.txt")));
    QVERIFY(!missing.IsReady());
    QVERIFY(!missing.btnSave->isEnabled());

    // A window closed before its document is read drops the result.
    auto early = std::make_unique<TConcordanceWindow>();
    early->Load(QFile::encodeName(path).toStdString(), QStringLiteral("cat"), {});
    early.reset();
    QTest::qWait(200);
}

// The place of the line activated, in the order shown: the match's bytes in
// its block, also after characters of several bytes.
void TConcordanceWindowTest::doubleClickAndEnterShowTheOccurrence() {
    Open({"Naïve cats sleep.", "The café cat, the Cat."}, QStringLiteral("cat"));
    std::vector<TTextPlace> shown;
    window_->OnShowPlace = [&](const TTextPlace& place) { shown.push_back(place); };
    window_->cbSort->setCurrentIndex(1);  // by the word on the left: "café" before "the"
    QTableView* view = window_->tvLines;
    const QPoint second = view->visualRect(view->model()->index(1, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QVERIFY(shown.empty());  // a click only chooses the line
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    view->setCurrentIndex(view->model()->index(0, 0));
    QCOMPARE(shown.size(), size_t(1));
    QTest::keyClick(view, Qt::Key_Return);
    const std::string block = "The café cat, the Cat.";
    const auto at = [&](const char* word) { return static_cast<uint32_t>(block.find(word)); };
    QCOMPARE(shown.size(), size_t(2));
    QCOMPARE(shown[0], (TTextPlace{1, at("Cat"), at("Cat") + 3}));
    QCOMPARE(shown[1], (TTextPlace{1, at("cat"), at("cat") + 3}));
}

void TConcordanceWindowTest::mainWindowOpensItForTheChosenWord() {
    QTemporaryDir appDir, docs;
    QVERIFY(appDir.isValid() && docs.isValid());
    auto analysis = std::make_unique<TAnalysis>(QFile::encodeName(appDir.path()).toStdString());
    auto form = std::make_unique<TMainWindow>(*analysis);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(!form->concordanceLink->isEnabled());
    QFile file(QDir(docs.path()).filePath(QStringLiteral("words.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("The beta cat and the beta dog.\nA beta day, the end.\n");
    file.close();
    form->folderPicker->SetSelectedPath(docs.path());
    form->FolderChanged();
    const QList<QListWidgetItem*> found = form->fileList->findItems(QStringLiteral("words.txt"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(form->fileList->viewport(), Qt::LeftButton, {},
                      form->fileList->visualItemRect(found.first()).center());
    QVERIFY(form->concordanceLink->isEnabled());
    form->tabs->setCurrentWidget(form->frequencyTab);
    const QList<QListWidgetItem*> beta = form->wordList->findItems(QStringLiteral("beta - 3"), Qt::MatchExactly);
    QCOMPARE(beta.size(), 1);

    const QString ini = QDir(appDir.path()).filePath(QStringLiteral("Veltrana.ini"));
    // The user's own common words, written by hand.
    QVERIFY(QFile::exists(ini));
    SaveSettingsValue(ini, QLatin1String(kConcordanceCommonWordsKey), QStringLiteral("beta, dog"));

    // The context menu of a word: its first entry opens the window for it.
    const TModalRun run = RunModal(
        [&] {
            const QPoint at = form->wordList->visualItemRect(beta.first()).center();
            QTimer::singleShot(0, [&] {
                QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QCOMPARE(menu->actions().size(), 2);
                QCOMPARE(menu->actions().first()->text(), QStringLiteral("Concordance"));
                menu->actions().first()->trigger();
                menu->close();
            });
            emit form->wordList->customContextMenuRequested(at);
        },
        [&](QWidget* modal) {
            auto* window = qobject_cast<TConcordanceWindow*>(modal);
            QVERIFY(window);
            QTRY_VERIFY(window->IsReady());
            QCOMPARE(window->edSearch->text(), QStringLiteral("beta"));
            QCOMPARE(window->tvLines->model()->rowCount(), 3);
            QVERIFY(!window->chkHideCommon->isChecked());
            window->chkHideCommon->setChecked(true);
            // "the beta" and "beta ..." end or start with a common word.
            QCOMPARE(Items(window->lbPhrases), QStringList());
            window->btnClose->click();
        });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes, QStringList({"veltrana::TConcordanceWindow"}));
    QByteArray stored = ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    QVERIFY2(stored.contains("\r\nConcordanceHideCommon=1\r\n"), stored.constData());

    // A double-click on a line shows it in the difficult sentences view:
    // its sentence chosen, the word selected.
    form->wordList->setCurrentItem(beta.first());
    int concordanceShown = 0;
    const TModalRun shownRun = RunModal(
        [&] { QTest::mouseClick(form->concordanceLink, Qt::LeftButton); },
        [&](QWidget* modal) {
            if (auto* concordance = qobject_cast<TConcordanceWindow*>(modal)) {
                if (++concordanceShown == 2) {
                    concordance->btnClose->click();
                    return;
                }
                QTRY_VERIFY(concordance->IsReady());
                QTableView* view = concordance->tvLines;
                QCOMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("day, the end."));
                const QPoint at = view->visualRect(view->model()->index(2, 1)).center();
                // Once this call is over, so that the view it opens is driven too.
                QTimer::singleShot(0, view, [view, at] {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                });
                return;
            }
            auto* sentences = qobject_cast<TDifficultSentencesWindow*>(modal);
            QVERIFY(sentences);
            QTRY_VERIFY(sentences->IsReady());
            const QTextCursor cursor = sentences->edText->textCursor();
            QCOMPARE(cursor.selectedText(), QStringLiteral("beta"));
            const TStandardAnalysis& a = sentences->Analysis();
            const int k = sentences->SentenceAt(cursor.selectionStart());
            QVERIFY(k >= 0);
            QCOMPARE(QString::fromUtf8(a.SentenceText(a.Sentences[size_t(k)])), QStringLiteral("A beta day, the end."));
            sentences->btnClose->click();
        });
    QVERIFY(!shownRun.timedOut);
    QCOMPARE(shownRun.classes, QStringList({"veltrana::TConcordanceWindow", "veltrana::TDifficultSentencesWindow",
                                            "veltrana::TConcordanceWindow"}));

    // The exit keeps the window's keys, the user's words among them.
    form->FormDestroy();
    stored = ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    QVERIFY2(stored.contains("ConcordanceCommonWords=beta, dog\r\n") && stored.contains("ConcordanceHideCommon=1\r\n"),
             stored.constData());
}

QTEST_MAIN(TConcordanceWindowTest)
#include "concordance_window_test.moc"
