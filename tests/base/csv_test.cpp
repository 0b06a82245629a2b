// CSV fields: quoted only when they must be, quotes inside doubled.
#include "base/csv.h"

#include <gtest/gtest.h>

namespace veltrana {
namespace {

TEST(CsvField, QuotesWhenItMust) {
    struct TRow {
        const char* name;
        std::string_view field;
        std::string_view want;
    };
    // A field that is one quote becomes four: the quote doubled, between the two that enclose it.
    // A carriage return without a line feed also forces quotes.
    const TRow rows[] = {
        {"plain", "old man", "old man"},
        {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},
        {"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"only a quote", "\"", "\"\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"lone carriage return", "a\rb", "\"a\rb\""},
        {"UTF-8 untouched", "Straße; ok", "Straße; ok"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The text already in the string shows that the field is appended and nothing before it
        // changes.
        std::string out = "x,";
        AppendCsvField(out, row.field);
        EXPECT_EQ(out, "x," + std::string(row.want));
    }
}

}  // namespace
}  // namespace veltrana
