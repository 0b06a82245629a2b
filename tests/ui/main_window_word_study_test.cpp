// The word study in the main window's Word Frequency tab: the Phrases list
// made after the scan, Hide common words (shared with the Concordance
// window through the settings folder), a phrase opening the Concordance
// window, the CSV of the standard word list and of the phrases through the
// context menus and the file dialog, Copy, and a file that cannot be written.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "base/file_io.h"
#include "modal_run.h"
#include "ui/concordance_window.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"
#include "ui/settings.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

namespace {

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int k = 0; k < list->count(); ++k) items << list->item(k)->text();
    return items;
}

// Chooses entry of the context menu that opens when requested() runs.
void ChooseFromMenu(const QString& entry, const std::function<void()>& requested, QStringList* entries = nullptr) {
    QTimer::singleShot(0, [entry, entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            if (action->text() == entry) chosen = action;
        }
        if (entries) *entries = texts;
        menu->close();
        QVERIFY2(chosen && chosen->isEnabled(), qPrintable(texts.join(u';')));
        chosen->trigger();
    });
    requested();
}

// Types path into the file dialog and accepts it, as a user would.
void SaveAs(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

// Every phrase occurs twice; "a" and "of" are stop words, "green" the
// user's own common word.
constexpr char kTea[] = "A cup of tea. A cup of tea. Green tea party. Green tea party.\n";
const QStringList kAllTeaPhrases{"a cup of tea - 2",    "a cup of - 2",  "cup of tea - 2",
                                 "green tea party - 2", "a cup - 2",     "cup of - 2",
                                 "of tea - 2",          "green tea - 2", "tea party - 2"};
const QStringList kShownTeaPhrases{"cup of tea - 2", "tea party - 2"};

}  // namespace

class TMainWindowWordStudyTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void phrasesFollowTheScanAndHideCommonWords();
    void aPhraseOpensTheConcordanceWithTheSharedCheckBox();
    void savesTheWordListAsCsv_data();
    void savesTheWordListAsCsv();
    void savesAndCopiesThePhrases();
    void aFileThatCannotBeWrittenLosesNothing();
    void aTextTooLongForWordListsGetsNoPhrases();

  private:
    // Writes the document, lists its folder and scans it; waits for the
    // phrases.
    void Scan(const QByteArray& text);
    // The same without waiting for phrases.
    void Open(const QByteArray& text);
    QString SettingsFile() const { return SettingsFilePath(settingsDir_->path() + u'/'); }

    std::unique_ptr<QTemporaryDir> appDir_, settingsDir_, docs_;
    std::unique_ptr<TAnalysis> analysis_;
    std::unique_ptr<TMainWindow> form_;
    QStringList errors_;
};

void TMainWindowWordStudyTest::init() {
    errors_.clear();
    SetErrorReporter([this](const QString&, const QString& message) { errors_ << message; });
    appDir_ = std::make_unique<QTemporaryDir>();
    settingsDir_ = std::make_unique<QTemporaryDir>();
    docs_ = std::make_unique<QTemporaryDir>();
    QVERIFY(appDir_->isValid() && settingsDir_->isValid() && docs_->isValid());
    analysis_ = std::make_unique<TAnalysis>(QFile::encodeName(appDir_->path()).toStdString());
    // The settings apart from AppDir, as an installed copy keeps them.
    form_ = std::make_unique<TMainWindow>(*analysis_, QString(), settingsDir_->path());
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(QFile::exists(SettingsFile()));
    SaveSettingsValue(SettingsFile(), QLatin1String(kConcordanceCommonWordsKey), QStringLiteral("Green"));
}

void TMainWindowWordStudyTest::cleanup() {
    form_.reset();
    analysis_.reset();
    SetErrorReporter(nullptr);
}

void TMainWindowWordStudyTest::Scan(const QByteArray& text) {
    Open(text);
    QTRY_VERIFY(form_->WordStudy() != nullptr);
    QVERIFY(form_->phrasesList->isEnabled());
}

void TMainWindowWordStudyTest::Open(const QByteArray& text) {
    QFile file(QDir(docs_->path()).filePath(QStringLiteral("doc.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    form_->folderPicker->SetSelectedPath(docs_->path());
    form_->FolderChanged();
    const QList<QListWidgetItem*> found = form_->fileList->findItems(QStringLiteral("doc.txt"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(form_->fileList->viewport(), Qt::LeftButton, {},
                      form_->fileList->visualItemRect(found.first()).center());
    form_->tabs->setCurrentWidget(form_->frequencyTab);
}

void TMainWindowWordStudyTest::aTextTooLongForWordListsGetsNoPhrases() {
    Scan(kTea);
    // Past the word lists' limit the phrases are not studied at all, and the
    // list says why, as the word list does; the earlier phrases are gone.
    QByteArray longText;
    while (longText.size() <= static_cast<qsizetype>(kMaxWordListText)) longText += kTea;
    Open(longText);
    QCOMPARE(Items(form_->wordList), QStringList({"(file too large)"}));
    QCOMPARE(Items(form_->phrasesList), QStringList({"(file too large)"}));
    QTest::qWait(200);
    QVERIFY(form_->WordStudy() == nullptr);
    QVERIFY(!form_->phrasesList->isEnabled());
    QVERIFY(errors_.isEmpty());
}

void TMainWindowWordStudyTest::phrasesFollowTheScanAndHideCommonWords() {
    QVERIFY(!form_->phrasesList->isEnabled());
    Scan(kTea);
    // The classic list is as it was.
    QCOMPARE(Items(form_->wordList), QStringList({"cup - 2", "green - 2", "of - 2", "party - 2", "tea - 4"}));
    QCOMPARE(Items(form_->phrasesList), kAllTeaPhrases);
    QCOMPARE(form_->phrasesList->item(2)->data(Qt::UserRole).toString(), QStringLiteral("cup of tea"));

    // The check box hides the phrases that start or end with a stop word or
    // the user's word, and is stored for the Concordance window.
    QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    QCOMPARE(Items(form_->phrasesList), kShownTeaPhrases);
    QVERIFY(ReadFileBytes(QFile::encodeName(SettingsFile()).toStdString()).find("\r\nConcordanceHideCommon=1\r\n") !=
            std::string::npos);
    QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    QCOMPARE(Items(form_->phrasesList), kAllTeaPhrases);

    // Another document replaces them; one without repeated phrases leaves
    // the list empty but usable.
    Scan("Every word here differs from the others.\n");
    QCOMPARE(Items(form_->phrasesList), QStringList());
    QCOMPARE(form_->PhrasesCsvText(), "phrase,words,count\r\n");

    // A start reads the stored check box.
    QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    form_->FormDestroy();
    form_ = std::make_unique<TMainWindow>(*analysis_, QString(), settingsDir_->path());
    QVERIFY(form_->hideCommonCheck->isChecked());
    QVERIFY(!form_->phrasesList->isEnabled());
    QVERIFY(errors_.isEmpty());
}

void TMainWindowWordStudyTest::aPhraseOpensTheConcordanceWithTheSharedCheckBox() {
    Scan(kTea);
    QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    QCOMPARE(Items(form_->phrasesList), kShownTeaPhrases);
    form_->phrasesList->setCurrentRow(1);
    const TModalRun run = RunModal([&] { QTest::keyClick(form_->phrasesList, Qt::Key_Return); },
                                   [&](QWidget* modal) {
                                       auto* window = qobject_cast<TConcordanceWindow*>(modal);
                                       QVERIFY(window);
                                       QTRY_VERIFY(window->IsReady());
                                       QCOMPARE(window->edSearch->text(), QStringLiteral("tea party"));
                                       QCOMPARE(window->ShownLines(), 2);
                                       // The same check box, and the user's word from the same file.
                                       QVERIFY(window->chkHideCommon->isChecked());
                                       QCOMPARE(Items(window->lbPhrases), kShownTeaPhrases);
                                       window->chkHideCommon->setChecked(false);
                                       window->reject();
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes, QStringList({"veltrana::TConcordanceWindow"}));
    // What the window chose comes back to the tab.
    QVERIFY(!form_->hideCommonCheck->isChecked());
    QCOMPARE(Items(form_->phrasesList), kAllTeaPhrases);
    // The window's place went to the settings folder too, none to AppDir.
    QVERIFY(ReadFileBytes(QFile::encodeName(SettingsFile()).toStdString()).find("ConcordanceWidth=") !=
            std::string::npos);
    QVERIFY(!QFile::exists(SettingsFilePath(appDir_->path() + u'/')));
}

void TMainWindowWordStudyTest::savesTheWordListAsCsv_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hideCommon");
    QTest::addColumn<QByteArray>("csv");
    // By count, then by word; case-folded.
    QTest::newRow("all words") << QByteArray(kTea) << false
                               << QByteArray(
                                      "word,count,syllables\r\ntea,4,1\r\na,2,1\r\ncup,2,1\r\ngreen,2,1\r\n"
                                      "of,2,1\r\nparty,2,2\r\n");
    QTest::newRow("without common words")
        << QByteArray(kTea) << true << QByteArray("word,count,syllables\r\ntea,4,1\r\ncup,2,1\r\nparty,2,2\r\n");
    // UTF-8 as written, folded; words the classic list leaves out are here.
    QTest::newRow("unicode words") << QByteArray("The end: Ärger, ärger. Naïve ÄRGER! The end.\n") << false
                                   << QByteArray(
                                          "word,count,syllables\r\närger,3,2\r\nend,2,1\r\nthe,2,1\r\n"
                                          "naïve,1,2\r\n");
}

void TMainWindowWordStudyTest::savesTheWordListAsCsv() {
    QFETCH(QByteArray, text);
    QFETCH(bool, hideCommon);
    QFETCH(QByteArray, csv);
    Scan(text);
    if (hideCommon) QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    QCOMPARE(QByteArray::fromStdString(form_->WordsCsvText()), csv);

    // Through the word list's context menu and the file dialog.
    const QString path = QDir(docs_->path()).filePath(QStringLiteral("wörter.csv"));
    QStringList entries;
    const TModalRun run = RunModal(
        [&] {
            const QPoint at = form_->wordList->visualItemRect(form_->wordList->item(0)).center();
            ChooseFromMenu(
                QStringLiteral("Save..."), [&] { emit form_->wordList->customContextMenuRequested(at); }, &entries);
        },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->nameFilters().first().contains(QStringLiteral("*.csv")));
            SaveAs(dialog, path);
        });
    QVERIFY(!run.timedOut);
    QCOMPARE(entries, QStringList({"Concordance", "Save..."}));
    QCOMPARE(run.classes, QStringList({"QFileDialog"}));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(QFile::encodeName(path).toStdString())), csv);
    QVERIFY(errors_.isEmpty());
}

void TMainWindowWordStudyTest::savesAndCopiesThePhrases() {
    Scan(kTea);
    QTest::mouseClick(form_->hideCommonCheck, Qt::LeftButton);
    const std::string csv = "phrase,words,count\r\ncup of tea,3,2\r\ntea party,2,2\r\n";
    QCOMPARE(form_->PhrasesCsvText(), csv);

    const QPoint at = form_->phrasesList->visualItemRect(form_->phrasesList->item(0)).center();
    QStringList entries;
    ChooseFromMenu(
        QStringLiteral("Copy"), [&] { emit form_->phrasesList->customContextMenuRequested(at); }, &entries);
    QCOMPARE(entries, QStringList({"Concordance", "Save...", "Copy"}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cup of tea\t2\ntea party\t2\n"));

    const QString path = QDir(docs_->path()).filePath(QStringLiteral("phrases.csv"));
    const TModalRun run = RunModal(
        [&] {
            ChooseFromMenu(QStringLiteral("Save..."), [&] { emit form_->phrasesList->customContextMenuRequested(at); });
        },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            SaveAs(dialog, path);
        });
    QVERIFY(!run.timedOut);
    QCOMPARE(ReadFileBytes(QFile::encodeName(path).toStdString()), csv);
}

void TMainWindowWordStudyTest::aFileThatCannotBeWrittenLosesNothing() {
    Scan(kTea);
    // A folder where the file should be, and a file where its folder should
    // be.
    const QString folder = QDir(docs_->path()).filePath(QStringLiteral("taken.csv"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::copy(QDir(docs_->path()).filePath(QStringLiteral("doc.txt")), folder + QStringLiteral("/keep")));
    for (const QString& path : {folder, QDir(docs_->path()).filePath(QStringLiteral("doc.txt/words.csv"))}) {
        errors_.clear();
        QVERIFY(!form_->SaveCsv(path, form_->WordsCsvText()));
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.first().contains(QFileInfo(path).fileName()), qPrintable(errors_.first()));
    }
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(
        QByteArray::fromStdString(ReadFileBytes(QFile::encodeName(folder + QStringLiteral("/keep")).toStdString())),
        QByteArray(kTea));
    QCOMPARE(QByteArray::fromStdString(ReadFileBytes(
                 QFile::encodeName(QDir(docs_->path()).filePath(QStringLiteral("doc.txt"))).toStdString())),
             QByteArray(kTea));
    // The lists are still there, and the next try can succeed.
    QCOMPARE(Items(form_->phrasesList), kAllTeaPhrases);
    const QString good = QDir(docs_->path()).filePath(QStringLiteral("words.csv"));
    QVERIFY(form_->SaveCsv(good, form_->WordsCsvText()));
    QCOMPARE(ReadFileBytes(QFile::encodeName(good).toStdString()), form_->WordsCsvText());
}

QTEST_MAIN(TMainWindowWordStudyTest)
#include "main_window_word_study_test.moc"
