#include "cli/diff_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/diff_align.h"
#include "cli/diff_report.h"
#include "cli/entry_collection.h"
#include "cli/error_report.h"
#include "cli/exclude_notes.h"
#include "cli/git_revisions.h"
#include "cli/messages.h"
#include "cli/report_file.h"
#include "cli/terminal_text.h"
#include "core/parallel_for.h"
#include "platform/file_names.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"

namespace kelvane {

namespace {

// How many bytes of blobs one `git show` hands over at most, beside a single larger blob.
constexpr std::uint64_t kBatchBytes = std::uint64_t{8} << 20;
// And how many pairs: at most two object names each, 41 characters apiece with SHA-1 (65
// with SHA-256), keep the command line inside Windows' 32767 characters.
constexpr std::size_t kBatchPairs = 192;

// What one pair of versions makes: either may be missing, not both.
FileDiff ComparePair(const JudgedText* before, const JudgedText* after, LineAligner& aligner) {
    FileDiff file;
    if (before != nullptr && after != nullptr) {
        file.m_counts = CompareVersions(before->Lines(), after->Lines(), aligner);
        file.m_status = StatusOf(file.m_counts);
    } else if (after != nullptr) {
        file.m_counts.m_added = CountKinds(after->Lines());
        file.m_status = DiffStatus::Added;
    } else if (before != nullptr) {
        file.m_counts.m_removed = CountKinds(before->Lines());
        file.m_status = DiffStatus::Removed;
    }
    return file;
}

// A file of one folder argument, by its path below it.
struct SideFile {
    std::string m_strRelative;
    std::string m_strPath;
    Language m_language = Language::Cpp;
    bool m_bRegular = false;
    bool m_bNamed = false;
};

// The files of one folder argument (or the file it names) as a count would take them, by
// relative path. False when the argument cannot be used (said on `err`).
bool CollectSide(const Options& options, const std::string& root, std::vector<SideFile>& files,
                 Collected& collected, std::ostream& err) {
    Options side = options;
    side.m_paths = {root};
    FileList list(options.m_encoding.value_or(SystemNameEncoding()));
    collected = CollectEntries(side, {}, list, err);
    if (!collected.m_bAllFound) {
        return false;
    }
    for (const FileEntry& entry : list.Entries()) {
        SideFile& file = files.emplace_back();
        file.m_strPath = entry.Path();
        file.m_strRelative =
            entry.m_bNamed
                ? std::string(entry.Name())
                : file.m_strPath.substr(std::min(entry.RelativeStart(), file.m_strPath.size()));
        file.m_language = entry.m_language;
        file.m_bRegular = entry.m_bRegular;
        file.m_bNamed = entry.m_bNamed;
    }
    std::sort(files.begin(), files.end(), [](const SideFile& a, const SideFile& b) {
        return a.m_strRelative < b.m_strRelative;
    });
    return true;
}

// Reads one version; false, said on `err`, when it cannot be read. A file a folder gives that
// is no regular file is empty, as a count takes it.
bool ReadSide(const SideFile& file, JudgedText& text, NameEncoding encoding, std::ostream& err) {
    OpenedSource opened = OpenSourceFile(file.m_strPath, file.m_bRegular);
    if (opened.m_source == nullptr && file.m_bNamed && opened.m_nError == 0 &&
        opened.m_nShortage == 0) {
        // A pipe the user named is read to its end.
        opened = OpenNamedStream(file.m_strPath);
    }
    if (opened.m_source == nullptr) {
        const int error = opened.m_nShortage != 0 ? opened.m_nShortage : opened.m_nError;
        if (error == 0 && !file.m_bNamed) {
            text.Judge({}, file.m_language);
            return true;
        }
        ReportPathError(err, file.m_strPath, encoding,
                        error == 0 ? Translate("不是普通文件，未读取") : ErrorText(error));
        return false;
    }
    if (!text.Read(*opened.m_source, file.m_language)) {
        ReportPathError(err, file.m_strPath, encoding, "Read file error");
        return false;
    }
    return true;
}

// Both arguments' files, paired by relative path (two file arguments with each other) and of
// one language: a file that changed its language is one gone and one new, as is a file of
// one argument only. In relative path order.
std::vector<std::pair<const SideFile*, const SideFile*>> PairSideFiles(
    const std::vector<SideFile>& before, const std::vector<SideFile>& after) {
    std::vector<std::pair<const SideFile*, const SideFile*>> pairs;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() || j < after.size()) {
        const bool takeOld = i < before.size() && (j == after.size() || before[i].m_strRelative <=
                                                                            after[j].m_strRelative);
        const bool takeNew =
            j < after.size() &&
            (i == before.size() || after[j].m_strRelative <= before[i].m_strRelative);
        const SideFile* oldFile = takeOld ? &before[i] : nullptr;
        const SideFile* newFile = takeNew ? &after[j] : nullptr;
        i += takeOld ? 1 : 0;
        j += takeNew ? 1 : 0;
        if (oldFile != nullptr && newFile != nullptr &&
            oldFile->m_language != newFile->m_language) {
            pairs.emplace_back(oldFile, nullptr);
            pairs.emplace_back(nullptr, newFile);
        } else {
            pairs.emplace_back(oldFile, newFile);
        }
    }
    return pairs;
}

// What each worker keeps from pair to pair.
struct PairWorker {
    SequenceAligner m_aligner;
    JudgedText m_old;
    JudgedText m_new;
};

// Pair `index`'s difference, worked out on `worker`; none when a version could not be read,
// said on `err`, the pair's own stream.
using PairComparer = std::function<std::optional<FileDiff>(std::size_t index, PairWorker& worker,
                                                           std::ostream& err)>;

// Compares `count` pairs on up to `jobs` threads and adds them to `tally`; the messages go to
// `err` in pair order, so output and messages are the same for every number of threads. False
// when some version could not be read.
bool CompareInOrder(std::size_t count, unsigned jobs, const PairComparer& compare, DiffTally& tally,
                    std::ostream& err) {
    std::vector<std::optional<FileDiff>> results(count);
    std::vector<std::string> messages(count);
    // On a terminal a pair's messages are made in its codeset already, each stream with a
    // converter of its own, as threads share none.
    const MessageTerminal* terminal = MessageTerminal::Of(err);
    const auto run = [&](std::size_t index, PairWorker& worker) {
        std::ostringstream said;
        std::optional<MessageTerminal> shown;
        if (terminal != nullptr) {
            shown.emplace(said, terminal->Codeset());
        }
        results[index] = compare(index, worker, said);
        messages[index] = said.str();
    };
    if (jobs <= 1 || count <= 1) {
        PairWorker worker;
        for (std::size_t index = 0; index < count; ++index) {
            run(index, worker);
        }
    } else {
        ParallelPlan plan;
        plan.m_nWorkers = jobs;
        plan.m_nBatch = 4;
        plan.m_bStealing = true;
        const ParallelResult result = ParallelFor(count, plan, [&](WorkShare& share) {
            PairWorker worker;
            IndexRange range;
            while (share.Next(range)) {
                for (std::size_t index = range.m_nBegin; index < range.m_nEnd; ++index) {
                    run(index, worker);
                }
            }
        });
        if (result == ParallelResult::OutOfMemory) {
            throw std::bad_alloc();
        }
    }
    bool allRead = true;
    for (std::size_t index = 0; index < count; ++index) {
        err << messages[index];
        if (results[index]) {
            tally.Add(std::move(*results[index]));
        } else {
            allRead = false;
        }
    }
    return allRead;
}

int DiffFolders(const Options& options, DiffTally& tally, std::ostream& err) {
    const NameEncoding encoding = PathEncoding(options.m_encoding.value_or(SystemNameEncoding()));
    std::vector<SideFile> before;
    std::vector<SideFile> after;
    Collected oldCollected;
    Collected newCollected;
    if (!CollectSide(options, options.m_paths[0], before, oldCollected, err) ||
        !CollectSide(options, options.m_paths[1], after, newCollected, err)) {
        return kExitUsage;
    }
    int exitCode = oldCollected.m_bAllRead && newCollected.m_bAllRead ? kExitOk : kExitReadError;
    if (before.size() == 1 && after.size() == 1 && before[0].m_bNamed && after[0].m_bNamed) {
        before[0].m_strRelative = after[0].m_strRelative;
    }
    const std::vector<std::pair<const SideFile*, const SideFile*>> pairs =
        PairSideFiles(before, after);
    const auto compare = [&](std::size_t index, PairWorker& worker,
                             std::ostream& said) -> std::optional<FileDiff> {
        const auto [oldFile, newFile] = pairs[index];
        if ((oldFile != nullptr && !ReadSide(*oldFile, worker.m_old, encoding, said)) ||
            (newFile != nullptr && !ReadSide(*newFile, worker.m_new, encoding, said))) {
            return std::nullopt;
        }
        FileDiff file = ComparePair(oldFile != nullptr ? &worker.m_old : nullptr,
                                    newFile != nullptr ? &worker.m_new : nullptr, worker.m_aligner);
        file.m_strPath = newFile != nullptr ? newFile->m_strRelative : oldFile->m_strRelative;
        file.m_strOldPath = oldFile != nullptr ? oldFile->m_strRelative : "";
        file.m_language = newFile != nullptr ? newFile->m_language : oldFile->m_language;
        return file;
    };
    if (!CompareInOrder(pairs.size(), options.m_nJobs, compare, tally, err)) {
        exitCode = kExitReadError;
    }
    if (!options.m_bQuiet) {
        ExcludeHits hits = oldCollected.m_excludeHits;
        AddExcludeHits(hits, newCollected.m_excludeHits);
        NoteUnmatchedExcludes(options, hits, encoding, err);
    }
    return exitCode;
}

// A pair of files of the two revisions; either may be missing, not both.
struct RevisionPair {
    const RevisionFile* m_pOld = nullptr;
    const RevisionFile* m_pNew = nullptr;
};

// The files of the two revisions paired: by path, then by git's renames between files of one
// language that have no partner of their own path; the rest added or removed. In new path
// order, the files gone after them.
std::vector<RevisionPair> PairRevisionFiles(
    const std::vector<RevisionFile>& before, const std::vector<RevisionFile>& after,
    const std::vector<std::pair<std::string, std::string>>& renames) {
    std::map<std::string_view, const RevisionFile*> oldByPath;
    for (const RevisionFile& file : before) {
        oldByPath.emplace(file.m_strPath, &file);
    }
    std::set<std::string_view> newPaths;
    for (const RevisionFile& file : after) {
        newPaths.insert(file.m_strPath);
    }
    std::map<std::string_view, std::string_view> renamedFrom;
    for (const auto& [from, to] : renames) {
        if (newPaths.count(from) == 0 && oldByPath.count(to) == 0) {
            renamedFrom.emplace(to, from);
        }
    }
    std::vector<RevisionPair> pairs;
    std::set<const RevisionFile*> paired;
    for (const RevisionFile& file : after) {
        RevisionPair& pair = pairs.emplace_back();
        pair.m_pNew = &file;
        auto old = oldByPath.find(file.m_strPath);
        if (old == oldByPath.end()) {
            const auto from = renamedFrom.find(file.m_strPath);
            old = from != renamedFrom.end() ? oldByPath.find(from->second) : oldByPath.end();
        }
        if (old != oldByPath.end() && old->second->m_language == file.m_language) {
            pair.m_pOld = old->second;
            paired.insert(old->second);
        }
    }
    for (const RevisionFile& file : before) {
        if (paired.count(&file) == 0) {
            pairs.push_back({&file, nullptr});
        }
    }
    return pairs;
}

// The object names and sizes of a batch of pairs, each object once.
void BatchObjects(std::span<const RevisionPair> batch, std::vector<std::string_view>& objects,
                  std::vector<std::uint64_t>& sizes) {
    for (const RevisionPair& pair : batch) {
        for (const RevisionFile* file : {pair.m_pOld, pair.m_pNew}) {
            if (file != nullptr &&
                std::find(objects.begin(), objects.end(), file->m_strObject) == objects.end()) {
                objects.push_back(file->m_strObject);
                sizes.push_back(file->m_nSize);
            }
        }
    }
}

int DiffRevisions(const Options& options, DiffTally& tally, std::ostream& err) {
    const NameEncoding encoding = PathEncoding(options.m_encoding.value_or(SystemNameEncoding()));
    const std::optional<std::pair<std::string, std::string>> revisions =
        SplitRevisions(options.m_paths, encoding, err);
    if (!revisions) {
        return kExitUsage;
    }
    RevisionReader git(".", encoding, err);
    std::string oldTree;
    std::string newTree;
    for (const auto& [revision, tree] :
         {std::pair{&revisions->first, &oldTree}, std::pair{&revisions->second, &newTree}}) {
        const GitReading read = git.TreeOf(*revision, *tree);
        if (read != GitReading::Read) {
            return read == GitReading::NoRevision ? kExitUsage : kExitReadError;
        }
    }
    std::vector<RevisionFile> before;
    std::vector<RevisionFile> after;
    std::vector<std::pair<std::string, std::string>> renames;
    ExcludeHits hits;
    if (git.ListFiles(oldTree, options.m_scan, before, hits) != GitReading::Read ||
        git.ListFiles(newTree, options.m_scan, after, hits) != GitReading::Read ||
        git.ListRenames(oldTree, newTree, renames) != GitReading::Read) {
        return kExitReadError;
    }
    const std::vector<RevisionPair> pairs = PairRevisionFiles(before, after, renames);
    std::string bytes;
    std::vector<std::string_view> objects;
    std::vector<std::uint64_t> sizes;
    for (std::size_t start = 0; start < pairs.size();) {
        // A batch: pairs up to kBatchBytes and kBatchPairs, at least one.
        std::size_t end = start;
        std::uint64_t batchBytes = 0;
        while (end < pairs.size() && end - start < kBatchPairs &&
               (end == start || batchBytes < kBatchBytes)) {
            for (const RevisionFile* file : {pairs[end].m_pOld, pairs[end].m_pNew}) {
                batchBytes += file != nullptr ? file->m_nSize : 0;
            }
            ++end;
        }
        objects.clear();
        sizes.clear();
        const std::span<const RevisionPair> batch(pairs.data() + start, end - start);
        BatchObjects(batch, objects, sizes);
        if (git.ReadBlobs(objects, sizes, bytes) != GitReading::Read) {
            return kExitReadError;
        }
        const auto blob = [&](const RevisionFile& file) {
            std::uint64_t offset = 0;
            for (std::size_t k = 0; objects[k] != file.m_strObject; ++k) {
                offset += sizes[k];
            }
            return std::string_view(bytes).substr(offset, file.m_nSize);
        };
        const auto compare = [&](std::size_t index, PairWorker& worker,
                                 std::ostream& /*said*/) -> std::optional<FileDiff> {
            const RevisionPair& pair = batch[index];
            if (pair.m_pOld != nullptr) {
                worker.m_old.Judge(blob(*pair.m_pOld), pair.m_pOld->m_language);
            }
            if (pair.m_pNew != nullptr) {
                worker.m_new.Judge(blob(*pair.m_pNew), pair.m_pNew->m_language);
            }
            FileDiff file =
                ComparePair(pair.m_pOld != nullptr ? &worker.m_old : nullptr,
                            pair.m_pNew != nullptr ? &worker.m_new : nullptr, worker.m_aligner);
            const RevisionFile& named = pair.m_pNew != nullptr ? *pair.m_pNew : *pair.m_pOld;
            file.m_strPath = named.m_strPath;
            file.m_strOldPath = pair.m_pOld != nullptr ? pair.m_pOld->m_strPath : "";
            file.m_language = named.m_language;
            return file;
        };
        // Blobs in memory always read.
        static_cast<void>(CompareInOrder(batch.size(), options.m_nJobs, compare, tally, err));
        start = end;
    }
    if (!options.m_bQuiet) {
        NoteUnmatchedExcludes(options, hits, encoding, err);
    }
    return kExitOk;
}

}  // namespace

int RunDiff(const Options& options, std::ostream& out, std::ostream& err,
            const std::string* outCodeset) {
    DiffTally tally(options.m_languages, options.m_bByFile);
    int exitCode =
        options.m_bGit ? DiffRevisions(options, tally, err) : DiffFolders(options, tally, err);
    if (exitCode == kExitUsage) {
        return exitCode;
    }
    if (options.m_outputFile) {
        // Made whole first, as it goes to a pipe, then put in the file's place at once.
        std::ostringstream text;
        DiffReportOptions report;
        report.m_encoding = PathEncoding(options.m_encoding.value_or(SystemNameEncoding()));
        PrintDiffReport(text, tally, options.m_format, report);
        if (!WriteReportFile(*options.m_outputFile, text.view(), report.m_encoding, err)) {
            exitCode = std::max(exitCode, kExitReadError);
        }
        return exitCode;
    }
    errno = 0;
    DiffReportOptions report;
    report.m_encoding = PathEncoding(options.m_encoding.value_or(SystemNameEncoding()));
    std::unique_ptr<TerminalText> terminal;
    if (outCodeset != nullptr) {
        terminal = std::make_unique<TerminalText>(*outCodeset);
    }
    if (terminal != nullptr && options.m_format == OutputFormat::Csv) {
        // As a count's CSV: a person reading it there sees each line as the table shows names.
        std::ostringstream csv;
        PrintDiffReport(csv, tally, options.m_format, report);
        std::string shown;
        const std::string_view text = csv.view();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            terminal->Append(shown, text.substr(start, end - start), report.m_encoding);
            shown += '\n';
            start = end + 1;
        }
        out << shown;
    } else {
        report.m_pTerminal = terminal.get();
        PrintDiffReport(out, tally, options.m_format, report);
    }
    if (!CheckWritten(out, err)) {
        exitCode = std::max(exitCode, kExitReadError);
    }
    return exitCode;
}

}  // namespace kelvane
