/*
 * Implements the file services on POSIX descriptors, which double as the handles callers hold.
 * OpenFile and WriteFileReplacing first pass their path through ResolvePath, which walks it folder
 * by folder and swaps in the spelling found on disk. Reads and writes loop over short transfers
 * and retry after a signal, so callers see either the complete result or an error.
 * WriteFileReplacing relies on a strict order: write, flush, close, rename, then flush the folder.
 */
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace host {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Folds A to Z only, whatever the locale; bytes of non-ASCII names must match exactly. Both
// strings have to end together, so a mere prefix does not match.
bool SameIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return !a[i] && i == b.size();
}

// The entry of `folder` that matches `name` when case is ignored; empty when none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* e = readdir(dir)) {
        // readdir returns entries in no fixed order, so the smallest name is kept to make the
        // choice repeatable.
        if (SameIgnoringCase(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    closedir(dir);
    return best;
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, data, count);
        // Interrupted before anything was written: the same bytes are tried again. A short write
        // just advances the pointer.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// "a/b.bmp" gives "a", "/b.bmp" gives "/" and a bare "b.bmp" gives ".".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a finished rename last through a crash; failures change nothing.
void FlushFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::string ResolvePath(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = 0;
    bool matching = true;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        // Doubled and trailing slashes give empty parts. With "data" and "winchip.BMP" on disk,
        // "Data//winchip.bmp" comes out as "data/winchip.BMP".
        if (part.empty()) continue;
        std::string folder = resolved;
        if (matching && !Exists(folder + part) && part != "." && part != "..") {
            std::string found = FindIgnoringCase(folder, part);
            if (found.empty())
                matching = false;  // the rest cannot exist either
            else
                part = found;
        }
        resolved = folder + part;
        if (end < path.size()) resolved += '/';
    }
    return resolved;
}

int OpenFile(const std::string& path, int mode) {
    std::string real = ResolvePath(path);
    int fd;
    if (mode & OF_CREATE)
        fd = open(real.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    else
        fd = open(real.c_str(), ((mode & OF_WRITE) ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return HFILE_ERROR;
    struct stat st;
    // A folder can be opened for reading as well, so the type is checked on the open descriptor.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return HFILE_ERROR;
    }
    return fd;
}

int32_t GetFileSize(int file) {
    struct stat st;
    if (fstat(file, &st) != 0 || st.st_size > INT32_MAX) return -1;
    return static_cast<int32_t>(st.st_size);
}

int32_t ReadFile(int file, void* buffer, uint32_t count) {
    if (count > INT32_MAX) count = INT32_MAX;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = read(file, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // End of file: the result is then smaller than `count`, and 0 when nothing was left.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t WriteFile(int file, const void* buffer, uint32_t count) {
    // A larger request is cut to 2147483647 bytes, and that number is returned, since the result
    // has to fit an int32_t.
    if (count > INT32_MAX) count = INT32_MAX;
    return WriteAll(file, static_cast<const uint8_t*>(buffer), count) ? static_cast<int32_t>(count) : -1;
}

void CloseFile(int file) {
    if (file >= 0) close(file);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    int fd = OpenFile(path, OF_READ);
    if (fd < 0) return false;
    // Cleared only after a successful open. If a later read fails, `out` keeps the bytes read up
    // to then.
    out->clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out->insert(out->end(), chunk, chunk + n);
    }
    close(fd);
    return ok;
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t count) {
    // Resolved first, so an existing file spelled in another case is replaced instead of gaining a
    // sibling.
    std::string target = ResolvePath(path);
    std::string temp = target + ".tmp";
    // A temporary file left by an interrupted write is replaced, never
    // written through.
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must be on the disk before the rename; otherwise a crash could leave the new name
    // on incomplete contents.
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), count) && fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    FlushFolder(FolderOf(target));
    return true;
}

}  // namespace host
