#include "readers/module/pdf_budget.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "readers/module/document_fault.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

// How far back from "stream" the stream's dictionary is looked for.
constexpr size_t kDictionaryReach = 4096;
// How deep arrays and dictionaries may nest before an object is taken as
// unreadable here (poppler judges it).
constexpr int kMaxSyntaxDepth = 64;
// How many /Parent links are followed for a page's inherited resources.
constexpr int kMaxParentHops = 64;
// The longest name the draws are told apart by (poppler's own limit).
constexpr size_t kMaxNameLength = 127;

// The classes of bytes in PDF syntax.
enum TByteClass : unsigned char { kRegular, kWhite, kDelimiter };

constexpr std::array<TByteClass, 256> MakeByteClasses() {
    std::array<TByteClass, 256> classes{};
    for (const unsigned char c : std::string_view(" \n\r\t\f\0", 6)) classes[c] = kWhite;
    for (const unsigned char c : std::string_view("()<>[]{}/%")) classes[c] = kDelimiter;
    return classes;
}

constexpr std::array<TByteClass, 256> kByteClasses = MakeByteClasses();

bool IsWhite(char c) {
    return kByteClasses[static_cast<unsigned char>(c)] == kWhite;
}

bool IsDelimiter(char c) {
    return kByteClasses[static_cast<unsigned char>(c)] == kDelimiter;
}

bool IsRegular(char c) {
    return kByteClasses[static_cast<unsigned char>(c)] == kRegular;
}

// ---- Object syntax, as far as the forms need it.

size_t SkipWhite(std::string_view text, size_t at) {
    while (at < text.size()) {
        if (IsWhite(text[at])) {
            ++at;
        } else if (text[at] == '%') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        } else {
            break;
        }
    }
    return at;
}

size_t SkipRegular(std::string_view text, size_t at) {
    while (at < text.size() && IsRegular(text[at])) ++at;
    return at;
}

bool IsDigits(std::string_view token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The end of the object that starts at at (white space skipped), npos when
// it is cut off or nests too deep.
size_t SkipObject(std::string_view text, size_t at, int depth = 0) {
    at = SkipWhite(text, at);
    if (at >= text.size() || depth > kMaxSyntaxDepth) return std::string_view::npos;
    const char c = text[at];
    if (c == '<' && at + 1 < text.size() && text[at + 1] == '<') {
        at += 2;
        for (;;) {
            at = SkipWhite(text, at);
            if (at + 1 < text.size() && text[at] == '>' && text[at + 1] == '>') return at + 2;
            at = SkipObject(text, at, depth + 1);
            if (at == std::string_view::npos) return at;
        }
    }
    if (c == '[') {
        ++at;
        for (;;) {
            at = SkipWhite(text, at);
            if (at < text.size() && text[at] == ']') return at + 1;
            at = SkipObject(text, at, depth + 1);
            if (at == std::string_view::npos) return at;
        }
    }
    if (c == '<') {
        const size_t end = text.find('>', at);
        return end == std::string_view::npos ? end : end + 1;
    }
    if (c == '(') {
        int open = 0;
        for (; at < text.size(); ++at) {
            if (text[at] == '\\') {
                ++at;
            } else if (text[at] == '(') {
                ++open;
            } else if (text[at] == ')' && --open == 0) {
                return at + 1;
            }
        }
        return std::string_view::npos;
    }
    if (c == '/') return SkipRegular(text, at + 1);
    if (!IsRegular(c)) return std::string_view::npos;
    const size_t end = SkipRegular(text, at);
    // "N G R" is one object, a reference.
    if (IsDigits(text.substr(at, end - at))) {
        const size_t generation = SkipWhite(text, end);
        const size_t generationEnd = SkipRegular(text, generation);
        if (generationEnd > generation && IsDigits(text.substr(generation, generationEnd - generation))) {
            const size_t r = SkipWhite(text, generationEnd);
            if (r < text.size() && text[r] == 'R' && (r + 1 == text.size() || !IsRegular(text[r + 1]))) return r + 1;
        }
    }
    return end;
}

// The value of key (a name with its slash) in the dictionary that starts
// text, empty when there is none.
std::string_view DictValue(std::string_view dict, std::string_view key) {
    size_t at = SkipWhite(dict, 0);
    if (dict.substr(at, 2) != "<<") return {};
    at += 2;
    for (;;) {
        at = SkipWhite(dict, at);
        if (at >= dict.size() || dict[at] != '/') return {};
        const size_t keyEnd = SkipRegular(dict, at + 1);
        const size_t value = SkipWhite(dict, keyEnd);
        const size_t valueEnd = SkipObject(dict, value);
        if (valueEnd == std::string_view::npos) return {};
        if (dict.substr(at, keyEnd - at) == key) return dict.substr(value, valueEnd - value);
        at = valueEnd;
    }
}

std::optional<uint32_t> Number(std::string_view token) {
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return number;
}

// The object number of the reference "N G R" that starts value.
std::optional<uint32_t> RefNumber(std::string_view value) {
    const size_t end = SkipRegular(value, 0);
    const size_t rest = SkipObject(value, 0);
    if (rest == std::string_view::npos || rest == end || value[rest - 1] != 'R') return std::nullopt;
    return Number(value.substr(0, end));
}

// The filter a stream's dictionary names, in the forms that mean Flate
// alone.
enum class TCoding { None, Flate, Other };

TCoding CodingOf(std::string_view dict) {
    std::string_view filter = DictValue(dict, "/Filter");
    if (filter.empty()) return TCoding::None;
    if (filter.front() == '[') {
        filter.remove_prefix(1);
        filter.remove_suffix(1);
        const size_t from = SkipWhite(filter, 0);
        const size_t to = SkipObject(filter, from);
        if (to == std::string_view::npos || SkipWhite(filter, to) != filter.size()) return TCoding::Other;
        filter = filter.substr(from, to - from);
    }
    return filter == "/FlateDecode" || filter == "/Fl" ? TCoding::Flate : TCoding::Other;
}

// ---- The forms drawn by a content stream.

using TDraws = std::vector<std::pair<std::string, uint64_t>>;

// Reads a content stream piece by piece for its `/Name Do` operators,
// passing over strings, comments and inline images' data.
class TDrawScanner {
  public:
    void Feed(std::string_view bytes) {
        bytes_ += bytes.size();
        for (const char c : bytes) Take(c);
    }

    // The names drawn and how often, and the stream's size.
    TDraws Finish(uint64_t& size) {
        EndToken();
        size = bytes_;
        TDraws draws(counts_.begin(), counts_.end());
        std::sort(draws.begin(), draws.end());
        return draws;
    }

  private:
    enum class TState { White, Name, Token, Comment, String, Hex, InlineImage };

    void Take(char c) {
        switch (state_) {
            case TState::Comment:
                if (c == '\n' || c == '\r') state_ = TState::White;
                return;
            case TState::String:
                if (escape_) {
                    escape_ = false;
                } else if (c == '\\') {
                    escape_ = true;
                } else if (c == '(') {
                    ++open_;
                } else if (c == ')' && --open_ == 0) {
                    state_ = TState::White;
                }
                return;
            case TState::Hex:
                // "<<" opens a dictionary, whose entries are tokens.
                if ((c == '<' && !hexDigits_) || c == '>') {
                    state_ = TState::White;
                } else {
                    hexDigits_ = true;
                }
                return;
            case TState::InlineImage:
                // The data ends at "EI" between white space.
                if (IsWhite(c)) {
                    if (imageEnd_ == 3) state_ = TState::White;
                    imageEnd_ = 1;
                } else {
                    imageEnd_ = (imageEnd_ == 1 && c == 'E') ? 2 : (imageEnd_ == 2 && c == 'I') ? 3 : 0;
                }
                return;
            case TState::Name:
            case TState::Token:
                if (IsRegular(c)) {
                    // Operators are told apart by their first bytes only.
                    if (token_.size() <= (state_ == TState::Name ? kMaxNameLength : 2)) token_ += c;
                    return;
                }
                EndToken();
                if (state_ == TState::InlineImage) {
                    Take(c);
                    return;
                }
                break;
            case TState::White:
                break;
        }
        if (IsWhite(c)) return;
        token_.clear();
        switch (c) {
            case '%':
                state_ = TState::Comment;
                return;
            case '(':
                state_ = TState::String;
                open_ = 1;
                lastWasName_ = false;
                return;
            case '<':
                state_ = TState::Hex;
                hexDigits_ = false;
                lastWasName_ = false;
                return;
            case '/':
                state_ = TState::Name;
                return;
            default:
                if (IsDelimiter(c)) {
                    lastWasName_ = false;
                } else {
                    state_ = TState::Token;
                    token_ += c;
                }
        }
    }

    void EndToken() {
        if (state_ == TState::Name) {
            lastName_ = token_;
            lastWasName_ = true;
            state_ = TState::White;
            return;
        }
        if (state_ != TState::Token) return;
        state_ = TState::White;
        if (token_ == "Do" && lastWasName_) ++counts_[lastName_];
        if (token_ == "ID") {
            state_ = TState::InlineImage;
            imageEnd_ = 0;
        }
        lastWasName_ = false;
    }

    TState state_ = TState::White;
    std::string token_;
    std::string lastName_;
    bool lastWasName_ = false;
    int open_ = 0;
    bool escape_ = false;
    bool hexDigits_ = false;
    int imageEnd_ = 0;
    uint64_t bytes_ = 0;
    std::unordered_map<std::string, uint64_t> counts_;
};

// ---- The walk over the file.

struct TStreamInfo {
    size_t ObjectAt = 0;  // where its "obj" keyword starts
    std::string_view Dictionary;
    bool Form = false;
    bool Known = false;  // its content could be read for draws
    TDraws Draws;
    uint64_t Size = 0;  // of its content
};

struct TDocument {
    // Every object's body (a stream's dictionary), the last definition of
    // a number winning as in an updated file.
    std::unordered_map<uint32_t, std::string_view> Objects;
    std::unordered_map<uint32_t, TStreamInfo> Streams;
    std::deque<std::string> ObjectStreams;  // inflated, holding the bodies of their objects

    std::string_view Resolve(std::string_view value) const {
        const std::optional<uint32_t> ref = RefNumber(value);
        if (!ref) return value;
        const auto object = Objects.find(*ref);
        return object == Objects.end() ? std::string_view() : object->second;
    }
};

// The object number of the "N G obj" whose keyword starts at at.
std::optional<uint32_t> ObjectNumberAt(std::string_view pdf, size_t at) {
    size_t end = at;
    while (end > 0 && IsWhite(pdf[end - 1])) --end;
    size_t start = end;
    while (start > 0 && pdf[start - 1] >= '0' && pdf[start - 1] <= '9') --start;
    if (start == end || start == 0 || !IsWhite(pdf[start - 1])) return std::nullopt;
    end = start;
    while (end > 0 && IsWhite(pdf[end - 1])) --end;
    start = end;
    while (start > 0 && pdf[start - 1] >= '0' && pdf[start - 1] <= '9') --start;
    if (start == end || (start > 0 && IsRegular(pdf[start - 1]))) return std::nullopt;
    return Number(pdf.substr(start, end - start));
}

// The bodies of the objects "N G obj" of the file, each read no further
// than the next such keyword, so that the walk stays linear in the file's
// size whatever its syntax.
void IndexObjects(std::string_view pdf, TDocument& document) {
    std::vector<std::pair<size_t, uint32_t>> headers;  // where "obj" starts, the number
    for (size_t at = pdf.find("obj"); at != std::string_view::npos; at = pdf.find("obj", at + 3)) {
        if (at >= 3 && pdf.substr(at - 3, 3) == "end") continue;
        if (at + 3 < pdf.size() && IsRegular(pdf[at + 3])) continue;
        if (const std::optional<uint32_t> number = ObjectNumberAt(pdf, at)) headers.emplace_back(at, *number);
    }
    for (size_t i = 0; i < headers.size(); ++i) {
        const size_t to = i + 1 < headers.size() ? headers[i + 1].first : pdf.size();
        const std::string_view window = pdf.substr(0, to);
        const size_t body = SkipWhite(window, headers[i].first + 3);
        const size_t end = SkipObject(window, body);
        if (end != std::string_view::npos) document.Objects[headers[i].second] = pdf.substr(body, end - body);
    }
}

// The objects of an inflated object stream, where the file defines them no
// other way; each is read no further than where the next one starts.
void IndexObjectStream(std::string_view dict, std::string data, TDocument& document) {
    const std::optional<uint32_t> count = Number(DictValue(dict, "/N"));
    const std::optional<uint32_t> first = Number(DictValue(dict, "/First"));
    if (!count || !first || *first > data.size()) return;
    const std::string_view held = document.ObjectStreams.emplace_back(std::move(data));
    const std::string_view header = held.substr(0, *first);
    std::vector<std::pair<size_t, uint32_t>> objects;  // where each starts, its number
    size_t at = 0;
    for (uint32_t i = 0; i < *count; ++i) {
        size_t from = SkipWhite(header, at);
        size_t to = SkipRegular(header, from);
        const std::optional<uint32_t> number = Number(header.substr(from, to - from));
        from = SkipWhite(header, to);
        to = SkipRegular(header, from);
        const std::optional<uint32_t> offset = Number(header.substr(from, to - from));
        at = to;
        if (!number || !offset || *offset > held.size() - *first) break;
        objects.emplace_back(size_t{*first} + *offset, *number);
    }
    std::vector<size_t> starts;
    for (const auto& object : objects) starts.push_back(object.first);
    std::sort(starts.begin(), starts.end());
    for (const auto& [start, number] : objects) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        const std::string_view window = held.substr(0, next == starts.end() ? held.size() : *next);
        const size_t body = SkipWhite(window, start);
        const size_t end = SkipObject(window, body);
        if (end != std::string_view::npos) document.Objects.try_emplace(number, held.substr(body, end - body));
    }
}

// The dictionary of the stream whose keyword starts at at: from the last
// "obj" before it; objectAt is where that keyword starts (npos for none).
std::string_view DictionaryBefore(std::string_view pdf, size_t at, size_t& objectAt) {
    const size_t from = at > kDictionaryReach ? at - kDictionaryReach : 0;
    std::string_view before = pdf.substr(from, at - from);
    const size_t object = before.rfind("obj");
    objectAt = object == std::string_view::npos ? object : from + object;
    if (object != std::string_view::npos) before.remove_prefix(object);
    return before;
}

using TSink = std::function<void(std::string_view)>;

// The bytes that the stream starting at data inflates to, stopping at the
// first fault of its data (poppler judges those) or once it breaks a rule;
// sink, when given, receives them.
uint64_t InflatedSize(std::string_view data, uint64_t totalBefore, const TSink* sink) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
    unsigned char buffer[1 << 16];
    uint64_t inflated = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        inflated += produced;
        const uint64_t consumed = stream.total_in;
        if (inflated >= kZipRatioFloor && inflated / kZipMaxRatio > consumed) {
            inflateEnd(&stream);
            ThrowDamaged("PDF stream bomb");
        }
        if (totalBefore + inflated > kZipMaxTotal) {
            inflateEnd(&stream);
            throw EDocumentFault(EDocumentFault::TKind::TooLarge, "PDF inflates too far", totalBefore + inflated);
        }
        if (sink && produced > 0) (*sink)(std::string_view(reinterpret_cast<const char*>(buffer), produced));
    }
    inflateEnd(&stream);
    return inflated;
}

// Whether a stream of this dictionary may be content: a form, or one of
// no kind (pages' content streams name none); fonts, images, metadata and
// the like are not.
bool MayBeContent(std::string_view dict) {
    const std::string_view subtype = DictValue(dict, "/Subtype");
    if (subtype == "/Form") return true;
    return subtype.empty() && DictValue(dict, "/Type").empty() && DictValue(dict, "/Length1").empty() &&
           DictValue(dict, "/N").empty();
}

void WalkStreams(std::string_view pdf, TDocument& document) {
    uint64_t total = 0;
    uint64_t rawTotal = 0;  // of the streams read as they are
    for (size_t at = pdf.find("stream"); at != std::string_view::npos; at = pdf.find("stream", at + 1)) {
        // "endstream" ends a stream; the keyword is followed by CR LF or LF.
        if (at >= 3 && pdf.substr(at - 3, 3) == "end") continue;
        size_t data = at + 6;
        if (pdf.substr(data, 2) == "\r\n") {
            data += 2;
        } else if (pdf.substr(data, 1) == "\n") {
            data += 1;
        } else {
            continue;
        }
        size_t objectAt = 0;
        const std::string_view dictionary = DictionaryBefore(pdf, at, objectAt);
        const bool flate = dictionary.find("FlateDecode") != std::string_view::npos;
        // Text extraction never decodes an image.
        const bool image = dictionary.find("/Image") != std::string_view::npos;

        const std::optional<uint32_t> number =
            objectAt == std::string_view::npos ? std::nullopt : ObjectNumberAt(pdf, objectAt);
        const std::string_view dict = dictionary.substr(std::min<size_t>(3, dictionary.size()));
        const size_t dictStart = SkipWhite(dict, 0);
        const bool parsed = number && dict.substr(dictStart, 2) == "<<";
        const TCoding coding = parsed ? CodingOf(dict) : TCoding::Other;
        const bool objectStream = parsed && DictValue(dict, "/Type") == "/ObjStm";
        // A second "stream" keyword of the same object lies inside its data.
        const auto known = parsed ? document.Streams.find(*number) : document.Streams.end();
        const bool again = known != document.Streams.end() && known->second.ObjectAt == objectAt;
        const bool content = parsed && !again && !objectStream && MayBeContent(dict);

        TDrawScanner scanner;
        std::string held;
        TSink sink;
        if (content) {
            sink = [&scanner](std::string_view bytes) { scanner.Feed(bytes); };
        } else if (objectStream) {
            sink = [&held](std::string_view bytes) { held.append(bytes); };
        }
        if (flate && !image) {
            total += InflatedSize(pdf.substr(data), total, coding == TCoding::Flate && sink ? &sink : nullptr);
        } else if (coding == TCoding::None && sink) {
            // The line break before "endstream" belongs to no stream.
            const size_t end = pdf.find("endstream", data);
            std::string_view raw = pdf.substr(data, end == std::string_view::npos ? end : end - data);
            if (raw.ends_with('\n')) raw.remove_suffix(1);
            if (raw.ends_with('\r')) raw.remove_suffix(1);
            // Streams of a sound file do not overlap; without their
            // "endstream", each would be read to the end of the next.
            rawTotal += raw.size();
            if (rawTotal > 4 * pdf.size()) ThrowDamaged("PDF streams overlap");
            sink(raw);
        }
        if (objectStream && coding != TCoding::Other) IndexObjectStream(dict, std::move(held), document);
        if (!content) continue;
        TStreamInfo& info = document.Streams[*number];
        info = TStreamInfo{};
        info.ObjectAt = objectAt;
        info.Dictionary = dict.substr(dictStart);
        info.Form = DictValue(dict, "/Subtype") == "/Form";
        info.Known = coding == TCoding::Flate || (coding == TCoding::None && !flate);
        info.Draws = scanner.Finish(info.Size);
    }
}

// ---- Following the draws.

// The entries of an /XObject dictionary: name (without its slash) and the
// object it refers to (none for a value that is no reference).
using TXObjects = std::unordered_map<std::string, std::optional<uint32_t>>;

TXObjects ParseXObjects(std::string_view dict) {
    TXObjects entries;
    size_t at = SkipWhite(dict, 0);
    if (dict.substr(at, 2) != "<<") return entries;
    for (at += 2;;) {
        at = SkipWhite(dict, at);
        if (at >= dict.size() || dict[at] != '/') break;
        const size_t keyEnd = SkipRegular(dict, at + 1);
        const size_t value = SkipWhite(dict, keyEnd);
        const size_t valueEnd = SkipObject(dict, value);
        if (valueEnd == std::string_view::npos) break;
        entries.try_emplace(std::string(dict.substr(at + 1, keyEnd - at - 1)),
                            RefNumber(dict.substr(value, valueEnd - value)));
        at = valueEnd;
    }
    return entries;
}

class TFormWalk {
  public:
    explicit TFormWalk(const TDocument& document) : document_(document) {}

    // Draws the content of a page: the streams of its /Contents, with its
    // resources.
    void Page(std::string_view page) {
        const std::string_view resources = PageResources(page);
        std::vector<uint32_t> contents;
        std::string_view list = DictValue(page, "/Contents");
        if (const std::optional<uint32_t> ref = RefNumber(list)) {
            // A reference to the stream itself, or to an array of them.
            list = document_.Resolve(list);
            if (list.empty() || list.front() != '[') contents.push_back(*ref);
        }
        if (!list.empty() && list.front() == '[') {
            for (size_t at = 1;;) {
                at = SkipWhite(list, at);
                const size_t end = SkipObject(list, at);
                if (end == std::string_view::npos) break;
                if (const std::optional<uint32_t> ref = RefNumber(list.substr(at, end - at))) contents.push_back(*ref);
                at = end;
            }
        }
        resources_.push_back(XObjects(resources));
        for (const uint32_t number : contents) {
            const auto stream = document_.Streams.find(number);
            if (stream != document_.Streams.end()) Content(stream->second, 0);
        }
        resources_.pop_back();
    }

    // A form that no page drew, from itself.
    void Unvisited(uint32_t number, const TStreamInfo& form) {
        if (!drawn_.count(number)) Draw(number, form, 1);
    }

    const TPdfFormWork& Work() const { return work_; }

  private:
    // A page's resources, its own or those of the nearest node of the page
    // tree above it that has some.
    std::string_view PageResources(std::string_view node) {
        std::vector<const char*> passed;
        std::string_view resources;
        for (int hop = 0; hop < kMaxParentHops && !node.empty(); ++hop) {
            // Pages share their parents: each node is read once.
            if (const auto known = inherited_.find(node.data()); known != inherited_.end()) {
                resources = known->second;
                break;
            }
            passed.push_back(node.data());
            resources = document_.Resolve(DictValue(node, "/Resources"));
            if (!resources.empty()) break;
            node = document_.Resolve(DictValue(node, "/Parent"));
        }
        for (const char* each : passed) inherited_[each] = resources;
        return resources;
    }

    const TXObjects* XObjects(std::string_view resources) {
        if (resources.empty()) return nullptr;
        const std::string_view dict = document_.Resolve(DictValue(resources, "/XObject"));
        if (dict.empty()) return nullptr;
        auto parsed = parsed_.find(dict.data());
        if (parsed == parsed_.end()) parsed = parsed_.emplace(dict.data(), ParseXObjects(dict)).first;
        return &parsed->second;
    }

    // The entry that the name stands for, looked up from the innermost
    // resources out; null for none.
    const std::optional<uint32_t>* Lookup(const std::string& name) const {
        for (auto level = resources_.rbegin(); level != resources_.rend(); ++level) {
            if (!*level) continue;
            const auto entry = (*level)->find(name);
            if (entry != (*level)->end()) return &entry->second;
        }
        return nullptr;
    }

    void Content(const TStreamInfo& stream, int depth) {
        Step();
        work_.ContentBytes += stream.Size;
        if (work_.ContentBytes > kZipMaxTotal)
            throw EDocumentFault(EDocumentFault::TKind::TooMuchWork, "PDF forms draw too much content");
        if (stream.Known) {
            for (const auto& [name, count] : stream.Draws) DrawName(name, count, depth);
        } else if (const TXObjects* own = resources_.back()) {
            // Each object of its resources, once.
            std::vector<std::string> names;
            for (const auto& entry : *own) names.push_back(entry.first);
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) DrawName(name, 1, depth);
        }
    }

    void DrawName(const std::string& name, uint64_t count, int depth) {
        Step();
        const std::optional<uint32_t>* entry = Lookup(name);
        if (!entry || !*entry || !document_.Objects.count(**entry)) {
            // A name that stands for nothing here: poppler may resolve it
            // otherwise, so it counts as a draw.
            Count(count);
            return;
        }
        const auto form = document_.Streams.find(**entry);
        // An image, or another object that is no form.
        if (form == document_.Streams.end() || !form->second.Form) return;
        for (uint64_t i = 0; i < count; ++i) Draw(**entry, form->second, depth + 1);
    }

    void Step() {
        if (++steps_ > kMaxSteps) throw EDocumentFault(EDocumentFault::TKind::TooMuchWork, "PDF forms take too long");
    }

    void Count(uint64_t draws) {
        work_.Draws += draws;
        if (work_.Draws > kPdfMaxFormDraws)
            throw EDocumentFault(EDocumentFault::TKind::TooMuchWork, "PDF forms drawn too often");
    }

    void Draw(uint32_t number, const TStreamInfo& form, int depth) {
        if (std::find(drawing_.begin(), drawing_.end(), number) != drawing_.end())
            ThrowDamaged("PDF form draws itself");
        if (depth > kPdfMaxFormDepth)
            throw EDocumentFault(EDocumentFault::TKind::TooMuchWork, "PDF forms nest too deep");
        Count(1);
        work_.Depth = std::max(work_.Depth, depth);
        drawn_.insert(number);
        drawing_.push_back(number);
        resources_.push_back(XObjects(document_.Resolve(DictValue(form.Dictionary, "/Resources"))));
        Content(form, depth);
        resources_.pop_back();
        drawing_.pop_back();
    }

    // How many streams and names the walk may visit in all (each draw of a
    // form looks up every name its content draws, each page reads every
    // stream of its content).
    static constexpr uint64_t kMaxSteps = 10'000'000;

    const TDocument& document_;
    TPdfFormWork work_;
    uint64_t steps_ = 0;
    std::unordered_map<const char*, TXObjects> parsed_;
    std::unordered_map<const char*, std::string_view> inherited_;  // page tree node: its resources
    std::vector<const TXObjects*> resources_;                      // outermost first; null for none
    std::vector<uint32_t> drawing_;                                // the forms being drawn, outermost first
    std::unordered_set<uint32_t> drawn_;
};

bool IsPage(std::string_view body) {
    return body.find("/Page") != std::string_view::npos && DictValue(body, "/Type") == "/Page";
}

}  // namespace

TPdfFormWork CheckPdfBudget(std::string_view pdf) {
    TDocument document;
    IndexObjects(pdf, document);
    WalkStreams(pdf, document);
    TFormWalk walk(document);
    std::vector<uint32_t> pages;
    for (const auto& [number, body] : document.Objects)
        if (IsPage(body)) pages.push_back(number);
    std::sort(pages.begin(), pages.end());
    for (const uint32_t page : pages) walk.Page(document.Objects.at(page));
    std::vector<uint32_t> forms;
    for (const auto& [number, stream] : document.Streams)
        if (stream.Form) forms.push_back(number);
    std::sort(forms.begin(), forms.end());
    for (const uint32_t form : forms) walk.Unvisited(form, document.Streams.at(form));
    return walk.Work();
}

}  // namespace veltrana
