#include "ui/file_list_box.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>
#include <string>

#include "print/report.h"

namespace veltrana {

namespace {

constexpr int kItemHeight = 13;
// The item data that holds a file's name as the file system has it.
constexpr int kNameRole = Qt::UserRole;

QString CleanFolder(const QString& dir) {
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

}  // namespace

TFixedRowHeightDelegate::TFixedRowHeightDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

QSize TFixedRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(rowHeight_);
    return size;
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowHeightDelegate(kItemHeight, this));
}

void TFileListBox::SetDirectory(const QString& dir) {
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return;
    const QString clean = CleanFolder(dir);
    if (clean == directory_) return;
    directory_ = clean;
    Update();
}

void TFileListBox::SetMask(const QString& mask) {
    mask_ = mask;
    Update();
}

void TFileListBox::Update() {
    clear();
    if (directory_.isEmpty()) return;
    for (const TListedFile& file : MatchingFileNames(directory_, mask_)) {
        auto* item = new QListWidgetItem(file.Shown, this);
        item->setData(kNameRole, file.Name);
    }
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    if (item == nullptr || !item->isSelected() || directory_.isEmpty()) return {};
    return QDir(directory_).filePath(item->text());
}

QByteArray TFileListBox::FilePath() const {
    const QListWidgetItem* item = currentItem();
    if (item == nullptr || !item->isSelected() || directory_.isEmpty()) return {};
    QByteArray path = QFile::encodeName(directory_);
    if (!path.endsWith('/')) path += '/';
    return path + item->data(kNameRole).toByteArray();
}

QString TFileListBox::Item(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr ? it->text() : QString();
}

void TFileListBox::DeleteItem(int index) {
    delete takeItem(index);
}

QList<TListedFile> TFileListBox::MatchingFileNames(const QString& dir, const QString& mask) {
    QList<QByteArray> patterns;
    for (const QString& pattern : mask.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) patterns << QFile::encodeName(trimmed);
    }
    if (patterns.isEmpty()) return {};
    // The folder is read as bytes: a name that is not valid UTF-8 (an old
    // Latin-1 "r\xE9sum\xE9.txt") is listed too, shown as every byte text is,
    // and opened by its bytes. Only the entries' types are looked at, never
    // their contents.
    DIR* folder = ::opendir(QFile::encodeName(dir).constData());
    if (folder == nullptr) return {};
    QList<TListedFile> files;
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        // Dot files stay out, as do "." and "..".
        if (name[0] == '.') continue;
        const bool matches = std::any_of(patterns.begin(), patterns.end(), [name](const QByteArray& pattern) {
            return ::fnmatch(pattern.constData(), name, FNM_CASEFOLD) == 0;
        });
        if (!matches) continue;
        // Regular files and links to them; folders, devices, pipes, sockets
        // and broken links stay out.
        struct stat st;
        if (::fstatat(::dirfd(folder), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        files.append({AnalysisText(name), QByteArray(name)});
    }
    ::closedir(folder);
    // Case folding alone, not the locale's collation, so the order is the
    // same on every machine; names equal but for case keep a fixed order.
    std::sort(files.begin(), files.end(), [](const TListedFile& a, const TListedFile& b) {
        const int folded = QString::compare(a.Shown, b.Shown, Qt::CaseInsensitive);
        if (folded != 0) return folded < 0;
        const int exact = QString::compare(a.Shown, b.Shown, Qt::CaseSensitive);
        return exact != 0 ? exact < 0 : a.Name < b.Name;
    });
    return files;
}

QStringList TFileListBox::MatchingFiles(const QString& dir, const QString& mask) {
    QStringList names;
    for (const TListedFile& file : MatchingFileNames(dir, mask)) names << file.Shown;
    return names;
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    const QListWidgetItem* it = itemAt(event->position().toPoint());
    pressedRow_ = (it != nullptr && event->button() == Qt::LeftButton) ? row(it) : -1;
    QListWidget::mousePressEvent(event);
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    const QListWidgetItem* it = itemAt(event->position().toPoint());
    const int pressed = pressedRow_;
    pressedRow_ = -1;
    if (event->button() != Qt::LeftButton || it == nullptr || row(it) != pressed) return;
    if (currentRow() == pressed) emit fileClicked();
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0 && currentItem()->isSelected()) emit fileClicked();
}

}  // namespace veltrana
