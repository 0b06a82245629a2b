/*
 * Splits text into lines, brings line breaks to CR LF, and reads and writes whole files. CR LF, a
 * lone CR and a lone LF each count as one break, and splitting and normalizing both stop at the
 * first NUL. The saving functions all end in WriteFileAtomic, which fills a temporary file and
 * renames it over the target. Files that cannot be read or written are reported as EFOpenError or
 * EFCreateError with the path the caller gave.
 */
#include "analysis/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "analysis/errors.h"

namespace veltrana {

namespace {

// Position of the first CR or LF at or after start, or text.size().
size_t FindLineBreak(std::string_view text, size_t start) {
    const char* p = text.data() + start;
    const char* end = text.data() + text.size();
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return static_cast<size_t>(p - text.data());
}

}  // namespace

// Empty text gives no lines, and a break at the very end adds no empty one: "a\r\n\r\nb\r\n" gives
// "a", "" and "b".
TLineList SplitLines(std::string_view text) {
    TLineList lines;
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    const size_t n = text.size();
    size_t start = 0;
    while (start < n) {
        size_t i = FindLineBreak(text, start);
        lines.emplace_back(text.substr(start, i - start));
        if (i == n) break;
        // A LF right after a CR belongs to that CR's line break.
        i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    return lines;
}

// The last line gets a CR LF too, so SplitLines gives the same lines back as long as none of them
// holds a break or a NUL.
std::string JoinLines(const TLineList& lines) {
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// A result that is not empty ends in CR LF, whether or not the text did: "a\nb" becomes
// "a\r\nb\r\n".
std::string NormalizeLineBreaks(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::string out;
    if (text.empty()) return out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const char* const base = text.data();
    const size_t n = text.size();
    // The next CR and LF are looked up with memchr and only again once passed,
    // so a text without CR costs one scan for LF.
    auto find = [&](char c, size_t from) {
        // A search from n looks at zero bytes and gives n, which stands for "no more of these".
        const void* hit = std::memchr(base + from, c, n - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : n;
    };
    size_t pos = 0;
    size_t nextCr = find('\r', 0);
    size_t nextLf = find('\n', 0);
    while (pos < n) {
        // A position is stale only once pos has passed it. The value n is never below pos here, so
        // a character that has run out is not searched for again.
        if (nextCr < pos) nextCr = find('\r', pos);
        if (nextLf < pos) nextLf = find('\n', pos);
        const size_t brk = std::min(nextCr, nextLf);
        out.append(base + pos, brk - pos);
        out += "\r\n";
        // The last line had no break of its own and has just been given one. A text that ends in a
        // break leaves through the loop condition instead.
        if (brk == n) break;
        pos = brk + ((base[brk] == '\r' && brk + 1 < n && base[brk + 1] == '\n') ? 2 : 1);
    }
    return out;
}

// True means that NormalizeLineBreaks would change nothing except to add a missing final break. A
// NUL gives false because normalizing would cut the text there.
bool HasOnlyCrLfBreaks(std::string_view text) {
    const char* const base = text.data();
    const size_t n = text.size();
    if (n == 0) return true;
    if (std::memchr(base, '\0', n)) return false;
    for (const void* hit = std::memchr(base, '\r', n); hit;) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        if (at + 1 >= n || base[at + 1] != '\n') return false;
        hit = std::memchr(base + at + 2, '\r', n - at - 2);
    }
    // The first pass proves only that each CR has its LF; this one finds an LF without a CR, such
    // as the second LF in "a\r\n\nb".
    for (const void* hit = std::memchr(base, '\n', n); hit;) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        if (at == 0 || base[at - 1] != '\r') return false;
        hit = std::memchr(base + at + 1, '\n', n - at - 1);
    }
    return true;
}

void NormalizeLineBreaksInPlace(std::string& text) {
    if (!HasOnlyCrLfBreaks(text)) {
        text = NormalizeLineBreaks(text);
    } else if (!text.empty() && text.back() != '\n') {
        text += "\r\n";
    }
}

std::string ReadFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(path);
    struct stat st {};
    // Opening a directory for reading succeeds, so it has to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(path);
    }
    // Read straight into the string, with room for the few bytes that a
    // scan appends; a file that grows meanwhile is read on until its end.
    std::string bytes;
    size_t size = 0;
    // The reported size is only a first guess. A file of 1,000 bytes gets 1,016, so the read that
    // finds its end needs no larger buffer; pipes and files that report no size start with 64 KiB.
    bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 16 : 65536);
    for (;;) {
        // With a full buffer, read would be asked for zero bytes and its 0 would pass for the end
        // of the file.
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw EFOpenError(path);
        }
        size += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

TLineList LoadLines(const std::string& path) {
    return SplitLines(ReadFileBytes(path));
}

namespace {

// Writes the parts one after another as the content of path. Until the rename the target keeps its
// old content, and on failure the temporary file is removed.
void WriteFileAtomic(const std::string& path, std::initializer_list<std::string_view> parts) {
    // The temporary file sits beside the target so the rename stays on one
    // file system and replaces the target in one step.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw EFCreateError(path);
    bool ok = true;
    for (std::string_view part : parts) {
        const char* p = part.data();
        size_t left = part.size();
        while (ok && left > 0) {
            const ssize_t written = ::write(fd, p, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                ok = false;
            } else {
                // A write may take fewer bytes than it was offered, so the loop goes on with the
                // rest.
                p += written;
                left -= static_cast<size_t>(written);
            }
        }
    }
    // mkstemp creates the file with mode 0600; a replaced file gets the
    // permissions a normal creation would have given it.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the second call puts it back. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    if (ok) ok = fchmod(fd, 0666 & ~mask) == 0;
    // The descriptor is closed even after a failure, and close itself can report a write error, so
    // the rename waits for its result.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        throw EFCreateError(path);
    }
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    WriteFileAtomic(path, {bytes});
}

// Text that already has the right breaks is written without a copy; a missing final break goes out
// as a second part.
void SaveText(const std::string& path, std::string_view text) {
    if (!HasOnlyCrLfBreaks(text)) {
        WriteFileAtomic(path, {NormalizeLineBreaks(text)});
    } else if (text.empty() || text.back() == '\n') {
        WriteFileAtomic(path, {text});
    } else {
        WriteFileAtomic(path, {text, "\r\n"});
    }
}

void SaveLines(const std::string& path, const TLineList& lines) {
    WriteFileAtomic(path, JoinLines(lines));
}

// Directories and paths that stat cannot examine count as not existing.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtractFileExt(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension: "a.b/readme" gives an empty string, "a.b/readme.txt"
    // gives ".txt".
    if (dot == std::string::npos || dot < nameStart) return {};
    return path.substr(dot);
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace veltrana
