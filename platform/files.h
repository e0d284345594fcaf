// Data files, pictures and save files.
//
// Data names carry a drive-like prefix ("a:winchip.gem") that is ignored.
// A name whose last letter is "m" is a picture in the bmp folder, read with
// the extension "BMP"; any other name is a raw file of the dat folder. Save
// files lie in the working directory. Every block handed out comes from
// AllocBlock and is freed by the caller with std::free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

// The 40-byte bitmap info header, as stored in the file.
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// A loaded picture, one heap block: the header (biClrUsed = the colour count
// n), n colour entries (blue, green, red, 0), then biWidth x biHeight 8-bit
// pixels, bottom row first, rows biWidth bytes apart. The pixels are found
// from the picture's own header, never from a shared offset.
struct PackedDib {
    BitmapInfoHeader header;

    int32_t Width() const { return header.biWidth; }
    int32_t Height() const { return header.biHeight; }
    uint32_t ColourCount() const { return header.biClrUsed; }
    uint32_t PixelOffset() const { return sizeof(BitmapInfoHeader) + 4 * header.biClrUsed; }
    uint8_t* Colours() { return reinterpret_cast<uint8_t*>(this) + sizeof(BitmapInfoHeader); }
    const uint8_t* Colours() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(BitmapInfoHeader); }
    uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this) + PixelOffset(); }
    const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(this) + PixelOffset(); }
    // Pixel (x, y), y counted from the top.
    uint8_t* Pixel(int x, int y) { return Pixels() + static_cast<size_t>(Height() - 1 - y) * Width() + x; }
    const uint8_t* Pixel(int x, int y) const {
        return Pixels() + static_cast<size_t>(Height() - 1 - y) * Width() + x;
    }
    size_t BlockSize() const { return PixelOffset() + static_cast<size_t>(Width()) * Height(); }
};

// The largest picture the reader accepts, in either direction.
constexpr int32_t MAX_PICTURE_SIDE = 4096;
constexpr int32_t LZ_PIECE_SIZE = 32768;
constexpr int32_t SAVE_FILE_LIMIT = 20000;

extern char g_dibPath[256];
// The bitmap as last read: header, colour table and the rows as stored
// (padded to four bytes). A std::malloc block that the reader resizes.
extern uint8_t* g_dibBlock;
// Header size plus four times the colour count of the last picture read.
extern uint16_t g_dibPixelOffset;
extern int32_t g_lastFileSize;

// A raw block of the whole file (g_lastFileSize bytes) or a PackedDib; null
// when the name has no three-letter extension or the file cannot be read.
void* LoadDataFile(const char* name);
PackedDib* LoadBmpImage(const char* name);
// A picture of the game folder by its data-file name, or null after the
// "Memory Error" box; callers skip drawing a null picture.
PackedDib* LoadPicture(const char* name);
// Reads the bitmap at g_dibPath into g_dibBlock; 1 on success, 0 on failure
// (after the error box).
int LoadDibFile(host::HWND owner);
int ReadBmpFile(host::HWND owner);
// Reads `count` bytes in pieces of LZ_PIECE_SIZE; the count, or 0 when any
// piece comes up short.
int32_t ReadLzBlocks(int lzFile, uint8_t* dst, int32_t count);

// Reads at most min(capacity, SAVE_FILE_LIMIT) bytes of the save file; 1 on
// success, 0 when the name is malformed or the file cannot be opened.
int ReadSaveFile(const char* name, void* buffer, size_t capacity);
// 1 when the save file is there to be read.
int SaveFileExists(const char* name);
// Replaces the save file with exactly `count` bytes; 1 on success, 0 when
// nothing was written (the old file is then left as it was).
int WriteSaveFile(const char* name, const void* buffer, size_t count);

// Every block handed to callers comes from here; std::free releases it.
void* AllocBlock(size_t size);
// For tests: the next `count` AllocBlock calls fail, as when memory runs out.
void FailNextBlockAllocations(int count);

void ShowMemoryError();
char GetDataDriveLetter();
void NoOpSetDiskAccess(int on);
void NoOpFileExists(const char* name);
void NoOpDeleteFile(const char* name);
