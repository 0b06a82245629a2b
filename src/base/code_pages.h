// Code pages for the readers: every reader writes its characters as
// Windows-1252 bytes (AppendCp1252; a character that Windows-1252 lacks
// becomes "?", one per character), and the RTF reader decodes the bytes of a
// document's text in its Windows or Mac code page.
//
// Single-byte code pages get a 128-entry table for the bytes from 0x80, built
// once per document through glibc's iconv; the double-byte code pages (932,
// 936, 949, 950) keep an iconv descriptor and decode one character at a time.
// A code page that iconv does not know keeps ASCII and turns every other
// character into "?". One TCodePageDecoders lives for one document.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace veltrana {

// glibc guards its table of character conversions with a lock of its own,
// taken while a conversion is opened or closed. A fork while another thread
// holds it would leave the child's copy locked for ever (the readers' child
// converts text through iconv too), so the program opens and closes its
// conversions, and forks, under this lock.
std::mutex& ConversionTableLock();

// Code page numbers with a meaning of their own.
inline constexpr int kCpAnsi = 1252;
inline constexpr int kCpMacRoman = 10000;
// Fonts of the Symbol character set: their bytes are kept as they are.
inline constexpr int kCpSymbol = -2;
// No code page of its own: the document's default applies.
inline constexpr int kCpDefault = 0;
// A code page that the reader does not know: ASCII is kept, other bytes
// become "?".
inline constexpr int kCpUnknown = -1;

// The code page of an RTF \fcharset value; kCpDefault for 0, 1 and values
// that name no code page.
int CodePageOfCharset(int32_t charset);

// Appends the Windows-1252 byte of cp to out, or "?" when it has none.
// Control characters other than TAB are dropped.
void AppendCp1252(std::string& out, char32_t cp);

// True for the double-byte code pages, whose lead bytes start a two-byte
// character.
bool IsDoubleByteCodePage(int cp);

// cp when the reader knows it, else kCpUnknown.
int KnownCodePage(int cp);

class TCodePageDecoder {
  public:
    virtual ~TCodePageDecoder() = default;
    // True when b starts a two-byte character.
    virtual bool IsLeadByte(unsigned char b) const = 0;
    // Appends the Windows-1252 form of the byte b (from 0x80) to out.
    virtual void AppendByte(std::string& out, unsigned char b) = 0;
    // Appends the Windows-1252 form of the two-byte character lead, trail.
    virtual void AppendPair(std::string& out, unsigned char lead, unsigned char trail) = 0;
    // The same as UTF-8, every character kept ("?" for bytes the code page
    // does not decode).
    virtual void AppendByteUtf8(std::string& out, unsigned char b) = 0;
    virtual void AppendPairUtf8(std::string& out, unsigned char lead, unsigned char trail) = 0;
};

// The decoders of one document, made on first use of each code page.
class TCodePageDecoders {
  public:
    TCodePageDecoders();
    ~TCodePageDecoders();
    TCodePageDecoders(const TCodePageDecoders&) = delete;
    TCodePageDecoders& operator=(const TCodePageDecoders&) = delete;

    // The decoder of cp; never null.
    TCodePageDecoder& Get(int cp);

  private:
    std::vector<std::pair<int, std::unique_ptr<TCodePageDecoder>>> decoders_;
};

}  // namespace veltrana
