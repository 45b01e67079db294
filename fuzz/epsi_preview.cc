// Fuzz target: arbitrary bytes decoded as an EPSI preview section, as the job sheet decodes a
// document's preview where Ghostscript draws none. A preview decoded is a PNG of the size its
// line declares, whose chunks carry their CRC-32; one not decoded says why.
#include <string>

#include "fuzz_input.h"
#include "lumidex/png_writer.h"
#include "lumidex/sheet_preview.h"
#include "lumidex/sheet_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PreviewImage image;
    const bool decoded = DecodeEpsiPreview(bytes, &image);
    FUZZ_CHECK(!image.kind.empty());
    FUZZ_CHECK(decoded == !image.png.empty());
    if (decoded) {
        int width = 0;
        int height = 0;
        FUZZ_CHECK(PngSize(image.png, &width, &height));
        FUZZ_CHECK(width <= 10000 && height <= 10000);
        const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(image.png[8]))
                                    << 24 |
                                static_cast<uint32_t>(static_cast<unsigned char>(image.png[11]));
        FUZZ_CHECK(length == 13); // the header chunk
        const std::string_view header(image.png.data() + 12, 17);
        uint32_t crc = 0;
        for (int i = 0; i < 4; ++i)
            crc =
                crc << 8 | static_cast<unsigned char>(image.png[29 + static_cast<std::size_t>(i)]);
        FUZZ_CHECK(crc == Crc32(header));
    }
    return 0;
}
