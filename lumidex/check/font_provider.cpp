// The first look at a file of a named file's folder: its header and its first lines.
#include "lumidex/check/font_provider.h"

#include <string_view>

#include "stream/ps_stream.h"
#include "stream/stream.h"

bool MayProvideFonts(const std::string& path) {
    Stream* stream = ps_open_file(path.c_str());
    if (stream == nullptr) return false;
    const FileKind kind = ps_kind(stream);
    bool asciiFont = false;
    if (kind == KindNonConformingPostScript || kind == KindUnknown ||
        kind == KindConformingPostScript) {
        char line[64];
        const int16_t n = stream_read(line, 1, sizeof line, stream);
        const std::string_view first(line, n > 0 ? static_cast<std::size_t>(n) : 0);
        asciiFont =
            first.starts_with("%!PS-AdobeFont-") || first.starts_with("%!FontType1-") ||
            first.starts_with("%%BeginFont:") || first.starts_with("%%BeginResource: font") ||
            (kind == KindConformingPostScript &&
             first.substr(0, first.find('\n')).find(" Resource-Font") != std::string_view::npos);
    }
    stream_close(stream);
    // A file of unknown kind may be a font without its header line: its reading tells.
    return asciiFont || kind == KindUnknown || kind == KindPackedFont || kind == KindExitServer ||
           kind == KindExitServerFont || kind == KindExitServerProcSet;
}
