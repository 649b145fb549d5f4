#pragma once

// The files of two revisions of a repository, read from git's objects without a checkout.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/folder_scan.h"
#include "core/text_encoding.h"

namespace kelvane {

// A file of a revision's tree that the languages take.
struct RevisionFile {
    std::string m_strPath;    // below the repository's top, parts joined by '/'
    std::string m_strObject;  // the blob's object name, hexadecimal
    std::uint64_t m_nSize = 0;
    Language m_language = Language::Cpp;
};

// The two revisions of `--diff REV1 REV2` or `--diff REV1..REV2`; none when the words are not
// two revisions (said on `err`).
std::optional<std::pair<std::string, std::string>> SplitRevisions(
    const std::vector<std::string>& words, NameEncoding encoding, std::ostream& err);

enum class GitReading {
    Read,
    NoRevision,  // a word names no revision here (said on `err`)
    Failed,      // git could not be run or failed (said on `err`)
};

// Reads the repository at `folder` through git: trees, renames and blobs. Every git it runs
// is plumbing with the counter's safe settings; object names are checked hexadecimal before
// they reach a command line, and a revision word comes after --end-of-options.
class RevisionReader {
  public:
    RevisionReader(std::string folder, NameEncoding encoding, std::ostream& err)
        : m_strFolder(std::move(folder)), m_encoding(encoding), m_err(err) {}

    // The tree object of `revision`.
    GitReading TreeOf(const std::string& revision, std::string& tree);
    // The files of `tree` the rules take (by the languages' extensions and the excludes, whose
    // hits go to `hits`), in path order: blobs only, so no link and no submodule.
    GitReading ListFiles(const std::string& tree, const ScanRules& rules,
                         std::vector<RevisionFile>& files, ExcludeHits& hits);
    // The renames from `before` to `after` as git finds them (-M): old path, new path.
    GitReading ListRenames(const std::string& before, const std::string& after,
                           std::vector<std::pair<std::string, std::string>>& renames);
    // The bytes of each blob of `objects`, one after another in `bytes`, each of the size
    // `sizes` says; Failed when git gave other than that.
    GitReading ReadBlobs(const std::vector<std::string_view>& objects,
                         const std::vector<std::uint64_t>& sizes, std::string& bytes);

  private:
    std::string m_strFolder;
    NameEncoding m_encoding;
    std::ostream& m_err;
};

}  // namespace kelvane
