#include "analysis/json_writer.h"

#include <charconv>
#include <cmath>

namespace veltrana {

void TJsonWriter::BeforeValue() {
    if (needComma_) text_ += ',';
    needComma_ = true;
}

void TJsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    needComma_ = false;
}

void TJsonWriter::EndObject() {
    text_ += '}';
    needComma_ = true;
}

void TJsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    needComma_ = false;
}

void TJsonWriter::EndArray() {
    text_ += ']';
    needComma_ = true;
}

void TJsonWriter::Key(std::string_view key) {
    BeforeValue();
    Escaped(key);
    text_ += ':';
    needComma_ = false;
}

void TJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Escaped(utf8);
}

void TJsonWriter::Integer(int64_t value) {
    BeforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
}

void TJsonWriter::Double(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        text_ += "null";  // JSON has no infinities; the scan never makes them
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
}

void TJsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void TJsonWriter::Escaped(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_ += '"';
    // Runs of characters that need no escape are copied whole.
    size_t run = 0;
    for (size_t k = 0; k < utf8.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(utf8[k]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        text_.append(utf8.data() + run, k - run);
        run = k + 1;
        switch (c) {
            case '"':
                text_ += "\\\"";
                break;
            case '\\':
                text_ += "\\\\";
                break;
            case '\n':
                text_ += "\\n";
                break;
            case '\r':
                text_ += "\\r";
                break;
            case '\t':
                text_ += "\\t";
                break;
            default:
                text_ += "\\u00";
                text_ += kHex[c >> 4];
                text_ += kHex[c & 0xF];
        }
    }
    text_.append(utf8.data() + run, utf8.size() - run);
    text_ += '"';
}

}  // namespace veltrana
