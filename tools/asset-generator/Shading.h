#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cmath>
#include <cstdint>

// Small per-pixel shading helpers. Everything is plain arithmetic on floats, so the pictures come out
// the same on every run.
namespace assets
{
    struct Rgb
    {
        float r = 0, g = 0, b = 0;

        Rgb operator+ (Rgb o) const { return { r + o.r, g + o.g, b + o.b }; }
        Rgb operator* (float k) const { return { r * k, g * k, b * k }; }
    };

    inline Rgb rgb (uint32_t hex)
    {
        return { (float) ((hex >> 16) & 0xff) / 255.0f, (float) ((hex >> 8) & 0xff) / 255.0f, (float) (hex & 0xff) / 255.0f };
    }

    inline float clamp01 (float v)                     { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    inline float mix (float a, float b, float t)       { return a + (b - a) * t; }
    inline Rgb mix (Rgb a, Rgb b, float t)             { return { mix (a.r, b.r, t), mix (a.g, b.g, t), mix (a.b, b.b, t) }; }

    inline float smoothstep (float edge0, float edge1, float x)
    {
        const auto t = clamp01 ((x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    // A hash of an integer to 0..1.
    inline float hash01 (uint32_t n)
    {
        n ^= n >> 16; n *= 0x7feb352dU; n ^= n >> 15; n *= 0x846ca68bU; n ^= n >> 16;
        return (float) (n & 0xffffff) / (float) 0xffffff;
    }

    // Smooth 1-D value noise over a periodic lattice of `period` cells.
    inline float periodicNoise (float x, int period, uint32_t seed)
    {
        const auto cell = std::floor (x);
        const auto t = x - cell;
        const auto i = ((int) cell % period + period) % period;
        const auto a = hash01 ((uint32_t) i * 2654435761U + seed);
        const auto b = hash01 ((uint32_t) ((i + 1) % period) * 2654435761U + seed);
        return mix (a, b, t * t * (3.0f - 2.0f * t));
    }

    // A pixel from linear-ish 0..1 colour and alpha (straight), dithered by the hash so gradients
    // don't band.
    inline juce::PixelARGB toPixel (Rgb c, float alpha, uint32_t ditherSeed)
    {
        const auto dither = hash01 (ditherSeed) - 0.5f;
        auto byte = [&] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::floor (v * 255.0f + 0.5f + dither)); };
        const auto a = (juce::uint8) juce::jlimit (0, 255, (int) std::floor (alpha * 255.0f + 0.5f));

        juce::PixelARGB p;
        p.setARGB (a, byte (c.r), byte (c.g), byte (c.b));
        p.premultiply();
        return p;
    }
}
