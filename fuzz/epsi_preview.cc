// Fuzz target: arbitrary bytes decoded as an EPSI preview section and as a TIFF preview, as the
// job sheet decodes a document's preview where Ghostscript draws none. A preview decoded is a
// PNG within the size limit whose header chunk carries its CRC-32; one not decoded says why.
#include <string>

#include "fuzz_input.h"
#include "lumidex/sheet/png_writer.h"
#include "lumidex/sheet/sheet_preview.h"
#include "lumidex/sheet/sheet_thumbnail.h"
#include "lumidex/sheet/tiff_preview.h"

namespace {

void CheckDecoded(bool decoded, const PreviewImage& image) {
    FUZZ_CHECK(!image.kind.empty());
    FUZZ_CHECK(decoded == !image.png.empty());
    if (!decoded) return;
    int width = 0;
    int height = 0;
    FUZZ_CHECK(PngSize(image.png, &width, &height));
    FUZZ_CHECK(width <= 10000 && height <= 10000);
    uint32_t crc = 0;
    for (std::size_t i = 29; i < 33; ++i)
        crc = crc << 8 | static_cast<unsigned char>(image.png[i]);
    FUZZ_CHECK(crc == Crc32(std::string_view(image.png.data() + 12, 17))); // "IHDR" and its 13
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PreviewImage epsi;
    CheckDecoded(DecodeEpsiPreview(bytes, &epsi), epsi);
    PreviewImage tiff;
    CheckDecoded(DecodeTiffPreview(bytes, &tiff), tiff);
    return 0;
}
