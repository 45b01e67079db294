// The checks of one document from its reading: its trailer, its sections against its length,
// its bounding box and page count, the rewriter's additions at its head, an exit-server section
// in an EPS file, the lists the reading had to cut, and the fonts it needs, asks for or provides.
#include "lumidex/check/check_findings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "lumidex/script/text_value.h"

namespace {

bool IsEps(FileKind kind) {
    return kind == KindAsciiEps || kind == KindBinaryEps;
}

// A DSC document of pages (not an EPS file, not a resource) closes with its trailer or %%EOF:
// one that has neither was cut. An EPS file need not end with either.
bool PromisesTrailer(FileKind kind) {
    // Other kinds, non-conforming PostScript among them, get no finding for a missing trailer, so
    // a new kind has to be added here before CheckTrailer looks at it.
    return kind == KindConformingPostScript;
}

// Tells a missing value that was lost with the end of the file from one that was left out.
// CheckAtend, CheckBoundingBox and CheckPageCount use it so that a cut file is not also blamed for
// a value it had no chance to give.
bool Promised(const DocumentReading& reading) {
    return reading.trailer || reading.eof;
}

// For the truncations that have no offset or count to report. They share one finding name, so the
// reason detail is what tells them apart.
void AddTruncated(FileVerdict* check, std::string message, const char* reason) {
    Finding finding = MakeFinding(Severity::Error, "truncated", std::move(message));
    AddDetail(finding, "reason", reason);
    check->findings.push_back(std::move(finding));
}

void CheckTrailer(const DocumentReading& reading, FileKind kind, FileVerdict* check) {
    if (!PromisesTrailer(kind) || Promised(reading)) return;
    AddTruncated(check, "no %%Trailer or %%EOF: the file looks cut short", "no-trailer");
}

// A value left to the trailer by "(atend)" when the file has no trailer: it was cut before it.
bool CheckAtend(const DocumentReading& reading, FileVerdict* check) {
    if (Promised(reading)) return false; // ended as it should: a value missing is the maker's

    // The same index serves both lists: values[i] is the reading of readValueCodes[i].
    for (std::size_t i = 0; i < readValueCodes.size(); ++i) {
        // A position of 0 or more means the value was read, and no lines means the comment does
        // not occur. What is left is a comment that is present without its value.
        if (reading.values[i].position >= 0 ||
            CodeLinesOf(reading, readValueCodes[i]).ownLines == 0)
            continue;
        AddTruncated(check, "a comment says (atend), but the file ends before its trailer",
                     "atend");
        return true;
    }
    return false;
}

// A section other than a counted one that the file ends inside.
bool CheckOpenSections(const DocumentReading& reading, FileVerdict* check) {
    for (const ReadSection& section : reading.sections) {
        // A declared count of 0 or more marks a counted section. CheckSections judges those by
        // their size, so an open one is passed over here.
        if (section.closed || section.declared >= 0) continue;
        Finding finding =
            MakeFinding(Severity::Error, "truncated",
                        "the section begun at byte " + std::to_string(section.begin) +
                            (section.name.empty() ? std::string() : " (" + section.name + ")") +
                            " is still open at the end of the file");
        AddDetail(finding, "reason", "open-section");
        AddDetail(finding, "offset", section.begin);
        check->findings.push_back(std::move(finding));
        // The first open section is enough: sections after it would be consequences of the same
        // cut.
        return true;
    }
    return false;
}

// The first binary section or preview that the file ends inside; whether there was one.
bool CheckSections(const DocumentReading& reading, FileVerdict* check) {
    for (const ReadSection& section : reading.sections) {
        // With 5000 declared and 1200 held the file ends inside the section; with 5000 held it is
        // whole. An uncounted section, whose declared count is negative, passes here as well and
        // is left to CheckOpenSections.
        if (section.declared <= section.held) continue;
        if (section.kind == SectionKind::Binary) {
            // The offset is that of the data itself, since the held bytes are counted from there.
            // The preview below is reported at its begin instead.
            const int64_t start = section.contentStart;
            Finding finding =
                MakeFinding(Severity::Error, "truncated",
                            "the binary section at byte " + std::to_string(start) + " declares " +
                                std::to_string(section.declared) + " bytes, but the file ends " +
                                std::to_string(section.held) + " bytes after its start");
            AddDetail(finding, "reason", "binary");
            AddDetail(finding, "offset", start);
            AddDetail(finding, "declared", section.declared);
            AddDetail(finding, "available", section.held);
            check->findings.push_back(std::move(finding));
            return true;
        }
        if (section.kind == SectionKind::Preview) {
            Finding finding = MakeFinding(Severity::Error, "truncated",
                                          "the preview at byte " + std::to_string(section.begin) +
                                              " declares " + std::to_string(section.declared) +
                                              " lines, but the file ends inside it");
            AddDetail(finding, "reason", "preview");
            AddDetail(finding, "offset", section.begin);
            AddDetail(finding, "declared", section.declared);
            check->findings.push_back(std::move(finding));
            return true;
        }
    }
    return false;
}

// Each section of the table that runs past the end; whether the PostScript section does.
bool CheckBinaryEpsTable(const DocumentReading& reading, FileVerdict* check) {
    // Becomes true for the table's first entry alone. When another entry is cut it still gets its
    // finding, but the caller goes on looking for a cut in the PostScript.
    bool postScriptCut = false;
    const int64_t fileLength = reading.length;
    for (const EpsTableEntry& section : reading.epsTable) {
        // A length of 0 means the table has no such section. The end is exclusive: offset 30 with
        // length 1000 fits a file of 1030 bytes exactly, while in a file of 800 bytes it is cut
        // with 770 available.
        if (section.length == 0 || section.offset + section.length <= fileLength) continue;
        Finding finding = MakeFinding(
            Severity::Error, "truncated",
            std::string("the ") + section.name + " section declared at bytes " +
                std::to_string(section.offset) + " to " +
                std::to_string(section.offset + section.length) +
                " runs past the end of the file (" + std::to_string(fileLength) + " bytes)");
        AddDetail(finding, "reason", "eps-section");
        AddDetail(finding, "section", section.name);
        AddDetail(finding, "offset", section.offset);
        AddDetail(finding, "declared", section.length);
        // A section that starts at or past the end has 0 bytes available, not a negative number.
        AddDetail(finding, "available",
                  fileLength > section.offset ? fileLength - section.offset : 0);
        check->findings.push_back(std::move(finding));
        // The entry is recognised by its address, so the loop variable has to stay a reference; a
        // copy would not compare equal to the front of the table.
        postScriptCut = postScriptCut || &section == &reading.epsTable.front();
    }
    return postScriptCut;
}

void AddBoxFinding(FileVerdict* check, Severity severity, std::string message, std::string value) {
    Finding finding = MakeFinding(severity, "eps-bounding-box", std::move(message));
    AddDetail(finding, "value", std::move(value));
    check->findings.push_back(std::move(finding));
}

// Adds at most one finding. A missing, unreadable or inverted box is an error, and one without
// area is a warning.
void CheckBoundingBox(const DocumentReading& reading, FileVerdict* check) {
    const ReadComment* box = ReadValueOf(reading, KeywordBoundingBox);
    if (box == nullptr) {
        // No value was read, yet the comment has a line of its own: its value was left to the
        // trailer.
        const bool atend = CodeLinesOf(reading, KeywordBoundingBox).ownLines > 0;
        if (atend && !Promised(reading)) return; // the file was cut: truncated says so
        AddBoxFinding(check, Severity::Error,
                      atend ? "%%BoundingBox: (atend), but no bounding box follows in the trailer"
                            : "no %%BoundingBox: comment",
                      atend ? "(atend)" : "");
        return;
    }
    std::vector<std::string> numbers;
    if (!FourNumbers(box->arguments, &numbers)) {
        AddBoxFinding(check, Severity::Error,
                      "%%BoundingBox: " + box->rest + " is not four numbers", box->rest);
        return;
    }
    double corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = std::strtod(box->arguments[static_cast<std::size_t>(i)].c_str(), nullptr);
    // The corners are lower left x and y, then upper right x and y. "0 0 612 792" gives 612 by 792
    // and passes, "100 100 50 200" gives a width of -50 and an error, and "0 0 612 0" gives a
    // height of 0 and a warning. The negative test comes first, so a box that is both inverted and
    // flat is reported as the error.
    const double width = corners[2] - corners[0];
    const double height = corners[3] - corners[1];
    if (width < 0 || height < 0)
        AddBoxFinding(check, Severity::Error,
                      "%%BoundingBox: " + box->rest +
                          " has its upper right corner below or "
                          "left of its lower left",
                      box->rest);
    else if (width == 0 || height == 0)
        AddBoxFinding(check, Severity::Warning,
                      "%%BoundingBox: " + box->rest + " has zero width or height", box->rest);
}

void CheckPageCount(const DocumentReading& reading, FileKind kind, FileVerdict* check) {
    const ReadComment* pages = ReadValueOf(reading, KeywordPages);
    // Passing this test without a value means that the count was put off to a trailer which did
    // arrive but does not hold it.
    if (pages == nullptr &&
        (CodeLinesOf(reading, KeywordPages).ownLines == 0 || !Promised(reading)))
        return; // none, or cut
    const std::optional<long long> count = pages == nullptr || pages->arguments.empty()
                                               ? std::nullopt
                                               : DecimalInteger(pages->arguments[0]);
    // The -1 merely fills the place of a missing count; each use below is reached with a count
    // present.
    const long long declared = count.value_or(-1);
    // An EPS file is one page and need not mark it.
    if (count && (declared == reading.pageComments ||
                  (IsEps(kind) && declared <= 1 && reading.pageComments == 0)))
        return;
    // From here on there is something to report: the count is absent, is no number, or differs.
    // The message is filled in by the branch that applies.
    Finding finding = MakeFinding(Severity::Warning, "page-count", "");
    if (pages == nullptr) {
        finding.message = "%%Pages: (atend), but no page count follows in the trailer";
        AddDetail(finding, "found", reading.pageComments);
        check->findings.push_back(std::move(finding));
        return;
    }
    if (!count) {
        finding.message = "%%Pages: " + pages->rest + " is not a page count";
        AddDetail(finding, "value", pages->rest);
        check->findings.push_back(std::move(finding));
        return;
    }
    // For example, a count of 12 against 11 page comments. An EPS file with a count of 1 and no
    // page comment has already returned above.
    finding.message = "%%Pages: says " + std::to_string(declared) + ", but the document has " +
                      std::to_string(reading.pageComments) + " %%Page: comments";
    AddDetail(finding, "declared", declared);
    AddDetail(finding, "found", reading.pageComments);
    check->findings.push_back(std::move(finding));
}

void CheckRewrites(const ReadRewrite& rewrite, FileVerdict* check) {
    // One head comment or one screen block is what a single rewrite leaves, so either has to occur
    // twice before it counts as a repeat.
    if (rewrite.headComments < 2 && rewrite.screenBlocks < 2) return;
    // The larger of the two counts is given as the number of rewrites: 3 head comments and 1
    // screen block read as 3 times. Both counts go into the details.
    Finding finding = MakeFinding(
        Severity::Warning, "rewritten-twice",
        "rewritten " + std::to_string(std::max(rewrite.headComments, rewrite.screenBlocks)) +
            " times by dotwell (" + std::to_string(rewrite.headComments) + " head comments, " +
            std::to_string(rewrite.screenBlocks) +
            " line-screen blocks): the device runs the older screen last, so it wins");
    AddDetail(finding, "head_comments", rewrite.headComments);
    AddDetail(finding, "screen_blocks", rewrite.screenBlocks);
    check->findings.push_back(std::move(finding));
}

void CheckExitServer(const DocumentReading& reading, FileVerdict* check) {
    // A negative exitServerAt means that no such section was found. A line-screen block alone is
    // enough for the warning, as it leaves the server loop too.
    if (reading.exitServerAt < 0 && reading.rewrite.screenBlocks == 0) return;
    // When both are present the section is the one named, because it has an offset to point to;
    // there is still one finding.
    const bool section = reading.exitServerAt >= 0;
    Finding finding = MakeFinding(
        Severity::Warning, "exitserver-in-eps",
        std::string("the EPS file holds ") +
            (section ? "an exit-server section at byte " + std::to_string(reading.exitServerAt)
                     : std::string("a dotwell line-screen block, which leaves the server loop")) +
            ": it changes the device for every later job");
    if (section) AddDetail(finding, "offset", reading.exitServerAt);
    check->findings.push_back(std::move(finding));
}

// A list the reading had to cut leaves the check of the fonts unfinished: said, never hidden.
void CheckWhole(const DocumentReading& reading, FileVerdict* check) {
    // The finding does not stop the work: the names that were kept are still noted by NoteFonts
    // and NoteRequestedFonts. The two lists are tested separately, so a document can get both
    // findings.
    if (FontsIncomplete(reading)) {
        Finding finding =
            MakeFinding(Severity::Error, "incomplete",
                        "the document names more than " + std::to_string(ReadNameLimit) +
                            " fonts in one list: the check of its fonts could not be made whole");
        AddDetail(finding, "reason", "fonts");
        AddDetail(finding, "limit", static_cast<int64_t>(ReadNameLimit));
        check->findings.push_back(std::move(finding));
    }
    if (!reading.sectionsComplete) {
        Finding finding = MakeFinding(Severity::Error, "incomplete",
                                      "the document has more sections than the check can "
                                      "hold: the check of its sections could not be made whole");
        AddDetail(finding, "reason", "sections");
        check->findings.push_back(std::move(finding));
    }
}

// Compares exactly, case included, because PostScript names are case-sensitive.
bool Holds(const ReadNames& list, const std::string& name) {
    return std::find(list.names.begin(), list.names.end(), name) != list.names.end();
}

// A font listed both as needed and as supplied travels with the document and is left out: needed A
// and B with B supplied leaves A.
void NoteFonts(const DocumentReading& reading, FileVerdict* check) {
    for (const std::string& font : reading.neededFonts.names)
        if (!Holds(reading.suppliedFonts, font)) check->fontsNeeded.push_back(font);
}

// The fonts the body asks for by name that no comment declares and the file does not define:
// resolved with the job's folders and the device, a warning where neither has them.
void NoteRequestedFonts(const DocumentReading& reading, FileVerdict* check) {
    // Names in neededFonts are dropped because NoteFonts has dealt with them. This also keeps the
    // two result lists disjoint, which VerdictOfReading relies on when it joins them.
    for (const std::string& font : reading.requestedFonts.names)
        if (!Holds(reading.neededFonts, font) && !Holds(reading.suppliedFonts, font))
            check->fontsRequested.push_back(font);
}

// One font can be named by the first line, by the headless font and by the supplied list, so a
// repeated name is dropped and the first place kept.
void Provide(FileVerdict* check, const std::string& font) {
    std::vector<std::string>& fonts = check->fontsProvided;
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
}

// The job scanner turns KindExitServer into the font or procset kind when such a section begins,
// so all three have to be accepted.
bool IsExitServer(FileKind kind) {
    return kind == KindExitServer || kind == KindExitServerFont || kind == KindExitServerProcSet;
}

// Supplied fonts count as provided to others when the file is an exit-server job or a resource, as
// these leave them behind for later jobs. Fonts embedded in an ordinary document serve that
// document alone and are not offered.
void NoteProvidedFonts(const DocumentReading& reading, FileVerdict* check) {
    if (!reading.fontName.empty()) Provide(check, reading.fontName);
    if (!reading.headlessFont.empty()) Provide(check, reading.headlessFont);
    if (IsExitServer(reading.documentKind) || reading.resourceFile || !reading.resourceType.empty())
        for (const std::string& font : reading.suppliedFonts.names)
            Provide(check, font);
}

// A font in ASCII: non-conforming PostScript whose first line named the font it defines.
bool IsAsciiFont(const DocumentReading& reading) {
    return reading.documentKind == KindNonConformingPostScript && !reading.fontName.empty();
}

// Either sign makes VerdictOfReading take the kind of the inner document instead of that of the
// outer file.
bool Wrapped(const DocumentReading& reading) {
    return reading.rewrite.found || reading.wrapper != ReadWrapper::None;
}

bool IsResource(const DocumentReading& reading) {
    return reading.resourceFile || !reading.resourceType.empty();
}

// Why a file of unknown kind is no document, from its first bytes.
std::string UnknownReason(const DocumentReading& reading) {
    const std::string_view head = reading.head;
    // Tested before the bytes are scanned, as a PDF may hold control bytes soon after its header
    // and would then be called plain binary.
    if (head.starts_with("%PDF-")) return "not PostScript (PDF)";
    for (const char c : head) {
        // The cast keeps bytes from 0x80 up out of the control range where char is signed, so
        // accented text still counts as text. Tab, line ends, form feed and escape are allowed
        // because printer text uses them; a byte such as 0x00 makes the file binary.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1b)
            return "not PostScript (binary)";
    }
    return "text";
}

// What a file that is no document is instead; empty for a document.
std::string SkipReason(const DocumentReading& reading, FileKind kind) {
    // Comes first because a rewritten or wrapped file holds a document, whatever the later tests
    // would make of it.
    if (reading.rewrite.found || reading.wrapper != ReadWrapper::None) return {};
    if (kind == KindPackedFont || kind == KindExitServerFont || IsAsciiFont(reading))
        return "font file";
    if (IsResource(reading)) {
        // A resource that names a font is treated as a font file, so that its role becomes Font.
        // Others give their type where it is known, as in "resource file (ProcSet)".
        if (reading.fontName.empty() && reading.suppliedFonts.names.empty())
            return "resource file" + (reading.resourceType.empty()
                                          ? std::string()
                                          : " (" + reading.resourceType + ")");
        return "font file";
    }
    if (kind == KindQuery) return "query";
    // Has to precede the general test for unknown files, which would describe the font as text or
    // binary and so lose its Font role.
    if (kind == KindUnknown && !reading.headlessFont.empty()) return "font file";
    if (kind == KindUnknown) return reading.length == 0 ? "empty file" : UnknownReason(reading);
    return {};
}

// Accepts both separators on every platform: "jobs\a.ps" and "jobs/a.ps" both give "a.ps". A path
// that ends in a separator gives an empty name. The result points into the caller's path and must
// not outlive it.
std::string_view BaseName(std::string_view path) {
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    return path.substr(start);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal is given no end for b. The casts matter
    // since tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A print file by its name: one that holds nothing prints nothing.
bool NamedAsPrintFile(std::string_view path) {
    const std::string_view name = BaseName(path);
    // The dot is looked for in the base name, so a folder called "old.ps" does not count. The last
    // dot decides: "a.ps.gz" is no print file.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return EqualsIgnoringCase(extension, ".ps") || EqualsIgnoringCase(extension, ".eps") ||
           EqualsIgnoringCase(extension, ".prn");
}

// Sets the role to Document so that the error is not passed over with the skipped files. Callers
// return straight after it, which leaves this as the sole finding.
void AddOnly(FileVerdict* check, const char* name, std::string message) {
    check->role = CheckRole::Document;
    check->findings.push_back(MakeFinding(Severity::Error, name, std::move(message)));
}

} // namespace

// Works in stages, each of which may end the verdict: a failed reading, a leftover of an
// unfinished rewrite, an empty print file, a file that is no document, and then the checks proper.
// The order matters, because a later stage would give a milder or misleading answer for a file
// that an earlier one catches.
FileVerdict VerdictOfReading(const std::string& path, const NamedReading& named) {
    FileVerdict check;
    check.path = path;
    const DocumentReading& reading = named.reading;
    if (!reading.error.empty()) {
        check.role = CheckRole::Document;
        check.unreadable = true;
        check.kind = reading.kind;
        // The system's reason first, where it gave one, then the reading's own line.
        const std::string why =
            named.reason.empty() ? reading.error : named.reason + " (" + reading.error + ")";
        Finding finding = MakeFinding(Severity::Error, "unreadable", "cannot be read: " + why);
        // Falls back to the reading's own line, so the reason is filled even when the system gave
        // none.
        AddDetail(finding, "reason", named.reason.empty() ? reading.error : named.reason);
        AddDetail(finding, "error", reading.error);
        check.findings.push_back(std::move(finding));
        return check;
    }
    // A binary EPS file is reported as one; a rewritten or wrapped file as the document inside.
    check.kind = Wrapped(reading) ? reading.documentKind : reading.kind;
    // Matched by name in any folder and in any case, before the contents are judged: the file may
    // hold a perfectly good document and would otherwise pass.
    if (EqualsIgnoringCase(BaseName(path), "$DOTWELL.$$$")) {
        AddOnly(&check, "interrupted-rewrite",
                "a dotwell rewrite did not finish: this file holds the original of the file it "
                "was rewriting; if that file is incomplete, rename this one back to its name");
        return check;
    }
    // Has to come before SkipReason, which would call the file empty and let it be skipped. An
    // empty "notes.txt" does go that way.
    if (reading.length == 0 && NamedAsPrintFile(path)) {
        AddOnly(&check, "empty", "the file is empty: nothing would print");
        return check;
    }
    // The role is derived from this text: "font file" is compared word for word below, so a change
    // of wording in SkipReason has to be made there too.
    check.skipped = SkipReason(reading, check.kind);
    check.role = check.skipped.empty()          ? CheckRole::Document
                 : check.skipped == "font file" ? CheckRole::Font
                                                : CheckRole::Skipped;
    // Done before the return for files that are no documents, since font and resource files are
    // the ones whose fonts others may need.
    NoteProvidedFonts(reading, &check);
    if (check.role != CheckRole::Document) return check;

    // A section that runs past the end explains a missing trailer: it alone is said.
    bool cut = CheckBinaryEpsTable(reading, &check);
    // The call stands before "|| cut" so that it runs even when the table has reported a cut. The
    // steps after it put cut first and are skipped once a cut is known.
    cut = CheckSections(reading, &check) || cut;
    cut = cut || CheckOpenSections(reading, &check);
    if (!cut && reading.cutComment) {
        AddTruncated(&check, "the last line is a structuring comment cut off before its end",
                     "cut-comment");
        cut = true;
    }
    // CheckAtend names the more specific sign, so CheckTrailer adds its general finding just when
    // nothing earlier explained the missing end.
    cut = cut || CheckAtend(reading, &check);
    if (!cut) CheckTrailer(reading, check.kind, &check);
    if (IsEps(check.kind)) CheckBoundingBox(reading, &check);
    CheckPageCount(reading, check.kind, &check);
    CheckRewrites(reading.rewrite, &check);
    if (IsEps(check.kind)) CheckExitServer(reading, &check);
    CheckWhole(reading, &check);
    NoteFonts(reading, &check);
    NoteRequestedFonts(reading, &check);
    // Without the conventions nothing is declared: what the body asks for is what it needs.
    if (check.kind == KindNonConformingPostScript) {
        check.findings.push_back(
            MakeFinding(Severity::Warning, "unstructured",
                        "no structuring comments: only the fonts the body asks for were checked"));
        // No name is doubled by joining the lists, because NoteRequestedFonts left out everything
        // in neededFonts. The requested list is emptied afterwards so that the same fonts are not
        // resolved a second time as mere requests.
        check.fontsNeeded.insert(check.fontsNeeded.end(), check.fontsRequested.begin(),
                                 check.fontsRequested.end());
        check.fontsRequested.clear();
    }
    return check;
}
