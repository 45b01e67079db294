// The scanner's bulk reading against its line-by-line reference on the same files: every record
// (code, position, length, text, depth, warnings), every size, count and tally, the kind, the
// font name and the warnings printed, over fixtures of every rule of the scanner, generated
// documents whose lines fall on the edges of the reader's buffer and windows, standard input,
// and a file truncated while it is scanned.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "job/record_memory.h"
#include "job/scanner.h"
#include "job_fixtures.h"
#include "stream/handle.h"
#include "stream/window_span.h"
#include "support/captured_output.h"
#include "support/packed_font.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"

namespace {

constexpr size_t BUFFER = 64 * 1024;        // the stream's buffer
constexpr size_t WINDOW = file_window_span; // the stream's mapped windows

// Everything a scan leaves in its job, as text: what either reading must give alike.
std::string Describe(const Job* job) {
    if (job == nullptr) return "no job";
    std::string text;
    char line[512];
    std::snprintf(
        line, sizeof line, "printed %" PRId64 " warnings %u depth %u files %u memory %" PRId64 "\n",
        job->printedSize, job->warningCount, job->maxDepth, job->distinctFiles, job->recordMemory);
    text += line;
    for (const ListNode* n = ListNth(&job->finishedFiles, 0); n;
         n = ListNext(&job->finishedFiles, n)) {
        const auto* file = static_cast<const FileEntry*>(n);
        std::snprintf(line, sizeof line,
                      "file kind %d version %d.%d counted %" PRId64
                      " last %d warnings %u font %s\n",
                      file->kind, file->major, file->minor, file->countedSize, file->lastCode,
                      file->warningCount, file->fontName ? file->fontName : "-");
        text += line;
        for (int code = 0; code <= HighestKeywordCode; ++code)
            if (file->tally.lines[code] != 0 || file->tally.held[code])
                text += " code " + std::to_string(code) + " lines " +
                        std::to_string(file->tally.lines[code]) +
                        (file->tally.held[code] ? " held\n" : "\n");
    }
    for (const ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n)) {
        const auto* record = static_cast<const CommentRecord*>(n);
        std::snprintf(line, sizeof line,
                      "record %d at %" PRId64 " depth %u warnings %u: ", record->code,
                      record->position, record->depth, record->warningCount);
        text += line + std::string(record->text, static_cast<size_t>(record->length)) + "|\n";
    }
    return text;
}

struct Outcome {
    std::string job, out, err;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    return stream << outcome.job << "out: " << outcome.out << "err: " << outcome.err;
}

Outcome Scan(const std::string& path, const JobSettings& settings, bool bulk) {
    CapturedOutput out, err;
    Job* job = bulk ? ScanJobTo(path.c_str(), settings, out.File(), err.File())
                    : ScanJobLineByLineTo(path.c_str(), settings, out.File(), err.File());
    Outcome outcome{Describe(job), out.Text(), err.Text()};
    DestroyJob(job);
    return outcome;
}

// Both readings of the file, with warnings shown and not, unknown files counted and not.
void ExpectSameScans(const std::string& path, const std::string& what) {
    for (int16_t warnings : {0, 1})
        for (int16_t unknownBytes : {0, 1}) {
            JobSettings settings;
            settings.showWarnings = warnings;
            settings.countUnknownBytes = unknownBytes;
            EXPECT_EQ(Scan(path, settings, true), Scan(path, settings, false))
                << what << " warnings " << warnings << " unknown bytes " << unknownBytes;
        }
}

class BulkScan : public JobSettingsTest {
  protected:
    TempFolder folder{"bulk-scan"};
    void ExpectSame(const std::string& bytes, const std::string& what) {
        ExpectSameScans(folder.Write("job.ps", bytes), what);
    }
};

TEST_F(BulkScan, EveryRuleOfTheScanner) {
    const std::string preview = "%%BeginPreview: 80 24 1 3\n%ffff\n%%Title: in the preview\n%00\n";
    const std::string cases[] = {
        "",
        "%!PS-Adobe-2.0\r\n%%Title: My Letter\r\n%%Creator: hand\r\n/x 1 def\r\n%%EOF",
        "%!PS-Adobe-3.0 EPSF-3.0\n" + preview + "%%EndPreview\n%%Pages: (atend)\n%%Pages: 1\n",
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BeginPreview: 80 24 1\n%ff\n%%EndPreview\n",
        "%!PS-Adobe-3.0\n%%BeginPreview: 1 1 1 50\nshort\n%%Title: t\n",
        "%!PS-Adobe-3.0\n%%BeginBinary: 30\n%%Title: binary\r\n%%EOF\n\n\r%%\n%%EndBinary\n",
        "%!PS-Adobe-3.0\n%%BeginBinary:\n%%Title: after\n%%BeginBinary: 99999\n%%x\n",
        "%!PS-Adobe-3.0\n%%+ first\n%%DocumentFonts: A\n%%+ B\n%%Nope: x\n%%+ C\n%%Title:\n",
        "\x04%!PS-Adobe-3.0 ExitServer\r\n%%Title: font job\r\n%%BeginFont: Foo 1\r\n%%EOF\r\n",
        "%!PS-Adobe-3.0 ExitServer\n%%BeginProcSet: p 1 0\n%%Title: later\n",
        "%!PS-Adobe-3.0\n%%BeginProcSet: p\n%%Trailer\n%%Pages: 3\n",
        "%!PS-Adobe-3.0 Query\n%%?BeginQuery: q\n%%?EndQuery: none\n",
        "%>PS-Lino-1.0 JobInfo\n%LINOJobNumber: 42\n%ALDImageFileName: pic\n%%BeginObject: a b\n",
        "%!\r" + std::string(255, 'x') + "%%Title: after a cut\r" + std::string(600, '%') + "\r",
        "%!PS-AdobeFont-1.0: Foo\n%%Title: f\n%!PS-Adobe-3.0 EPSF\n",
        "plain text, an unknown kind\n%%Title: not read\n",
        "\xC5\xD0\xD3\xC6 binary eps\n%%Title: not read\n",
        PackedFont("Foo-Bold", 300),
        "%!PS-Adobe-3.0\n\n\r\n\r\r\n\n%%EOF\n\r%%EOF\r\n",
    };
    for (const std::string& bytes : cases)
        ExpectSame(bytes, testing::PrintToString(bytes.substr(0, 60)));
}

// A random document: a header, then lines of PostScript and comments of every kind the scanner
// acts on, previews and binary sections among them, with every line ending, some lines long
// enough to be cut and some bytes that are no text.
std::string RandomDocument(std::mt19937& random, size_t size) {
    const char* headers[] = {
        "%!PS-Adobe-3.0",        "%!PS-Adobe-2.0 EPSF-2.0", "%!PS-Adobe-3.0 ExitServer", "%!",
        "%>PS-Lino-1.0 JobInfo", "%!PS-Adobe-3.0 Query"};
    const char* comments[] = {"%%Title: t",
                              "%%Pages: (atend)",
                              "%%Pages: 2",
                              "%%+ more",
                              "%%Unknown: x",
                              "%%PageTrailer",
                              "%%BeginObject: o 1",
                              "%%EOF",
                              "%%BeginFont: F",
                              "%%BeginProcSet: P",
                              "%ALDImageID: 3",
                              "%LINOJobNumber: 7",
                              "%%Note: n",
                              "%%PS-Adobe-2.0",
                              "%",
                              "%%",
                              "% x"};
    const char* endings[] = {"\n", "\r\n", "\r", "\n\r"};
    auto ending = [&] { return endings[random() % 16 < 10 ? 0 : random() % 4]; };
    std::string text = std::string(headers[random() % std::size(headers)]) + ending();
    while (text.size() < size) {
        const unsigned choice = random() % 100;
        if (choice < 60) {
            text += std::string(random() % 90, 'a' + static_cast<char>(random() % 26)) + ending();
        } else if (choice < 85) {
            text +=
                std::string(comments[random() % (random() % 8 == 0 ? std::size(comments) : 8)]) +
                ending();
        } else if (choice < 89) {
            const unsigned lines = random() % 6;
            text += "%%BeginPreview: 8 8 1 " + std::to_string(lines) + ending();
            for (unsigned i = 0; i < lines + random() % 2; ++i)
                text += "%%Title: p" + std::string(random() % 300, 'f') + ending();
        } else if (choice < 93) {
            const unsigned bytes = random() % 700;
            text += "%%BeginBinary: " + std::to_string(bytes) + ending();
            for (unsigned i = 0; i < bytes; ++i)
                text += "%\r\n\0xy"[random() % 6];
        } else if (choice < 97) {
            text += std::string(250 + random() % 20, 'L') + "%%Title: piece" + ending();
        } else {
            for (unsigned i = random() % 40; i > 0; --i)
                text += static_cast<char>(random());
        }
    }
    return text;
}

TEST_F(BulkScan, GeneratedDocumentsAtTheBufferEdge) {
    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) {
        // A body of plain lines that puts the generated part just before the buffer's edge.
        std::string bytes = RandomDocument(random, 200 + random() % 3000);
        if (round % 2 == 1) {
            const size_t pad = BUFFER - 200 - random() % 400;
            std::string body;
            while (body.size() < pad)
                body += "0 0 moveto\n";
            bytes.insert(bytes.find_first_of("\r\n") + 1, body, 0, pad);
        }
        ExpectSame(bytes, "round " + std::to_string(round));
    }
}

TEST_F(BulkScan, GeneratedDocumentsAcrossTheWindows) {
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::string bytes = RandomDocument(random, 3 * WINDOW + 777);
        // No font or procedure set, which would end the scan early.
        for (const char* stop : {"%%BeginFont", "%%BeginProcSet"})
            for (size_t at; (at = bytes.find(stop)) != std::string::npos;)
                bytes[at + 2] = 'b';
        ExpectSame(bytes, "large round " + std::to_string(round));
    }
}

// The outcome of a scan of standard input, made in a child process whose descriptor 0 reads the
// file, directly or through a pipe that gets it a few bytes at a time.
#ifndef _WIN32
Outcome ScanStandardInput(const std::string& path, bool pipe, bool bulk, const TempFolder& folder) {
    const std::string result = folder.PathOf("outcome");
    JobSettings settings;
    settings.showWarnings = 1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int fd = open(path.c_str(), O_RDONLY);
        int ends[2];
        if (pipe && ::pipe(ends) == 0 && fork() == 0) {
            close(ends[0]);
            char buffer[7];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                if (write(ends[1], buffer, static_cast<size_t>(n)) != n) _exit(1);
            _exit(0);
        }
        if (pipe) {
            close(ends[1]);
            fd = ends[0];
        }
        dup2(fd, 0);
        const Outcome outcome = Scan("stdin", settings, bulk);
        FILE* out = std::fopen(result.c_str(), "w");
        std::fprintf(out, "%s\nout: %s\nerr: %s", outcome.job.c_str(), outcome.out.c_str(),
                     outcome.err.c_str());
        std::fclose(out);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text;
    if (FILE* in = std::fopen(result.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        std::fclose(in);
    }
    std::remove(result.c_str());
    return {text, "", ""};
}

#endif

TEST_F(BulkScan, StandardInput) {
    SKIP_ON_WINDOWS("each scan needs a fresh standard input, in a child process (fork)");
#ifndef _WIN32
    std::mt19937 random(5);
    for (int round = 0; round < 6; ++round) {
        const std::string path =
            folder.Write("in.ps", RandomDocument(random, 100 + random() % 5000));
        for (bool pipe : {false, true})
            EXPECT_EQ(ScanStandardInput(path, pipe, true, folder),
                      ScanStandardInput(path, pipe, false, folder))
                << "round " << round << (pipe ? " from a pipe" : " from a file");
    }
#endif
}

// The scan carves a record for each comment line from blocks that it allocates as they fill, so
// the first allocation after a number of records' bytes is a moment inside the scan, a block's
// lines late at most: the one after the reader has passed a quarter of the second window cuts
// the file down.
std::string truncatedPath;
off_t truncateTo = 0;
std::size_t allocatedBeforeCut = 0;

void* TruncatingAllocate(std::size_t size) {
    std::error_code error;
    if (allocatedBeforeCut != 0 && allocatedBeforeCut <= size) {
        std::filesystem::resize_file(truncatedPath, static_cast<uintmax_t>(truncateTo), error);
        allocatedBeforeCut = 0;
    } else if (allocatedBeforeCut != 0) {
        allocatedBeforeCut -= size;
    }
    if (error) std::abort();
    return std::malloc(size);
}

// A file cut short at a page boundary while it is scanned through its windows: the scan ends at
// the cut, as a scan of a file that was that long from the start does. Its comment lines are
// long, so that a block of records holds no more than about 250 of them.
TEST_F(BulkScan, FileTruncatedWhileItIsScanned) {
    constexpr std::size_t unit = 966;      // bytes of a page: its comment line and a line of code
    constexpr std::size_t footprint = 256; // of a page's record in its block
    std::string bytes = "%!PS-Adobe-3.0\n";
    for (int k = 0; bytes.size() < 3 * WINDOW; ++k) {
        const std::string line =
            "%%Page: " + std::to_string(k) + " " + std::string(180, 'x') + "\n";
        bytes += line + std::string(unit - line.size() - 1, 'p') + "\n";
    }
    const auto cut = static_cast<off_t>(WINDOW + WINDOW / 2);
    const std::string whole = folder.Write("whole.ps", bytes);
    const std::string shorter = folder.Write("short.ps", bytes.substr(0, static_cast<size_t>(cut)));
    const Outcome expected = Scan(shorter, JobSettings{}, false);

    truncatedPath = whole;
    truncateTo = cut;
    allocatedBeforeCut = (WINDOW + WINDOW / 4) / unit * footprint; // in the second window
    recordAllocate = TruncatingAllocate;
    const Outcome bulk = Scan(whole, JobSettings{}, true);
    recordAllocate = std::malloc;
    EXPECT_EQ(bulk, expected);
}

} // namespace
