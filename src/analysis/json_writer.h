// A small writer of JSON text for the command line's output: strings (which
// must already be UTF-8), integers, doubles in their shortest round-trip
// form, booleans, arrays and objects, written in one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veltrana {

class TJsonWriter {
  public:
    // Writes into a text of its own.
    TJsonWriter() : text_(own_) {}
    // Appends to out, which then holds what Text() gives.
    explicit TJsonWriter(std::string& out) : text_(out) {}
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value in the current object.
    void Key(std::string_view key);
    void String(std::string_view utf8);
    // A string written in pieces, each of whole characters.
    void BeginString();
    void StringPiece(std::string_view utf8);
    void EndString();
    // An array of the lines of text as strings; a line ends at CR LF, a
    // lone CR or a lone LF, and a last line needs no break.
    void LinesArray(std::string_view utf8);
    void Integer(int64_t value);
    void Double(double value);
    void Bool(bool value);

    const std::string& Text() const { return text_; }

    // Once the text holds at least kDrainBytes, drain is given it before
    // the next value, to write it away and empty it: a long report then
    // never waits whole in memory.
    void SetDrain(std::function<void(std::string&)> drain) { drain_ = std::move(drain); }
    static constexpr size_t kDrainBytes = 64 * 1024;

  private:
    void BeforeValue();
    void Escaped(std::string_view utf8);
    void EscapedRun(std::string_view utf8);
    void AppendEscape(char c);

    std::string own_;
    std::string& text_;
    bool needComma_ = false;
    std::function<void(std::string&)> drain_;
};

}  // namespace veltrana
