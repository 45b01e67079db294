// Decoding a document's EPSI preview: the size and depth of its %%BeginPreview: line, then its
// hexadecimal rows, each padded to a whole byte, in comment lines up to %%EndPreview.
#include "lumidex/sheet/sheet_preview.h"

#include <cstdio>
#include <sstream>

#include "lumidex/sheet/png_writer.h"
#include "lumidex/sheet/tiff_preview.h"
#include "stream/handle.h"

namespace {

// The limit also keeps the length within the int32_t that handle_read takes. A longer EPSI section
// is read only this far, while a longer TIFF one is refused by PreviewOfFile.
constexpr int64_t previewLimit = 32 << 20; // bytes of a preview section read at most
// At this limit width * height is at most 100,000,000 and width * depth at most 80,000, so neither
// product overflows even a 32-bit long.
constexpr long sideLimit = 10000;          // pixels on a side

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True means only that the file opened and the seek worked: a short read still returns true with
// fewer bytes, and the decoders notice what is missing. An end before begin gives an empty string.
bool ReadStretch(const std::string& path, int64_t begin, int64_t end, std::string* bytes) {
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return false;
    bool read = handle_seek(handle, begin, SEEK_SET) == 0;
    const int64_t length = std::min(end - begin, previewLimit);
    bytes->resize(static_cast<std::size_t>(std::max<int64_t>(length, 0)));
    if (read && !bytes->empty()) {
        const int32_t got =
            handle_read(bytes->data(), 1, static_cast<int32_t>(bytes->size()), handle);
        // The buffer shrinks to what was really read, so its zero filling is never decoded as file
        // data; a negative count leaves it empty.
        bytes->resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    handle_close(handle);
    return read;
}

} // namespace

bool DecodeEpsiPreview(const std::string& bytes, PreviewImage* image) {
    const std::size_t lineEnd = bytes.find_first_of("\r\n");
    long width = 0;
    long height = 0;
    long depth = 0;
    const std::string line = bytes.substr(0, lineEnd);
    // For "%%BeginPreview: 80 24 1 24" the stream starts after the colon and yields width 80,
    // height 24 and depth 1; the fourth number is not read. Without a colon, npos + 1 wraps to 0
    // and the whole line is parsed, but the test below refuses it anyway.
    std::istringstream header(line.substr(std::min(line.size(), line.find(':') + 1)));
    if (bytes.compare(0, 15, "%%BeginPreview:") != 0 || !(header >> width >> height >> depth) ||
        width <= 0 || height <= 0 || width > sideLimit || height > sideLimit ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8)) {
        image->kind = "its EPSI preview has no size and depth it can be drawn at";
        return false;
    }
    // Rounded up to whole bytes: a row of 10 pixels at depth 1 takes (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width * depth) + 7) / 8;
    const std::size_t total = rowBytes * static_cast<std::size_t>(height);
    std::vector<uint8_t> data;
    data.reserve(total);
    // The first digit of a pair, or -1 between pairs. It is kept outside the loop over lines, so a
    // byte's two digits may stand on different lines.
    int high = -1;
    std::size_t at = lineEnd == std::string::npos ? bytes.size() : lineEnd;
    // The total is tested between lines only, so the last line may add bytes beyond it; the pixel
    // loop never reads them.
    while (at < bytes.size() && data.size() < total) {
        while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n'))
            ++at;
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        const std::string_view line(bytes.data() + at, end - at);
        at = end;
        if (line.starts_with("%%")) break; // %%EndPreview, or any other comment: the rows end
        if (!line.starts_with('%')) continue;
        for (const char c : line.substr(1)) {
            const int value = HexValue(c);
            if (value < 0) continue; // blanks between the digits
            if (high < 0) {
                high = value;
            } else {
                data.push_back(static_cast<uint8_t>(high << 4 | value));
                high = -1;
            }
        }
    }
    if (data.size() < total) {
        image->kind = "its EPSI preview is cut short";
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height));
    const int most = (1 << depth) - 1;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x * depth);
            const uint8_t byte = data[static_cast<std::size_t>(y) * rowBytes + bit / 8];
            // The leftmost pixel stands in the highest bits. At depth 2, pixel 1 starts at bit 2
            // and is shifted down by 8 - 2 - 2 = 4. The accepted depths all divide 8, so no sample
            // crosses a byte.
            const int value = (byte >> (8 - depth - static_cast<int>(bit % 8))) & most;
            // Scaled to the full range and inverted: at depth 2 a value of 1 becomes 255 - 1 * 255
            // / 3 = 170.
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<uint8_t>(255 - value * 255 / most);
        }
    image->png = GreyPng(static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixels);
    image->kind = "EPSI preview";
    return true;
}

PreviewImage PreviewOfFile(const std::string& path, const DocumentReading& reading) {
    PreviewImage image;
    switch (reading.preview) {
    case ReadPreview::None:
        image.kind = "it has no preview of its own";
        return image;
    case ReadPreview::Tiff:
        for (const EpsTableEntry& entry : reading.epsTable) {
            std::string bytes;
            if (std::string_view(entry.name) != "TIFF preview") continue;
            // ReadStretch would silently cut a section over the limit, so its length is tested
            // first.
            if (entry.length <= 0 || entry.length > previewLimit ||
                !ReadStretch(path, entry.offset, entry.offset + entry.length, &bytes)) {
                image.kind = "its TIFF preview cannot be read";
                return image;
            }
            // The result can be ignored, as the decoder sets the kind either way and the PNG only
            // on success.
            DecodeTiffPreview(bytes, &image);
            return image;
        }
        image.kind = "its TIFF preview was not found";
        return image;
    case ReadPreview::Wmf:
        image.kind = "its metafile preview is not decoded";
        return image;
    case ReadPreview::Epsi:
        break;
    }
    // The first preview section decides; later ones are not tried, even when it fails to decode.
    for (const ReadSection& section : reading.sections) {
        if (section.kind != SectionKind::Preview) continue;
        std::string bytes;
        if (!ReadStretch(path, section.begin, section.end, &bytes)) {
            image.kind = "its EPSI preview cannot be read";
            return image;
        }
        DecodeEpsiPreview(bytes, &image);
        return image;
    }
    image.kind = "its EPSI preview was not found";
    return image;
}
