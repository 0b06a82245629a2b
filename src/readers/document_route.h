// How a document is read: the route is chosen by the file's content, with
// its extension as a hint. Binary formats are known by their signature
// whatever the extension says (a ZIP's "mimetype" entry or Word content
// types, "%PDF-"); text formats by the extension, RTF only when the content
// starts like RTF. A file whose content does not match its extension takes
// the plain-text route. A binary file that is no known format (NUL bytes in
// its head, an image, an archive) takes no route at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "readers/reader_frame.h"

namespace veltrana {

class TReadFile;

enum class TDocumentRoute {
    Plain,
    Html,
    Rtf,
    Docx,
    Odt,
    Epub,
    Markdown,
    Pdf,
    Binary,  // refused: not a text document
    Locked,  // refused: an encrypted Office document, readable only with its password
};

// The head of the file that ChooseRoute looks at.
inline constexpr size_t kRouteHeadSize = 8192;

// head: the first kRouteHeadSize bytes of the document (all of it when it
// is shorter); ext: its extension, lower case, dot included.
TDocumentRoute ChooseRoute(std::string_view head, std::string_view ext);

// The same for a document opened, by its head. Throws what
// TReadFile::Prefix throws.
TDocumentRoute ChooseRoute(const TReadFile& file, std::string_view ext);

// True for the routes that DocumentToText reads (.docx, .odt, .epub,
// Markdown and PDF).
bool IsReaderRoute(TDocumentRoute route);

// The analysis text of a document on a reader route: Windows-1252, CR LF
// lines, TAB-separated cells. A ZIP document is read as what its archive
// holds, whichever of the three ZIP routes the head suggested. name is the
// document's path for the messages. The readers live in a module of their
// own (see readers_loader.h), loaded on the first call, and run in a
// sandbox with a budget (see reader_sandbox.h). keepGoing, when given, is
// asked every few milliseconds while the reader works. Throws
// EDamagedDocument (also, "too much work", for a reader out of its budget),
// ENotTextDocument (also for the Binary route), ELockedDocument for a
// document that needs a password, EReadError for a sound document beyond the
// readers' limits, EReadCancelled when keepGoing answered false, or
// EReaderUnavailable when the module cannot be loaded.
std::string DocumentToText(TDocumentRoute route, std::string_view bytes, const std::string& name,
                           const std::function<bool()>& keepGoing = {});

// The same with what the reader left out (warnings naming the part) and,
// with withBlocks, the document's structured text.
TReaderResult ReadDocument(TDocumentRoute route, std::string_view bytes, const std::string& name, bool withBlocks,
                           const std::function<bool()>& keepGoing = {});

}  // namespace veltrana
