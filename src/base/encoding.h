// Character encodings at the edges of the analysis. The analysis itself works
// on bytes; a byte text is shown as UTF-8 when it is valid UTF-8 and as
// Windows-1252 otherwise, so modern Linux files and old Windows files both
// read correctly.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

bool IsValidUtf8(std::string_view bytes);

// IsValidUtf8 of a text that comes in pieces cut anywhere, a character too.
class TUtf8Check {
  public:
    void Add(std::string_view piece);
    // Whether the text so far is valid UTF-8.
    bool Valid() const { return valid_ && IsValidUtf8(carry_); }

  private:
    bool valid_ = true;  // of the text before carry_
    std::string carry_;  // the last character, which may go on in the next piece
};

// Decodes the UTF-8 character of two to four bytes that starts at p (before
// end) into cp and gives its length; 0 when p starts no valid, shortest-form
// character (an ASCII byte included).
int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp);

// Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the
// same value, as Windows itself decodes them.
std::string Cp1252ToUtf8(std::string_view bytes);

// The text as UTF-8: unchanged when it is valid UTF-8, else read as
// Windows-1252. isAnsi says that the text is known to be Windows-1252 (the
// RTF reader's output) and is read so even when its bytes happen to form
// valid UTF-8.
std::string DisplayTextUtf8(std::string_view bytes, bool isAnsi = false);

// A UTF-8 name (a file name) safe to print on a terminal or in a table: its
// control characters (C0, DEL and C1) written as escapes, "\n", "\t", "\r"
// or "\xHH" ("\u0085" for C1), so that a name can neither break a line nor
// send a terminal command. Everything else stays as it is.
std::string EscapeControlCharacters(std::string_view utf8);

// The Windows-1252 byte of a Unicode code point, or -1 when it has none.
int UnicodeToCp1252(char32_t cp);

// Appends the UTF-8 form of cp to out (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace veltrana
