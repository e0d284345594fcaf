/*
 * Hands out integer handles through which callers read and seek a file alike, whether its bytes
 * come from a descriptor or from an SZDD file expanded into memory. Opening checks the magic, then
 * either expands the contents or rewinds the descriptor, and puts the result into a table that the
 * later calls share. Reading and seeking look the handle up there and branch on `expanded`.
 * Closing empties the slot, so its number can be given out again.
 */
#include "host/lz.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/files.h"

namespace host {

namespace {

constexpr uint8_t SZDD_MAGIC[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t SZDD_HEADER_SIZE = 14;
constexpr int RING_SIZE = 4096;

// An open file: a plain one is read through its descriptor, a compressed
// one from its expanded bytes.
struct LzFile {
    bool open = false;
    int fd = -1;
    bool expanded = false;
    std::vector<uint8_t> data;
    int64_t pos = 0;
};

std::vector<LzFile>& Files() {
    static std::vector<LzFile> files;
    return files;
}

// The pointer goes straight into the table, so it must not be kept across Store, which may
// reallocate the vector.
LzFile* Find(int handle) {
    auto& files = Files();
    if (handle < 0 || static_cast<size_t>(handle) >= files.size() || !files[handle].open) return nullptr;
    return &files[handle];
}

// The handle is the slot's index. The lowest closed slot is reused before the table grows, so a
// handle kept after LZClose may come to mean another file.
int Store(LzFile file) {
    auto& files = Files();
    file.open = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].open) {
            files[i] = std::move(file);
            return static_cast<int>(i);
        }
    }
    files.push_back(std::move(file));
    return static_cast<int>(files.size() - 1);
}

// Opens `path`; a file with the SZDD magic is expanded whole.
int OpenOne(const std::string& path) {
    int fd = OpenFile(path, OF_READ);
    if (fd < 0) return -1;
    uint8_t magic[sizeof SZDD_MAGIC];
    int32_t got = ReadFile(fd, magic, sizeof magic);
    LzFile file;
    if (got == static_cast<int32_t>(sizeof magic) && IsSzdd(magic, sizeof magic)) {
        std::vector<uint8_t> packed(magic, magic + sizeof magic);
        uint8_t chunk[65536];
        int32_t n;
        while ((n = ReadFile(fd, chunk, sizeof chunk)) > 0) packed.insert(packed.end(), chunk, chunk + n);
        CloseFile(fd);
        // The descriptor is already closed here, so a read error or a bad header needs no more
        // cleanup.
        if (n < 0 || !ExpandSzdd(packed.data(), packed.size(), &file.data)) return -1;
        file.expanded = true;
    } else {
        // The magic test consumed the first bytes; without the rewind a plain file would be read
        // from its ninth byte on.
        if (lseek(fd, 0, SEEK_SET) != 0) {
            CloseFile(fd);
            return -1;
        }
        file.fd = fd;
    }
    return Store(std::move(file));
}

}  // namespace

bool IsSzdd(const uint8_t* data, size_t size) {
    return size >= sizeof SZDD_MAGIC && std::memcmp(data, SZDD_MAGIC, sizeof SZDD_MAGIC) == 0;
}

bool ExpandSzdd(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    out->clear();
    if (size < SZDD_HEADER_SIZE || !IsSzdd(data, size)) return false;
    // Little-endian: bytes 00 10 00 00 give 4096. The top byte is widened first, so that shifting
    // it by 24 cannot reach the sign bit of an int.
    uint32_t length = data[10] | data[11] << 8 | data[12] << 16 | static_cast<uint32_t>(data[13]) << 24;
    // Each input byte yields at most nine output bytes, so the header's
    // length is never trusted for the allocation.
    out->reserve(std::min<size_t>(length, (size - SZDD_HEADER_SIZE) * 9));

    uint8_t ring[RING_SIZE];
    std::memset(ring, ' ', sizeof ring);
    // Matches name absolute ring positions, so decoding has to start writing at 4080 in a ring of
    // spaces, or they would copy the wrong bytes.
    int pos = RING_SIZE - 16;
    size_t in = SZDD_HEADER_SIZE;
    while (in < size && out->size() < length) {
        uint8_t flags = data[in++];
        for (int bit = 0; bit < 8 && in < size && out->size() < length; ++bit) {
            // Flag bits are used from the lowest up: a set bit means one literal byte, a clear bit
            // a two-byte match.
            if (flags & (1 << bit)) {
                uint8_t c = data[in++];
                out->push_back(c);
                ring[pos] = c;
                pos = (pos + 1) & (RING_SIZE - 1);
                continue;
            }
            if (in + 1 >= size) {
                in = size;  // half a match at the end: nothing more to decode
                break;
            }
            int b0 = data[in], b1 = data[in + 1];
            in += 2;
            // The second byte's high nibble extends the position to 12 bits and its low nibble is
            // the length less 3: F0 F2 gives position 0xFF0 (4080) and 5 bytes.
            int from = b0 | (b1 & 0xF0) << 4;
            int len = (b1 & 0x0F) + 3;
            for (int k = 0; k < len && out->size() < length; ++k) {
                // Copied one byte at a time because a match may overlap what it writes: starting
                // one behind `pos`, it repeats the last byte.
                uint8_t c = ring[(from + k) & (RING_SIZE - 1)];
                out->push_back(c);
                ring[pos] = c;
                pos = (pos + 1) & (RING_SIZE - 1);
            }
        }
    }
    return true;
}

int LZOpenFile(const std::string& path) {
    int handle = OpenOne(path);
    if (handle < 0 && !path.empty() && path.back() != '/') {
        // For example, "DATA.BIN" is tried again as "DATA.BI_".
        std::string compressed = path;
        compressed.back() = '_';
        handle = OpenOne(compressed);
    }
    return handle;
}

int32_t LZRead(int handle, void* buffer, int32_t count) {
    LzFile* f = Find(handle);
    if (!f || count < 0) return -1;
    if (!f->expanded) return ReadFile(f->fd, buffer, static_cast<uint32_t>(count));
    int64_t size = static_cast<int64_t>(f->data.size());
    // After a seek past the end the difference is negative: size 100 and position 120 give -20,
    // which is clamped to 0 bytes.
    int64_t n = std::clamp<int64_t>(size - f->pos, 0, count);
    if (n > 0) std::memcpy(buffer, f->data.data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return static_cast<int32_t>(n);
}

int32_t LZSeek(int handle, int32_t offset, int origin) {
    LzFile* f = Find(handle);
    if (!f || origin < 0 || origin > 2) return -1;
    if (!f->expanded) {
        off_t at = lseek(f->fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
        return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
    }
    int64_t base = origin == 0 ? 0 : origin == 1 ? f->pos : static_cast<int64_t>(f->data.size());
    int64_t at = base + offset;
    // A refused seek leaves the expanded file's position as it was.
    if (at < 0 || at > INT32_MAX) return -1;
    f->pos = at;
    return static_cast<int32_t>(at);
}

void LZClose(int handle) {
    LzFile* f = Find(handle);
    if (!f) return;
    CloseFile(f->fd);
    *f = LzFile{};
}

}  // namespace host
