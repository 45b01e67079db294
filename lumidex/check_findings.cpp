// The checks of one document from the outline of its comment records: its trailer, its sections
// against its length, its bounding box and page count, the rewriter's additions at its head and
// an exit-server section in an EPS file; and the fonts it needs or provides.
#include "lumidex/check_findings.h"

#include <algorithm>
#include <cstdlib>

#include "job/resource_names.h"
#include "lumidex/check_outline.h"
#include "lumidex/text_value.h"

namespace {

// Turns one scanned file into a FileCheck: its kind, its role, the fonts it offers or still needs,
// and its findings. CheckOfScan, at the end, drives the rest: it deals first with a scan that gave
// no entry, then picks the role, and only a Document goes on to the outline and the separate
// checks. The checks append to the same FileCheck, so the order of the calls is the order of the
// findings. The two checks for cut sections also return a flag, which keeps the trailer check from
// blaming the same cut twice.
int64_t CountArgument(const char* text) {
    // strtoll gives 0 for text without a leading number and clamps one that is too large, so a
    // missing or negative count becomes 0 and a huge one stays positive.
    const long long value = text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
    return value > 0 ? value : 0;
}

bool IsEps(FileKind kind) {
    return kind == KindAsciiEps || kind == KindBinaryEps;
}

// A document whose header promises the conventions: its trailer must be there.
bool PromisesTrailer(FileKind kind) {
    return kind == KindConformingPostScript || IsEps(kind);
}

// Either comment satisfies the check, since the outline sets one flag for both. Kinds that promise
// no conventions pass without a finding.
void CheckTrailer(const Outline& outline, FileKind kind, FileCheck* check) {
    if (!PromisesTrailer(kind) || outline.trailer) return;
    Finding finding = MakeFinding(Severity::Error, "truncated",
                                  "no %%Trailer or %%EOF: the file looks cut short");
    AddDetail(finding, "reason", "no-trailer");
    check->findings.push_back(std::move(finding));
}

// The first binary section or preview that the file ends inside; whether there was one.
bool CheckSections(const Outline& outline, const FileEntry* entry, FileCheck* check) {
    // Stops at the first section that overruns the file, so one cut gives one finding here.
    for (const CommentRecord* record : outline.binaries) {
        Words words;
        Tokenize(record, &words);
        // Token 0 is the keyword, so token 1 is the declared byte count; if it is absent the count
        // reads as 0.
        const int64_t declared = CountArgument(GetToken(&words.tokens, 1));
        const int64_t start = record->position + record->length;
        // With a counted size of 1000 and a start of 900, 100 bytes are left: a declared 100
        // passes and 101 is reported. Adding start to a count clamped at the top of the range
        // would overflow.
        if (declared <= entry->countedSize - start) continue; // no sum: a count may be huge
        Finding finding =
            MakeFinding(Severity::Error, "truncated",
                        "the binary section at byte " + std::to_string(start) + " declares " +
                            std::to_string(declared) + " bytes, but the file ends " +
                            std::to_string(entry->countedSize - start) + " bytes after its start");
        AddDetail(finding, "reason", "binary");
        AddDetail(finding, "offset", start);
        AddDetail(finding, "declared", declared);
        AddDetail(finding, "available", entry->countedSize - start);
        check->findings.push_back(std::move(finding));
        return true;
    }
    // A preview whose lines ran to the end of the file is the last thing recorded.
    const CommentRecord* last = outline.lastRecord;
    // Any record after the BeginPreview shows that reading got past the preview, so only a preview
    // that is itself the last record can be cut.
    if (last == nullptr || last->code != KeywordBeginPreview) return false;
    Words words;
    Tokenize(last, &words);
    // The arguments are width, height, depth and lines, so the fourth is the line count. Without a
    // positive count there is no declared length to report.
    const int64_t lines = CountArgument(GetToken(&words.tokens, 4));
    if (lines == 0) return false;
    Finding finding =
        MakeFinding(Severity::Error, "truncated",
                    "the preview at byte " + std::to_string(last->position) + " declares " +
                        std::to_string(lines) + " lines, but the file ends inside it");
    AddDetail(finding, "reason", "preview");
    AddDetail(finding, "offset", last->position);
    AddDetail(finding, "declared", lines);
    check->findings.push_back(std::move(finding));
    return true;
}

// Each section of the table that runs past the end; whether the PostScript section does.
bool CheckBinaryEpsTable(const FileProbe& probe, FileCheck* check) {
    bool postScriptCut = false;
    for (const DeclaredSection& section : probe.sections) {
        // A section of length 0 is taken as absent. One at offset 30 with length 500 ends at 530,
        // so in a file of 400 bytes it is reported with 370 available.
        if (section.length == 0 || section.offset + section.length <= probe.fileLength) continue;
        Finding finding = MakeFinding(
            Severity::Error, "truncated",
            std::string("the ") + section.name + " section declared at bytes " +
                std::to_string(section.offset) + " to " +
                std::to_string(section.offset + section.length) +
                " runs past the end of the file (" + std::to_string(probe.fileLength) + " bytes)");
        AddDetail(finding, "reason", "eps-section");
        AddDetail(finding, "section", section.name);
        AddDetail(finding, "offset", section.offset);
        AddDetail(finding, "declared", section.length);
        // An offset beyond the end gives 0 here instead of a negative number.
        AddDetail(finding, "available",
                  probe.fileLength > section.offset ? probe.fileLength - section.offset : 0);
        check->findings.push_back(std::move(finding));
        // The comparison is by address: the first entry of the table stands for the PostScript
        // section. A cut in another section is reported too, but does not excuse a missing
        // trailer.
        postScriptCut = postScriptCut || &section == &probe.sections.front();
    }
    return postScriptCut;
}

void AddBoxFinding(FileCheck* check, Severity severity, std::string message, std::string value) {
    Finding finding = MakeFinding(severity, "eps-bounding-box", std::move(message));
    AddDetail(finding, "value", std::move(value));
    check->findings.push_back(std::move(finding));
}

void CheckBoundingBox(const Outline& outline, const FileEntry* entry, FileCheck* check) {
    if (outline.boundingBox == nullptr) {
        const bool atend = entry->tally.lines[KeywordBoundingBox] > 0;
        AddBoxFinding(check, Severity::Error,
                      atend ? "%%BoundingBox: (atend), but no bounding box follows in the trailer"
                            : "no %%BoundingBox: comment",
                      atend ? "(atend)" : "");
        return;
    }
    Words words;
    Tokenize(outline.boundingBox, &words);
    // This test must come first: the loop below indexes arguments 0 to 3 without checking how many
    // there are.
    if (!FourNumbers(words.arguments)) {
        AddBoxFinding(check, Severity::Error,
                      "%%BoundingBox: " + words.rest + " is not four numbers", words.rest);
        return;
    }
    // The arguments are views into the token buffer, while strtod needs a terminated string, hence
    // the copy of each one.
    double box[4];
    for (int i = 0; i < 4; ++i)
        box[i] =
            std::strtod(std::string(words.arguments[static_cast<std::size_t>(i)]).c_str(), nullptr);
    // The box is lower left x and y, then upper right x and y. "0 0 612 792" gives 612 by 792 and
    // passes; "100 100 50 200" gives a width of -50, an error; "0 0 0 792" gives a width of 0,
    // only a warning.
    const double width = box[2] - box[0];
    const double height = box[3] - box[1];
    if (width < 0 || height < 0)
        AddBoxFinding(check, Severity::Error,
                      "%%BoundingBox: " + words.rest +
                          " has its upper right corner below or "
                          "left of its lower left",
                      words.rest);
    else if (width == 0 || height == 0)
        AddBoxFinding(check, Severity::Warning,
                      "%%BoundingBox: " + words.rest + " has zero width or height", words.rest);
}

void CheckPageCount(const Outline& outline, const FileEntry* entry, FileKind kind,
                    FileCheck* check) {
    // The outline gives -1 when embedded documents and a spent record budget leave the count
    // unknown; comparing it would report a false mismatch.
    if (outline.pageComments < 0) return;
    Finding finding = MakeFinding(Severity::Warning, "page-count", "");
    if (outline.pages == nullptr) {
        if (entry->tally.lines[KeywordPages] == 0) return; // nothing declared
        finding.message = "%%Pages: (atend), but no page count follows in the trailer";
        AddDetail(finding, "found", outline.pageComments);
        check->findings.push_back(std::move(finding));
        return;
    }
    Words words;
    Tokenize(outline.pages, &words);
    // A %%Pages: comment without arguments takes the same path as one that is not a number, and
    // arguments[0] is not touched.
    const std::optional<long long> declared =
        words.arguments.empty() ? std::nullopt : DecimalInteger(words.arguments[0]);
    if (!declared) {
        finding.message = "%%Pages: " + words.rest + " is not a page count";
        AddDetail(finding, "value", words.rest);
        check->findings.push_back(std::move(finding));
        return;
    }
    // An EPS file is one page and need not mark it.
    if (*declared == outline.pageComments ||
        (IsEps(kind) && *declared <= 1 && outline.pageComments == 0))
        return;
    // Three declared pages and two %%Page: comments end here as declared 3, found 2. An EPS file
    // that declares 1 and marks none has already returned above.
    finding.message = "%%Pages: says " + std::to_string(*declared) + ", but the document has " +
                      std::to_string(outline.pageComments) + " %%Page: comments";
    AddDetail(finding, "declared", *declared);
    AddDetail(finding, "found", outline.pageComments);
    check->findings.push_back(std::move(finding));
}

void CheckRewrites(const FileProbe& probe, FileCheck* check) {
    // One head comment with one screen block is a single rewrite and passes. Two or more of either
    // kind is reported, and the larger count is given as the number of rewrites: 2 heads and 1
    // block read as 2 times.
    if (probe.headComments < 2 && probe.screenBlocks < 2) return;
    Finding finding = MakeFinding(
        Severity::Warning, "rewritten-twice",
        "rewritten " + std::to_string(std::max(probe.headComments, probe.screenBlocks)) +
            " times by dotwell (" + std::to_string(probe.headComments) + " head comments, " +
            std::to_string(probe.screenBlocks) +
            " line-screen blocks): the device runs the older screen last, so it wins");
    AddDetail(finding, "head_comments", probe.headComments);
    AddDetail(finding, "screen_blocks", probe.screenBlocks);
    check->findings.push_back(std::move(finding));
}

// Called for EPS files only. Either sign is enough, but a section found in the comments is
// preferred for the message because its record has a position to report.
void CheckExitServer(const Outline& outline, const FileProbe& probe, FileCheck* check) {
    if (outline.exitServer == nullptr && probe.screenBlocks == 0) return;
    const bool section = outline.exitServer != nullptr;
    Finding finding = MakeFinding(
        Severity::Warning, "exitserver-in-eps",
        std::string("the EPS file holds ") +
            (section
                 ? "an exit-server section at byte " + std::to_string(outline.exitServer->position)
                 : std::string("a dotwell line-screen block, which leaves the server loop")) +
            ": it changes the device for every later job");
    if (section) AddDetail(finding, "offset", outline.exitServer->position);
    check->findings.push_back(std::move(finding));
}

// Keeps the needed fonts in their listed order and drops those the job supplies itself, so what
// remains must come from the device or another file.
void NoteFonts(const FileEntry* entry, FileCheck* check) {
    const ResourceNames* names = entry->resourceNames;
    if (names == nullptr) return;
    for (const std::string* font : names->neededFonts.inOrder)
        if (!names->suppliedFonts.distinct.contains(*font)) check->fontsNeeded.push_back(*font);
}

// Several sources can give the same name, so a repeat is dropped and the first place in the order
// is kept.
void Provide(FileCheck* check, const std::string& font) {
    std::vector<std::string>& fonts = check->fontsProvided;
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
}

// Gathers names from the probe, from the entry and, for exit-server jobs, from the fonts the job
// supplies. An ordinary document's supplied fonts are left out: they serve that document and are
// not offered to the rest of the run.
void NoteProvidedFonts(const FileEntry* entry, const FileProbe& probe, FileCheck* check) {
    if (!probe.fontName.empty()) Provide(check, probe.fontName);
    if (entry->fontName != nullptr) Provide(check, entry->fontName);
    const bool exitServer = entry->kind == KindExitServer || entry->kind == KindExitServerFont ||
                            entry->kind == KindExitServerProcSet;
    if (exitServer && entry->resourceNames != nullptr)
        for (const std::string* font : entry->resourceNames->suppliedFonts.inOrder)
            Provide(check, *font);
}

// The order of the tests matters. A rewritten file is a Document whatever else matches, and an
// ASCII font is recognised before the unknown kinds are skipped, so it still counts as a Font when
// its kind is unknown.
CheckRole RoleOf(FileKind kind, const FileProbe& probe) {
    if (probe.rewritten) return CheckRole::Document;
    if (kind == KindPackedFont || kind == KindExitServerFont || probe.asciiFont)
        return CheckRole::Font;
    if (kind == KindUnknown || kind == KindQuery) return CheckRole::Skipped;
    return CheckRole::Document;
}

} // namespace

FileCheck CheckOfScan(const std::string& path, const CheckScan& scan) {
    FileCheck check;
    check.path = path;
    const auto* entry = scan.job != nullptr
                            ? static_cast<const FileEntry*>(ListNth(&scan.job->finishedFiles, 0))
                            : nullptr;
    // A missing job or an empty list of finished files means the reading failed. The role is still
    // Document, so the totals count the file and its error.
    if (entry == nullptr) {
        check.role = CheckRole::Document;
        check.unreadable = true;
        check.kind = scan.kind;
        // The system's reason first, where it gave one, then the scanner's own line.
        const std::string why =
            scan.reason.empty() ? scan.error : scan.reason + " (" + scan.error + ")";
        Finding finding = MakeFinding(Severity::Error, "unreadable", "cannot be read: " + why);
        // The detail carries the system's reason alone where there is one, while the scanner's
        // line has its own key; without a system reason both hold the same text.
        AddDetail(finding, "reason", scan.reason.empty() ? scan.error : scan.reason);
        AddDetail(finding, "error", scan.error);
        check.findings.push_back(std::move(finding));
        return check;
    }
    // A binary EPS file is reported as one; a rewritten file as the document behind the head.
    check.kind = scan.probe.rewritten ? entry->kind : scan.kind;
    check.role = RoleOf(check.kind, scan.probe);
    // Must come before the return for other roles below, or font files would never offer their
    // names to the run.
    NoteProvidedFonts(entry, scan.probe, &check);
    if (check.role != CheckRole::Document) return check;

    const Outline outline = OutlineOf(scan.job, entry);
    // A section that runs past the end explains a missing trailer: it alone is said.
    const bool cut = scan.probe.binaryEps && CheckBinaryEpsTable(scan.probe, &check);
    // CheckSections stands on the left so that it runs, and reports, even when the table has
    // already shown a cut; only the trailer check is skipped then.
    if (!CheckSections(outline, entry, &check) && !cut) CheckTrailer(outline, check.kind, &check);
    if (IsEps(check.kind)) CheckBoundingBox(outline, entry, &check);
    CheckPageCount(outline, entry, check.kind, &check);
    CheckRewrites(scan.probe, &check);
    if (IsEps(check.kind)) CheckExitServer(outline, scan.probe, &check);
    // Only collects names; ResolveFonts turns them into findings against the index and the
    // device's list.
    NoteFonts(entry, &check);
    return check;
}
