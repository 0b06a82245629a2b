#include "readers/rtf_to_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/code_pages.h"
#include "base/encoding.h"

namespace veltrana {

namespace {

// Real documents nest groups some 14 deep; text deeper than this is dropped.
constexpr size_t kMaxDepth = 1000;
// Control words have 1 to 32 letters; a longer run of letters names nothing.
constexpr size_t kMaxWordLength = 32;
// At most this many digits of a parameter are read.
constexpr int kMaxParamDigits = 10;
// The code pages that \pc and \pca name: the IBM PC's and its multilingual
// successor.
constexpr int kCpPc = 437;
constexpr int kCpPca = 850;

enum class TKw : uint8_t {
    Unknown,
    Par,  // also \line, \page, \sect
    Cell,
    Row,
    Tab,
    Space,
    Emdash,
    Endash,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    U,
    Uc,
    V,
    Plain,
    F,
    Deff,
    Ansi,
    Mac,
    Pc,
    Pca,
    Ansicpg,
    Fcharset,
    Cpg,
    FontTbl,
    Bin,
    Upr,
    Ud,
    NestTableProps,
    NestRow,
    Skip,  // a destination whose text is not part of the document's visible text
};

struct TKwEntry {
    std::string_view name;
    TKw kw;
};

constexpr TKwEntry kKeywords[] = {
    {"par", TKw::Par},
    {"line", TKw::Par},
    {"page", TKw::Par},
    {"sect", TKw::Par},
    {"cell", TKw::Cell},
    {"nestcell", TKw::Cell},
    {"row", TKw::Row},
    {"nestrow", TKw::NestRow},
    {"tab", TKw::Tab},
    {"enspace", TKw::Space},
    {"emspace", TKw::Space},
    {"qmspace", TKw::Space},
    {"emdash", TKw::Emdash},
    {"endash", TKw::Endash},
    {"lquote", TKw::Lquote},
    {"rquote", TKw::Rquote},
    {"ldblquote", TKw::Ldblquote},
    {"rdblquote", TKw::Rdblquote},
    {"bullet", TKw::Bullet},
    {"u", TKw::U},
    {"uc", TKw::Uc},
    {"v", TKw::V},
    {"plain", TKw::Plain},
    {"f", TKw::F},
    {"deff", TKw::Deff},
    {"ansi", TKw::Ansi},
    {"mac", TKw::Mac},
    {"pc", TKw::Pc},
    {"pca", TKw::Pca},
    {"ansicpg", TKw::Ansicpg},
    {"fcharset", TKw::Fcharset},
    {"cpg", TKw::Cpg},
    {"fonttbl", TKw::FontTbl},
    {"bin", TKw::Bin},
    {"upr", TKw::Upr},
    {"ud", TKw::Ud},
    {"nesttableprops", TKw::NestTableProps},
    // Tables, metadata, pictures, objects, page furniture, notes, field
    // instructions and index entries: nothing a reader sees in the body.
    {"colortbl", TKw::Skip},
    {"stylesheet", TKw::Skip},
    {"info", TKw::Skip},
    {"pict", TKw::Skip},
    {"object", TKw::Skip},
    {"shppict", TKw::Skip},
    {"nonshppict", TKw::Skip},
    {"shprslt", TKw::Skip},
    {"header", TKw::Skip},
    {"headerl", TKw::Skip},
    {"headerr", TKw::Skip},
    {"headerf", TKw::Skip},
    {"footer", TKw::Skip},
    {"footerl", TKw::Skip},
    {"footerr", TKw::Skip},
    {"footerf", TKw::Skip},
    {"footnote", TKw::Skip},
    {"annotation", TKw::Skip},
    {"atnid", TKw::Skip},
    {"atnauthor", TKw::Skip},
    {"atndate", TKw::Skip},
    {"atnref", TKw::Skip},
    {"fldinst", TKw::Skip},
    {"datafield", TKw::Skip},
    {"listtable", TKw::Skip},
    {"listoverridetable", TKw::Skip},
    {"revtbl", TKw::Skip},
    {"rsidtbl", TKw::Skip},
    {"nonesttables", TKw::Skip},
    {"xe", TKw::Skip},
    {"tc", TKw::Skip},
    {"bkmkstart", TKw::Skip},
    {"bkmkend", TKw::Skip},
    {"themedata", TKw::Skip},
    {"datastore", TKw::Skip},
    {"latentstyles", TKw::Skip},
    {"generator", TKw::Skip},
    {"ftnsep", TKw::Skip},
    {"ftnsepc", TKw::Skip},
    {"aftnsep", TKw::Skip},
    {"aftnsepc", TKw::Skip},
    {"template", TKw::Skip},
    {"nextfile", TKw::Skip},
    {"filetbl", TKw::Skip},
    {"pgdsctbl", TKw::Skip},
    {"protusertbl", TKw::Skip},
    // List numbers and bullets as the writer rendered them; the text of the
    // list items follows them.
    {"listtext", TKw::Skip},
    {"pntext", TKw::Skip},
    {"pn", TKw::Skip},
};

// An open-addressing table of the control words above, hashed with FNV-1a.
class TKeywordTable {
  public:
    TKeywordTable() {
        for (const TKwEntry& entry : kKeywords) {
            size_t i = Hash(entry.name) & (kSlots - 1);
            while (!slots_[i].name.empty()) i = (i + 1) & (kSlots - 1);
            slots_[i] = entry;
        }
    }

    TKw Find(std::string_view name) const {
        size_t i = Hash(name) & (kSlots - 1);
        while (!slots_[i].name.empty()) {
            if (slots_[i].name == name) return slots_[i].kw;
            i = (i + 1) & (kSlots - 1);
        }
        return TKw::Unknown;
    }

  private:
    static constexpr size_t kSlots = 512;
    static uint32_t Hash(std::string_view s) {
        uint32_t h = 2166136261u;
        for (char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }
    std::array<TKwEntry, kSlots> slots_{};
};

const TKeywordTable& Keywords() {
    static const TKeywordTable table;
    return table;
}

// Bytes that end a run of text: backslash, braces, and everything below
// 0x20 (CR and LF are ignored, TAB is text, the rest is dropped).
constexpr std::array<bool, 256> MakePlainAscii() {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '\\' && c != '{' && c != '}';
    return plain;
}
constexpr std::array<bool, 256> kPlainAscii = MakePlainAscii();

constexpr bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What a group is inside of, beyond plain body text.
enum class TDest : uint8_t {
    Normal,
    FontTable,  // font numbers and their character sets are read, text is not
    Upr,        // {\upr{ANSI form}{\*\ud{Unicode form}}}: only the \ud part is read
    NestProps,  // nested table row properties: only their \nestrow counts
};

// The part of the reader's state that a group saves on "{" and restores on "}".
struct TGroupState {
    int32_t font = -1;  // before \deff or \f, a font that no table defines
    int32_t uc = 1;     // fallback characters after \uN
    TDest dest = TDest::Normal;
    bool skip = false;       // the group's text is not visible
    bool hidden = false;     // \v
    bool outerSkip = false;  // skip outside an Upr or NestProps group
};

struct TFontCodePage {
    int charsetCp = kCpDefault;
    int cpg = 0;  // \cpgN, which wins over the character set
};

class TRtfReader {
  public:
    // utf8: the text as UTF-8, every character kept, instead of Windows-1252.
    TRtfReader(std::string_view rtf, bool utf8)
        : p_(reinterpret_cast<const unsigned char*>(rtf.data())), n_(rtf.size()), keywords_(Keywords()), utf8_(utf8) {}

    std::string Run() {
        stack_.reserve(32);
        // The text is never longer than the RTF, so one allocation does.
        out_.reserve(n_);
        while (pos_ < n_) {
            unsigned char c = p_[pos_];
            if (c == '{') {
                ++pos_;
                OpenGroup();
            } else if (c == '}') {
                ++pos_;
                if (CloseGroup()) break;
            } else if (c == '\\') {
                ++pos_;
                Control();
            } else {
                Text();
            }
        }
        FlushLead();
        return std::move(out_);
    }

  private:
    bool Ignoring() const { return cur_.skip || overflow_ > 0; }

    void OpenGroup() {
        EndToken();
        ucSkip_ = 0;
        if (stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(cur_);
    }

    // True when the brace closes the root group.
    bool CloseGroup() {
        EndToken();
        ucSkip_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return false;
        }
        if (stack_.empty()) return true;
        cur_ = stack_.back();
        stack_.pop_back();
        cpDirty_ = true;
        return stack_.empty();
    }

    // Anything but a text byte ends a pending \* and a pending lead byte.
    void EndToken() {
        star_ = false;
        FlushLead();
    }

    void Text() {
        if (Ignoring()) {
            while (pos_ < n_ && p_[pos_] != '\\' && p_[pos_] != '{' && p_[pos_] != '}') ++pos_;
            return;
        }
        star_ = false;
        while (pos_ < n_) {
            if (ucSkip_ == 0 && lead_ < 0 && !cur_.hidden) {
                size_t start = pos_;
                if (!utf8_ && HighBytesKept()) {
                    while (pos_ < n_ && (kPlainAscii[p_[pos_]] || p_[pos_] >= 0x80)) ++pos_;
                } else {
                    while (pos_ < n_ && kPlainAscii[p_[pos_]]) ++pos_;
                }
                out_.append(reinterpret_cast<const char*>(p_ + start), pos_ - start);
                if (pos_ >= n_) return;
            }
            unsigned char c = p_[pos_];
            if (c == '\\' || c == '{' || c == '}') return;
            ++pos_;
            if (c < 0x20 && c != '\t') continue;  // raw CR and LF are not text
            TextByte(c);
        }
    }

    // A byte of text, raw or written as \'hh or \\ \{ \}.
    void TextByte(unsigned char b) {
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        star_ = false;
        if (cur_.hidden) return;
        if (lead_ >= 0) {
            unsigned char lead = static_cast<unsigned char>(lead_);
            lead_ = -1;
            if (b >= 0x40) {
                if (utf8_)
                    Decoder().AppendPairUtf8(out_, lead, b);
                else
                    Decoder().AppendPair(out_, lead, b);
                return;
            }
            out_ += '?';
        }
        if (b < 0x80) {
            if (b >= 0x20 || b == '\t') out_ += static_cast<char>(b);
            return;
        }
        TCodePageDecoder& decoder = Decoder();
        if (decoder.IsLeadByte(b)) {
            lead_ = b;
            return;
        }
        if (utf8_)
            decoder.AppendByteUtf8(out_, b);
        else
            decoder.AppendByte(out_, b);
    }

    // A lead byte that no trail byte followed.
    void FlushLead() {
        if (lead_ >= 0) {
            out_ += '?';
            lead_ = -1;
        }
    }

    void Control() {
        if (pos_ >= n_) return;
        unsigned char c = p_[pos_];
        if (!IsAsciiLetter(c)) {
            ++pos_;
            Symbol(c);
            return;
        }
        size_t start = pos_;
        while (pos_ < n_ && IsAsciiLetter(p_[pos_])) ++pos_;
        size_t length = pos_ - start;
        bool negative = false;
        if (pos_ + 1 < n_ && p_[pos_] == '-' && IsDigit(p_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int64_t value = 0;
        int digits = 0;
        while (pos_ < n_ && digits < kMaxParamDigits && IsDigit(p_[pos_])) {
            value = value * 10 + (p_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        if (negative) value = -value;
        value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
        if (pos_ < n_ && p_[pos_] == ' ') ++pos_;
        TKw kw = length <= kMaxWordLength
                     ? keywords_.Find(std::string_view(reinterpret_cast<const char*>(p_ + start), length))
                     : TKw::Unknown;
        Word(kw, digits > 0, static_cast<int32_t>(value));
    }

    void Symbol(unsigned char c) {
        if (c == '\'') {
            int hi = pos_ < n_ ? HexValue(p_[pos_]) : -1;
            int lo = hi >= 0 && pos_ + 1 < n_ ? HexValue(p_[pos_ + 1]) : -1;
            if (hi >= 0) ++pos_;
            if (lo >= 0) ++pos_;
            if (Ignoring() || lo < 0) return;
            TextByte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        if (Ignoring()) return;
        if (c == '\\' || c == '{' || c == '}') {
            TextByte(c);
            return;
        }
        FlushLead();
        if (ucSkip_ > 0) {
            --ucSkip_;
            star_ = false;
            return;
        }
        if (c == '*') {
            star_ = true;
            return;
        }
        star_ = false;
        if (cur_.hidden) return;
        switch (c) {
            case '\r':
            case '\n':
                out_ += "\r\n";
                break;
            case '~':
                out_ += utf8_ ? "\u00A0" : "\xA0";
                break;
            case '_':
                out_ += '-';
                break;
            default:
                break;  // \- and symbols without a visible form
        }
    }

    // Kept out of the loop over the text, which runs faster without the
    // handlers of the control words inlined into it.
    [[gnu::noinline]] void Word(TKw kw, bool hasParam, int32_t param) {
        if (kw == TKw::Bin) {
            SkipBinary(hasParam, param);
            return;
        }
        if (overflow_ > 0) return;
        FlushLead();
        if (ucSkip_ > 0) {
            --ucSkip_;
            star_ = false;
            return;
        }
        const bool star = star_;
        star_ = false;
        if (cur_.dest == TDest::FontTable) {
            FontTableWord(kw, hasParam, param);
            return;
        }
        if (cur_.skip) {
            SkippedGroupWord(kw);
            return;
        }
        // An optional destination (after \*) other than the two read: its
        // group is skipped.
        if (star && kw != TKw::Ud && kw != TKw::NestTableProps) {
            cur_.skip = true;
            return;
        }
        // Most control words of a document are formatting that changes
        // nothing here.
        if (kw != TKw::Unknown) BodyWord(kw, hasParam, param);
    }

    // \binN: the data is skipped wherever it stands; it may hold braces.
    void SkipBinary(bool hasParam, int32_t param) {
        if (ucSkip_ > 0) --ucSkip_;
        const size_t count = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
        pos_ += std::min(count, n_ - pos_);
    }

    // Inside a group whose text is not read, only the words that end the
    // skipping of an Upr group or a nested table row count.
    void SkippedGroupWord(TKw kw) {
        if (kw == TKw::Ud && cur_.dest == TDest::Upr) {
            cur_.skip = cur_.outerSkip;
            cur_.dest = TDest::Normal;
        } else if (kw == TKw::NestRow && cur_.dest == TDest::NestProps && !cur_.outerSkip) {
            RowEnd();
        }
    }

    // A control word of the body text, by what it changes.
    void BodyWord(TKw kw, bool hasParam, int32_t param) {
        switch (kw) {
            case TKw::Par:
            case TKw::Cell:
            case TKw::Row:
            case TKw::NestRow:
                StructureWord(kw);
                break;
            case TKw::Tab:
            case TKw::Space:
            case TKw::Emdash:
            case TKw::Endash:
            case TKw::Lquote:
            case TKw::Rquote:
            case TKw::Ldblquote:
            case TKw::Rdblquote:
            case TKw::Bullet:
                Emit(SpecialCharacter(kw));
                break;
            case TKw::V:
            case TKw::Plain:
            case TKw::F:
            case TKw::Deff:
                FormattingWord(kw, hasParam, param);
                break;
            case TKw::U:
            case TKw::Uc:
            case TKw::Ansi:
            case TKw::Mac:
            case TKw::Pc:
            case TKw::Pca:
            case TKw::Ansicpg:
                EncodingWord(kw, hasParam, param);
                break;
            case TKw::FontTbl:
            case TKw::Upr:
            case TKw::NestTableProps:
            case TKw::Skip:
                OpenDestination(kw);
                break;
            default:
                break;
        }
    }

    // Paragraphs and table cells and rows.
    void StructureWord(TKw kw) {
        if (kw == TKw::Par) {
            Emit("\r\n");
        } else if (kw == TKw::Cell) {
            if (cur_.hidden) return;
            out_ += '\t';
            cellTabEnd_ = out_.size();
        } else {
            RowEnd();
        }
    }

    // The Windows-1252 form of a character that a control word names.
    static std::string_view SpecialCharacter(TKw kw) {
        switch (kw) {
            case TKw::Tab:
                return "\t";
            case TKw::Space:
                return " ";
            case TKw::Emdash:
                return "\x97";
            case TKw::Endash:
                return "\x96";
            case TKw::Lquote:
                return "\x91";
            case TKw::Rquote:
                return "\x92";
            case TKw::Ldblquote:
                return "\x93";
            case TKw::Rdblquote:
                return "\x94";
            default:
                return "\x95";  // \bullet
        }
    }

    // Character formatting: hidden text, and the font, which picks the code
    // page of the bytes that follow.
    void FormattingWord(TKw kw, bool hasParam, int32_t param) {
        switch (kw) {
            case TKw::V:
                cur_.hidden = !hasParam || param != 0;
                break;
            case TKw::Plain:
                cur_.hidden = false;
                cur_.font = deff_;
                cpDirty_ = true;
                break;
            case TKw::F:
                if (!hasParam) break;
                cur_.font = param;
                cpDirty_ = true;
                break;
            default:  // \deffN
                if (!hasParam) break;
                deff_ = param;
                cur_.font = param;
                cpDirty_ = true;
                break;
        }
    }

    // Unicode characters with their fallbacks, and the document's code page.
    void EncodingWord(TKw kw, bool hasParam, int32_t param) {
        switch (kw) {
            case TKw::U:
                if (hasParam) Unicode(param);
                break;
            case TKw::Uc:
                cur_.uc = hasParam ? std::max<int32_t>(param, 0) : 1;
                break;
            case TKw::Ansi:
                SetDocCp(kCpAnsi);
                break;
            case TKw::Mac:
                SetDocCp(kCpMacRoman);
                break;
            case TKw::Pc:
                SetDocCp(kCpPc);
                break;
            case TKw::Pca:
                SetDocCp(kCpPca);
                break;
            default:  // \ansicpgN
                SetDocCp(hasParam && param > 0 ? param : kCpAnsi);
                break;
        }
    }

    // A group whose text is read apart (the font table, \upr and nested
    // table properties) or not at all.
    void OpenDestination(TKw kw) {
        cur_.skip = true;
        if (kw == TKw::FontTbl) {
            cur_.dest = TDest::FontTable;
            defining_ = false;
        } else if (kw == TKw::Upr || kw == TKw::NestTableProps) {
            cur_.outerSkip = false;
            cur_.dest = kw == TKw::Upr ? TDest::Upr : TDest::NestProps;
        }
    }

    void FontTableWord(TKw kw, bool hasParam, int32_t param) {
        if (kw == TKw::F) {
            defining_ = hasParam;
            defFont_ = param;
        } else if (kw == TKw::Fcharset && defining_ && hasParam) {
            fonts_[defFont_].charsetCp = CodePageOfCharset(param);
            cpDirty_ = true;
        } else if (kw == TKw::Cpg && defining_ && hasParam) {
            fonts_[defFont_].cpg = param;
            cpDirty_ = true;
        }
    }

    void Emit(std::string_view text) {
        if (cur_.hidden) return;
        if (utf8_)
            out_ += Cp1252ToUtf8(text);
        else
            out_ += text;
    }

    // The end of a table row: its last cell's TAB gives way to the line break.
    void RowEnd() {
        if (cur_.hidden) return;
        if (cellTabEnd_ == out_.size() && !out_.empty() && out_.back() == '\t') out_.pop_back();
        out_ += "\r\n";
        cellTabEnd_ = std::string::npos;
    }

    void Unicode(int32_t param) {
        int64_t cp = param < 0 ? int64_t{param} + 65536 : param;
        ucSkip_ = cur_.uc;
        if (cur_.hidden) return;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A character beyond the BMP has no Windows-1252 byte: the pair
            // gives one "?", written with its first half. As UTF-8 it waits
            // for its second half.
            out_ += '?';
            highSurrogateEnd_ = out_.size();
            highSurrogate_ = static_cast<char32_t>(cp);
            return;
        }
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            if (highSurrogateEnd_ != out_.size()) {
                out_ += '?';
            } else if (utf8_) {
                out_.pop_back();
                AppendUtf8(out_, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (static_cast<char32_t>(cp) - 0xDC00));
            }
            highSurrogateEnd_ = std::string::npos;
            return;
        }
        if (cp < 0 || cp > 0x10FFFF) {
            out_ += '?';
            return;
        }
        if (utf8_)
            AppendUtf8(out_, static_cast<char32_t>(cp));
        else
            AppendCp1252(out_, static_cast<char32_t>(cp));
    }

    void SetDocCp(int cp) {
        docCp_ = cp;
        cpDirty_ = true;
    }

    int CurrentCp() {
        if (cpDirty_) {
            int cp = kCpDefault;
            auto it = fonts_.find(cur_.font);
            if (it != fonts_.end()) cp = it->second.cpg > 0 ? it->second.cpg : it->second.charsetCp;
            currentCp_ = cp == kCpDefault ? docCp_ : cp;
            cpDirty_ = false;
        }
        return currentCp_;
    }

    bool HighBytesKept() {
        int cp = CurrentCp();
        return cp == kCpAnsi || cp == kCpSymbol;
    }

    TCodePageDecoder& Decoder() {
        int cp = CurrentCp();
        if (decoder_ == nullptr || decoderCp_ != cp) {
            decoder_ = &decoders_.Get(cp);
            decoderCp_ = cp;
        }
        return *decoder_;
    }

    const unsigned char* p_;
    size_t n_;
    size_t pos_ = 0;
    const TKeywordTable& keywords_;
    std::string out_;

    std::vector<TGroupState> stack_;
    TGroupState cur_;
    size_t overflow_ = 0;  // groups opened past kMaxDepth and not yet closed

    bool star_ = false;   // \* seen; the next control word names an optional destination
    int64_t ucSkip_ = 0;  // fallback characters of the last \uN still to skip
    size_t cellTabEnd_ = std::string::npos;
    size_t highSurrogateEnd_ = std::string::npos;
    char32_t highSurrogate_ = 0;
    bool utf8_ = false;

    int32_t deff_ = -1;
    int docCp_ = kCpAnsi;
    bool defining_ = false;  // a font table entry is being read
    int32_t defFont_ = 0;
    std::unordered_map<int32_t, TFontCodePage> fonts_;

    bool cpDirty_ = true;
    int currentCp_ = kCpAnsi;
    int lead_ = -1;  // pending lead byte of a double-byte character
    TCodePageDecoders decoders_;
    TCodePageDecoder* decoder_ = nullptr;
    int decoderCp_ = 0;
};

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
    return bytes.starts_with("{\\rtf");
}

std::string RtfToText(std::string_view rtf) {
    if (!LooksLikeRtf(rtf)) return {};
    return TRtfReader(rtf, false).Run();
}

std::string RtfToUtf8Text(std::string_view rtf) {
    if (!LooksLikeRtf(rtf)) return {};
    return TRtfReader(rtf, true).Run();
}

}  // namespace veltrana
