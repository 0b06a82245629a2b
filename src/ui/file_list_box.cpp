#include "ui/file_list_box.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>

namespace veltrana {

namespace {

constexpr int kItemHeight = 13;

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
    addItems(MatchingFiles(directory_, mask_));
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    if (item == nullptr || !item->isSelected() || directory_.isEmpty()) return {};
    return QDir(directory_).filePath(item->text());
}

QString TFileListBox::Item(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr ? it->text() : QString();
}

void TFileListBox::DeleteItem(int index) {
    delete takeItem(index);
}

QStringList TFileListBox::MatchingFiles(const QString& dir, const QString& mask) {
    QStringList patterns;
    for (const QString& pattern : mask.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) patterns << trimmed;
    }
    if (patterns.isEmpty()) return {};
    // Without QDir::CaseSensitive the name filters ignore case; without
    // QDir::Hidden and QDir::System dot files and special files stay out.
    QDir folder(dir);
    folder.setNameFilters(patterns);
    folder.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    folder.setSorting(QDir::Unsorted);
    QStringList names = folder.entryList();
    // Case folding alone, not the locale's collation, so the order is the
    // same on every machine; names equal but for case keep a fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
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
