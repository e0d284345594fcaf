// The three 8-bit screen images, scene palettes and fades.
#pragma once

#include <cstdint>

// A screen image: a 40-byte bitmap header, 256 colour entries (blue, green,
// red, 0) and 640 x 416 pixels, bottom row first.
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 416;
constexpr int SCREEN_HEADER_SIZE = 40;
constexpr int SCREEN_PIXEL_OFFSET = 0x428;
constexpr int SCREEN_IMAGE_SIZE = 0x41428;

extern uint8_t* g_backScreen;
extern uint8_t* g_frontScreen;
extern uint8_t* g_workScreen;

// Pixel (x, y), y counted from the top.
inline uint8_t* ScreenPixel(uint8_t* image, int x, int y) {
    return image + SCREEN_PIXEL_OFFSET + (SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH + x;
}
inline uint8_t* ScreenColours(uint8_t* image) { return image + SCREEN_HEADER_SIZE; }

// 16 scene colours of three 4-bit channels, blue, green, red.
struct Palette16 {
    uint8_t bgr[16][3];
};
