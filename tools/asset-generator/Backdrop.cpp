/*
 * Paints the backdrop pixel by pixel. Each pixel starts from a vertical gradient, gains three
 * elliptical glows whose strength is varied by fractal noise, and fades below the upper part. A
 * thin horizon line and a vignette follow, and the colour is then written through toPixel with a
 * seed made from the pixel index. valueNoise blends hashed lattice corners with smooth weights,
 * and clouds sums five octaves of it.
 */
#include "Backdrop.h"
#include "Shading.h"

namespace assets
{
    namespace
    {
        // Smooth 2-D value noise.
        float valueNoise (float x, float y, uint32_t seed)
        {
            // floor, not truncation, keeps negative coordinates in the right lattice cell.
            const auto xi = std::floor (x), yi = std::floor (y);
            const auto tx = x - xi, ty = y - yi;
            // The weight 3t² − 2t³ has zero slope at the lattice points, so neighbouring cells
            // join without creases.
            const auto sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
            auto corner = [&] (int i, int j)
            {
                // Corners are hashed from whole lattice coordinates, so cells that share a corner
                // get the same value and the noise stays continuous.
                return hash01 ((uint32_t) ((int) xi + i) * 73856093u ^ (uint32_t) ((int) yi + j) * 19349663u ^ seed);
            };
            return mix (mix (corner (0, 0), corner (1, 0), sx), mix (corner (0, 1), corner (1, 1), sx), sy);
        }

        float clouds (float x, float y)
        {
            float sum = 0, amplitude = 0.5f, frequency = 1.0f;

            for (int octave = 0; octave < 5; ++octave)
            {
                // Each octave gets its own seed, 977 apart, so the octaves do not repeat one
                // pattern.
                sum += amplitude * valueNoise (x * frequency, y * frequency, 0x9e3779b9u + (uint32_t) octave * 977u);
                amplitude *= 0.5f;
                frequency *= 2.03f;
            }

            return sum;     // about 0..1, centred near 0.5
        }

        // A soft elliptical glow centred at (cx, cy) with radii rx, ry (all in units of the height).
        float glow (float x, float y, float cx, float cy, float rx, float ry)
        {
            const auto dx = (x - cx) / rx, dy = (y - cy) / ry;
            // The glow is 1 at the centre and e⁻¹ ≈ 0.37 at one radius along either axis.
            return std::exp (-(dx * dx + dy * dy));
        }
    }

    juce::Image drawBackdrop (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        const Rgb top = rgb (0x121018), bottom = rgb (0x060608);
        const Rgb violet = rgb (0x6a4cb0), amber = rgb (0xd08a48), rose = rgb (0x9a5a78);
        // At 3:2 the aspect is 1.5, so x runs 0..1.5 while y runs 0..1.
        const auto aspect = (float) width / (float) height;

        for (int py = 0; py < height; ++py)
        {
            for (int px = 0; px < width; ++px)
            {
                // x runs 0..aspect, y 0..1: distances measured in heights.
                const auto x = ((float) px + 0.5f) / (float) height;
                const auto y = ((float) py + 0.5f) / (float) height;

                // The gradient reaches the bottom colour at y = 0.75.
                auto c = mix (top, bottom, smoothstep (0.0f, 0.75f, y));

                const auto haze = clouds (x * 2.2f, y * 3.4f);
                const auto streaks = clouds (x * 0.9f + y * 0.35f, y * 9.0f);

                // The haze moves the violet glow between 0.5 and 1.0 of its strength.
                const auto violetLight = glow (x, y, 0.30f * aspect, 0.04f, 0.62f, 0.30f) * (0.75f + 0.5f * (haze - 0.5f));
                const auto amberLight = glow (x, y, 0.74f * aspect, 0.00f, 0.48f, 0.24f) * (0.8f + 0.45f * (streaks - 0.5f));
                const auto roseLight = glow (x, y, 0.52f * aspect, 0.10f, 0.30f, 0.16f) * 0.6f;

                // The light lives in the upper third; below it only the faintest haze is left.
                const auto fall = 1.0f - smoothstep (0.08f, 0.52f, y);

                c = c + violet * (0.46f * violetLight * fall)
                      + amber * (0.40f * amberLight * fall)
                      + rose * (0.10f * roseLight * fall);

                // A thin, soft horizon where the light settles.
                const auto horizon = std::exp (-std::pow ((y - 0.31f) / 0.03f, 2.0f)) * (0.5f + 0.5f * haze);
                c = c + mix (violet, amber, clamp01 (x / aspect)) * (0.025f * horizon);

                // Vignette towards the lower corners.
                const auto ex = (x / aspect - 0.5f) * 2.0f, ey = y - 0.2f;
                c = c * (1.0f - 0.35f * clamp01 (ex * ex * 0.6f + ey * ey * 0.5f));

                const auto pixel = toPixel (c, 1.0f, (uint32_t) (py * width + px) * 2891336453u + 7u);
                auto* dest = pixels.getPixelPointer (px, py);
                // The image is RGB, so each pixel is written as a PixelRGB.
                reinterpret_cast<juce::PixelRGB*> (dest)->set (pixel);
            }
        }

        return image;
    }
}
