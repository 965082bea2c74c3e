#include "lx/pixels/ShadedFit.h"
#include "lx/pixels/LargeImage.h"
#include "lx/pixels/SoftwareContext.h"

#include <array>
#include <vector>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define LX_SHADED_FIT_SSE2 1
#else
 #define LX_SHADED_FIT_SSE2 0
#endif

// The renderer draws a transformed RGB image through an edge table, sampling each span of pixels
// with a Bresenham stepper between the span's two ends and averaging four source pixels per
// destination pixel. This pass walks the same edge table with the same steppers and the same integer
// arithmetic, so it lands on the same bytes; it is faster because, the transform being a scale alone,
// a span's source columns are the same on every row, and the four-pixel average splits exactly into
// a horizontal pass per source row (kept while consecutive rows share it) and a vertical pass per
// destination row, into which the shade is folded.
namespace lx
{
    namespace
    {
        using juce::uint8;
        using juce::uint16;
        using juce::uint32;

        // The renderer's stepper between a span's two ends, in 24.8 fixed point.
        struct Bresenham
        {
            Bresenham (int n1, int n2, int steps, int offset) noexcept
                : n (n1 + offset), numSteps (steps), step ((n2 - n1) / steps), modulo ((n2 - n1) % steps), remainder (modulo)
            {
                if (modulo <= 0)
                {
                    modulo += numSteps;
                    remainder += numSteps;
                    --step;
                }

                modulo -= numSteps;
            }

            int next() noexcept
            {
                const auto value = n;
                modulo += remainder;
                n += step;

                if (modulo > 0)
                {
                    modulo -= numSteps;
                    ++n;
                }

                return value;
            }

            int n, numSteps, step, modulo, remainder;
        };

        // Where a span of destination pixels samples the source across.
        struct Span
        {
            int x = 0, width = 0;
            std::vector<int> hiResX;        // per pixel, 24.8 fixed point
            int first = 0, end = 0;         // the pixels whose two source columns both lie inside

           #if LX_SHADED_FIT_SSE2
            // Below loadEnd, eight bytes from a pixel's left source column stay within the row.
            int loadEnd = 0;
            std::vector<uint16> weights;    // from first, per pixel: three left weights, three right, two zeros
           #endif
        };

        // A source row averaged across at a span's inside pixels as the four-pixel average weighs its
        // two columns: three channel values a pixel, each at most 255 * 256. out takes a value more
        // than the span's pixels hold.
        void averageAcross (const uint8* source, const Span& span, uint16* out) noexcept
        {
            int i = span.first;

           #if LX_SHADED_FIT_SSE2
            const auto zero = _mm_setzero_si128();

            for (; i < span.loadEnd; ++i)
            {
                const auto* pair = source + 3 * (span.hiResX[(size_t) i] >> 8);
                const auto values = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (pair)), zero);
                const auto weights = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (span.weights.data() + 8 * (i - span.first)));
                const auto products = _mm_mullo_epi16 (values, weights);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + 3 * i), _mm_add_epi16 (products, _mm_srli_si128 (products, 6)));
            }
           #endif

            for (; i < span.end; ++i)
            {
                const auto position = span.hiResX[(size_t) i];
                const auto* p = source + 3 * (position >> 8);
                const auto right = (uint32) (position & 255), left = 256 - right;
                out[3 * i]     = (uint16) (left * p[0] + right * p[3]);
                out[3 * i + 1] = (uint16) (left * p[1] + right * p[4]);
                out[3 * i + 2] = (uint16) (left * p[2] + right * p[5]);
            }
        }

        juce::PixelRGB blackPixel() noexcept
        {
            juce::PixelRGB p;
            p.setARGB (255, 0, 0, 0);
            return p;
        }

        // Channel values upper and lower (each a horizontal average, at most 255 * 256) averaged
        // vertically as the renderer's four-pixel average rounds, then the shade blended over them as
        // PixelRGB::blend does: min (255, shade + ((value * keep) >> 8)). The channels start at a
        // pixel's first byte; shade holds one value per byte of a pixel.
        void blendRows (const uint16* upper, const uint16* lower, uint8* dest, int count,
                        uint32 subY, const std::array<uint16, 3>& shade, uint32 keep) noexcept
        {
            int k = 0;

           #if LX_SHADED_FIT_SSE2
            const auto upperWeight = _mm_set1_epi16 ((short) (256 - subY));
            const auto lowerWeight = _mm_set1_epi16 ((short) subY);
            const auto half = _mm_set1_epi32 (32768);
            const auto keepWeight = _mm_set1_epi16 ((short) keep);

            // Sixteen channel values a step: the pixel's byte order comes round every three steps.
            __m128i shades[3][2];

            for (int phase = 0; phase < 3; ++phase)
                for (int part = 0; part < 2; ++part)
                {
                    alignas (16) uint16 lanes[8];

                    for (int j = 0; j < 8; ++j)
                        lanes[j] = shade[(size_t) ((phase + 8 * part + j) % 3)];

                    shades[phase][part] = _mm_load_si128 (reinterpret_cast<const __m128i*> (lanes));
                }

            const auto vertical = [&] (const uint16* a, const uint16* b)
            {
                const auto u = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (a));
                const auto l = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (b));
                const auto uLow = _mm_mullo_epi16 (u, upperWeight), uHigh = _mm_mulhi_epu16 (u, upperWeight);
                const auto lLow = _mm_mullo_epi16 (l, lowerWeight), lHigh = _mm_mulhi_epu16 (l, lowerWeight);
                const auto first = _mm_add_epi32 (_mm_add_epi32 (_mm_unpacklo_epi16 (uLow, uHigh),
                                                                 _mm_unpacklo_epi16 (lLow, lHigh)), half);
                const auto second = _mm_add_epi32 (_mm_add_epi32 (_mm_unpackhi_epi16 (uLow, uHigh),
                                                                  _mm_unpackhi_epi16 (lLow, lHigh)), half);
                return _mm_packs_epi32 (_mm_srli_epi32 (first, 16), _mm_srli_epi32 (second, 16));
            };

            for (int phase = 0; k + 16 <= count; k += 16, phase = phase == 2 ? 0 : phase + 1)
            {
                const auto a = _mm_srli_epi16 (_mm_mullo_epi16 (vertical (upper + k, lower + k), keepWeight), 8);
                const auto b = _mm_srli_epi16 (_mm_mullo_epi16 (vertical (upper + k + 8, lower + k + 8), keepWeight), 8);
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + k),
                                  _mm_packus_epi16 (_mm_add_epi16 (a, shades[phase][0]), _mm_add_epi16 (b, shades[phase][1])));
            }
           #endif

            for (; k < count; ++k)
            {
                const auto value = (32768 + (256 - subY) * upper[k] + subY * lower[k]) >> 16;
                dest[k] = (uint8) juce::jmin (255u, shade[(size_t) (k % 3)] + ((value * keep) >> 8));
            }
        }

        // An EdgeTable callback drawing the source through the transform as the renderer's
        // TransformedImageFill<PixelRGB, PixelRGB> does at high quality over black, at full opacity,
        // with the row's shade blended over every pixel of the row, covered or not.
        class ShadedFitFill
        {
        public:
            ShadedFitFill (const juce::Image::BitmapData& destination, const juce::Image::BitmapData& source,
                           const juce::AffineTransform& toDevice, std::vector<juce::PixelARGB> shades)
                : dest (destination), src (source), inverse (toDevice.inverted()), rowShade (std::move (shades)),
                  maxX (source.width - 1), maxY (source.height - 1)
            {
            }

            void setEdgeTableYPos (int y)
            {
                endRow();

                while (nextRow < y)
                    shadeWholeRow (nextRow++);

                beginRow (nextRow++);
            }

            void handleEdgeTablePixel (int x, int alphaLevel)
            {
                const auto& span = spanAt (x, 1);
                auto p = blackPixel();
                p.blend (sample (span.hiResX[0]), (uint32) (alphaLevel * extraAlpha) >> 8);
                store (x, p);
            }

            void handleEdgeTablePixelFull (int x)
            {
                const auto& span = spanAt (x, 1);
                auto p = blackPixel();
                p.blend (sample (span.hiResX[0]), (uint32) extraAlpha);
                store (x, p);
            }

            void handleEdgeTableLine (int x, int width, int alphaLevel)
            {
                const auto index = spanIndex (x, width);
                const auto& span = spans[(size_t) index];
                alphaLevel = (alphaLevel * extraAlpha) >> 8;

                if (alphaLevel < 0xfe)
                {
                    for (int i = 0; i < width; ++i)
                    {
                        auto p = blackPixel();
                        p.blend (sample (span.hiResX[(size_t) i]), (uint32) alphaLevel);
                        store (x + i, p);
                    }

                    return;
                }

                const auto inside = juce::isPositiveAndBelow (hiResY >> 8, maxY);
                const auto first = inside ? span.first : width;
                const auto end = inside ? span.end : width;

                for (int i = 0; i < first; ++i)
                    store (x + i, sample (span.hiResX[(size_t) i]));

                if (first < end)
                {
                    fillTo (x + first);
                    const auto* upper = horizontal (index, hiResY >> 8);
                    const auto* lower = horizontal (index, (hiResY >> 8) + 1);
                    blendRows (upper + 3 * first, lower + 3 * first, line + 3 * (x + first), 3 * (end - first),
                               (uint32) (hiResY & 255), shadeBytes, shadeKeep);
                    filledTo = x + end;
                }

                for (int i = juce::jmax (first, end); i < width; ++i)
                    store (x + i, sample (span.hiResX[(size_t) i]));
            }

            // Shades whatever the edge table left out, down to the last row.
            void finish()
            {
                endRow();

                while (nextRow < dest.height)
                    shadeWholeRow (nextRow++);
            }

        private:
            static constexpr int extraAlpha = 256;      // the renderer's opacity of 255, plus one

            const juce::Image::BitmapData& dest;
            const juce::Image::BitmapData& src;
            const juce::AffineTransform inverse;
            const std::vector<juce::PixelARGB> rowShade;
            const int maxX, maxY;

            std::vector<Span> spans;

            // The horizontal averages of the two source rows in use, for one span each.
            struct Horizontal
            {
                int span = -1, row = -1;
                std::vector<uint16> values;
            };

            std::array<Horizontal, 2> horizontals;
            size_t latest = 0;

            int nextRow = 0, currentY = -1, hiResY = 0, filledTo = 0;
            uint8* line = nullptr;
            juce::PixelARGB shadeColour;
            juce::PixelRGB shadedBlack;
            std::array<uint16, 3> shadeBytes {};
            uint32 shadeKeep = 256;

            void beginRow (int y)
            {
                currentY = y;
                line = dest.getLinePointer (y);
                filledTo = 0;
                setShade (y);

                // For a scale alone the row's source position is the same all along it, whatever the
                // span: the x offset meets only zero terms of the inverse.
                auto x1 = 0.5f, y1 = (float) y + 0.5f, x2 = 1.5f, y2 = y1;
                inverse.transformPoints (x1, y1, x2, y2);
                hiResY = Bresenham ((int) (y1 * 256.0f), (int) (y2 * 256.0f), 1, -128).n;
            }

            void endRow()
            {
                if (line != nullptr)
                    fillTo (dest.width);

                line = nullptr;
            }

            void shadeWholeRow (int y)
            {
                line = dest.getLinePointer (y);
                filledTo = 0;
                setShade (y);
                endRow();
            }

            void setShade (int y)
            {
                shadeColour = rowShade[(size_t) y];
                shadedBlack = blackPixel();
                shadedBlack.blend (shadeColour);
                shadeBytes[juce::PixelRGB::indexR] = shadeColour.getRed();
                shadeBytes[juce::PixelRGB::indexG] = shadeColour.getGreen();
                shadeBytes[juce::PixelRGB::indexB] = shadeColour.getBlue();
                shadeKeep = 256u - shadeColour.getAlpha();
            }

            juce::PixelRGB* pixel (int x) const noexcept
            {
                return reinterpret_cast<juce::PixelRGB*> (line + 3 * x);
            }

            // The pixels the edge table passes by: black under the shade.
            void fillTo (int x)
            {
                for (; filledTo < x; ++filledTo)
                    *pixel (filledTo) = shadedBlack;
            }

            void store (int x, juce::PixelRGB p)
            {
                fillTo (x);
                p.blend (shadeColour);
                *pixel (x) = p;
                filledTo = x + 1;
            }

            int spanIndex (int x, int width)
            {
                for (size_t i = 0; i < spans.size(); ++i)
                    if (spans[i].x == x && spans[i].width == width)
                        return (int) i;

                // As the renderer's interpolator starts a span: pixel centres, the inverse transform,
                // less half a source pixel.
                auto x1 = (float) x + 0.5f, y1 = (float) currentY + 0.5f;
                auto x2 = x1 + (float) width, y2 = y1;
                inverse.transformPoints (x1, y1, x2, y2);
                Bresenham steps ((int) (x1 * 256.0f), (int) (x2 * 256.0f), width, -128);

                Span span;
                span.x = x;
                span.width = width;
                span.hiResX.resize ((size_t) width);

                for (auto& h : span.hiResX)
                    h = steps.next();

                while (span.first < width && ! juce::isPositiveAndBelow (span.hiResX[(size_t) span.first] >> 8, maxX))
                    ++span.first;

                span.end = span.first;

                while (span.end < width && juce::isPositiveAndBelow (span.hiResX[(size_t) span.end] >> 8, maxX))
                    ++span.end;

               #if LX_SHADED_FIT_SSE2
                span.loadEnd = span.first;

                while (span.loadEnd < span.end && (span.hiResX[(size_t) span.loadEnd] >> 8) <= maxX - 2)
                    ++span.loadEnd;

                for (int i = span.first; i < span.end; ++i)
                {
                    const auto right = (uint16) (span.hiResX[(size_t) i] & 255), left = (uint16) (256 - right);
                    span.weights.insert (span.weights.end(), { left, left, left, right, right, right, 0, 0 });
                }
               #endif

                spans.push_back (std::move (span));
                return (int) spans.size() - 1;
            }

            const Span& spanAt (int x, int width)
            {
                return spans[(size_t) spanIndex (x, width)];
            }

            // The source row averaged horizontally at the span's inside pixels, three channels each.
            const uint16* horizontal (int spanNumber, int row)
            {
                for (size_t k = 0; k < horizontals.size(); ++k)
                    if (horizontals[k].span == spanNumber && horizontals[k].row == row)
                    {
                        latest = k;
                        return horizontals[k].values.data();
                    }

                latest = 1 - latest;
                auto& h = horizontals[latest];
                const auto& span = spans[(size_t) spanNumber];
                h.span = spanNumber;
                h.row = row;
                h.values.resize ((size_t) (3 * span.width + 1));
                averageAcross (src.getLinePointer (row), span, h.values.data());
                return h.values.data();
            }

            const uint8* sourcePixel (int x, int y) const noexcept
            {
                return src.getPixelPointer (x, y);
            }

            // One pixel exactly as the renderer's generate() makes it.
            juce::PixelRGB sample (int hiResX) const noexcept
            {
                auto loResX = hiResX >> 8;
                auto loResY = hiResY >> 8;
                const auto subX = (uint32) (hiResX & 255), subY = (uint32) (hiResY & 255);

                if (juce::isPositiveAndBelow (loResX, maxX))
                {
                    if (juce::isPositiveAndBelow (loResY, maxY))
                        return average4 (sourcePixel (loResX, loResY), subX, subY);

                    return average2 (sourcePixel (loResX, loResY < 0 ? 0 : maxY), src.pixelStride, subX);
                }

                if (juce::isPositiveAndBelow (loResY, maxY))
                    return average2 (sourcePixel (loResX < 0 ? 0 : maxX, loResY), src.lineStride, subY);

                if (loResX < 0)     loResX = 0;
                if (loResY < 0)     loResY = 0;
                if (loResX > maxX)  loResX = maxX;
                if (loResY > maxY)  loResY = maxY;

                juce::PixelRGB p;
                p.set (*reinterpret_cast<const juce::PixelRGB*> (sourcePixel (loResX, loResY)));
                return p;
            }

            juce::PixelRGB average4 (const uint8* s, uint32 subX, uint32 subY) const noexcept
            {
                uint32 c[3] = { 256 * 128, 256 * 128, 256 * 128 };
                const uint32 weights[4] = { (256 - subX) * (256 - subY), subX * (256 - subY), subX * subY, (256 - subX) * subY };
                const uint8* corners[4] = { s, s + src.pixelStride, s + src.pixelStride + src.lineStride, s + src.lineStride };

                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < 3; ++i)
                        c[i] += weights[k] * corners[k][i];

                juce::PixelRGB p;
                p.setARGB (255, (uint8) (c[juce::PixelRGB::indexR] >> 16), (uint8) (c[juce::PixelRGB::indexG] >> 16),
                           (uint8) (c[juce::PixelRGB::indexB] >> 16));
                return p;
            }

            static juce::PixelRGB average2 (const uint8* s, int stride, uint32 sub) noexcept
            {
                uint32 c[3] = { 128, 128, 128 };

                for (int i = 0; i < 3; ++i)
                    c[i] += (256 - sub) * s[i] + sub * s[stride + i];

                juce::PixelRGB p;
                p.setARGB (255, (uint8) (c[juce::PixelRGB::indexR] >> 8), (uint8) (c[juce::PixelRGB::indexG] >> 8),
                           (uint8) (c[juce::PixelRGB::indexB] >> 8));
                return p;
            }
        };
    }

    juce::Image renderShadedFit (const juce::Image& crop, const juce::AffineTransform& toDevice,
                                 int width, int height, float scale, const juce::ColourGradient& shade)
    {
        if (! crop.isValid() || crop.getFormat() != juce::Image::RGB || width <= 0 || height <= 0
              || toDevice.mat01 != 0.0f || toDevice.mat10 != 0.0f || ! (toDevice.mat00 > 0.0f) || ! (toDevice.mat11 > 0.0f)
              || shade.isRadial || shade.point1.x != shade.point2.x || shade.point1.y == shade.point2.y)
            return {};

        auto result = makeLargeImage (juce::Image::RGB, width, height);
        const juce::Image::BitmapData source (crop, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dest (result, juce::Image::BitmapData::readWrite);

        if (source.pixelStride != 3 || dest.pixelStride != 3)
            return {};

        // The clip the renderer starts from (the whole image) cut to the outline of the transformed
        // source, as it draws a transformed image.
        juce::EdgeTable edges (juce::RectangleList<int> (result.getBounds()));
        juce::Path outline;
        outline.addRectangle (crop.getBounds());
        edges.clipToEdgeTable (juce::EdgeTable (edges.getMaximumBounds(), outline, toDevice));

        ShadedFitFill fill (dest, source, toDevice, verticalGradientRows (shade, juce::AffineTransform::scale (scale), height));

        if (! edges.isEmpty())
            edges.iterate (fill);

        fill.finish();
        return result;
    }
}
