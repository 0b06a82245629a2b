// The spill store: texts kept and read back in any order, whether they stay
// in memory, move to an unnamed temporary file part way, or cannot move
// because there is no temporary folder.
#include "base/spill_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace veltrana {
namespace {

// Sets TMPDIR for the life of the object.
class TTmpDirSetting {
  public:
    explicit TTmpDirSetting(const std::string& dir) {
        if (const char* old = getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TTmpDirSetting() {
        if (old_) {
            setenv("TMPDIR", old_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

  private:
    std::optional<std::string> old_;
};

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    // Lengths around the write buffer and the held limit, an empty text,
    // and bytes that are no text at all.
    for (size_t k = 0; k < 300; ++k) texts.push_back(std::string(k * 37 % 5000, static_cast<char>('a' + k % 26)));
    texts.push_back(std::string());
    texts.push_back(std::string("\0\r\n\xff", 4));
    texts.push_back(std::string((1u << 20) + 3, 'z'));
    return texts;
}

TEST(SpillStore, GivesBackWhatItKeptInAnyOrder) {
    TTempDir tmp;
    struct TCase {
        const char* Name;
        size_t HeldBytes;
        std::string TmpDir;
        bool Spills;
    };
    const TCase cases[] = {
        {"held in memory", 64u << 20, tmp.Path(), false},
        {"moved to a file after a few texts", 10'000, tmp.Path(), true},
        {"moved to a file from the first text", 0, tmp.Path(), true},
        {"no temporary folder: kept in memory", 10'000, tmp.Path() + "/missing", false},
    };
    const std::vector<std::string> texts = Texts();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTmpDirSetting setting(c.TmpDir);
        TSpillStore store(c.HeldBytes);
        std::vector<TSpillStore::TPlace> places;
        for (const std::string& text : texts) places.push_back(store.Keep(text));
        EXPECT_EQ(store.Spilled(), c.Spills);
        std::string scratch;
        // Backwards, then every third, as a sort would ask for them.
        for (size_t k = texts.size(); k-- > 0;) ASSERT_EQ(store.Text(places[k], scratch), texts[k]) << k;
        for (size_t k = 0; k < texts.size(); k += 3) ASSERT_EQ(store.Text(places[k], scratch), texts[k]) << k;
        // The file has no name in the folder, while it is used or after.
        EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
        store.Clear();
        EXPECT_FALSE(store.Spilled());
        const TSpillStore::TPlace again = store.Keep("again");
        EXPECT_EQ(store.Text(again, scratch), "again");
    }
}

}  // namespace
}  // namespace veltrana
