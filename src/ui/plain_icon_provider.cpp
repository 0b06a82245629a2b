/*
 * Maps file flags to stock icons and type names.
 */
#include "ui/plain_icon_provider.h"

#include <QFileInfo>

namespace veltrana {

QIcon TPlainIconProvider::icon(const QFileInfo& info) const {
    // A root is also a directory, so it is tested first.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString TPlainIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    // isDir() follows links, so a link to a folder is already "Folder".
    if (info.isSymLink()) return QStringLiteral("Shortcut");
    const QString suffix = info.suffix();
    // "a.tar.gz" gives "gz File".
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}

TPlainIconProvider* PlainIconProvider() {
    static TPlainIconProvider provider;
    return &provider;
}

}  // namespace veltrana
