/*
 * Matches files against the import filters by their file patterns and runs the import with the
 * result. The constructor does the matching: it keeps the entries that accept every file as
 * candidates_ and one best entry per file in best_. ImportDroppedFiles then uses either a chosen
 * candidate for all files or the best entries, and hands the work to Run. A process-wide flag
 * refuses a second import while one is under way.
 */
#include "desktop/exchange/tDroppedFileImport.h"

#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tProjCfg.h"

#include <algorithm>
#include <cctype>

namespace droppedfiles {

// Static, because each drop or list bar call builds its own tDroppedFileImport and a member could
// not stop one import from starting inside another.
bool& InProgress()
{
    static bool running = false;
    return running;
}

// The file name after the last folder separator.
std::string NameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Applies the project's import quality for a filter that uses it; answers the default to restore.
long ApplyQuality(tFileFilter& filter)
{
    const auto flags = TypeFlags(static_cast<tSurveyFieldTypes>(25));
    // Read before any change, so writing it back is right even when the setting is missing or
    // cannot be converted.
    const long kept = flags.DefaultLong();
    tString text;
    if (filter.OffersOptions() && tProjCfg::Get("Dialog Settings", "Import Quality", text)) {
        tQualityConverter converter;
        tQuality quality{};
        if (converter.FromString(text, quality))
            flags.DefaultLong(static_cast<long>(quality));
    }
    return kept;
}

bool Run(tDropFilter entry, const std::vector<std::string>& files, bool prepare)
{
    // A null filter, as stored for a file that matched nothing, also fails this cast and ends in
    // false.
    auto* importer = dynamic_cast<tFileImportFilter*>(entry.filter);
    if (!importer)
        return false;
    long kept = 0;
    // The changed default is shared state, so from here on there must be no return before it is
    // restored at the end.
    if (prepare)
        kept = ApplyQuality(*importer);
    bool result = true;
    std::vector<std::string> chosen = files;
    if (prepare) {
        tArrayOfStrings list;
        for (const std::string& f : files)
            list.Add(tString(f));
        // The filter gets the list before the import, and chosen is refilled from it, so changes
        // it makes to the list reach the import. A chosen candidate runs without this step and
        // takes the files as given.
        result = importer->GetFiles(entry.index, list) != 0;
        chosen.clear();
        for (int i = 0; i < list.GetSize(); ++i)
            chosen.push_back(list[i].GetString());
    }
    if (result) {
        tFileImportProgress progress;
        tImportReporter reporter;
        // The user hears of the run as from the import dialog: a failure is not dropped unheard.
        result = tFileImportDlg::ProcessFilesAndReport(*importer, entry.index, chosen, &progress, reporter) != 0;
    }
    if (prepare)
        TypeFlags(static_cast<tSurveyFieldTypes>(25)).DefaultLong(kept);
    return result;
}

} // namespace droppedfiles

bool tDroppedFileImport::MatchesPattern(const std::string& name, const std::string& pattern)
{
    // This pattern accepts any name, even one without a dot. Other patterns starting with a star
    // need a dot in the name.
    if (pattern == "*.*")
        return true;
    if (name.size() > 260 || pattern.size() > 260)
        return false;
    std::size_t n = 0, p = 0;
    // The name part, up to the pattern's first dot.
    for (;;) {
        // The loop is left for the extension part only through a dot in the pattern, so a pattern
        // without one matches nothing.
        if (p >= pattern.size())
            return false;
        const char c = pattern[p];
        if (c == '*') {
            // The star runs to the next dot. With "*.r?w" and "Site.RAW", n goes to 4, the dot
            // moves it to 5, R matches r, the question mark takes A, W matches w, and n ends at 8,
            // the length of the name.
            const std::size_t dot = name.find('.', n);
            if (dot == std::string::npos)
                return false;
            n = dot;
            ++p;
        } else if (c == '.') {
            if (n >= name.size() || name[n] != '.')
                return false;
            ++n;
            ++p;
            break;
        } else if (c == '?') {
            if (n >= name.size())
                return false;
            ++n;
            ++p;
        } else {
            if (n >= name.size() || name[n] != c)
                return false;
            ++n;
            ++p;
        }
    }
    // The extension part, without regard to case.
    while (p < pattern.size()) {
        const char c = pattern[p];
        if (c == '*') {
            while (n < name.size() && name[n] != '.')
                ++n;
            ++p;
            // With the name used up, the pattern has to end here as well.
            if (n >= name.size())
                return p >= pattern.size();
        } else if (c == '.') {
            if (n >= name.size() || name[n] != '.')
                return false;
            ++n;
            ++p;
        } else if (c == '?') {
            if (n >= name.size())
                return false;
            ++n;
            ++p;
        } else {
            if (n >= name.size() || std::toupper(static_cast<unsigned char>(name[n])) !=
                                        std::toupper(static_cast<unsigned char>(c)))
                return false;
            ++n;
            ++p;
        }
    }
    // Characters left over refuse the match: "*.tx" does not accept "a.txt".
    return n >= name.size();
}

bool tDroppedFileImport::Matches(const std::string& path, const std::string& dialogFilter, int& level)
{
    const std::string name = droppedfiles::NameOf(path);
    // 3 means no match and is worse than any real level, so the minimum taken below works from the
    // first match on.
    level = 3;
    bool matched = false;
    std::size_t at = 0;
    for (;;) {
        const std::size_t first = dialogFilter.find('|', at);
        if (first == std::string::npos)
            break;
        const std::size_t second = dialogFilter.find('|', first + 1);
        if (second == std::string::npos)
            break;
        // The string is read as pairs of text and patterns. In "Text|*.txt;*.t*|" the part between
        // the two bars is split at the semicolon; a pair without its closing bar is not read.
        const std::string patterns = dialogFilter.substr(first + 1, second - first - 1);
        std::size_t start = 0;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(';', start);
            if (end == std::string::npos)
                end = patterns.size();
            const std::string pattern = patterns.substr(start, end - start);
            if (pattern.empty())
                break;
            if (MatchesPattern(name, pattern)) {
                const std::size_t dot = pattern.find('.');
                const std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
                // Examples: "*.txt" gives 0, "*.t*" gives 1 and "*.*" gives 2. The lowest level
                // over all matching patterns counts, and 0 ends the search since nothing can be
                // better.
                const int l = extension == "*" ? 2 : extension.find_first_of("*?") != std::string::npos ? 1 : 0;
                level = std::min(level, l);
                if (level == 0)
                    return true;
                matched = true;
            }
            start = end + 1;
        }
        at = second + 1;
    }
    return matched;
}

tDroppedFileImport::tDroppedFileImport(std::vector<std::string> files) : files_(std::move(files))
{
    // Without files or an open database both lists stay empty, and ImportDroppedFiles then answers
    // false for whatever entry it is given.
    if (files_.empty() || !tTolvarApp::Client() || !tTolvarApp::Client()->TableQuery())
        return;
    tFilterCollection::ImportFilters(filters_, 1, 0);
    // Starts with every entry of every filter; each file below strikes out those that do not
    // accept it, so the rest accept all files. The entries point at filters held by filters_ and
    // are good only while this object lives.
    for (auto& filter : filters_)
        for (int i = 0; i < filter->FilterCount(); ++i)
            candidates_.push_back({filter.get(), static_cast<unsigned>(i)});
    for (const std::string& file : files_) {
        tDropFilter best;
        int least = 3;
        bool tie = false;
        for (auto& filter : filters_)
            for (int i = 0; i < filter->FilterCount(); ++i) {
                const tDropFilter entry{filter.get(), static_cast<unsigned>(i)};
                int level = 3;
                if (filter->ReceiverImportFlag() ||
                    !Matches(file, filter->CommonDialogFileFilter(static_cast<unsigned>(i)).GetString(), level)) {
                    // An earlier file may have struck the entry already, so it is looked up first.
                    const auto found = std::find(candidates_.begin(), candidates_.end(), entry);
                    if (found != candidates_.end())
                        candidates_.erase(found);
                    continue;
                }
                // The first entry at the lowest level wins. Levels 2, 0, 1 choose the second entry
                // without a tie; levels 0, 0 keep the first but mark a tie. A better level clears
                // a tie found at a worse one.
                if (level < least) {
                    best = entry;
                    least = level;
                    tie = false;
                } else if (level == least) {
                    tie = true;
                }
            }
        // One entry per file, also when nothing matched, so best_[i] belongs to files_[i].
        best_.push_back(best);
        // One file with a tie, no match or only an any-extension match makes the whole drop
        // unclear, and the drop then asks with a menu.
        if (tie || least >= 2)
            unique_ = 0;
    }
}

bool tDroppedFileImport::ImportDroppedFiles(int entry)
{
    bool& running = droppedfiles::InProgress();
    // Leaves the flag alone when it refuses, since it belongs to the import already running.
    if (running || (entry >= 0 && static_cast<std::size_t>(entry) >= candidates_.size()))
        return false;
    running = true;
    bool result = true;
    if (entry >= 0) {
        result = droppedfiles::Run(candidates_[static_cast<std::size_t>(entry)], files_, false);
    } else if (best_.empty()) {
        result = false;
    } else if (std::all_of(best_.begin(), best_.end(), [&](const tDropFilter& b) { return b == best_[0]; })) {
        // When all files share a best entry they go through one run together.
        result = best_[0].filter && droppedfiles::Run(best_[0], files_, true);
    } else {
        // Otherwise each file has a run of its own. The first failure or unmatched file stops the
        // loop; files before it have already been imported.
        for (std::size_t i = 0; i < files_.size() && result; ++i)
            result = best_[i].filter && droppedfiles::Run(best_[i], {files_[i]}, true);
    }
    running = false;
    return result;
}
