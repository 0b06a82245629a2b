// Small .docx, .odt and .epub documents built in memory for the reader tests,
// and the corpus files under tests/data/docs.
#pragma once

#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "temp_dir.h"

namespace veltrana {

// Name is the full path inside the archive, with forward slashes.
struct TZipEntry {
    std::string Name;
    std::string Data;
    bool Stored = false;  // stored instead of deflated
};

// The bytes of a ZIP archive holding the entries in order.
inline std::string MakeZip(const std::vector<TZipEntry>& entries) {
    // libzip writes the archive to a path, so it goes through a file in this directory, which must
    // exist until the bytes are read back.
    TTempDir dir;
    const std::string path = dir.Path() + "/a.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open failed");
    for (const TZipEntry& entry : entries) {
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it and
        // reads it only in zip_close, so entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.Data.data(), entry.Data.size(), 0);
        // On success the archive owns the source. Without ZIP_FL_OVERWRITE a name that is already
        // present is refused, so duplicate entries end in the exception below.
        const zip_int64_t index = zip_file_add(archive, entry.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here, so the file can be read only after this call.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    return ReadFileBytes(path);
}

inline constexpr const char* kDocxTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// The target must match the name under which MakeDocx stores the document part.
inline constexpr const char* kDocxRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// A .docx whose w:body holds body (the prefixes w, mc and wps are declared).
inline std::string MakeDocx(const std::string& body) {
    // body is inserted as it is, so it must be well-formed XML with & and < already escaped.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><w:body>" +
        body + "</w:body></w:document>";
    return MakeZip({{"[Content_Types].xml", kDocxTypes}, {"_rels/.rels", kDocxRels}, {"word/document.xml", document}});
}

// An .odt whose office:text holds body (prefixes office, text, table, draw
// and svg declared).
inline std::string MakeOdt(const std::string& body) {
    // The paragraph "style junk" lies outside office:text. A reader that gathers every text:p in
    // the file would return it along with the body.
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
        "<office:automatic-styles><text:p>style junk</text:p></office:automatic-styles>"
        "<office:body><office:text>" +
        body + "</office:text></office:body></office:document-content>";
    // The mimetype entry comes first and stored, so that the type can be recognised from the first
    // bytes of the archive.
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true}, {"content.xml", content}});
}

// An XHTML document with body as its body.
inline std::string Xhtml(const std::string& body) {
    // The title and the style rule are text inside the head, so a reader that takes all character
    // data would mix them into the body's text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
           "<title>Head title</title><style>p { color: red }</style></head><body>" +
           body + "</body></html>";
}

// An EPUB with the package file at OEBPS/content.opf; chapters are
// (manifest id, href, XHTML) and spine lists the ids in reading order.
inline std::string MakeEpub(const std::vector<std::tuple<std::string, std::string, std::string>>& chapters,
                            const std::vector<std::string>& spine) {
    // container.xml names the package file, so its full-path must agree with the entry added at
    // the end.
    std::vector<TZipEntry> entries = {
        {"mimetype", "application/epub+zip", true},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
         "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>"},
    };
    std::string opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Metadata title</dc:title></metadata><manifest>";
    // The manifest keeps each href as given, while the archive entry gets the plain file name:
    // "a%20b.xhtml#top" is stored as "OEBPS/a b.xhtml".
    for (const auto& [id, href, xhtml] : chapters) {
        opf += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>";
        // Without a '#' find returns npos and the whole href is kept. Two chapters that differ
        // only in the fragment give the same entry name, which MakeZip rejects.
        std::string name = href.substr(0, href.find('#'));
        // Only %20 is decoded, other escapes stay in the name. Each pass removes one, so the loop
        // ends.
        for (size_t at; (at = name.find("%20")) != std::string::npos;) name.replace(at, 3, " ");
        // An href is relative to the package file, hence the same folder.
        entries.push_back({"OEBPS/" + name, xhtml});
    }
    opf += "</manifest><spine>";
    // The ids are not checked against the manifest, so a spine may reorder chapters, leave some
    // out or name an unknown one.
    for (const std::string& id : spine) opf += "<itemref idref=\"" + id + "\"/>";
    opf += "</spine></package>";
    entries.push_back({"OEBPS/content.opf", opf});
    return MakeZip(entries);
}

// VELTRANA_TEST_DATA must be defined when this header is compiled, as the directory that contains
// docs.
inline std::string DocsPath(const std::string& name) {
    return std::string(VELTRANA_TEST_DATA) + "/docs/" + name;
}

inline std::string ReadDoc(const std::string& name) {
    return ReadFileBytes(DocsPath(name));
}

}  // namespace veltrana
