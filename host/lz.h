// Reading files that may be stored in the Windows LZ ("SZDD") format: a
// compressed file is expanded whole into memory when it is opened, any other
// file is read as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// True when `data` starts with the 8-byte SZDD magic.
bool IsSzdd(const uint8_t* data, size_t size);
// Expands an SZDD file. The body is decoded until the input ends or the
// header's unpacked length is reached, whichever comes first; a truncated
// file gives the bytes that could be decoded. False when the header is short.
bool ExpandSzdd(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// The expander's open file: -1 when the file cannot be opened. The name is
// looked up as host::OpenFile does; when it is missing, the compressed-file
// name (its last character replaced by '_') is tried as well.
int LZOpenFile(const std::string& path);
// Reads up to `count` bytes; returns the number read (0 at the end), -1 for a
// bad handle.
int32_t LZRead(int handle, void* buffer, int32_t count);
// origin 0: from the start, 1: from the current position, 2: from the end.
// Returns the new position or -1; a position past the end is allowed (reads
// there give nothing).
int32_t LZSeek(int handle, int32_t offset, int origin);
void LZClose(int handle);

}  // namespace host
