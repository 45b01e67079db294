// The check's run: a job is a folder. Each folder's files are read in turn, each reduced at once
// to what the check keeps of it; its documents are then resolved against the fonts of that
// folder (and of its Fonts folder), of the folders above it in the walk, of the shared font
// libraries and of the device, and reported before the walk goes on, so no more than a folder's
// checks are held at a time.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "lumidex/check/check_findings.h"
#include "lumidex/check/check_mode.h"
#include "lumidex/check/check_report.h"
#include "lumidex/check/font_provider.h"
#include "lumidex/help_text.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/scan_settings.h"
#include "lumidex/walk/folder_tree.h"
#include "lumidex/walk/paths.h"
#include "lumidex/walk/search_record.h"
#include "lumidex/walk/walker.h"
#include "lumidex/write_text.h"
#include "stream/handle.h"

namespace {

// A folder of the walk above the one being checked, with the fonts its files provide.
struct FolderFonts {
    std::string prefix; // what the folder's names are appended to
    FontIndex fonts;
};

struct CheckState {
    const FileSystem* fs = nullptr;
    JobSettings settings = LumidexJobSettings(); // the files are read, not scanned
    FILE* out = nullptr;
    FILE* err = nullptr;
    bool json = false;
    bool terminal = false;    // names and messages on out show their controls as "?"
    bool errTerminal = false; // names in messages on err show their controls as "?"
    bool recursive = false;
    ScanCrew* crew = nullptr;
    const CheckSink* sink = nullptr; // the job sheet's, or null for the report
    ResidentFonts resident;
    FontIndex library;              // of the --fonts folders
    std::vector<FolderFonts> chain; // the current folder and those above it in the walk
    std::unordered_map<std::string, FontIndex> namedFolders; // of files named alone
    CheckTotals totals;
    int64_t found = 0;   // files of the current operand
    bool unread = false; // an operand or a file could not be read
};

// A file read and reduced to its check, with what the sink prepared of its reading, or its
// report where it needs no font of its job.
struct PendingReport {
    FileVerdict check; // of a reported file, only what its folder needs: its path, the fonts it
                       // provides, whether it could be read
    std::string prepared;
    bool reported = false; // prepared is the report
    CheckTotals counted;   // what a reported file adds to the totals
};

PendingReport ReadAndCheck(const CheckSink* sink, const std::string& path) {
    const NamedReading named = ReadNamedDocument(path);
    PendingReport file;
    file.check = VerdictOfReading(path, named);
    if (sink != nullptr) file.prepared = sink->prepare(path, named, file.check, sink->context);
    return file;
}

// Whether the device holds every font the file may need: then the job's fonts change nothing
// of its report.
bool NeedsOnlyResident(const FileVerdict& check, const ResidentFonts& resident) {
    const auto held = [&resident](const std::string& font) {
        return resident.names.contains(font);
    };
    return check.role != CheckRole::Document ||
           (std::all_of(check.fontsNeeded.begin(), check.fontsNeeded.end(), held) &&
            std::all_of(check.fontsRequested.begin(), check.fontsRequested.end(), held));
}

// A file's report, on the thread that read it where it needs nothing of its job: most files do,
// and their reports then cost the thread that writes them nothing but the writing.
PendingReport ReadAndReport(const CheckState& state, const std::string& path) {
    PendingReport file = ReadAndCheck(state.sink, path);
    if (state.sink == nullptr && NeedsOnlyResident(file.check, state.resident)) {
        file.prepared = state.json ? CheckJson(file.check) : CheckText(file.check, state.terminal);
        file.reported = true;
        AddToTotals(file.check, &file.counted);
        // The rest is freed here, by the thread that made it, not by the one that writes it.
        FileVerdict kept;
        kept.path = std::move(file.check.path);
        kept.unreadable = file.check.unreadable;
        kept.fontsProvided = std::move(file.check.fontsProvided);
        file.check = std::move(kept);
    }
    return file;
}

void Report(CheckState* state, PendingReport file, const FontIndex& fonts) {
    FileVerdict& check = file.check;
    ++state->found;
    state->unread = state->unread || check.unreadable;
    if (file.reported) {
        AddTotals(file.counted, &state->totals);
        Write(state->out, file.prepared);
        return;
    }
    if (check.role == CheckRole::Document) ResolveFonts(&check, fonts, state->resident);
    AddToTotals(check, &state->totals);
    if (state->sink != nullptr)
        state->sink->file(check, std::move(file.prepared), state->sink->context);
    else
        Write(state->out, state->json ? CheckJson(check) : CheckText(check, state->terminal));
}

// Gathering the font files of a folder that the check itself does not read.
struct FontGathering {
    FontIndex* index;
    const std::unordered_set<std::string>* read; // paths already read: their fonts are in
};

int16_t IndexFontFile(const std::string& path, void* context) {
    auto* gathering = static_cast<FontGathering*>(context);
    if (gathering->read != nullptr && gathering->read->contains(path)) return 0;
    if (!MayProvideFonts(path)) return 0;
    AddToFontIndex(VerdictOfReading(path, ReadNamedDocument(path)), gathering->index);
    return 0;
}

void IndexFolderFonts(const CheckState& state, const std::string& search, FontIndex* index,
                      const std::unordered_set<std::string>* read = nullptr) {
    FontGathering gathering = {index, read};
    WalkDirectory(search, IndexFontFile, &gathering, *state.fs);
}

bool IsFontsFolder(std::string_view name) {
    constexpr std::string_view fonts = "fonts";
    return name.size() == fonts.size() &&
           std::equal(name.begin(), name.end(), fonts.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The fonts of a folder named Fonts (in any letter case) among the subfolders of the folder at
// prefix: the layout where a document lies beside the fonts collected for it.
void IndexFontsSubfolder(const CheckState& state, const std::string& prefix,
                         const std::vector<std::string>& subfolders, FontIndex* index) {
    for (const std::string& name : subfolders)
        if (IsFontsFolder(name))
            IndexFolderFonts(state, prefix + name + JoinSeparator(prefix, *state.fs) + "*.*",
                             index);
}

// The names of the subfolders of the folder at prefix, in byte order.
std::vector<std::string> SubfolderNames(const FileSystem& fs, const std::string& prefix) {
    std::vector<std::string> names;
    SearchRecord search;
    if (fs.find_folders == nullptr || !fs.find_folders(&fs, prefix, &search)) return names;
    SortSearchMatches(&search);
    for (bool found = StartSearch(&search); found; found = FindNext(&search))
        names.push_back(search.found);
    return names;
}

// The fonts a document of the innermost folder of the chain may use: the nearest folder's
// first, then the shared libraries'.
FontIndex FontsOfChain(const CheckState& state) {
    FontIndex fonts;
    for (auto folder = state.chain.rbegin(); folder != state.chain.rend(); ++folder)
        fonts.insert(folder->fonts.begin(), folder->fonts.end());
    fonts.insert(state.library.begin(), state.library.end());
    return fonts;
}

// A folder's files are read on the scanning threads, each reduced there to its check, which
// waits in its place in the list until the folder is done. Each is made by the thread that read
// it: a list of them made before would cost the calling thread the memory of every one, touched
// before a file is read.
using FolderList = std::vector<std::unique_ptr<PendingReport>>;

struct FolderChecks {
    FolderList* checks;
    const CheckState* state;
};

int16_t CheckInItsPlace(size_t index, const std::string& path, HeldScan*, const void* context) {
    const auto* folder = static_cast<const FolderChecks*>(context);
    (*folder->checks)[index] = std::make_unique<PendingReport>(ReadAndReport(*folder->state, path));
    return 0;
}

// A file whose check could not be made for want of memory stands as an empty one.
PendingReport& CheckAt(FolderList& checks, std::size_t index) {
    if (checks[index] == nullptr) checks[index] = std::make_unique<PendingReport>();
    return *checks[index];
}

// A folder's files as they come in list order, on the walk's thread: each adds its fonts to the
// folder's, and each whose report is made goes out at once while no file before it waits for
// the folder's fonts. From the first file that waits, every later one waits behind it, so the
// reports keep the list's order; the folder then holds only the files that wait.
struct FolderDelivery {
    CheckState* state;
    FolderList* checks;
    FontIndex* fonts;        // the folder's own, as its files provide them
    std::size_t written = 0; // files reported as they came: all before the first that waits
    bool waiting = false;
};

int16_t ReportInTurn(size_t index, const std::string&, HeldScan*, int16_t, void* context) {
    auto* folder = static_cast<FolderDelivery*>(context);
    PendingReport& file = CheckAt(*folder->checks, index);
    AddToFontIndex(file.check, folder->fonts);
    folder->waiting = folder->waiting || !file.reported;
    if (folder->waiting) return 0;
    static const FontIndex unused; // a report already made needs no fonts
    Report(folder->state, std::move(file), unused);
    (*folder->checks)[index].reset();
    folder->written = index + 1;
    return 0;
}

void CheckFolder(const std::string& operand, const std::vector<std::string>& subfolders,
                 void* context) {
    auto* state = static_cast<CheckState*>(context);
    const FileSystem& fs = *state->fs;
    std::string failure;
    const PathList paths = WalkPaths(operand, fs, &failure);
    const std::string prefix = PlanSearch(operand, fs).prefix;
    FolderFonts own = {prefix, {}};
    FolderList checks(paths.size());
    const FolderChecks render = {&checks, state};
    FolderDelivery delivery = {state, &checks, &own.fonts};
    if (state->sink != nullptr && state->sink->expect != nullptr)
        state->sink->expect(paths.size(), state->sink->context);
    ScanInOrder(paths, state->settings, state->crew,
                {CheckInItsPlace, &render, ReportInTurn, &delivery, false,
                 state->sink != nullptr && state->sink->costly});

    // Siblings never supply each other: only the folders above this one stay.
    while (!state->chain.empty() && !(prefix.size() > state->chain.back().prefix.size() &&
                                      prefix.starts_with(state->chain.back().prefix)))
        state->chain.pop_back();
    // A pattern leaves the folder's other files unread: its font files still count.
    if (SplitPath(operand).flags & PATH_WILDCARDS) {
        std::unordered_set<std::string> read;
        std::string path;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            paths.PathAt(i, &path);
            read.insert(path);
        }
        IndexFolderFonts(*state, prefix + "*.*", &own.fonts, &read);
    }
    IndexFontsSubfolder(*state, prefix, subfolders, &own.fonts);
    state->chain.push_back(std::move(own));

    const FontIndex fonts = FontsOfChain(*state);
    for (std::size_t i = delivery.written; i < checks.size(); ++i) {
        Report(state, std::move(CheckAt(checks, i)), fonts);
        checks[i].reset();
    }
    if (!failure.empty()) {
        SayUnreadFolder(state->err, failure, state->errTerminal);
        state->unread = true;
    }
}

// The search that lists the folder a file is in.
std::string FolderSearch(const std::string& operand, char separator) {
    const PathParts parts = SplitPath(operand);
    return JoinPath(parts.drive, parts.directory, separator) + "*.*";
}

// A file named alone is a job of its folder: the fonts of that folder and of its Fonts folder.
const FontIndex& FontsOfNamedFile(CheckState* state, const std::string& operand) {
    const std::string search = FolderSearch(operand, JoinSeparator(operand, *state->fs));
    const auto known = state->namedFolders.find(search);
    if (known != state->namedFolders.end()) return known->second;
    FontIndex fonts;
    IndexFolderFonts(*state, search, &fonts);
    const std::string prefix = search.substr(0, search.size() - 3); // less "*.*"
    IndexFontsSubfolder(*state, prefix, SubfolderNames(*state->fs, prefix), &fonts);
    fonts.insert(state->library.begin(), state->library.end());
    return state->namedFolders.emplace(search, std::move(fonts)).first->second;
}

void CheckNamedFile(const std::string& operand, void* context) {
    auto* state = static_cast<CheckState*>(context);
    if (state->sink != nullptr && state->sink->expect != nullptr)
        state->sink->expect(1, state->sink->context);
    Report(state, ReadAndCheck(state->sink, operand), FontsOfNamedFile(state, operand));
}

void CheckStandardInput(const std::string& operand, void* context) {
    auto* state = static_cast<CheckState*>(context);
    Report(state, ReadAndCheck(state->sink, operand), state->library);
}

int64_t CheckSearch(const std::string& operand, void* context) {
    auto* state = static_cast<CheckState*>(context);
    state->found = 0;
    VisitFolderTreeWithNames(operand, state->recursive, *state->fs, CheckFolder, state);
    return state->found;
}

// The whole font list, read through the stream library's handle; false when it cannot be read,
// with the system's reason.
bool ReadFontList(const std::string& path, std::string* text, std::string* reason) {
    Handle* handle = handle_open(path.c_str());
    bool failed = handle == nullptr;
    if (handle != nullptr) {
        char block[4096];
        for (int32_t got; (got = handle_read(block, 1, sizeof block, handle)) > 0;)
            text->append(block, static_cast<std::size_t>(got));
        failed = handle_error(handle);
        handle_close(handle);
    }
    if (failed) *reason = LastFailureReason();
    return !failed;
}

// The device's fonts: the base 35, none, or those of a font list or a printer description.
bool LoadResident(const std::string& name, FILE* err, bool errTerminal, ResidentFonts* resident) {
    if (name == "base35") {
        *resident = BaseFonts();
        return true;
    }
    if (name == "none") {
        *resident = ResidentFonts{};
        resident->device = "none";
        return true;
    }
    std::string text;
    std::string why;
    if (!ReadFontList(name, &text, &why)) {
        std::string shown;
        std::fprintf(err, "lumidex: %s: cannot read the font list: %s\n",
                     Displayed(name.c_str(), errTerminal, shown), why.c_str());
        return false;
    }
    *resident = ParseResidentFonts(text);
    resident->device = name;
    return true;
}

// How the summary names the device.
std::string DeviceOf(const ResidentFonts& resident) {
    if (resident.device == "base35" || resident.device == "none") return resident.device;
    return resident.device + " (" + (resident.ppd ? "PPD" : "font list") + ", " +
           std::to_string(resident.names.size()) + " fonts)";
}

// The fonts of a shared library: every font file in the folder and below it.
void IndexFontLibrary(const std::string& folder, CheckState* state) {
    VisitFolderTree(
        folder, true, *state->fs,
        [](const std::string& operand, void* context) {
            auto* run = static_cast<CheckState*>(context);
            IndexFolderFonts(*run, PlanSearch(operand, *run->fs).pattern, &run->library);
        },
        state);
}

} // namespace

int RunCheck(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run) {
    const CheckOptions options = ParseCheckOptions(args);
    if (int status; EndsAtUsageOrHelp(options.error, options.help, run.out, run.err, &status))
        return status;
    return RunCheckWith(options, fs, run, nullptr);
}

int RunCheckWith(const CheckOptions& options, const FileSystem& fs, const RunOptions& run,
                 const CheckSink* sink) {
    FILE* const out = run.out;
    FILE* const err = run.err;
    const bool terminal = run.terminal;
    const bool errTerminal = run.errTerminal;
    CheckState state;
    state.sink = sink;
    if (!LoadResident(options.resident, err, errTerminal, &state.resident)) return 2;
    std::vector<std::string> operands;
    std::string reason;
    if (!WorkingOperands(options.operands, fs, &operands, &reason)) {
        std::fprintf(err, "lumidex: Cannot read the current directory: %s\n", reason.c_str());
        return 2;
    }
    state.fs = &fs;
    state.out = out;
    state.err = err;
    state.json = options.json;
    state.terminal = terminal;
    state.errTerminal = errTerminal;
    for (const std::string& folder : options.fontFolders) {
        if (!NamesExistingFolder(folder, fs)) {
            SayNoMatch(err, folder, errTerminal);
            return 2;
        }
        IndexFontLibrary(folder, &state);
    }
    ScanCrew crew(run.scanWorkers);
    state.crew = &crew;
    state.recursive = options.recursive;
    const OperandSteps steps = {CheckNamedFile, CheckStandardInput, nullptr, CheckSearch, &state};
    if (!RunOperands(operands, fs, err, errTerminal, steps)) state.unread = true;

    const std::string device = DeviceOf(state.resident);
    if (sink != nullptr)
        sink->summary(state.totals, device, sink->context);
    else
        Write(out,
              options.json ? SummaryJson(state.totals, device) : SummaryText(state.totals, device));
    if (state.unread) return 2;
    return state.totals.withErrors > 0 ? 1 : 0;
}
