// libFuzzer target: the picture reader on any file, plain or LZ-compressed.
// A picture that comes back must be exactly as large as its header says.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/backend.h"
#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace {

std::string g_picturePath;

void InstallHost() {
    host::ResetHostState();
    host::HeadlessConfig config;
    config.onStuck = [](const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::abort();
    };
    host::SetBackend(std::make_unique<host::HeadlessBackend>(config));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-fuzz-bmp-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/", pattern.c_str());
    g_picturePath = pattern + "/f.BMP";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InstallHost();  // a fresh log of boxes for every input
    std::FILE* f = std::fopen(g_picturePath.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    PackedDib* dib = static_cast<PackedDib*>(LoadDataFile("a:f.gem"));
    if (dib) {
        if (dib->Width() <= 0 || dib->Width() > MAX_PICTURE_SIDE || dib->Width() % 4 != 0 || dib->Height() <= 0 ||
            dib->Height() > MAX_PICTURE_SIDE || dib->ColourCount() > 256 || dib->ColourCount() == 0)
            std::abort();
        // Touch every byte the blitters may read.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(dib);
        unsigned sum = 0;
        for (size_t i = 0; i < dib->BlockSize(); ++i) sum += bytes[i];
        sum += *dib->Pixel(dib->Width() - 1, 0) + *dib->Pixel(0, dib->Height() - 1);
        volatile unsigned sink = sum;
        (void)sink;
        std::free(dib);
    }
    return 0;
}
