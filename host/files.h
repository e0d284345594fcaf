// File services: open, size, read and write by handle, whole-file reads and
// a replacing write that never leaves a half-written file behind.
//
// Paths use "/". Copies of game folders differ in the case of their names
// ("winchip.BMP", "Presents.bmp", ".SPZ"), so every lookup first tries the
// name as given and then, component by component, a case-insensitive match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_CREATE = 0x1000;  // with OF_WRITE: create, or truncate what is there
constexpr int HFILE_ERROR = -1;

// The path of an existing file or folder that matches `path` when case is
// ignored (the exact name first; among several matches the smallest name in
// byte order). Components that match nothing are kept as given.
std::string ResolvePath(const std::string& path);

// OF_READ opens an existing regular file; OF_CREATE | OF_WRITE creates or
// truncates one. Returns a handle, or HFILE_ERROR.
int OpenFile(const std::string& path, int mode);
int32_t GetFileSize(int file);                              // -1 on error or above 2 GB
int32_t ReadFile(int file, void* buffer, uint32_t count);   // bytes read, -1 on error
int32_t WriteFile(int file, const void* buffer, uint32_t count);  // bytes written, -1 on error
void CloseFile(int file);

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);

// Replaces the file with exactly `count` bytes: writes a temporary file in
// the same folder, flushes it to the disk and renames it over the old one,
// so a failure at any point leaves the old file as it was.
bool WriteFileReplacing(const std::string& path, const void* data, size_t count);

}  // namespace host
