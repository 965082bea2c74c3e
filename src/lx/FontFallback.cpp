#include "lx/FontFallback.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lx
{
    namespace
    {
        // A noncharacter: no face maps it, so every face answers it with its missing glyph.
        constexpr juce::juce_wchar unmappedCharacter = 0xffff;

        struct Glyph
        {
            int number = -1;
            juce::Path outline;
        };

        Glyph glyphOf (juce::Typeface& typeface, int number)
        {
            Glyph glyph { number, {} };
            typeface.getOutlineForGlyph (number, glyph.outline);
            return glyph;
        }

        // Glyph numbers differ by platform (FreeType's typefaces number glyphs by character, GDI and
        // DirectWrite by index), so a glyph is told from the missing one by its number and outline.
        Glyph glyphFor (juce::Typeface& typeface, juce::juce_wchar character)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
            return glyphs.isEmpty() ? Glyph {} : glyphOf (typeface, glyphs.getFirst());
        }

        // What one typeface draws, learnt one character at a time.
        class Coverage
        {
        public:
            explicit Coverage (juce::Typeface& face)
                : typeface (face), missing (glyphFor (face, unmappedCharacter))
            {
            }

            bool isMissing (const Glyph& glyph) const
            {
                return glyph.number < 0 || glyph.number == missing.number || glyph.outline == missing.outline;
            }

            bool draws (juce::juce_wchar character)
            {
                if (juce::CharacterFunctions::isWhitespace (character))
                    return true;

                const auto [entry, isNew] = known.try_emplace (character, false);

                if (isNew)
                    entry->second = ! isMissing (glyphFor (typeface, character));

                return entry->second;
            }

            bool drawsWhole (const juce::String& text)
            {
                for (auto p = text.getCharPointer(); ! p.isEmpty();)
                    if (! draws (p.getAndAdvance()))
                        return false;

                return true;
            }

        private:
            juce::Typeface& typeface;
            const Glyph missing;
            std::unordered_map<juce::juce_wchar, bool> known;
        };

        // The system's families, those likeliest to fill in for the embedded faces first: broad
        // sans-serif faces, then the CJK faces of Windows and Linux, then every other sans-serif
        // family, then the rest.
        juce::StringArray fallbackFamilies()
        {
            static const char* const preferred[] = {
                "Segoe UI", "Noto Sans", "DejaVu Sans", "Arial",
                "Yu Gothic UI", "Meiryo UI", "Microsoft YaHei UI", "Microsoft JhengHei UI", "Malgun Gothic",
                "Noto Sans CJK JP", "Droid Sans Fallback", "Segoe UI Symbol", "Arial Unicode MS"
            };

            const auto installed = juce::Font::findAllTypefaceNames();
            juce::StringArray families;

            for (auto* name : preferred)
                if (installed.contains (name))
                    families.add (name);

            for (const auto& name : installed)
                if (name.containsIgnoreCase ("Sans") || name.containsIgnoreCase ("Gothic"))
                    families.addIfNotAlreadyThere (name);

            for (const auto& name : installed)
                families.addIfNotAlreadyThere (name);

            return families;
        }

        // Characters worth looking for in other faces: not controls, surrogates, noncharacters or
        // private use (which means something else in every face).
        bool isAssigned (juce::juce_wchar c)
        {
            return c >= 0x20 && ! (c >= 0x7f && c < 0xa0)
                && ! (c >= 0xd800 && c < 0xf900)
                && ! (c >= 0xfdd0 && c < 0xfdf0) && (c & 0xfffe) != 0xfffe
                && c < 0xf0000;
        }

        // The system faces in that order, each opened when a character first needs it, and which of
        // them draws a character.
        class SystemFaces
        {
        public:
            // The number of the first face that draws the character, or -1.
            int faceFor (juce::juce_wchar character)
            {
                const auto [entry, isNew] = chosen.try_emplace (character, -1);

                if (isNew && isAssigned (character))
                {
                    for (int i = 0; i < families.size() && entry->second < 0; ++i)
                        if (auto* coverage = coverageOf (i); coverage != nullptr && coverage->draws (character))
                            entry->second = i;
                }

                return entry->second;
            }

            juce::Typeface::Ptr face (int index) const    { return faces[(size_t) index]; }

        private:
            Coverage* coverageOf (int index)
            {
                auto& face = faces[(size_t) index];

                if (face == nullptr)
                {
                    face = juce::Typeface::createSystemTypefaceFor (juce::Font (families[index], 12.0f, juce::Font::plain));

                    if (face != nullptr)
                        coverages[(size_t) index] = std::make_unique<Coverage> (*face);
                }

                return coverages[(size_t) index].get();
            }

            const juce::StringArray families = fallbackFamilies();
            std::vector<juce::Typeface::Ptr> faces = std::vector<juce::Typeface::Ptr> ((size_t) families.size());
            std::vector<std::unique_ptr<Coverage>> coverages = std::vector<std::unique_ptr<Coverage>> ((size_t) families.size());
            std::unordered_map<juce::juce_wchar, int> chosen;
        };

        // A face's own glyphs, and for each character it lacks the glyph of the first system face
        // that has it. Metrics are the face's own; each system face's glyphs come scaled to its own
        // height, as a font of that face at the same height would draw them. Glyph numbers carry the
        // face that draws them above the platform's numbers (characters on Linux, 16-bit indices on
        // Windows).
        class FallbackTypeface : public juce::Typeface
        {
        public:
            FallbackTypeface (juce::Typeface::Ptr primaryFace, std::shared_ptr<Coverage> primaryCoverage,
                              std::shared_ptr<SystemFaces> systemFaces)
                : juce::Typeface (primaryFace->getName() + " with system faces", primaryFace->getStyle()),
                  primary (std::move (primaryFace)), coverage (std::move (primaryCoverage)), system (std::move (systemFaces))
            {
            }

            float getAscent() const override                { return primary->getAscent(); }
            float getDescent() const override               { return primary->getDescent(); }
            float getHeightToPointsFactor() const override  { return primary->getHeightToPointsFactor(); }

            float getStringWidth (const juce::String& text) override
            {
                juce::Array<int> glyphs;
                juce::Array<float> offsets;
                getGlyphPositions (text, glyphs, offsets);
                return offsets.getLast();
            }

            // Runs of characters drawn by one face, each positioned by that face (kerning within a run).
            void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
            {
                offsets.add (0.0f);
                auto p = text.getCharPointer();

                while (! p.isEmpty())
                {
                    const auto start = p;
                    const auto run = faceIndexFor (*p);

                    while (! p.isEmpty() && faceIndexFor (*p) == run)
                        ++p;

                    juce::Array<int> runGlyphs;
                    juce::Array<float> runOffsets;
                    faceOf (run)->getGlyphPositions (juce::String (start, p), runGlyphs, runOffsets);

                    const auto x = offsets.getLast();
                    offsets.removeLast();

                    for (int i = 0; i < runGlyphs.size(); ++i)
                    {
                        glyphs.add (runGlyphs[i] | tagOf (run));
                        offsets.add (x + runOffsets[i]);
                    }

                    offsets.add (x + runOffsets.getLast());
                }
            }

            bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
            {
                return faceOf (runOf (glyphNumber))->getOutlineForGlyph (glyphNumber & numberMask, path);
            }

            juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
            {
                return faceOf (runOf (glyphNumber))->getEdgeTableForGlyph (glyphNumber & numberMask, transform, fontHeight);
            }

        private:
            static constexpr int numberBits = 21;
            static constexpr int numberMask = (1 << numberBits) - 1;
            static constexpr int maxSystemFaces = 1000;

            // -1 for the face itself, else the system face's number.
            int faceIndexFor (juce::juce_wchar character)
            {
                if (coverage->draws (character))
                    return -1;

                const auto index = system->faceFor (character);
                return index < maxSystemFaces ? index : -1;
            }

            static int tagOf (int run)              { return (run + 1) << numberBits; }
            static int runOf (int glyphNumber)      { return (glyphNumber >> numberBits) - 1; }

            juce::Typeface* faceOf (int run)
            {
                if (run < 0)
                    return primary.get();

                auto& held = used[run];

                if (held == nullptr)
                    held = system->face (run);

                return held != nullptr ? held.get() : primary.get();
            }

            const juce::Typeface::Ptr primary;
            const std::shared_ptr<Coverage> coverage;
            const std::shared_ptr<SystemFaces> system;
            std::map<int, juce::Typeface::Ptr> used;
        };

        // What each face draws, the system faces, and each face's fallback face. Released with the
        // framework's other shared objects when the last instance closes; a font still holding a
        // fallback face keeps what that face needs.
        class FaceRegistry : private juce::DeletedAtShutdown
        {
        public:
            FaceRegistry() = default;
            ~FaceRegistry() override   { clearSingletonInstance(); }

            const std::shared_ptr<Coverage>& coverageOf (juce::Typeface& typeface)
            {
                auto& entry = faces[&typeface];

                if (entry.coverage == nullptr)
                {
                    entry.typeface = &typeface;     // held, so that its address is not reused
                    entry.coverage = std::make_shared<Coverage> (typeface);
                }

                return entry.coverage;
            }

            juce::Typeface::Ptr fallbackFaceOf (juce::Typeface& typeface)
            {
                auto& fallback = fallbacks[&typeface];

                if (fallback == nullptr)
                    fallback = new FallbackTypeface (&typeface, coverageOf (typeface), system);

                return fallback;
            }

            JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FaceRegistry)

        private:
            struct Entry
            {
                juce::Typeface::Ptr typeface;
                std::shared_ptr<Coverage> coverage;
            };

            std::map<const juce::Typeface*, Entry> faces;
            std::shared_ptr<SystemFaces> system = std::make_shared<SystemFaces>();
            std::map<const juce::Typeface*, juce::Typeface::Ptr> fallbacks;

            JUCE_DECLARE_NON_COPYABLE (FaceRegistry)
        };

        JUCE_IMPLEMENT_SINGLETON (FaceRegistry)
    }

    bool canDrawWhole (juce::Typeface& typeface, const juce::String& text)
    {
        return FaceRegistry::getInstance()->coverageOf (typeface)->drawsWhole (text);
    }

    bool isMissingGlyph (juce::Typeface& typeface, int glyphNumber)
    {
        return FaceRegistry::getInstance()->coverageOf (typeface)->isMissing (glyphOf (typeface, glyphNumber));
    }

    juce::Font fontForText (const juce::Font& font, const juce::String& text)
    {
        auto* typeface = font.getTypefacePtr().get();

        if (typeface == nullptr || dynamic_cast<FallbackTypeface*> (typeface) != nullptr || canDrawWhole (*typeface, text))
            return font;

        return juce::Font (FaceRegistry::getInstance()->fallbackFaceOf (*typeface))
                   .withHeight (font.getHeight())
                   .withExtraKerningFactor (font.getExtraKerningFactor())
                   .withHorizontalScale (font.getHorizontalScale());
    }
}
