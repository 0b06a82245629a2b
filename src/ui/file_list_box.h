// The file list of the main window: the names (without folder) of the files
// of one folder that match a mask of wildcard patterns separated by ";"
// ("*.htm;*.html;*.rtf;*.txt"), sorted without regard to case. Patterns match
// without regard to case, so REPORT.RTF is listed; folders, hidden (dot)
// files and special files (devices, pipes, sockets) are not. Names are taken
// as the file system holds them, bytes that need not be UTF-8: each is shown
// as UTF-8 when it is valid UTF-8, else as Windows-1252, and opened by its
// bytes (FilePath()).
//
// A click on an entry, or a keyboard move onto another entry, raises
// fileClicked().
#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

namespace veltrana {

// A listed file: its name as shown and as the file system holds it.
struct TListedFile {
    QString Shown;
    QByteArray Name;
};

// Gives every row of a list the same height in pixels.
class TFixedRowHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    TFixedRowHeightDelegate(int rowHeight, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int rowHeight_;
};

class TFileListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The listed folder, an absolute path without a trailing "/" (except for
    // "/" itself); empty before the first listing.
    QString Directory() const { return directory_; }
    // Lists dir when it is an existing folder other than Directory(); a path
    // that is not an existing folder is ignored.
    void SetDirectory(const QString& dir);

    QString Mask() const { return mask_; }
    // Sets the patterns and relists the folder.
    void SetMask(const QString& mask);

    // Lists Directory() again.
    void Update();

    // Directory() joined with the selected name as shown; empty when nothing
    // is selected.
    QString FileName() const;
    // The selected file's path as the system takes it (the folder encoded,
    // the name's own bytes); empty when nothing is selected.
    QByteArray FilePath() const;

    int Count() const { return count(); }
    QString Item(int index) const;
    void DeleteItem(int index);
    void Clear() { clear(); }

    // The files in dir that match mask, sorted as the list shows them.
    static QList<TListedFile> MatchingFileNames(const QString& dir, const QString& mask);
    // Their names as shown.
    static QStringList MatchingFiles(const QString& dir, const QString& mask);

  signals:
    void fileClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString directory_;
    QString mask_ = QStringLiteral("*");
    int pressedRow_ = -1;
};

}  // namespace veltrana
