/*
 * Turns a reader's result into one run of bytes and back: a four-byte mark, the text, the counted
 * blocks, then the counted warnings. The bytes carry no field names, so the encoder and the
 * decoder must keep the same order and widths. Decoding moves a cursor through the frame, and a
 * failed check throws before any result is returned.
 */
#include "readers/reader_frame.h"

#include <cstdint>
#include <stdexcept>

namespace veltrana {

namespace {

constexpr std::string_view kMagic = "VRF1";

// Lowest byte first: 258 in 4 bytes becomes 02 01 00 00. Bits beyond the given width are dropped.
void PutNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutString(std::string& out, std::string_view text) {
    PutNumber(out, text.size(), 8);
    out.append(text);
}

// Holds a view, not a copy, so the frame's bytes must outlive it.
class TFrameReader {
  public:
    explicit TFrameReader(std::string_view frame) : rest_(frame) {}

    uint64_t Number(int bytes) {
        Need(static_cast<uint64_t>(bytes));
        uint64_t value = 0;
        // Through unsigned char, a byte from 0x80 up keeps its value where char is signed.
        for (int i = 0; i < bytes; ++i) value |= uint64_t{static_cast<unsigned char>(rest_[i])} << (8 * i);
        rest_.remove_prefix(static_cast<size_t>(bytes));
        return value;
    }

    std::string String() {
        const uint64_t size = Number(8);
        Need(size);
        std::string text(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return text;
    }

    std::string_view Take(size_t size) {
        Need(size);
        const std::string_view part = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return part;
    }

    bool AtEnd() const { return rest_.empty(); }

  private:
    // Compares with what is left instead of adding to an offset, so a huge length cannot wrap
    // round.
    void Need(uint64_t size) const {
        if (size > rest_.size()) throw std::runtime_error("truncated reader answer");
    }

    std::string_view rest_;
};

// The highest kind the decoder accepts; one declared after Other would be encoded but refused.
constexpr uint64_t kLastKind = static_cast<uint64_t>(TBlockKind::Other);
// The least bytes a block or a warning takes, to refuse a count that the
// frame cannot hold before anything is reserved for it.
constexpr uint64_t kBlockBytes = 1 + 4 + 8;
constexpr uint64_t kWarningBytes = 8;

}  // namespace

std::string EncodeReaderFrame(const TReaderResult& result) {
    // 8 for the text's length, 16 for the two counts.
    size_t size = kMagic.size() + 8 + result.Text.size() + 16;
    for (const TTextBlock& block : result.Structured.Blocks) size += kBlockBytes + block.Text.size();
    for (const std::string& warning : result.Structured.Warnings) size += kWarningBytes + warning.size();
    std::string out;
    out.reserve(size);
    out.append(kMagic);
    PutString(out, result.Text);
    PutNumber(out, result.Structured.Blocks.size(), 8);
    for (const TTextBlock& block : result.Structured.Blocks) {
        PutNumber(out, static_cast<uint64_t>(block.Kind), 1);
        // A level of -1 travels as FF FF FF FF; the decoder's int32_t cast restores the sign.
        PutNumber(out, static_cast<uint32_t>(block.Level), 4);
        PutString(out, block.Text);
    }
    PutNumber(out, result.Structured.Warnings.size(), 8);
    for (const std::string& warning : result.Structured.Warnings) PutString(out, warning);
    return out;
}

TReaderResult DecodeReaderFrame(std::string_view frame) {
    TFrameReader in(frame);
    if (in.Take(kMagic.size()) != kMagic) throw std::runtime_error("no reader answer");
    TReaderResult result;
    result.Text = in.String();
    const uint64_t blocks = in.Number(8);
    // At 13 bytes a block, a frame of 130 bytes passes with a count of 10 at most.
    if (blocks > frame.size() / kBlockBytes) throw std::runtime_error("damaged reader answer");
    result.Structured.Blocks.reserve(blocks);
    for (uint64_t i = 0; i < blocks; ++i) {
        TTextBlock block;
        const uint64_t kind = in.Number(1);
        if (kind > kLastKind) throw std::runtime_error("damaged reader answer");
        block.Kind = static_cast<TBlockKind>(kind);
        block.Level = static_cast<int>(static_cast<int32_t>(in.Number(4)));
        block.Text = in.String();
        result.Structured.Blocks.push_back(std::move(block));
    }
    const uint64_t warnings = in.Number(8);
    if (warnings > frame.size() / kWarningBytes) throw std::runtime_error("damaged reader answer");
    for (uint64_t i = 0; i < warnings; ++i) result.Structured.Warnings.push_back(in.String());
    if (!in.AtEnd()) throw std::runtime_error("damaged reader answer");
    return result;
}

}  // namespace veltrana
