// Process services shared by both back ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/instance_lock.h"

namespace host {

std::string GetCurrentDirectory() {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return ".";
    return buffer;
}

uint64_t GetResidentBytes() {
    // /proc/self/statm: total and resident size, in pages.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long long total = 0, resident = 0;
    int got = std::fscanf(file, "%llu %llu", &total, &resident);
    std::fclose(file);
    long page = sysconf(_SC_PAGESIZE);
    if (got != 2 || page <= 0) return 0;
    return resident * static_cast<uint64_t>(page);
}

std::string InstanceLockPath(const char* name) {
    // The lock's name is the mutex name with every character that cannot
    // stand in a file name replaced.
    std::string file = "veltrane-";
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        file += plain ? c : '_';
    }
    file += ".lock";
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    return std::string(dir) + "/" + file;
}

bool LockInstanceFile(const char* name) {
    // Held until the process ends; the descriptor is deliberately kept open.
    int fd = open(InstanceLockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no lock to be had: run rather than refuse
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace host
