/*
 * Decodes bytes of many code pages and writes them as Windows-1252 or UTF-8. A code page number is
 * first reduced to a known one, which picks one of three decoders: bytes kept as they are, a table
 * filled in advance, or an iconv call per character. The last two go through a small iconv wrapper
 * that yields code points, and these are then encoded in the wanted form. Descriptors are opened
 * and closed under one shared lock, while conversion itself runs without it.
 */
#include "base/code_pages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <string>

#include "base/encoding.h"

namespace veltrana {

// A local static is made on first use, also when threads race for it. The mutex is not recursive:
// a thread that holds it must not create or destroy a decoder that uses iconv.
std::mutex& ConversionTableLock() {
    static std::mutex lock;
    return lock;
}

namespace {

// The value iconv_open returns on failure; it also stands for an unknown code page, for which
// iconv_open is not called.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Code page 1251 becomes "CP1251"; Mac Roman's number is no such name, so it is spelled out.
std::string IconvName(int cp) {
    if (cp == kCpMacRoman) return "MACINTOSH";
    return "CP" + std::to_string(cp);
}

iconv_t OpenConversion(int cp) {
    if (cp == kCpUnknown) return kNoIconv;
    const std::string name = IconvName(cp);
    std::lock_guard lock(ConversionTableLock());
    // With the byte order in the name, iconv writes no byte order mark, so the output is plain
    // four-byte units.
    return iconv_open("UTF-32LE", name.c_str());
}

// An iconv descriptor from one code page to UTF-32LE, closed on destruction.
class TIconv {
  public:
    explicit TIconv(int cp) : cd_(OpenConversion(cp)) {}
    ~TIconv() {
        if (cd_ == kNoIconv) return;
        std::lock_guard lock(ConversionTableLock());
        iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    bool Valid() const { return cd_ != kNoIconv; }

    // Decodes the len bytes at in as one character and appends its
    // Windows-1252 form; a failing conversion appends one "?".
    void AppendChar(std::string& out, const unsigned char* in, size_t len) {
        char32_t cps[4];
        int n = Decode(in, len, cps, 4);
        // Zero code points count as a failure too, so a character never vanishes without a trace.
        if (n <= 0) {
            out += '?';
            return;
        }
        for (int i = 0; i < n; ++i) AppendCp1252(out, cps[i]);
    }

    // The code points of the len bytes at in; -1 when iconv cannot convert
    // them whole.
    int Decode(const unsigned char* in, size_t len, char32_t* cps, int maxCps) {
        if (!Valid()) return -1;
        unsigned char buf[32];
        char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        size_t inLeft = len;
        char* outPtr = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        // iconv advances the pointers and lowers the counts; the input bytes themselves are not
        // changed, which is why the const_cast is harmless.
        size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        // Input left over means an incomplete character, such as a lead byte alone.
        bool ok = rc != static_cast<size_t>(-1) && inLeft == 0;
        // Stateful code pages (1258 combines letters and accents) hold back
        // the last character until they are flushed.
        if (ok && iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) ok = false;
        // Done after a failure as well: the descriptor serves the next character and must not
        // carry state over from this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (!ok) return -1;
        size_t bytes = sizeof buf - outLeft;
        int n = 0;
        for (size_t i = 0; i + 4 <= bytes && n < maxCps; i += 4) {
            // Put together byte by byte, so the result does not depend on the byte order of the
            // machine.
            cps[n++] = static_cast<char32_t>(buf[i]) | static_cast<char32_t>(buf[i + 1]) << 8 |
                       static_cast<char32_t>(buf[i + 2]) << 16 | static_cast<char32_t>(buf[i + 3]) << 24;
        }
        return n;
    }

  private:
    iconv_t cd_;
};

// Windows-1252 itself and Symbol fonts: every byte stays as it is.
class TIdentityDecoder final : public TCodePageDecoder {
  public:
    bool IsLeadByte(unsigned char) const override { return false; }
    void AppendByte(std::string& out, unsigned char b) override { out += static_cast<char>(b); }
    void AppendPair(std::string& out, unsigned char lead, unsigned char trail) override {
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
    }
    // Bytes of Symbol fonts are read as Windows-1252 here too, so both output forms show the same
    // characters.
    void AppendByteUtf8(std::string& out, unsigned char b) override {
        out += Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
    void AppendPairUtf8(std::string& out, unsigned char lead, unsigned char trail) override {
        AppendByteUtf8(out, lead);
        AppendByteUtf8(out, trail);
    }
};

// Decodes the upper 128 bytes once in the constructor and needs no descriptor afterwards. The byte
// methods index with b - 0x80, so b must be at least 0x80; only the trail byte of a pair may be
// ASCII. When iconv does not have the code page, each Decode fails and both tables hold just "?".
class TSingleByteDecoder final : public TCodePageDecoder {
  public:
    explicit TSingleByteDecoder(int cp) {
        TIconv conv(cp);
        for (int i = 0; i < 128; ++i) {
            unsigned char b = static_cast<unsigned char>(0x80 + i);
            char32_t cps[4];
            int n = conv.Decode(&b, 1, cps, 4);
            // Byte 0xC0 of code page 1251 is U+0410, which Windows-1252 lacks: table_ gets "?"
            // while codePoints_ keeps U+0410. The test against 0x20 turns both -1 and control
            // characters into "?".
            int mapped = n == 1 ? UnicodeToCp1252(cps[0]) : -1;
            table_[i] = mapped >= 0x20 ? static_cast<char>(mapped) : '?';
            codePoints_[i] = n == 1 ? cps[0] : U'?';
        }
    }
    bool IsLeadByte(unsigned char) const override { return false; }
    void AppendByte(std::string& out, unsigned char b) override { out += table_[b - 0x80]; }
    void AppendPair(std::string& out, unsigned char lead, unsigned char trail) override {
        AppendByte(out, lead);
        if (trail < 0x80) {
            out += static_cast<char>(trail);
        } else {
            AppendByte(out, trail);
        }
    }
    void AppendByteUtf8(std::string& out, unsigned char b) override { AppendUtf8(out, codePoints_[b - 0x80]); }
    void AppendPairUtf8(std::string& out, unsigned char lead, unsigned char trail) override {
        AppendByteUtf8(out, lead);
        if (trail < 0x80) {
            out += static_cast<char>(trail);
        } else {
            AppendByteUtf8(out, trail);
        }
    }

  private:
    std::array<char, 128> table_{};
    std::array<char32_t, 128> codePoints_{};
};

// Keeps its descriptor open for its whole life and converts on each call. Decode resets the
// descriptor each time, so calls do not affect one another, but one decoder must not be used by
// two threads at once.
class TDoubleByteDecoder final : public TCodePageDecoder {
  public:
    explicit TDoubleByteDecoder(int cp) : cp_(cp), conv_(cp) {}
    bool IsLeadByte(unsigned char b) const override {
        // In code page 932 the bytes 0xA1 to 0xDF are single-byte half-width katakana, hence the
        // gap between the two ranges.
        if (cp_ == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        return b >= 0x81 && b <= 0xFE;
    }
    void AppendByte(std::string& out, unsigned char b) override { conv_.AppendChar(out, &b, 1); }
    void AppendPair(std::string& out, unsigned char lead, unsigned char trail) override {
        unsigned char pair[2] = {lead, trail};
        conv_.AppendChar(out, pair, 2);
    }
    void AppendByteUtf8(std::string& out, unsigned char b) override { AppendCharUtf8(out, &b, 1); }
    void AppendPairUtf8(std::string& out, unsigned char lead, unsigned char trail) override {
        unsigned char pair[2] = {lead, trail};
        AppendCharUtf8(out, pair, 2);
    }

  private:
    void AppendCharUtf8(std::string& out, const unsigned char* in, size_t len) {
        char32_t cps[4];
        const int n = conv_.Decode(in, len, cps, 4);
        // A failure gives -1, so the loop below does not run and "?" is all that is added.
        if (n <= 0) out += '?';
        for (int i = 0; i < n; ++i) AppendUtf8(out, cps[i]);
    }

    int cp_;
    TIconv conv_;
};

}  // namespace

void AppendCp1252(std::string& out, char32_t cp) {
    int b = UnicodeToCp1252(cp);
    // Control characters would end a line of the scratch file early (NUL) or
    // break lines where the document has none; TAB is kept as in raw text.
    if (b < 0 || (b < 0x20 && b != '\t')) {
        if (b < 0) out += '?';
        return;
    }
    out += static_cast<char>(b);
}

// Each result but kCpDefault is a page that KnownCodePage accepts. The caller has to replace
// kCpDefault with the document's own code page, as Get would treat 0 as unknown.
int CodePageOfCharset(int32_t charset) {
    switch (charset) {
        case 2:
            return kCpSymbol;
        case 77:
            return kCpMacRoman;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return kCpDefault;
    }
}

// A page added here also needs its lead byte ranges in TDoubleByteDecoder and an entry in
// KnownCodePage.
bool IsDoubleByteCodePage(int cp) {
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

int KnownCodePage(int cp) {
    // The Windows ANSI and OEM code pages and Mac Roman. Any other number gets
    // one shared decoder, so a document cannot make a decoder per number.
    static constexpr int kKnown[] = {437,  720,  737,  775,  850,  852,  855,  857,  860,         861,      862,
                                     863,  864,  865,  866,  869,  874,  932,  936,  949,         950,      1250,
                                     1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, kCpMacRoman, kCpSymbol};
    for (int known : kKnown) {
        if (cp == known) return cp;
    }
    return kCpUnknown;
}

TCodePageDecoders::TCodePageDecoders() = default;
TCodePageDecoders::~TCodePageDecoders() = default;

TCodePageDecoder& TCodePageDecoders::Get(int cp) {
    // Reduced before the search, so that all unknown numbers share the key kCpUnknown.
    cp = KnownCodePage(cp);
    for (auto& [key, decoder] : decoders_) {
        if (key == cp) return *decoder;
    }
    std::unique_ptr<TCodePageDecoder> decoder;
    // Symbol must be caught here, as its negative number makes no iconv name.
    if (cp == kCpAnsi || cp == kCpSymbol) {
        decoder = std::make_unique<TIdentityDecoder>();
    } else if (IsDoubleByteCodePage(cp)) {
        decoder = std::make_unique<TDoubleByteDecoder>(cp);
    } else {
        // kCpUnknown ends up here as well and gets the table of "?".
        decoder = std::make_unique<TSingleByteDecoder>(cp);
    }
    decoders_.emplace_back(cp, std::move(decoder));
    // The decoder lives on the heap, so references given out earlier stay good when the vector
    // grows.
    return *decoders_.back().second;
}

}  // namespace veltrana
