// A minimal PNG writer for frame dumps: 8-bit RGB, stored (uncompressed)
// deflate blocks, so identical frames give identical files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// `rgb` holds height top-down rows of width x 3 bytes.
std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, int width, int height);
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace host
