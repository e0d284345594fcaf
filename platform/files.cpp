#include "platform/files.h"

#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/files.h"
#include "host/lz.h"
#include "platform/screen.h"
#include "platform/shell.h"

static_assert(std::endian::native == std::endian::little, "bitmap headers are read in place");

char g_dibPath[256];
uint8_t* g_dibBlock = nullptr;
uint16_t g_dibPixelOffset = SCREEN_PIXEL_OFFSET;
int32_t g_lastFileSize = 0;

namespace {

// "파일 [%s] 가 열리지 않습니다." (the file [%s] does not open)
constexpr char TEXT_CANNOT_OPEN[] =
    "\xC6\xC4\xC0\xCF [%s] \xB0\xA1 \xBF\xAD\xB8\xAE\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.";
// "파일 '%s' 를 열 수 없다.[%x]" (cannot open the file '%s')
constexpr char TEXT_PICTURE_CANNOT_OPEN[] = "\xC6\xC4\xC0\xCF '%s' \xB8\xA6 \xBF\xAD \xBC\xF6 \xBE\xF8\xB4\xD9.[%x]";
// "DIB를 읽는도중 에러 발생" (an error while reading the DIB)
constexpr char TEXT_DIB_ERROR[] = "DIB\xB8\xA6 \xC0\xD0\xB4\xC2\xB5\xB5\xC1\xDF \xBF\xA1\xB7\xAF \xB9\xDF\xBB\xFD";

int g_allocFailures = 0;

constexpr int OPEN_ATTEMPTS = 3;
constexpr uint32_t OPEN_RETRY_MS = 200;
constexpr size_t FILE_HEADER_SIZE = 14;
constexpr size_t INFO_HEADER_SIZE = sizeof(BitmapInfoHeader);

// The letter and colon in front of a data name are not part of the file name.
const char* StripPrefix(const char* name) { return name[0] && name[1] == ':' ? name + 2 : name; }

// A usable name ends in a three-letter extension.
bool HasExtension(const std::string& path) { return path.size() >= 4 && path[path.size() - 4] == '.'; }

// Save files lie in the working directory itself.
std::string SavePath(const char* name) { return std::string(g_workDir) + "/" + StripPrefix(name); }

void ShowCannotOpen(const std::string& path) {
    std::snprintf(g_scratchText, sizeof g_scratchText, TEXT_CANNOT_OPEN, path.c_str());
    host::MessageBox(0, g_scratchText, "", host::MB_OK);
}

uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Only pictures the blitters can draw: 8 bits, uncompressed, a 40-byte header,
// rows without padding, a bounded size and at most 256 colours.
bool IsDrawableBitmap(const BitmapInfoHeader& h) {
    if (h.biSize != INFO_HEADER_SIZE || h.biBitCount != 8 || h.biCompression != 0) return false;
    if (h.biWidth <= 0 || h.biWidth > MAX_PICTURE_SIDE || h.biWidth % 4 != 0) return false;
    if (h.biHeight <= 0 || h.biHeight > MAX_PICTURE_SIDE) return false;
    if (h.biClrUsed > 256) return false;
    uint32_t pixels = static_cast<uint32_t>(h.biWidth) * static_cast<uint32_t>(h.biHeight);
    return h.biSizeImage == 0 || h.biSizeImage >= pixels;
}

int OpenPictureFile() {
    for (int attempt = 1;; ++attempt) {
        int file = host::LZOpenFile(g_dibPath);
        if (file >= 0 || attempt == OPEN_ATTEMPTS) return file;
        host::Sleep(OPEN_RETRY_MS);
    }
}

// Reads the open bitmap into g_dibBlock; false for anything short or not drawable.
bool ReadBitmapBody(int file) {
    uint8_t fileHeader[FILE_HEADER_SIZE];
    if (host::LZRead(file, fileHeader, sizeof fileHeader) != static_cast<int32_t>(sizeof fileHeader)) return false;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
    uint32_t offBits = ReadU32(fileHeader + 10);

    BitmapInfoHeader info;
    if (host::LZRead(file, &info, sizeof info) != static_cast<int32_t>(sizeof info)) return false;
    if (!IsDrawableBitmap(info)) return false;
    uint32_t colours = info.biClrUsed ? info.biClrUsed : 256;
    info.biClrUsed = colours;
    // The rows of an 8-bit picture whose width is a multiple of 4 need no
    // padding; bytes beyond them are never drawn, so they are not read.
    info.biSizeImage = static_cast<uint32_t>(info.biWidth) * static_cast<uint32_t>(info.biHeight);

    size_t colourBytes = 4 * static_cast<size_t>(colours);
    size_t size = INFO_HEADER_SIZE + colourBytes + info.biSizeImage;
    auto* block = static_cast<uint8_t*>(std::realloc(g_dibBlock, size));
    if (!block) return false;
    g_dibBlock = block;
    std::memcpy(block, &info, sizeof info);

    uint8_t* colourTable = block + INFO_HEADER_SIZE;
    if (host::LZRead(file, colourTable, static_cast<int32_t>(colourBytes)) != static_cast<int32_t>(colourBytes))
        return false;
    g_dibPixelOffset = static_cast<uint16_t>(INFO_HEADER_SIZE + colourBytes);
    if (offBits != 0 && (offBits > INT32_MAX || host::LZSeek(file, static_cast<int32_t>(offBits), 0) < 0))
        return false;
    int32_t count = static_cast<int32_t>(info.biSizeImage);
    return ReadLzBlocks(file, colourTable + colourBytes, count) == count;
}

}  // namespace

void* LoadDataFile(const char* name) {
    size_t length = std::strlen(name);
    if (length > 0 && (name[length - 1] == 'm' || name[length - 1] == 'M')) return LoadBmpImage(name);
    std::string path = std::string(g_datDir) + StripPrefix(name);
    if (!HasExtension(path)) return nullptr;
    int file = host::OpenFile(path, host::OF_READ);
    if (file < 0) {
        ShowCannotOpen(path);
        return nullptr;
    }
    int32_t size = host::GetFileSize(file);
    if (size >= 0) g_lastFileSize = size;
    void* block = size >= 0 ? AllocBlock(size > 0 ? static_cast<size_t>(size) : 1) : nullptr;
    if (block) {
        // A file that shrank under us leaves zeros, never stale heap bytes.
        int32_t got = host::ReadFile(file, block, static_cast<uint32_t>(size));
        if (got < 0) got = 0;
        if (got < size) std::memset(static_cast<uint8_t*>(block) + got, 0, static_cast<size_t>(size - got));
    }
    host::CloseFile(file);
    return block;
}

PackedDib* LoadBmpImage(const char* name) {
    std::string path = std::string(g_bmpDir) + StripPrefix(name);
    if (!HasExtension(path)) return nullptr;
    path.resize(path.size() - 3);
    path += "BMP";
    if (path.size() >= sizeof g_dibPath) return nullptr;
    std::memcpy(g_dibPath, path.c_str(), path.size() + 1);
    if (!LoadDibFile(g_hwndActive)) return nullptr;

    const auto* dib = reinterpret_cast<const PackedDib*>(g_dibBlock);
    size_t size = dib->BlockSize();
    void* copy = AllocBlock(size);
    if (!copy) return nullptr;
    std::memcpy(copy, g_dibBlock, size);
    return static_cast<PackedDib*>(copy);
}

int LoadDibFile(host::HWND owner) {
    // The window system's copy of the screen would be dropped here so that the
    // next paint re-creates it; the host keeps no such copy.
    if (!ReadBmpFile(owner)) {
        host::MessageBox(owner, TEXT_DIB_ERROR, "error", host::MB_ICONHAND);
        return 0;
    }
    reinterpret_cast<BitmapInfoHeader*>(g_dibBlock)->biCompression = 0;
    return 1;
}

int ReadBmpFile(host::HWND owner) {
    int file = OpenPictureFile();
    if (file < 0) {
        std::snprintf(g_scratchText, sizeof g_scratchText, TEXT_PICTURE_CANNOT_OPEN, g_dibPath,
                      static_cast<unsigned>(file));
        host::MessageBox(owner, g_scratchText, "error", host::MB_ICONHAND | host::MB_TOPMOST);
        host::PostMessage(owner, WM_APP_QUIT, 0, 0);
        return 0;
    }
    bool ok = ReadBitmapBody(file);
    host::LZClose(file);
    return ok ? 1 : 0;
}

int32_t ReadLzBlocks(int lzFile, uint8_t* dst, int32_t count) {
    for (int32_t done = 0; done < count;) {
        int32_t piece = count - done < LZ_PIECE_SIZE ? count - done : LZ_PIECE_SIZE;
        if (host::LZRead(lzFile, dst + done, piece) != piece) return 0;
        done += piece;
    }
    return count;
}

int ReadSaveFile(const char* name, void* buffer, size_t capacity) {
    std::string path = SavePath(name);
    if (!HasExtension(path)) return 0;
    int file = host::OpenFile(path, host::OF_READ);
    if (file < 0) {
        ShowCannotOpen(path);
        return 0;
    }
    size_t limit = capacity < static_cast<size_t>(SAVE_FILE_LIMIT) ? capacity : SAVE_FILE_LIMIT;
    host::ReadFile(file, buffer, static_cast<uint32_t>(limit));
    host::CloseFile(file);
    return 1;
}

int SaveFileExists(const char* name) {
    std::string path = SavePath(name);
    if (!HasExtension(path)) return 0;
    int file = host::OpenFile(path, host::OF_READ);
    if (file < 0) return 0;
    host::CloseFile(file);
    return 1;
}

int WriteSaveFile(const char* name, const void* buffer, size_t count) {
    std::string path = SavePath(name);
    if (!HasExtension(path)) return 0;
    if (!host::WriteFileReplacing(path, buffer, count)) {
        ShowCannotOpen(path);
        return 0;
    }
    return 1;
}

void* AllocBlock(size_t size) {
    if (g_allocFailures > 0) {
        --g_allocFailures;
        return nullptr;
    }
    return std::malloc(size);
}

void FailNextBlockAllocations(int count) { g_allocFailures = count; }

PackedDib* LoadPicture(const char* name) {
    auto* picture = static_cast<PackedDib*>(LoadDataFile(name));
    if (!picture) ShowMemoryError();
    return picture;
}

void ShowMemoryError() { host::MessageBox(0, "Memory Error", "", host::MB_OK); }

char GetDataDriveLetter() { return 'A'; }

void NoOpSetDiskAccess(int) {}
void NoOpFileExists(const char*) {}
void NoOpDeleteFile(const char*) {}
