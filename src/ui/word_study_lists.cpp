/*
 * Turns a document into its repeated phrases and word counts and hands them on as list items, CSV
 * text or text to copy. StudyWordLists analyses the document once and stores each list both whole
 * and without the common words, so turning the hiding on or off only picks another stored list.
 * The user's common words and the hide flag come from the settings file through
 * ReadCommonWordsSettings; SaveHideCommonWords writes back the flag alone.
 */
#include "ui/word_study_lists.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <algorithm>

#include "scan/standard/common_words.h"
#include "scan/standard/word_index.h"
#include "ui/concordance_window.h"
#include "ui/settings.h"

namespace veltrana {

TCommonWordsSettings ReadCommonWordsSettings(const QString& settingsFile) {
    TCommonWordsSettings settings;
    if (!QFileInfo::exists(settingsFile)) return settings;
    const QStringList lines = LoadSettingsLines(settingsFile);
    settings.UserWords = SplitWordList(ValueOf(lines, QString::fromLatin1(kConcordanceCommonWordsKey)).toStdString());
    // A missing key gives an empty text, which is no integer, so it counts as 0 and hides nothing.
    // "1" hides, and so does any other nonzero integer such as "-1".
    settings.Hide = TryStrToInt(ValueOf(lines, QString::fromLatin1(kConcordanceHideCommonKey))).value_or(0) != 0;
    return settings;
}

void SaveHideCommonWords(const QString& settingsFile, bool hide) {
    SaveSettingsValue(settingsFile, QLatin1String(kConcordanceHideCommonKey),
                      hide ? QStringLiteral("1") : QStringLiteral("0"));
}

TWordStudyLists StudyWordLists(TStructuredText text, const std::vector<std::string>& userCommonWords) {
    const TStandardAnalysis analysis = AnalyseStandard(std::move(text), {.WantWordCounts = true});
    const TWordIndex index(analysis);
    const TCommonWords common(analysis.Language, userCommonWords);
    TWordStudyLists lists;
    lists.AllPhrases = RepeatedPhrases(index);
    lists.ShownPhrases = RepeatedPhrases(index, {.Hidden = &common});
    lists.AllWords = analysis.WordCounts;
    // copy_if keeps the order of AllWords, so ShownWords is sorted the same way without a second
    // sort.
    std::copy_if(lists.AllWords.begin(), lists.AllWords.end(), std::back_inserter(lists.ShownWords),
                 [&common](const TWordFrequency& word) { return !common.Holds(word.Word); });
    return lists;
}

void FillPhrasesList(QListWidget* list, const std::vector<TPhrase>& phrases) {
    list->clear();
    // With 2,500 phrases the list gets 2,000 items; the CSV and Copy texts below take them all.
    const int listed = std::min(static_cast<int>(phrases.size()), kMaxPhrasesListed);
    for (int k = 0; k < listed; ++k) {
        const TPhrase& phrase = phrases[static_cast<size_t>(k)];
        auto* item = new QListWidgetItem(QString::fromStdString(phrase.Text + " - " + std::to_string(phrase.Count)));
        // The phrase is stored apart from the label so that it can be read back without cutting
        // off " - " and the count.
        item->setData(Qt::UserRole, QString::fromStdString(phrase.Text));
        list->addItem(item);
    }
}

std::string PhrasesCsvText(const std::vector<TPhrase>& phrases) {
    // Rows end in CR LF, as RFC 4180 has them.
    std::string csv = std::string(kPhrasesCsvHeader) + "\r\n";
    for (const TPhrase& phrase : phrases) {
        AppendPhraseCsvFields(csv, phrase);
        csv += "\r\n";
    }
    return csv;
}

std::string WordsCsvText(const std::vector<TWordFrequency>& words) {
    std::string csv = std::string(kWordsCsvHeader) + "\r\n";
    for (const TWordFrequency& word : words) {
        AppendWordCsvFields(csv, word);
        csv += "\r\n";
    }
    return csv;
}

QString PhrasesCopyText(const std::vector<TPhrase>& phrases) {
    QString text;
    for (const TPhrase& phrase : phrases)
        text += QString::fromStdString(phrase.Text + '\t' + std::to_string(phrase.Count)) + u'\n';
    return text;
}

QString AskCsvPath(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save"), QString(),
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
}

}  // namespace veltrana
