#include "ui/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "base/encoding.h"
#include "base/errors.h"

namespace veltrana {

namespace {

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::string FullPath(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath().toStdString();
}

struct TFdCloser {
    int Fd;
    ~TFdCloser() { ::close(Fd); }
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

QString DecodeLine(const char* begin, const char* end) {
    const std::string_view bytes(begin, static_cast<size_t>(end - begin));
    if (IsValidUtf8(bytes)) return QString::fromUtf8(begin, end - begin);
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

}  // namespace

QString SettingsFilePath(const QString& appDir) {
    return appDir + QStringLiteral("Veltrana.ini");
}

std::optional<int> TryStrToInt(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ') ++i;
    if (i == n) return std::nullopt;

    qsizetype hexStart = -1;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X') {
        hexStart = i + 1;
    } else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hexStart = i + 2;
    }
    if (hexStart >= 0) {
        if (hexStart == n) return std::nullopt;
        uint64_t value = 0;
        for (qsizetype j = hexStart; j < n; ++j) {
            const int digit = HexDigit(text[j].unicode());
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(digit);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // The digits are a 32-bit pattern: $FFFFFFFF is -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }

    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == n) return std::nullopt;
    int64_t value = 0;
    for (; i < n; ++i) {
        // Only ASCII digits: other scripts' digits are not part of the format.
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

QStringList SplitSettingsLines(const QByteArray& bytes) {
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    // An editor may have put a UTF-8 byte order mark in front of the first name.
    if (bytes.startsWith("\xEF\xBB\xBF")) p += 3;
    QStringList lines;
    const char* lineStart = p;
    while (p < end && *p != '\0') {
        if (*p == '\r' || *p == '\n') {
            lines.append(DecodeLine(lineStart, p));
            if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
            ++p;
            lineStart = p;
        } else {
            ++p;
        }
    }
    if (p > lineStart) lines.append(DecodeLine(lineStart, p));
    return lines;
}

QByteArray JoinSettingsLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void SortSettingsLines(QStringList& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

qsizetype IndexOfName(const QStringList& lines, QStringView name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString ValueOf(const QStringList& lines, QStringView name) {
    const qsizetype i = IndexOfName(lines, name);
    if (i < 0) return {};
    return lines[i].mid(lines[i].indexOf(u'=') + 1);
}

QStringList LoadSettingsLines(const QString& fileName) {
    // Opening without blocking and checking the type before reading: a pipe
    // in the file's place would block the start for good, a link to a device
    // such as /dev/zero would be read until memory runs out.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(FullPath(fileName));
    const TFdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSettingsFileSize) {
        throw EFOpenError(FullPath(fileName));
    }
    // The file may have grown since fstat(); one byte more than the cap shows it.
    QByteArray bytes(kMaxSettingsFileSize + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + length, static_cast<size_t>(bytes.size() - length));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EFOpenError(FullPath(fileName));
        if (got == 0) break;
        length += got;
    }
    if (length > kMaxSettingsFileSize) throw EFOpenError(FullPath(fileName));
    bytes.truncate(length);
    return SplitSettingsLines(bytes);
}

void SaveSettingsLines(const QString& fileName, const QStringList& lines) {
    // QSaveFile follows a link and replaces what it points to: a link to a
    // device or a pipe (/dev/zero) would have that replaced, as root too.
    const QByteArray path = QFile::encodeName(fileName);
    struct stat link;
    struct stat target;
    if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.constData(), &target) == 0 &&
        !S_ISREG(target.st_mode)) {
        throw EFCreateError(FullPath(fileName));
    }
    const QByteArray bytes = JoinSettingsLines(lines);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw EFCreateError(FullPath(fileName));
    // commit() does not see a write that fails while the buffer is flushed
    // (a full disk), so the flush is checked first. Without a commit the
    // temporary file goes and the old file stays as it was.
    // The folder may be shared (a program folder, a home folder open to
    // others); the options name the user's folders and fonts.
    if (::fchmod(file.handle(), 0600) != 0 || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        throw EFCreateError(FullPath(fileName));
    }
    if (!file.commit()) throw EFCreateError(FullPath(fileName));
}

void ReadSettings(const QString& appDir, TSettings& settings) {
    const QString fileName = SettingsFilePath(appDir);
    if (!QFileInfo::exists(fileName)) {
        SaveSettingsLines(fileName, {
                                        QStringLiteral("IsLBSentence=") + BoolText(settings.IsLBSentence),
                                        QStringLiteral("OpenDir=") + settings.OpenDir,
                                        QStringLiteral("PrintBold=False"),
                                        QStringLiteral("PrintFont=Arial"),
                                        QStringLiteral("PrintItalic=False"),
                                        QStringLiteral("PrintSize=10"),
                                    });
    }
    const QStringList lines = LoadSettingsLines(fileName);

    TSettings read = settings;
    // A missing key keeps the option's default; any value but "True" is false.
    if (IndexOfName(lines, u"IsLBSentence") >= 0) read.IsLBSentence = ValueOf(lines, u"IsLBSentence") == u"True";
    read.OpenDir = ValueOf(lines, u"OpenDir");
    if (read.OpenDir.isEmpty()) read.OpenDir = settings.OpenDir.isEmpty() ? appDir : settings.OpenDir;
    read.PrintBold = ValueOf(lines, u"PrintBold") == u"True";
    read.PrintFont = ValueOf(lines, u"PrintFont");
    if (read.PrintFont.isEmpty()) read.PrintFont = QStringLiteral("Arial");
    read.PrintItalic = ValueOf(lines, u"PrintItalic") == u"True";
    read.PrintSize = TryStrToInt(ValueOf(lines, u"PrintSize")).value_or(10);
    settings = read;
}

void CheckPrintSettings(TSettings& settings) {
    if (settings.PrintFont.isEmpty()) settings.PrintFont = QStringLiteral("Arial");
    if (settings.PrintSize < 1) settings.PrintSize = 10;
}

void SaveSettings(const QString& appDir, const TSettings& settings) {
    QStringList lines{
        QStringLiteral("IsLBSentence=") + BoolText(settings.IsLBSentence),
        QStringLiteral("OpenDir=") + settings.OpenDir,
        QStringLiteral("PrintBold=") + BoolText(settings.PrintBold),
        QStringLiteral("PrintFont=") + settings.PrintFont,
        QStringLiteral("PrintItalic=") + BoolText(settings.PrintItalic),
        QStringLiteral("PrintSize=") + QString::number(settings.PrintSize),
    };
    const QString fileName = SettingsFilePath(appDir);
    if (QFileInfo::exists(fileName)) {
        // A file that cannot be read is replaced as before, without the kept
        // lines.
        try {
            for (const QString& line : LoadSettingsLines(fileName)) {
                for (const char* prefix : kKeptSettingsPrefixes) {
                    if (line.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) lines.append(line);
                }
            }
        } catch (const EFOpenError&) {
        }
    }
    SortSettingsLines(lines);
    SaveSettingsLines(fileName, lines);
}

void SaveSettingsValue(const QString& fileName, const QString& name, const QString& value) {
    if (!QFileInfo::exists(fileName)) return;
    QStringList lines = LoadSettingsLines(fileName);
    const qsizetype i = IndexOfName(lines, name);
    if (i >= 0) {
        lines[i] = name + u'=' + value;
    } else {
        lines.append(name + u'=' + value);
    }
    SortSettingsLines(lines);
    SaveSettingsLines(fileName, lines);
}

}  // namespace veltrana
