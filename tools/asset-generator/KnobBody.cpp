#include "KnobBody.h"
#include "Shading.h"

namespace assets
{
    namespace
    {
        constexpr float radius = 0.375f;            // of the side: the disc is 0.75 across
        constexpr float lightAngle = -0.65f;        // radians from twelve o'clock: upper left
        constexpr float twoPi = 6.28318530718f;

        struct Sample
        {
            Rgb colour;
            float alpha = 0;
        };

        // Angular streaks of a spun top: fine and coarse noise around the circle.
        float brush (float angle, float rn)
        {
            const auto turn = angle / twoPi + 0.5f;
            const auto fine = periodicNoise (turn * 1440.0f, 1440, 11u) - 0.5f;
            const auto medium = periodicNoise (turn * 360.0f, 360, 23u) - 0.5f;
            const auto coarse = periodicNoise (turn * 48.0f, 48, 37u) - 0.5f;
            return (0.55f * fine + 0.3f * medium + 0.35f * coarse) * (0.35f + 0.65f * rn);
        }

        Sample shadeDisc (float dx, float dy, float d)
        {
            const auto rn = d / radius;
            const auto angle = std::atan2 (dx, -dy);
            const auto facing = std::cos (angle - lightAngle);     // 1 towards the light

            // Rim: an outer bevel in warm bronze, lit from the upper left.
            if (rn > 0.895f)
            {
                const Rgb shadowBronze = rgb (0x2e1c12), midBronze = rgb (0x70492c), litBronze = rgb (0xcc9a68);
                const auto lit = 0.5f + 0.5f * facing;
                auto c = lit < 0.5f ? mix (shadowBronze, midBronze, lit * 2.0f) : mix (midBronze, litBronze, (lit - 0.5f) * 2.0f);

                // The bevel rounds over: brighter on its crest, darker at both edges.
                const auto across = (rn - 0.895f) / 0.105f;
                const auto crest = std::sin (across * 3.14159265f);
                c = c * (0.55f + 0.55f * crest);

                const auto specular = std::pow (juce::jmax (0.0f, facing), 10.0f) * crest;
                c = c + rgb (0xffe2bd) * (0.45f * specular);
                c = c * (1.0f + 0.3f * brush (angle, 1.0f));

                // A dark seam where the rim meets the top.
                c = c * smoothstep (0.895f, 0.915f, rn);
                return { c, 1.0f };
            }

            // Top face: dark, faintly graded towards the rim, with the bow-tie reflection of a spun surface.
            auto c = mix (rgb (0x201f25), rgb (0x121116), smoothstep (0.1f, 0.9f, rn));

            const auto lobe = std::pow (std::abs (std::cos (angle - lightAngle)), 6.0f);
            const auto crossLobe = std::pow (std::abs (std::sin (angle - lightAngle)), 14.0f);
            c = c + rgb (0xb8b0c8) * (0.055f * lobe * (0.3f + 0.7f * rn)) + rgb (0x8a7a6a) * (0.015f * crossLobe * rn);
            c = c * (1.0f + 0.9f * brush (angle, rn));

            // A soft glow on the lit side and a fine ring where the spun face meets the seam.
            c = c + rgb (0x2a2630) * (0.5f * juce::jmax (0.0f, facing) * smoothstep (0.3f, 0.88f, rn) * 0.6f);
            c = c + rgb (0x4a3a2c) * (0.35f * std::exp (-std::pow ((rn - 0.875f) / 0.012f, 2.0f)) * (0.5f + 0.5f * facing));
            return { c, 1.0f };
        }

        Sample shade (float dx, float dy)
        {
            const auto d = std::sqrt (dx * dx + dy * dy);

            if (d <= radius)
                return shadeDisc (dx, dy, d);

            // Shadow: centred a little below the disc, gone within a few per cent of the side.
            const auto sy = dy - 0.014f;
            const auto ds = std::sqrt (dx * dx + sy * sy) - radius;
            const auto fade = 1.0f - smoothstep (-0.004f, 0.036f, ds);
            return { {}, 0.42f * fade * fade };
        }
    }

    juce::Image drawKnobBody (int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        constexpr int sub = 4;

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                Rgb sum;
                float alphaSum = 0;

                for (int j = 0; j < sub; ++j)
                {
                    for (int i = 0; i < sub; ++i)
                    {
                        const auto dx = ((float) x + ((float) i + 0.5f) / sub) / (float) size - 0.5f;
                        const auto dy = ((float) y + ((float) j + 0.5f) / sub) / (float) size - 0.5f;
                        const auto s = shade (dx, dy);
                        sum = sum + s.colour * s.alpha;
                        alphaSum += s.alpha;
                    }
                }

                const auto alpha = alphaSum / (sub * sub);
                const auto colour = alphaSum > 0 ? sum * (1.0f / alphaSum) : Rgb {};
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))
                    = toPixel (colour, alpha, (uint32_t) (y * size + x) * 747796405u + 1u);
            }
        }

        return image;
    }
}
