/*
 * Turns the inputs into one flat list in which documents and errors keep their places.
 * ExpandInputs uses stat to choose between a plain entry, an error entry and a walk. The walk goes
 * depth first and appends to the same list through a reference, so it must not outlive that list.
 */
#include "cli/input_walk.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "readers/document_formats.h"

namespace veltrana {

namespace {

class TFolderWalk {
  public:
    TFolderWalk(std::vector<TInput>& files, TFollowLinks links) : files_(files), links_(links) {}

    // Appends the documents below folder, sorted by path component by
    // component, so that a folder's files stay together.
    void Walk(const std::string& folder, const struct stat& info) {
        // Device and inode identify a folder whatever path led to it; recording them before the
        // descent is what ends a link loop.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return;  // reached through a link before
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            files_.push_back({folder, folder + ": cannot read the folder (" + strerror(errno) + ")"});
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            // This also drops "." and "..", the latter of which would lead the walk out of its
            // tree.
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        }
        // Closed before the recursion, so that a deep tree does not hold one open descriptor per
        // level.
        closedir(dir);
        // Bare names are sorted, not whole paths: folder "a" precedes "a.txt", so "a/z.txt" comes
        // first, though '.' sorts before '/'.
        std::sort(names.begin(), names.end());
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        for (const std::string& name : names) {
            const std::string path = prefix + name;
            struct stat entry;
            if (lstat(path.c_str(), &entry) != 0) continue;  // a file gone meanwhile
            // For a link that is followed, stat overwrites entry, so the checks below judge its
            // target.
            if (S_ISLNK(entry.st_mode) && (links_ == TFollowLinks::Named || stat(path.c_str(), &entry) != 0))
                continue;  // not to be followed, or dangling
            if (S_ISDIR(entry.st_mode)) {
                Walk(path, entry);
            } else if (S_ISREG(entry.st_mode) && IsDocumentFileName(name)) {
                files_.push_back({path, ""});
            }
        }
    }

  private:
    std::vector<TInput>& files_;
    const TFollowLinks links_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

std::vector<TInput> ExpandInputs(const std::vector<std::string>& inputs, bool recursive, TFollowLinks links) {
    std::vector<TInput> files;
    for (const std::string& input : inputs) {
        struct stat info;
        if (input == "-" || stat(input.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            files.push_back({input, ""});
        } else if (!recursive) {
            files.push_back({input, input + ": is a folder (--recursive reads the documents in it)"});
        } else {
            // Each input gets its own visited set, so a folder named twice is listed twice.
            TFolderWalk(files, links).Walk(input, info);
        }
    }
    return files;
}

}  // namespace veltrana
