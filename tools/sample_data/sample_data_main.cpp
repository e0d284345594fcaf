// veltrane-sample-data DIR: writes a complete game folder of our own making.
#include <cstdio>
#include <string>

#include "tools/sample_data/sample_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane-sample-data DIR\n");
        return 2;
    }
    if (!sample::WriteSampleGame(argv[1])) {
        std::fprintf(stderr, "veltrane-sample-data: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
