// Drawing a document's thumbnail with Ghostscript: the arguments (safe mode, the first page, the
// resolution from the bounding box), the PNG it writes to its standard output, and the reason
// shown where it draws none.
#include "lumidex/sheet/sheet_thumbnail.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "lumidex/script/base64.h"
#include "lumidex/sheet/renderer.h"
#include "lumidex/sheet/sheet_html.h"
#include "lumidex/sheet/sheet_preview.h"

namespace {

constexpr double thumbnailPixels = 200;
constexpr double a4Height = 842; // points: the page assumed where a document gives no box

// The long side in points of what is drawn: an EPS file's bounding box; a page holds the
// document's box from its origin.
double LongSide(const FactValue& box, bool eps) {
    if (box.type != FactType::Numbers || box.items.size() != 4) return a4Height;
    double value[4];
    for (int i = 0; i < 4; ++i)
        value[i] = std::strtod(box.items[static_cast<std::size_t>(i)].c_str(), nullptr);
    const double side =
        eps ? std::max(value[2] - value[0], value[3] - value[1]) : std::max(value[2], value[3]);
    return side > 0 ? side : a4Height;
}

// Ghostscript's reason: its "Error: ..." line, else the last line it wrote to its error stream.
std::string ReasonLine(const std::string& messages) {
    if (const std::size_t error = messages.find("Error: "); error != std::string::npos) {
        const std::size_t end = messages.find_first_of("\r\n", error);
        return messages.substr(error, end == std::string::npos ? end : end - error);
    }
    std::size_t end = messages.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return {};
    const std::size_t start = messages.find_last_of('\n', end);
    return messages.substr(start == std::string::npos ? 0 : start + 1,
                           end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// Where Ghostscript draws nothing: the file's own preview where it has one, shown at a whole
// multiple of its size, else a placeholder; either says why. A failure of Ghostscript is marked
// as a finding of the sheet.
std::string Fallback(const std::string& why, bool finding, const std::string& path,
                     const DocumentReading& reading) {
    const PreviewImage preview = PreviewOfFile(path, reading);
    std::string out = "<div class=\"thumb\">";
    int width = 0;
    int height = 0;
    if (PngSize(preview.png, &width, &height)) {
        const int scale = std::max(1, static_cast<int>(thumbnailPixels) / std::max(width, height));
        out += "<img class=\"preview\" alt=\"its own preview\" width=\"" + std::to_string(width) +
               "\" height=\"" + std::to_string(height) +
               "\" style=\"width:" + std::to_string(width * scale) +
               "px;height:" + std::to_string(height * scale) + "px\" src=\"data:image/png;base64," +
               Base64(preview.png) + "\">";
    }
    out += "<p class=\"placeholder";
    out += finding ? " finding warning render\" data-check=\"render-failed\">" : "\">";
    if (preview.png.empty()) {
        out += "no thumbnail: ";
        AppendHtmlText(out, why + "; " + preview.kind);
    } else {
        AppendHtmlText(out, "its own " + preview.kind + ": " + why);
    }
    return out + "</p></div>";
}

} // namespace

bool PngSize(const std::string& png, int* width, int* height) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](std::size_t at) {
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return static_cast<int>(value & 0x7FFFFFFF);
    };
    *width = word(16);
    *height = word(20);
    return *width > 0 && *height > 0;
}

double ThumbnailResolution(double longSide) {
    return std::clamp(thumbnailPixels * 72 / longSide, 1.0, 600.0);
}

std::string ThumbnailHtml(const std::string& path, FileKind kind, const FileFacts& facts,
                          const DocumentReading& reading, const ThumbnailSetup& setup) {
    auto fallback = [&](const std::string& why, bool finding) {
        return Fallback(why, finding, path, reading);
    };
    if (setup.renderer.empty())
        return fallback(std::string("Ghostscript (") + RendererName() + ") is not on PATH", false);
    const bool eps = kind == KindAsciiEps || kind == KindBinaryEps;
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "-r%.3f",
                  ThumbnailResolution(LongSide(facts[FieldBoundingBox], eps)));
    std::vector<std::string> args = {setup.renderer,
                                     "-q",
                                     "-dSAFER",
                                     "-dBATCH",
                                     "-dNOPAUSE",
                                     "-dNOPROMPT",
                                     "-sDEVICE=png16m",
                                     "-dFirstPage=1",
                                     "-dLastPage=1",
                                     "-dTextAlphaBits=4",
                                     "-dGraphicsAlphaBits=4",
                                     resolution};
    if (eps) args.emplace_back("-dEPSCrop");
    args.emplace_back("-sstdout=%stderr"); // the document's own output never mixes in the PNG
    args.emplace_back("-sOutputFile=-");
    args.push_back("-f" + path); // a file, even where its name begins with "-"
    const RendererRun run = RunRenderer(setup.renderer, args, setup.seconds);
    int width = 0;
    int height = 0;
    if (!run.started)
        return fallback(std::string(RendererName()) + " could not start: " + run.failure, true);
    if (run.timedOut)
        return fallback("Ghostscript was stopped after " + std::to_string(setup.seconds) +
                            (setup.seconds == 1 ? " second" : " seconds"),
                        true);
    if (run.status == 0 && run.output.empty()) return fallback("Ghostscript drew no page", true);
    if (run.status != 0 || !PngSize(run.output, &width, &height)) {
        const std::string line = ReasonLine(run.messages);
        return fallback(
            "Ghostscript failed" +
                (run.status > 0 ? " (status " + std::to_string(run.status) + ")" : std::string()) +
                (line.empty() ? std::string() : ": " + line),
            true);
    }
    std::string out = "<div class=\"thumb\"><img alt=\"first page\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" src=\"data:image/png;base64,";
    out += Base64(run.output);
    out += "\">";
    const FactValue& pages = facts[FieldPages];
    if (pages.type == FactType::Integer && pages.integer > 1)
        out += "<p class=\"caption\">page 1 of " + std::to_string(pages.integer) + "</p>";
    return out + "</div>";
}
