/*
 * Shows a lazily read file system model as a folder tree in a popup frame under a combo box whose
 * one item displays the current choice. Tree indexes belong to the filter, so each conversion
 * between node and path crosses it with mapToSource or mapFromSource. A click or Return goes
 * through Pick, which records the path and raises changed(); opening the tree at a path from code
 * records it without that signal. Both ways store the path with a trailing slash.
 */
#include "ui/folder_picker.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/plain_icon_provider.h"

namespace veltrana {

namespace {

constexpr int kTreeHeight = 240;

QString CleanFolder(const QString& path) {
    // Relative paths resolve against the current directory, and "/home/ann/../bob/" becomes
    // "/home/bob". IsOnPath relies on this form because it compares plain text.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when folder is ancestor or the same as path (both clean).
bool IsOnPath(const QString& folder, const QString& path) {
    if (path == folder) return true;
    // The added slash makes the match stop at a whole name: "/home/al" is no ancestor of
    // "/home/alice". The root already ends in one, and "//" would match nothing.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

}  // namespace

// Hides dot folders except those on the way to the opened folder.
class THiddenFolderFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Takes a clean path. With "/home/ann/.local/share" open, ".local" passes the filter while its
    // sibling ".cache" stays hidden; opening another folder later hides ".local" again.
    void SetOpenPath(const QString& path) {
        openPath_ = path;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        // The cast is unchecked, so the source model must be a QFileSystemModel.
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = model->index(sourceRow, 0, sourceParent);
        if (!model->fileName(index).startsWith(u'.')) return true;
        return !openPath_.isEmpty() && IsOnPath(model->filePath(index), openPath_);
    }

  private:
    QString openPath_;
};

TFolderPicker::TFolderPicker(QWidget* parent)
    : QComboBox(parent),
      model_(new QFileSystemModel(this)),
      filter_(new THiddenFolderFilter(this)),
      popup_(new QFrame(this, Qt::Popup)),
      tree_(new QTreeView(popup_)) {
    setEditable(false);
    // ShowFolderName rewrites this item at index 0, so it has to exist from the start.
    addItem(QString());

    // Hidden lets dot folders into the model; without it the filter would have none to let
    // through.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    model_->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    // Icons and types from the entries' kinds alone: the model looks at every
    // entry of a folder, files included, and must not read any of them.
    model_->setIconProvider(PlainIconProvider());
    model_->setRootPath(QDir::rootPath());
    filter_->setSourceModel(model_);

    popup_->setObjectName(QStringLiteral("folderPopup"));
    popup_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tree_);
    tree_->setObjectName(QStringLiteral("folderTree"));
    tree_->setModel(filter_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->installEventFilter(this);
    // A click on the expand arrow only expands: Qt reports no click there.
    connect(tree_, &QTreeView::clicked, this, &TFolderPicker::Pick);
}

QString TFolderPicker::FolderPath(const QModelIndex& treeIndex) const {
    return model_->filePath(filter_->mapToSource(treeIndex));
}

QModelIndex TFolderPicker::TreeIndex(const QString& folder) const {
    if (!QFileInfo(folder).isDir()) return {};
    return filter_->mapFromSource(model_->index(CleanFolder(folder)));
}

// Raises no changed(), since setCurrentIndex does not trigger the tree's clicked signal.
void TFolderPicker::OpenTreeAtPath(const QString& path) {
    if (path.size() <= 1 || !QFileInfo(path).isDir()) return;
    const QString folder = CleanFolder(path);
    // Dot folders on the way must pass the filter before their nodes exist
    // in the tree.
    filter_->SetOpenPath(folder);
    tree_->collapseAll();

    QList<QModelIndex> chain;
    // Walking up the parents and prepending gives root-first order, for "/home/ann" the nodes "/",
    // "home", "ann", so each parent is expanded before its child is reached.
    for (QModelIndex index = model_->index(folder); index.isValid(); index = index.parent()) chain.prepend(index);
    QModelIndex node;
    for (const QModelIndex& sourceIndex : chain) {
        node = filter_->mapFromSource(sourceIndex);
        // A node the filter rejects ends the walk, yet the name and path below are still recorded.
        if (!node.isValid()) break;
        tree_->setCurrentIndex(node);
        tree_->expand(node);
    }
    if (node.isValid()) tree_->scrollTo(node);

    ShowFolderName(folder);
    selectedPath_ = folder.endsWith(u'/') ? folder : folder + u'/';
}

void TFolderPicker::ShowFolderName(const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    // The root has an empty file name, so its path "/" is shown instead.
    setItemText(0, name.isEmpty() ? folder : name);
    setItemIcon(0, model_->fileIcon(model_->index(folder)));
    setToolTip(folder);
}

void TFolderPicker::Pick(const QModelIndex& treeIndex) {
    if (!treeIndex.isValid()) return;
    const QString folder = CleanFolder(FolderPath(treeIndex));
    hidePopup();
    // Stored before the signal, so that a slot reading SelectedPath() gets the new folder.
    selectedPath_ = folder.endsWith(u'/') ? folder : folder + u'/';
    ShowFolderName(folder);
    emit changed();
}

// Replaces the combo box's own list, which would offer just the single item.
void TFolderPicker::showPopup() {
    const int width = std::max(this->width(), 200);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        // QRect's bottom() and right() are the last pixel inside, hence the + 1. With a screen
        // ending at 900 and a picker from 700 to 725, 725 + 240 passes 900, so the tree opens at
        // 460.
        const QRect area = screen->availableGeometry();
        // Open upwards where the tree would leave the screen at the bottom.
        if (at.y() + kTreeHeight > area.bottom() + 1) at.setY(mapToGlobal(QPoint(0, 0)).y() - kTreeHeight);
        // The inner max keeps the upper bound from falling below the lower one on a screen
        // narrower than the popup, which std::clamp does not allow.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    }
    // A popup is a window of its own and does not inherit the picker's font.
    popup_->setFont(font());
    popup_->setGeometry(QRect(at, QSize(width, kTreeHeight)));
    popup_->show();
    tree_->setFocus(Qt::PopupFocusReason);
    if (tree_->currentIndex().isValid()) tree_->scrollTo(tree_->currentIndex());
}

void TFolderPicker::hidePopup() {
    popup_->hide();
    QComboBox::hidePopup();
}

bool TFolderPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Without a current node Pick returns early and the popup stays open.
                Pick(tree_->currentIndex());
                return true;
            case Qt::Key_Escape:
            case Qt::Key_F4:
                hidePopup();
                return true;
            default:
                break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace veltrana
