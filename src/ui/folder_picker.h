// The folder picker of the main window: a read-only combo box that shows the
// name of the chosen folder and drops down a 240-pixel-high tree of the
// file system's folders. Picking a folder in the tree (a click, or Return on
// the current node) sets SelectedPath and then raises changed().
//
// Hidden (dot) folders are shown only on the way to the folder the tree was
// last opened at, so a folder under ~/.local can be opened without every
// dot folder cluttering the tree.
#pragma once

#include <QComboBox>
#include <QString>

class QFileSystemModel;
class QFrame;
class QModelIndex;
class QTreeView;

namespace veltrana {

class THiddenFolderFilter;

class TFolderPicker : public QComboBox {
    Q_OBJECT
  public:
    explicit TFolderPicker(QWidget* parent = nullptr);

    // A full folder path; after a pick or OpenTreeAtPath it ends in "/".
    QString SelectedPath() const { return selectedPath_; }
    // Stores the path only; the text and the tree stay as they are.
    void SetSelectedPath(const QString& path) { selectedPath_ = path; }

    // Collapses the tree, expands and selects the folder nodes along path,
    // shows the last folder's name and records path (with a trailing "/")
    // as SelectedPath. Does nothing for an empty or one-character path or
    // for a path that is not an existing folder.
    void OpenTreeAtPath(const QString& path);

    // The drop-down tree; it exists from construction on.
    QTreeView* TreeView() const { return tree_; }
    // The folder path of a node of TreeView().
    QString FolderPath(const QModelIndex& treeIndex) const;
    // The node of TreeView() for an existing folder (invalid for others).
    QModelIndex TreeIndex(const QString& folder) const;

    void showPopup() override;
    void hidePopup() override;

  signals:
    // The user picked a folder; SelectedPath() is already that folder.
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Pick(const QModelIndex& treeIndex);
    void ShowFolderName(const QString& folder);

    QString selectedPath_;
    QFileSystemModel* model_;
    THiddenFolderFilter* filter_;
    QFrame* popup_;
    QTreeView* tree_;
};

}  // namespace veltrana
