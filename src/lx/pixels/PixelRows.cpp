#include "lx/pixels/PixelRows.h"

#include <cstring>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define LX_PIXEL_ROWS_SSE2 1
#endif

namespace lx
{
   #if LX_PIXEL_ROWS_SSE2
    namespace
    {
        // Four premultiplied pixels over four others, as PixelARGB::blend does each: every channel
        // (dest * (256 - source alpha)) >> 8 plus the source's, held at 255.
        inline __m128i blendFour (__m128i dest, __m128i source) noexcept
        {
            const auto zero = _mm_setzero_si128();
            const auto alphas = _mm_srli_epi32 (source, 24);

            // Over opaque sources the sums leave the source as it is, and clear ones leave the
            // destination.
            if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (alphas, _mm_set1_epi32 (255))) == 0xffff)
                return source;

            if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (source, zero)) == 0xffff)
                return dest;

            // Each pixel's 256 - alpha in all four of its 16-bit channels.
            const auto inverse = _mm_sub_epi32 (_mm_set1_epi32 (256), alphas);
            const auto pairs = _mm_or_si128 (inverse, _mm_slli_epi32 (inverse, 16));

            const auto low = _mm_add_epi16 (_mm_unpacklo_epi8 (source, zero),
                                            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dest, zero),
                                                                             _mm_unpacklo_epi32 (pairs, pairs)), 8));
            const auto high = _mm_add_epi16 (_mm_unpackhi_epi8 (source, zero),
                                             _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (dest, zero),
                                                                              _mm_unpackhi_epi32 (pairs, pairs)), 8));
            return _mm_packus_epi16 (low, high);
        }
    }
   #endif

    void blendRow (juce::PixelARGB* dest, const juce::PixelARGB* source, int count) noexcept
    {
        int i = 0;

       #if LX_PIXEL_ROWS_SSE2
        for (; i + 4 <= count; i += 4)
        {
            auto* d = reinterpret_cast<__m128i*> (dest + i);
            _mm_storeu_si128 (d, blendFour (_mm_loadu_si128 (d), _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i))));
        }
       #endif

        for (; i < count; ++i)
            dest[i].blend (source[i]);
    }

    void setRow (juce::PixelARGB* dest, const juce::PixelRGB* source, int count) noexcept
    {
        int i = 0;

        // Where an RGB pixel's three bytes lie in the order of an ARGB pixel's low three, each is
        // read as a word (the next pixel's first byte landing where the alpha goes) and made opaque;
        // the last one, whose word would reach past the row, byte by byte.
        if constexpr (juce::PixelRGB::indexB == juce::PixelARGB::indexB && juce::PixelRGB::indexG == juce::PixelARGB::indexG
                       && juce::PixelRGB::indexR == juce::PixelARGB::indexR && juce::PixelARGB::indexA == 3
                       && sizeof (juce::PixelRGB) == 3)
        {
            const auto* bytes = reinterpret_cast<const juce::uint8*> (source);
            auto* words = reinterpret_cast<juce::uint32*> (dest);

           #if LX_PIXEL_ROWS_SSE2
            // Four pixels from twelve bytes: each moved up by its index in bytes lands in its lane.
            // The sixteen bytes read stay inside the row while two more pixels follow.
            const auto low3 = _mm_set1_epi32 (0x00ffffff);
            const auto lane = [] (int n) { return _mm_setr_epi32 (n == 0 ? -1 : 0, n == 1 ? -1 : 0, n == 2 ? -1 : 0, n == 3 ? -1 : 0); };
            const auto m0 = _mm_and_si128 (low3, lane (0)), m1 = _mm_and_si128 (low3, lane (1)),
                       m2 = _mm_and_si128 (low3, lane (2)), m3 = _mm_and_si128 (low3, lane (3));
            const auto opaque = _mm_set1_epi32 ((int) 0xff000000u);

            for (; i + 6 <= count; i += 4)
            {
                const auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + 3 * i));
                const auto four = _mm_or_si128 (_mm_or_si128 (_mm_and_si128 (v, m0), _mm_and_si128 (_mm_slli_si128 (v, 1), m1)),
                                                _mm_or_si128 (_mm_and_si128 (_mm_slli_si128 (v, 2), m2), _mm_and_si128 (_mm_slli_si128 (v, 3), m3)));
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (words + i), _mm_or_si128 (four, opaque));
            }
           #endif

            for (; i + 1 < count; ++i)
            {
                juce::uint32 word;
                std::memcpy (&word, bytes + 3 * i, sizeof (word));
                words[i] = word | 0xff000000u;
            }
        }

        for (; i < count; ++i)
            dest[i].set (source[i]);
    }

    void blendRowFromTable (juce::PixelARGB* dest, const juce::uint8* index, int count, const juce::PixelARGB* table) noexcept
    {
        int i = 0;

       #if LX_PIXEL_ROWS_SSE2
        const auto* colours = reinterpret_cast<const juce::uint32*> (table);

        for (; i + 4 <= count; i += 4)
        {
            const auto source = _mm_setr_epi32 ((int) colours[index[i]], (int) colours[index[i + 1]],
                                                (int) colours[index[i + 2]], (int) colours[index[i + 3]]);
            auto* d = reinterpret_cast<__m128i*> (dest + i);
            _mm_storeu_si128 (d, blendFour (_mm_loadu_si128 (d), source));
        }
       #endif

        for (; i < count; ++i)
            dest[i].blend (table[index[i]]);
    }
}
