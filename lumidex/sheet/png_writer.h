// A minimal PNG encoder for the job sheet's previews: 8-bit grey pixels in stored (uncompressed)
// deflate blocks, with the CRC-32 of each chunk and the Adler-32 of the data. The previews are
// small, so size matters less than an encoder short enough to trust.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The PNG of an image of width x height grey pixels, row by row from the top (0 black, 255
// white).
std::string GreyPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels);

uint32_t Crc32(std::string_view bytes);
uint32_t Adler32(std::string_view bytes);
