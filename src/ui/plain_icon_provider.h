// Icons and type names for the folder tree chosen from what the file system
// says about an entry (folder, file, link), never from its contents. The
// default provider asks the MIME database, which opens and reads files
// without a telling extension: a file like /proc/kmsg blocks that read for
// good, and listing a folder must not wait on it.
#pragma once

#include <QFileIconProvider>

namespace veltrana {

class TPlainIconProvider : public QFileIconProvider {
  public:
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
    using QFileIconProvider::icon;
};

// One provider for the program's lifetime: a model's worker thread may
// still use it while the model goes away.
TPlainIconProvider* PlainIconProvider();

}  // namespace veltrana
