// The present path: the view of 608 x 384 converted through the colour table,
// the SDL texture update, and the SDL back end's whole present. The SDL cases
// run on SDL's dummy video driver, all in memory and in software, unless
// SDL_VIDEODRIVER and SDL_RENDER_DRIVER name others.
//
// Each case also reports `per_copy`: its time over that of a plain memcpy of
// the same 32-bit output frame, measured in the same run, so that the figure
// means the same on a busy machine as on an idle one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "host/sdl/frame_convert.h"
#include "host/sdl/sdl_backend.h"

namespace {

constexpr int kImageWidth = 640;
constexpr int kImageHeight = 416;
constexpr host::Rect kView{16, 0, 624, 384};

struct Picture {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> colours;
    host::Image8 image;

    Picture() : pixels(kImageWidth * kImageHeight), colours(1024) {
        uint32_t seed = 12345;
        for (uint8_t& p : pixels) {
            seed = seed * 1103515245u + 12345u;
            p = static_cast<uint8_t>(seed >> 24);
        }
        for (int i = 0; i < 256; ++i) {
            colours[i * 4] = static_cast<uint8_t>(i);
            colours[i * 4 + 1] = static_cast<uint8_t>(255 - i);
            colours[i * 4 + 2] = static_cast<uint8_t>(i * 7);
        }
        image = host::Image8{pixels.data(), kImageWidth, kImageHeight, colours.data()};
    }
};

using Clock = std::chrono::steady_clock;

// The time of one plain copy of a frame of `pixels` 32-bit pixels: the best
// of a few rounds, as the cases' own times are.
double PlainCopySeconds(size_t pixels) {
    std::vector<uint32_t> from(pixels, 0xFF123456u), to(pixels);
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        constexpr int kCopies = 20;
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kCopies; ++i) {
            from[i] = static_cast<uint32_t>(i);
            std::memcpy(to.data(), from.data(), pixels * sizeof(uint32_t));
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / kCopies);
    }
    return best;
}

// Runs `body` as the case's loop and reports its time per copy of an output
// frame of `pixels`.
template <typename Body>
void RunPerCopy(benchmark::State& state, size_t pixels, Body body) {
    const double copy = PlainCopySeconds(pixels);
    Clock::time_point start = Clock::now();
    for (auto _ : state) body();
    const double each = std::chrono::duration<double>(Clock::now() - start).count() /
                        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["per_copy"] = each / copy;
}

void BM_ConvertView(benchmark::State& state) {
    Picture picture;
    std::vector<uint32_t> frame(608 * 384);
    RunPerCopy(state, frame.size(), [&] {
        host::ConvertImage8(picture.image, kView, 0, 0, frame.data(), 608, 384, 608);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_ConvertView)->Unit(benchmark::kMicrosecond);

// The full-screen frame: the view at (16, 48) of 640 x 480, black around it.
void BM_ConvertFullScreen(benchmark::State& state) {
    Picture picture;
    std::vector<uint32_t> frame(640 * 480);
    RunPerCopy(state, frame.size(), [&] {
        host::ConvertImage8(picture.image, kView, 16, 48, frame.data(), 640, 480, 640);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_ConvertFullScreen)->Unit(benchmark::kMicrosecond);

struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    explicit SdlSession(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, 608, 384, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 608, 384)
                           : nullptr;
        if (!texture) state.SkipWithError(SDL_GetError());
    }
    ~SdlSession() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Lock, convert into the texture, unlock: what a changed frame costs before
// the renderer copies it out.
void BM_SdlTextureUpdate(benchmark::State& state) {
    Picture picture;
    SdlSession sdl(state);
    if (!sdl.texture) return;
    RunPerCopy(state, 608 * 384, [&] {
        void* pixels;
        int pitch;
        SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch);
        host::ConvertImage8(picture.image, kView, 0, 0, static_cast<uint32_t*>(pixels), 608, 384, pitch / 4);
        SDL_UnlockTexture(sdl.texture);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_SdlTextureUpdate)->Unit(benchmark::kMicrosecond);

// The texture update through SDL_UpdateTexture from a converted buffer.
void BM_SdlUpdateTextureCopy(benchmark::State& state) {
    Picture picture;
    SdlSession sdl(state);
    if (!sdl.texture) return;
    std::vector<uint32_t> frame(608 * 384);
    RunPerCopy(state, frame.size(), [&] {
        host::ConvertImage8(picture.image, kView, 0, 0, frame.data(), 608, 384, 608);
        SDL_UpdateTexture(sdl.texture, nullptr, frame.data(), 608 * 4);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_SdlUpdateTextureCopy)->Unit(benchmark::kMicrosecond);

// host::Present on the SDL back end with the main window shown: a changed
// frame each time (range 1: conversion, texture, copy to the window and its
// presentation), the same frame again (range 0), or the same pixels with a
// colour entry that none of the visible ones uses changing each time (range
// 2: the blinking colour away from the view); the back end recognises the
// last two and skips them.
host::LRESULT QuietProc(host::HWND, uint32_t, host::WPARAM, host::LPARAM) { return 0; }

void BM_SdlBackendPresent(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    std::unique_ptr<host::Backend> backend = host::CreateSdlBackend();
    if (!backend) {
        state.SkipWithError("no SDL video");
        return;
    }
    host::SetBackend(std::move(backend));
    host::ResetHostState();
    host::RegisterWindowClass("bench", QuietProc);
    host::HWND hwnd = host::CreateWindow("bench", "Veltrane", 0, 0, 614, 408);
    host::ShowWindow(hwnd, true);
    Picture picture;
    constexpr uint8_t kBlink = 14;
    for (uint8_t& p : picture.pixels)
        if (p == kBlink) p = kBlink + 1;
    const int64_t mode = state.range(0);
    host::Present(hwnd, picture.image, kView, 0, 0, "");  // opens the window
    RunPerCopy(state, 608 * 384, [&] {
        if (mode == 1) ++picture.pixels[100 * kImageWidth + 100];
        if (mode == 2) ++picture.colours[kBlink * 4];
        host::Present(hwnd, picture.image, kView, 0, 0, "");
    });
    host::ResetHostState();
    host::SetBackend(nullptr);
}
BENCHMARK(BM_SdlBackendPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
