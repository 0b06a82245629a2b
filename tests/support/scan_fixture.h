// A fresh analysis with a scratch folder of its own, and documents written
// into a second folder and scanned as the window scans them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/document.h"
#include "base/file_io.h"
#include "temp_dir.h"

namespace veltrana {

class TScanFixture : public ::testing::Test {
  protected:
    TTempDir appDir;
    TTempDir docs;
    TAnalysis analysis{appDir.Path()};

    // The scratch file of the last scan.
    std::string RawDoc() const { return ReadFileBytes(analysis.RawDocPath()); }
    // Writes bytes as the document name and scans it; the document's path.
    std::string Scan(const std::string& name, std::string_view bytes) {
        const std::string path = docs.Write(name, bytes);
        analysis.ScanDocument(path);
        return path;
    }
};

}  // namespace veltrana
