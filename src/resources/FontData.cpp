/*
 * Turns embedded font bytes, either WOFF 1.0 or a plain sfnt, into a checked sfnt block and then a
 * typeface. unpackFontData picks the path by the first four bytes. unpackWoff rebuilds an sfnt
 * header, directory and padded tables, and both paths end in isUsableSfnt, which must pass before
 * any bytes are returned. createTypefaceFromFontData then copies the hhea metrics into OS/2 on
 * Windows, requires FreeType to open the face on Linux and BSD, and hands the bytes to JUCE.
 * findTable relies on isUsableSfnt having checked the directory first.
 */
#include "resources/FontData.h"

#if JUCE_LINUX || JUCE_BSD
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace lx
{
    namespace
    {
        // Caps each unpacked table's size and the table count, which bounds what unpackWoff
        // allocates before anything is inflated.
        constexpr size_t maxTableSize = 32 * 1024 * 1024;
        constexpr uint32_t maxTables = 256;

        // Big-endian reads and writes, the byte order sfnt and WOFF use.
        uint32_t read32 (const uint8_t* p) noexcept { return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | p[3]; }
        uint16_t read16 (const uint8_t* p) noexcept { return uint16_t ((p[0] << 8) | p[1]); }

        void write32 (uint8_t* p, uint32_t v) noexcept { p[0] = uint8_t (v >> 24); p[1] = uint8_t (v >> 16); p[2] = uint8_t (v >> 8); p[3] = uint8_t (v); }
        void write16 (uint8_t* p, uint16_t v) noexcept { p[0] = uint8_t (v >> 8); p[1] = uint8_t (v); }

        // Packs four characters big-endian, so tag ("head") equals read32 over the bytes "head" in
        // a table record.
        constexpr uint32_t tag (const char (&t)[5]) noexcept
        {
            return (uint32_t (uint8_t (t[0])) << 24) | (uint32_t (uint8_t (t[1])) << 16)
                 | (uint32_t (uint8_t (t[2])) << 8) | uint32_t (uint8_t (t[3]));
        }

        bool inRange (size_t offset, size_t length, size_t size) noexcept
        {
            // Written as a subtraction so offset + length cannot overflow; for example, offset 10,
            // length 5 and size 12 fail because 5 > 2.
            return offset <= size && length <= size - offset;
        }

        bool isSfntVersion (uint32_t v) noexcept
        {
            return v == 0x00010000 || v == tag ("OTTO") || v == tag ("true");
        }

        struct TableView
        {
            const uint8_t* data = nullptr;
            size_t size = 0;
        };

        // Precondition: the directory's records lie inside the data. Returns the first record with
        // the wanted tag, or an empty view when there is none or its span is out of range.
        TableView findTable (const uint8_t* sfnt, size_t size, uint32_t wanted) noexcept
        {
            const auto numTables = read16 (sfnt + 4);

            for (uint32_t i = 0; i < numTables; ++i)
            {
                const auto* record = sfnt + 12 + 16 * i;

                if (read32 (record) == wanted)
                {
                    const auto offset = read32 (record + 8), length = read32 (record + 12);
                    return inRange (offset, length, size) ? TableView { sfnt + offset, length } : TableView {};
                }
            }

            return {};
        }

        // The sfnt's directory lies inside the data, the tables do too, and the tables a glyph
        // renderer needs are there and plausible.
        bool isUsableSfnt (const uint8_t* sfnt, size_t size) noexcept
        {
            if (size < 12 || ! isSfntVersion (read32 (sfnt)))
                return false;

            const auto numTables = read16 (sfnt + 4);

            // The 12-byte sfnt header is followed by one 16-byte record per table, and all of them
            // must fit.
            if (numTables == 0 || numTables > maxTables || ! inRange (12, 16 * size_t (numTables), size))
                return false;

            for (uint32_t i = 0; i < numTables; ++i)
            {
                const auto* record = sfnt + 12 + 16 * i;

                if (! inRange (read32 (record + 8), read32 (record + 12), size))
                    return false;
            }

            for (auto required : { tag ("cmap"), tag ("head"), tag ("hhea"), tag ("hmtx"), tag ("maxp"), tag ("name") })
                if (findTable (sfnt, size, required).data == nullptr)
                    return false;

            // TrueType outlines need both glyf and loca; otherwise a CFF or CFF2 table must be
            // present.
            const bool hasOutlines = (findTable (sfnt, size, tag ("glyf")).data != nullptr && findTable (sfnt, size, tag ("loca")).data != nullptr)
                                  || findTable (sfnt, size, tag ("CFF ")).data != nullptr
                                  || findTable (sfnt, size, tag ("CFF2")).data != nullptr;

            if (! hasOutlines)
                return false;

            const auto head = findTable (sfnt, size, tag ("head"));

            // The head table must hold at least 54 bytes, and its OpenType magic-number field at
            // offset 12 must hold the fixed value.
            if (head.size < 54 || read32 (head.data + 12) != 0x5F0F3CF5)
                return false;

            // cmap: at least one subtable, each inside the table.
            const auto cmap = findTable (sfnt, size, tag ("cmap"));

            if (cmap.size < 4)
                return false;

            const auto numSubtables = read16 (cmap.data + 2);

            if (numSubtables == 0 || ! inRange (4, 8 * size_t (numSubtables), cmap.size))
                return false;

            // Each 8-byte encoding record keeps its subtable offset at +4, and that offset must
            // leave room for the subtable's 2-byte format field.
            for (uint32_t i = 0; i < numSubtables; ++i)
                if (! inRange (read32 (cmap.data + 4 + 8 * i + 4), 2, cmap.size))
                    return false;

            return true;
        }

        juce::MemoryBlock copyIfUsable (const uint8_t* sfnt, size_t size)
        {
            if (! isUsableSfnt (sfnt, size))
                return {};

            return juce::MemoryBlock (sfnt, size);
        }

        // WOFF 1.0: a 44-byte header, 20-byte table entries, each table either stored or zlib-packed.
        juce::MemoryBlock unpackWoff (const uint8_t* woff, size_t size)
        {
            // WOFF header: the flavor at offset 4 must be an sfnt version, and the length at
            // offset 8 must equal the whole input exactly.
            if (size < 44 || read32 (woff + 8) != size || ! isSfntVersion (read32 (woff + 4)))
                return {};

            const auto numTables = read16 (woff + 12);

            if (numTables == 0 || numTables > maxTables || ! inRange (44, 20 * size_t (numTables), size))
                return {};

            const size_t headerSize = 12 + 16 * size_t (numTables);
            size_t total = headerSize;

            for (uint32_t i = 0; i < numTables; ++i)
            {
                const auto* entry = woff + 44 + 20 * i;
                const auto offset = read32 (entry + 4), compLength = read32 (entry + 8), origLength = read32 (entry + 12);

                // A packed length above the unpacked length is refused; equal lengths mean the
                // table is stored as is.
                if (! inRange (offset, compLength, size) || compLength > origLength || origLength > maxTableSize)
                    return {};

                // Each table is padded to 4 bytes; for example, an unpacked length of 5 takes (5 +
                // 3) & ~3 = 8.
                total += (size_t (origLength) + 3) & ~size_t (3);
            }

            // Zero-filled, so the padding after each table is zero.
            juce::MemoryBlock sfnt (total, true);
            auto* out = static_cast<uint8_t*> (sfnt.getData());

            uint16_t entrySelector = 0;

            // entrySelector is the floor of log2(numTables). With 10 tables it reaches 3,
            // searchRange is 16 << 3 = 128, and rangeShift is 160 - 128 = 32.
            while ((2u << entrySelector) <= numTables)
                ++entrySelector;

            const auto searchRange = uint16_t (16u << entrySelector);

            write32 (out, read32 (woff + 4));
            write16 (out + 4, numTables);
            write16 (out + 6, searchRange);
            write16 (out + 8, entrySelector);
            write16 (out + 10, uint16_t (numTables * 16 - searchRange));

            size_t position = headerSize;

            for (uint32_t i = 0; i < numTables; ++i)
            {
                const auto* entry = woff + 44 + 20 * i;
                const auto offset = read32 (entry + 4), compLength = read32 (entry + 8), origLength = read32 (entry + 12);
                auto* record = out + 12 + 16 * i;

                // Each sfnt record takes the tag and the original checksum from the WOFF entry,
                // the new padded position and the unpacked length.
                write32 (record, read32 (entry));
                write32 (record + 4, read32 (entry + 16));
                write32 (record + 8, uint32_t (position));
                write32 (record + 12, origLength);

                if (compLength == origLength)
                {
                    std::memcpy (out + position, woff + offset, origLength);
                }
                else
                {
                    juce::MemoryInputStream packed (woff + offset, compLength, false);
                    juce::GZIPDecompressorInputStream inflater (&packed, false, juce::GZIPDecompressorInputStream::zlibFormat);

                    // The zlib stream must yield exactly the unpacked length; a short read drops
                    // the whole font.
                    if (inflater.read (out + position, int (origLength)) != int (origLength))
                        return {};
                }

                position += (size_t (origLength) + 3) & ~size_t (3);
            }

            // The rebuilt sfnt goes through the same checks as a plain one.
            return copyIfUsable (out, total);
        }

       #if JUCE_WINDOWS
        // GDI sizes a face by its OS/2 Windows ascent and descent, FreeType by the hhea ones, and
        // JUCE scales a font's height to that sum: the same font height drew smaller glyphs on
        // Windows wherever the two differ. Giving GDI the hhea values makes them match.
        void useHheaMetricsForGdi (juce::MemoryBlock& sfnt) noexcept
        {
            auto* bytes = static_cast<uint8_t*> (sfnt.getData());
            const auto size = sfnt.getSize();
            const auto hhea = findTable (bytes, size, tag ("hhea"));

            if (hhea.size < 8)
                return;

            // The hhea ascender and descender are signed 16-bit values at offsets 4 and 6.
            const auto ascender = (int16_t) read16 (hhea.data + 4);
            const auto descender = (int16_t) read16 (hhea.data + 6);

            // Left as is unless the ascender is above the baseline and the descender is not.
            if (ascender <= 0 || descender > 0)
                return;

            for (uint32_t i = 0; i < read16 (bytes + 4); ++i)
            {
                auto* record = bytes + 12 + 16 * i;

                if (read32 (record) != tag ("OS/2"))
                    continue;

                const auto offset = read32 (record + 8), length = read32 (record + 12);

                if (length < 78 || ! inRange (offset, length, size))
                    return;

                auto* os2 = bytes + offset;
                // usWinAscent and usWinDescent sit at offsets 74 and 76, and the descent is stored
                // as a positive distance; for example, hhea 900 and -250 become 900 and 250.
                write16 (os2 + 74, (uint16_t) ascender);
                write16 (os2 + 76, (uint16_t) -descender);

                uint32_t sum = 0;

                // The OS/2 record's checksum is recomputed as a wrapping sum of big-endian 32-bit
                // words, with a final partial word padded with zeros.
                for (size_t b = 0; b < length; b += 4)
                {
                    uint8_t word[4] = {};
                    std::memcpy (word, os2 + b, std::min<size_t> (4, length - b));
                    sum += read32 (word);
                }

                write32 (record + 4, sum);
                return;
            }
        }
       #endif

       #if JUCE_LINUX || JUCE_BSD
        // The platform's own loader has the last word: FreeType must open the face and find a charmap.
        bool freeTypeOpens (const juce::MemoryBlock& sfnt)
        {
            FT_Library library = nullptr;

            if (FT_Init_FreeType (&library) != 0)
                return false;

            FT_Face face = nullptr;
            // The face counts only if it opens and has at least one charmap and one glyph; the
            // face is released before the library.
            const bool ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (sfnt.getData()),
                                                (FT_Long) sfnt.getSize(), 0, &face) == 0
                            && face != nullptr && face->num_charmaps > 0 && face->num_glyphs > 0;

            if (face != nullptr)
                FT_Done_Face (face);

            FT_Done_FreeType (library);
            return ok;
        }
       #endif
    }

    juce::MemoryBlock unpackFontData (const void* data, size_t size)
    {
        // Fewer than 12 bytes cannot hold an sfnt header or a WOFF signature, so such input gives
        // an empty block.
        if (data == nullptr || size < 12)
            return {};

        const auto* bytes = static_cast<const uint8_t*> (data);

        // The WOFF signature picks the unpacking path; anything else must already be a usable
        // sfnt.
        if (read32 (bytes) == tag ("wOFF"))
            return unpackWoff (bytes, size);

        return copyIfUsable (bytes, size);
    }

    juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t size)
    {
        auto sfnt = unpackFontData (data, size);

        if (sfnt.isEmpty())
            return nullptr;

       #if JUCE_WINDOWS
        // Patched in the local copy before the platform sees it, so both rendering paths size
        // glyphs from the same metrics.
        useHheaMetricsForGdi (sfnt);
       #endif

       #if JUCE_LINUX || JUCE_BSD
        if (! freeTypeOpens (sfnt))
            return nullptr;
       #endif

        // The typeface keeps its own copy of the bytes.
        return juce::Typeface::createSystemTypefaceFor (sfnt.getData(), sfnt.getSize());
    }
}
