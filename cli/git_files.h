#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_scan.h"
#include "core/found_files.h"
#include "core/text_encoding.h"
#include "platform/child_process.h"

namespace kelvane {

// Which files of a work tree git lists.
struct GitRequest {
    bool m_bOthers = false;             // untracked files that git does not ignore too
    bool m_bRecurseSubmodules = false;  // the files that checked-out submodules track too
};

// What the listings of a run left out, added up over every folder listed.
struct GitTally {
    // Tracked, but not in the work tree: deleted there, or outside a sparse checkout.
    std::size_t m_nNotInWorkTree = 0;
    // Submodules whose files were not listed: all of them without m_bRecurseSubmodules,
    // those not checked out with it.
    std::size_t m_nSubmodules = 0;
    // Listed files no language takes, by the rules' watched extension, as ScanReport's.
    std::vector<std::size_t> m_watchedCounts;
    // With ScanRules::m_bCountUnknown: listed files no language takes, excluded ones not
    // among them.
    std::size_t m_nUnknownFiles = 0;
};

enum class GitListing {
    Listed,
    Unusable,  // no work tree of git there, or git failed; said on the error stream
    Shortage,  // git could not be run or read for want of memory, descriptors or processes
};

// The files git lists under `folder`, taken as a folder scan takes them: by the languages'
// extensions and the excludes (on paths below `folder`), whose hits are marked in `hits`.
// Nothing in the repository, its configuration or the environment can make this run any
// program but git itself.
GitListing CollectGitFiles(const std::string& folder, const GitRequest& request,
                           const ScanRules& rules, NameEncoding encoding, FoundFiles& found,
                           GitTally& tally, ExcludeHits& hits, std::ostream& err);

// Runs git's `subcommand` in `folder` with GitCommandLine's settings and the environment of
// the counter's git: no GIT_* variable of the caller's, never a prompt, no optional lock.
ChildOutput RunGit(const std::string& folder, const std::vector<std::string>& subcommand);

// Listed when git ran to a good end; else the reason went to `err`, after `folder`. Whatever
// git said on its standard error goes there first either way, each line in its message form.
GitListing CheckRan(const ChildOutput& git, const std::string& folder, NameEncoding encoding,
                    const char* subcommand, std::ostream& err);

// git's arguments for the subcommand `subcommand` run in `folder`: every setting that could
// name a program or a hook overridden on the command line, before the subcommand.
std::vector<std::string> GitCommandLine(const std::string& folder,
                                        const std::vector<std::string>& subcommand);

// Hands `take` each record of a -z listing: NUL-terminated, the last terminator perhaps
// missing.
template <typename Take>
void ForEachRecord(std::string_view listing, Take take) {
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\0', start);
        if (end == std::string_view::npos) {
            end = listing.size();
        }
        take(listing.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace kelvane
