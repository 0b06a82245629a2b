/*
 * Wraps libzip and expat so that their failures and the limits of the header surface as
 * EDocumentFault. TZipReader checks the entry count and names once on opening; each Read then
 * tests the declared sizes, charges them to a running total and only then inflates. ParseXml feeds
 * expat in chunks, and the callbacks pass its events to a TXmlHandler. Whatever goes wrong in a
 * callback is parked in a TXmlState and thrown once expat has returned and its parser is freed.
 */
#include "readers/module/zip_xml.h"

#include <expat.h>
#include <zip.h>

#include <exception>
#include <vector>

namespace veltrana {

void ThrowDamaged(const char* what) {
    throw EDocumentFault(EDocumentFault::TKind::Damaged, what);
}

namespace {

// Compares whole path parts, split at either slash: "a/../b" and "a\.." climb out, "..b" does not.
// A name that ends in a slash yields one last empty part, which the loop's <= allows for.
bool ClimbsOut(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// inflated grows inside the const Read: the constness of the reader does not reach through impl_.
struct TZipReader::TImpl {
    zip_t* archive = nullptr;
    uint64_t inflated = 0;
};

TZipReader::TZipReader(std::string_view bytes) : impl_(std::make_unique<TImpl>()) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        ThrowDamaged("no ZIP archive");
    }
    impl_->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (impl_->archive == nullptr) {
        // The archive takes over the source only when opening succeeds, so after a failure it is
        // freed here.
        zip_source_free(source);
        ThrowDamaged("no ZIP archive");
    }
    const zip_int64_t count = zip_get_num_entries(impl_->archive, 0);
    if (count < 0 || count > kZipMaxEntries) {
        // The destructor does not run for a constructor that throws, so each refusal from here on
        // discards the archive itself.
        zip_discard(impl_->archive);
        ThrowDamaged("too many ZIP entries");
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(impl_->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr || ClimbsOut(name)) {
            zip_discard(impl_->archive);
            ThrowDamaged("unsafe ZIP entry name");
        }
    }
}

TZipReader::~TZipReader() {
    if (impl_->archive != nullptr) zip_discard(impl_->archive);
}

bool TZipReader::Has(const std::string& name) const {
    return zip_name_locate(impl_->archive, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::optional<std::string> TZipReader::Read(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(impl_->archive, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Both sizes must be known, as the limits below are computed from them before anything is
    // inflated.
    if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        ThrowDamaged("damaged ZIP entry");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw EDocumentFault(EDocumentFault::TKind::Locked, "encrypted ZIP entry");
    // A bomb first: what inflates far beyond its compressed size is hostile,
    // and only a sound entry is called too large.
    if (stat.size >= kZipRatioFloor && stat.size / kZipMaxRatio > stat.comp_size) ThrowDamaged("ZIP bomb");
    if (stat.size > kZipMaxEntrySize)
        throw EDocumentFault(EDocumentFault::TKind::TooLarge, "ZIP entry too large", stat.size);
    // Adding cannot overflow, since the entry has passed kZipMaxEntrySize. After 400 MiB, an entry
    // of 200 MiB is refused and 600 MiB reported.
    if (impl_->inflated + stat.size > kZipMaxTotal)
        throw EDocumentFault(EDocumentFault::TKind::TooLarge, "ZIP archive inflates too far",
                             impl_->inflated + stat.size);
    // Charged before reading and on every call, so reading the same entry twice counts it twice.
    impl_->inflated += stat.size;

    zip_file_t* file = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) ThrowDamaged("unreadable ZIP entry");
    // The declared size is only a claim: one byte more is asked for, and
    // getting it means the entry lies about its size.
    std::string data(static_cast<size_t>(stat.size) + 1, '\0');
    size_t filled = 0;
    bool ok = true;
    while (filled < data.size()) {
        const zip_int64_t got = zip_fread(file, data.data() + filled, data.size() - filled);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    zip_fclose(file);
    // Catches both lies: a short entry leaves filled below stat.size, a longer one fills the extra
    // byte.
    if (!ok || filled != stat.size) ThrowDamaged("damaged ZIP entry");
    data.resize(filled);
    return data;
}

namespace {

// What the C callbacks share with ParseXml through expat's user data. fault names why parsing was
// stopped; error holds an exception thrown by the handler.
struct TXmlState {
    XML_Parser parser = nullptr;
    TXmlHandler* handler = nullptr;
    int depth = 0;
    const char* fault = nullptr;
    std::exception_ptr error;
};

// Keeps the first fault, because expat may still deliver some events after being stopped.
void Stop(TXmlState& state, const char* fault) {
    if (state.fault == nullptr) state.fault = fault;
    XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<TXmlState*>(data);
    // Counted before the handler is called, so an element at depth 513 never reaches it.
    if (++state.depth > kXmlMaxDepth) return Stop(state, "XML nested too deeply");
    try {
        state.handler->StartElement(name, attributes);
    } catch (...) {
        // An exception must not unwind through expat's C frames, so it is stored here and rethrown
        // by ParseXml; the other callbacks do the same.
        state.error = std::current_exception();
        Stop(state, "reader error");
    }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto& state = *static_cast<TXmlState*>(data);
    --state.depth;
    try {
        state.handler->EndElement(name);
    } catch (...) {
        state.error = std::current_exception();
        Stop(state, "reader error");
    }
}

// Expat may deliver one run of text in several calls, so a handler cannot take a call for the
// whole text.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& state = *static_cast<TXmlState*>(data);
    try {
        state.handler->CharacterData(std::string_view(text, static_cast<size_t>(length)));
    } catch (...) {
        state.error = std::current_exception();
        Stop(state, "reader error");
    }
}

void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int isParameterEntity) {
    auto& state = *static_cast<TXmlState*>(data);
    if (isParameterEntity) return;
    try {
        state.handler->SkippedEntity(name);
    } catch (...) {
        state.error = std::current_exception();
        Stop(state, "reader error");
    }
}

// No office or e-book file declares entities: a declaration is an attack
// (exponential expansion, external files) or junk.
void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*) {
    Stop(*static_cast<TXmlState*>(data), "XML entity declaration");
}

// The error status makes XML_Parse fail, so a reference to an external entity ends the document as
// malformed instead of being passed over.
int XMLCALL OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return XML_STATUS_ERROR;
}

}  // namespace

void ParseXml(std::string_view xml, TXmlHandler& handler) {
    // The space becomes the separator between namespace URI and local name that LocalName and
    // NamespaceOf split at.
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    if (parser == nullptr) throw std::bad_alloc();
    TXmlState state;
    state.parser = parser;
    state.handler = &handler;
    XML_SetUserData(parser, &state);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetSkippedEntityHandler(parser, OnSkippedEntity);
    XML_SetEntityDeclHandler(parser, OnEntityDecl);
    XML_SetExternalEntityRefHandler(parser, OnExternalEntity);

    // XML_Parse takes its length as an int, so the text goes in pieces of at most 16 MiB: 40 MiB
    // makes 16, 16 and 8, the last marked as final.
    constexpr size_t kChunk = 1u << 24;
    bool ok = true;
    // The body runs once even for empty input, so that expat sees the final call and reports the
    // missing root element.
    do {
        const size_t n = std::min(kChunk, xml.size());
        const bool last = n == xml.size();
        if (XML_Parse(parser, xml.data(), static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        xml.remove_prefix(n);
    } while (!xml.empty());
    XML_ParserFree(parser);
    // The handler's own exception goes first, keeping its type; otherwise the "reader error" set
    // beside it would turn it into Damaged.
    if (state.error) std::rethrow_exception(state.error);
    if (!ok || state.fault != nullptr) ThrowDamaged(state.fault != nullptr ? state.fault : "malformed XML");
}

// Splits at the last space; a name without one has no namespace and is returned whole.
std::string_view LocalName(std::string_view name) {
    const size_t space = name.rfind(' ');
    return space == std::string_view::npos ? name : name.substr(space + 1);
}

std::string_view NamespaceOf(std::string_view name) {
    const size_t space = name.rfind(' ');
    return space == std::string_view::npos ? std::string_view() : name.substr(0, space);
}

// Namespaces are ignored: of two attributes with the same local name, the first in expat's order
// wins.
const char* FindAttribute(const char** attributes, std::string_view local) {
    for (int i = 0; attributes[i] != nullptr; i += 2)
        if (LocalName(attributes[i]) == local) return attributes[i + 1];
    return nullptr;
}

}  // namespace veltrana
