// The job sheet's run: the check's run with a sink that turns each file into its card, the
// cards gathered in listing order, and the page written whole at the end.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "lumidex/check/check_mode.h"
#include "lumidex/help_text.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/script/file_facts.h"
#include "lumidex/sheet/renderer.h"
#include "lumidex/sheet/sheet_file.h"
#include "lumidex/sheet/sheet_html.h"
#include "lumidex/sheet/sheet_mode.h"
#include "lumidex/sheet/sheet_thumbnail.h"

namespace {

// The progress line on a terminal's error stream: "rendering 37 of 120", once the run has taken
// a second; the total grows as the walk reaches more folders.
struct Progress {
    FILE* err = nullptr; // null: standard error is no terminal, and nothing is shown
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Both counts are atomic because they change outside the lock below, which guards only the
    // printing and the shown flag.
    std::atomic<std::size_t> expected{0};
    std::atomic<std::size_t> done{0};
    std::mutex lock;
    bool shown = false;
};

void ShowProgress(Progress* progress) {
    if (progress->err == nullptr) return;
    // Counted before the one-second test, so files finished during the quiet first second are
    // included when the line first appears.
    const std::size_t done = ++progress->done;
    if (std::chrono::steady_clock::now() - progress->start < std::chrono::seconds(1)) return;
    const std::lock_guard<std::mutex> hold(progress->lock);
    std::fprintf(progress->err, "\rrendering %zu of %zu", done, progress->expected.load());
    std::fflush(progress->err);
    progress->shown = true;
}

void EndProgress(Progress* progress) {
    // The flag is set only after a print to err, so a null err never gets past this test. It is
    // read without the lock, which is why the call must come after the run has ended.
    if (!progress->shown) return;
    std::fputs("\r\033[K", progress->err); // the line cleared for what follows
    std::fflush(progress->err);
}

// What the sink's callbacks share, handed to each as its void* context. PrepareCard reads the
// thumbnail setup and counts progress; AddCard and KeepSummary write the cards and the header
// without a lock, so their calls must not overlap.
struct SheetState {
    std::string cards;
    SheetHeader header;
    ThumbnailSetup thumbnails;
    Progress progress;
};

// On the scanning thread: a document's thumbnail, then the facts of the file from its reading.
std::string PrepareCard(const std::string& path, const NamedReading& scan, const FileVerdict& check,
                        void* context) {
    auto* state = static_cast<SheetState*>(context);
    const DocumentReading& reading = scan.reading;
    // A failed reading still gets facts, built from its error and reason, so its card can say what
    // went wrong.
    const FileFacts facts = reading.error.empty()
                                ? FactsOfReading(path, reading)
                                : FactsOfFailure(path, reading.error, scan.reason);
    std::string card;
    if (check.role == CheckRole::Document && !check.unreadable)
        card = ThumbnailHtml(path, check.kind, facts, reading, state->thumbnails);
    // Counted once the drawing is over, so the line shows finished files, including those that
    // needed no thumbnail.
    ShowProgress(&state->progress);
    return card + SheetFactsHtml(facts);
}

// LUMIDEX_RENDER_SECONDS: the time limit of one file's drawing, 1 to 600 (30 unless set).
int RenderSeconds() {
    const char* asked = std::getenv("LUMIDEX_RENDER_SECONDS");
    // Text without leading digits gives 0 and so the default, while "45s" gives 45. A value out of
    // range is not clamped: 601 also gives 30.
    const long seconds = asked != nullptr ? std::strtol(asked, nullptr, 10) : 0;
    return seconds >= 1 && seconds <= 600 ? static_cast<int>(seconds) : 30;
}

// Appends in the order of the calls, which is therefore the order of the cards on the page.
void AddCard(const FileVerdict& check, std::string prepared, void* context) {
    static_cast<SheetState*>(context)->cards += SheetCardHtml(check, prepared);
}

void KeepSummary(const CheckTotals& totals, const std::string& device, void* context) {
    auto* state = static_cast<SheetState*>(context);
    state->header.totals = totals;
    // RunSheet takes a device that is still empty as the sign that this was never called.
    state->header.device = device;
}

void ExpectFiles(std::size_t files, void* context) {
    static_cast<SheetState*>(context)->progress.expected += files;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    // gmtime returns storage shared by the whole process, so RunSheet calls this before the
    // check's run begins. If it fails, the date stays empty.
    if (const std::tm* utc = std::gmtime(&now); utc != nullptr) // on the calling thread alone
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", utc);
    return text;
}

struct SheetCommand {
    std::string sheet;
    CheckOptions check;
};

// Needs args[0], which AsksForSheet has established. With "--sheet out.html --fonts job" the sheet
// is out.html and the check parses "--fonts job"; with "--sheet=out.html" everything after the
// first argument goes to the check.
SheetCommand ParseSheetOptions(const std::vector<std::string>& args) {
    SheetCommand command;
    std::vector<std::string> rest;
    std::size_t next = 1;
    if (args[0].starts_with("--sheet=")) {
        command.sheet = args[0].substr(8);
    } else if (args.size() > 1 && args[1] != "--help") {
        command.sheet = args[1];
        next = 2;
    }
    rest.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    command.check = ParseCheckOptions(rest);
    // An error from the check's own options comes first and is not replaced by the ones below.
    if (!command.check.error.empty()) return command;
    if (command.check.json)
        command.check.error = "--sheet writes HTML, not --json";
    else if (command.sheet.empty() && !command.check.help)
        command.check.error = "--sheet needs the name of the sheet to write";
    return command;
}

} // namespace

bool AsksForSheet(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--sheet" || args[0].starts_with("--sheet="));
}

int RunSheet(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run) {
    FILE* const out = run.out;
    FILE* const err = run.err;
    const bool terminal = run.terminal;
    const bool errTerminal = run.errTerminal;
    const SheetCommand command = ParseSheetOptions(args);
    const CheckOptions& options = command.check;
    if (int status; EndsAtUsageOrHelp(options.error, options.help, out, err, &status))
        return status;
    SheetState state;
    // Several operands are joined by blanks for the page's heading data: "a" and "b" give "a b".
    for (const std::string& operand : options.operands)
        state.header.folder += (state.header.folder.empty() ? "" : " ") + operand;
    if (state.header.folder.empty()) state.header.folder = ".";
    state.header.date = Today();
    state.thumbnails = {FindRenderer(), RenderSeconds()};
    state.progress.err = errTerminal ? err : nullptr;
    // The sink holds a pointer to the local state, which therefore has to outlive the run.
    const CheckSink sink = {PrepareCard, AddCard, KeepSummary, &state, true, ExpectFiles};
    const int status = RunCheckWith(options, fs, run, &sink);
    // The progress line has to go before anything else is printed, or the next message would begin
    // in the middle of it.
    EndProgress(&state.progress);
    if (state.header.device.empty()) return status; // the run never started: a usage error

    std::string reason;
    // The page is built only now because its header needs the totals that KeepSummary stored. A
    // failed write replaces the check's status with 2.
    if (!WriteSheetFile(command.sheet, SheetPageHtml(state.header, state.cards), &reason)) {
        std::string shown;
        std::fprintf(err, "lumidex: %s: cannot write the sheet: %s\n",
                     Displayed(command.sheet.c_str(), errTerminal, shown), reason.c_str());
        return 2;
    }
    const std::string summary = SummaryText(state.header.totals, state.header.device);
    std::string shown;
    // The name is masked according to the stream it goes to: out here, err in the message above.
    // Displayed may return a pointer into shown, so that string must live through the call.
    std::fprintf(out, "%s: %s", Displayed(command.sheet.c_str(), terminal, shown),
                 terminal ? MaskedText(summary).c_str() : summary.c_str());
    return status;
}
