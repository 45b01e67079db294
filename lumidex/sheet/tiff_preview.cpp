// Decoding an uncompressed TIFF: the byte order, the first directory's tags, the strips in turn.
#include "lumidex/sheet/tiff_preview.h"

#include <cstdint>
#include <vector>

#include "lumidex/sheet/png_writer.h"

namespace {

// Bounds the pixel buffer at 10000 * 10000 bytes, whatever size the tags claim.
constexpr uint32_t sideLimit = 10000;

// A view of the caller's bytes, which must outlive it. Read does no bounds check of its own, so
// each range has to pass Has or an equal size test first.
struct TiffBytes {
    const std::string& bytes;
    bool little;

    // The sum is made in 64 bits, so a 32-bit offset near its maximum cannot wrap round and seem
    // to fit.
    bool Has(uint64_t at, uint64_t length) const { return at + length <= bytes.size(); }
    uint32_t Read(uint64_t at, int length) const {
        uint32_t value = 0;
        for (int i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + static_cast<uint64_t>(i)]);
            // The bytes 01 02 read as 0x0201 in little-endian order and as 0x0102 in big-endian
            // order.
            value |= little ? static_cast<uint32_t>(byte) << (8 * i)
                            : static_cast<uint32_t>(byte) << (8 * (length - 1 - i));
        }
        return value;
    }
};

// A tag's values (SHORT or LONG, up to a limit), where they stand inline or at their offset.
std::vector<uint32_t> Values(const TiffBytes& tiff, uint64_t entry) {
    // An entry has 12 bytes: tag at 0, type at 2, count at 4, value or offset at 8. The caller has
    // checked that they are present. An empty result stands for another type, no values, too many,
    // or values beyond the end.
    const uint32_t type = tiff.Read(entry + 2, 2);
    const uint32_t count = tiff.Read(entry + 4, 4);
    const int size = type == 3 ? 2 : type == 4 ? 4 : 0;
    std::vector<uint32_t> values;
    if (size == 0 || count > 100000) return values;
    uint64_t at = entry + 8;
    // Up to four bytes stand in the entry itself: two SHORTs fit, but two LONGs take 8 bytes, so
    // the field then holds their offset.
    if (static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > 4)
        at = tiff.Read(entry + 8, 4);
    if (!tiff.Has(at, static_cast<uint64_t>(count) * static_cast<uint64_t>(size))) return values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(
            tiff.Read(at + static_cast<uint64_t>(i) * static_cast<uint64_t>(size), size));
    return values;
}

struct TagField {
    uint32_t tag;
    uint32_t* value;
};

bool Fail(PreviewImage* image, const char* why) {
    image->kind = why;
    return false;
}

} // namespace

bool DecodeTiffPreview(const std::string& bytes, PreviewImage* image) {
    // The explicit length of 4 is needed because the signature contains a zero byte, where a plain
    // C string would end. The size test covers the read of the directory's offset at byte 4.
    if (bytes.size() < 8 ||
        !(bytes.compare(0, 4, "II*\0", 4) == 0 || bytes.compare(0, 4, "MM\0*", 4) == 0))
        return Fail(image, "its TIFF preview has no TIFF header");
    const TiffBytes tiff = {bytes, bytes[0] == 'I'};
    const uint32_t directory = tiff.Read(4, 4);
    if (!tiff.Has(directory, 2)) return Fail(image, "its TIFF preview is cut short");
    const uint32_t entries = tiff.Read(directory, 2);
    if (!tiff.Has(directory + 2, static_cast<uint64_t>(entries) * 12))
        return Fail(image, "its TIFF preview is cut short");
    // These values hold where a tag is absent or unusable. The huge rowsPerStrip puts all rows
    // into one strip.
    uint32_t width = 0, height = 0, bits = 1, compression = 1, photometric = 0, samples = 1;
    uint32_t rowsPerStrip = UINT32_MAX;
    std::vector<uint32_t> offsets;
    // ImageWidth, ImageLength, BitsPerSample, Compression, PhotometricInterpretation,
    // SamplesPerPixel, RowsPerStrip.
    const TagField fields[] = {{256, &width},       {257, &height},      {258, &bits},
                               {259, &compression}, {262, &photometric}, {277, &samples},
                               {278, &rowsPerStrip}};
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = directory + 2 + static_cast<uint64_t>(i) * 12;
        const std::vector<uint32_t> values = Values(tiff, entry);
        if (values.empty()) continue;
        const uint32_t tag = tiff.Read(entry, 2);
        if (tag == 273) offsets = values; // StripOffsets
        for (const TagField& field : fields)
            if (field.tag == tag) *field.value = values[0];
    }
    if (compression != 1)
        return Fail(image,
                    "its TIFF preview is compressed, and only uncompressed ones are decoded");
    const bool grey =
        photometric <= 1 && samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool rgb = photometric == 2 && samples >= 3 && bits == 8;
    if (!grey && !rgb)
        return Fail(image, "its TIFF preview is in colours other than grey or RGB: not decoded");
    if (width == 0 || height == 0 || width > sideLimit || height > sideLimit || offsets.empty() ||
        rowsPerStrip == 0)
        return Fail(image, "its TIFF preview has no size or strips it can be drawn from");
    // For RGB 100 pixels wide with 3 samples this is (100 * 8 * 3 + 7) / 8 = 300 bytes; the 64-bit
    // product has room even for an absurd sample count.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits * samples + 7) / 8;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
    const uint32_t most = (1u << bits) - 1;
    for (uint32_t y = 0; y < height; ++y) {
        // With 16 rows per strip, row 37 is row 5 of strip 2.
        const uint64_t strip = y / rowsPerStrip;
        if (strip >= offsets.size()) return Fail(image, "its TIFF preview is cut short");
        const uint64_t row = offsets[strip] + (y % rowsPerStrip) * rowBytes;
        // Checking the whole row once covers every read in the loop below, as an RGB pixel has at
        // least 3 samples.
        if (!tiff.Has(row, rowBytes)) return Fail(image, "its TIFF preview is cut short");
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t value;
            if (rgb) { // the grey of its light, as a luminance
                const uint64_t at = row + static_cast<uint64_t>(x) * samples;
                // The weights add up to 1000, so white stays 255, and pure red becomes 299 * 255 /
                // 1000 = 76.
                value = (299 * tiff.Read(at, 1) + 587 * tiff.Read(at + 1, 1) +
                         114 * tiff.Read(at + 2, 1)) /
                        1000;
            } else {
                const uint64_t bit = static_cast<uint64_t>(x) * bits;
                const uint32_t byte = tiff.Read(row + bit / 8, 1);
                // At 4 bits, pixel 1 is the low half of its byte. A sample of 10 gives 10 * 255 /
                // 15 = 170, or 85 after the inversion below.
                const uint32_t sample = (byte >> (8 - bits - bit % 8)) & most;
                value = sample * 255 / most;
                if (photometric == 0) value = 255 - value; // white is zero
            }
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<uint8_t>(value);
        }
    }
    // Set only after every row was decoded, so a failure part way leaves no partial picture.
    image->png = GreyPng(width, height, pixels);
    image->kind = "TIFF preview";
    return true;
}
