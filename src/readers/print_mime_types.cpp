// Writes the MIME types of the documents the programs read, as the desktop
// entry's MimeType= line lists them. The build runs it to write the entry,
// so that the entry offers what the formats' table holds.
#include <iostream>

#include "readers/document_formats.h"

int main() {
    std::cout << veltrana::DesktopMimeTypes() << '\n';
    return std::cout.good() ? 0 : 1;
}
