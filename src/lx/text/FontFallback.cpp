#include "lx/text/FontFallback.h"
#include "lx/text/FamilyCharacters.h"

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

        // The last code of Unicode. The framework decodes a lead byte of 0xf8 or more (a name that is
        // not valid UTF-8) to codes up to 0x3fffff.
        constexpr juce::juce_wchar lastCode = 0x10ffff;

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
                if (character > lastCode)
                    return false;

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

        // Characters worth looking for in other faces: not controls, surrogates, noncharacters or
        // private use (which means something else in every face).
        bool isAssigned (juce::juce_wchar c)
        {
            return c >= 0x20 && ! (c >= 0x7f && c < 0xa0)
                && ! (c >= 0xd800 && c < 0xf900)
                && ! (c >= 0xfdd0 && c < 0xfdf0) && (c & 0xfffe) != 0xfffe
                && c < 0xf0000;
        }

        // The system faces in their order, each opened when a character first needs it, and which
        // of them draws a character. A face the system's font service says lacks the character is
        // not asked.
        class SystemFaces
        {
        public:
            explicit SystemFaces (const juce::StringArray& familiesToTry)
                : families (familiesToTry), characters (families)
            {
            }

            // The number of the first face that draws the character, or -1.
            int faceFor (juce::juce_wchar character)
            {
                const auto [entry, isNew] = chosen.try_emplace (character, -1);

                if (isNew && isAssigned (character))
                {
                    for (int i = 0; i < families.size() && entry->second < 0; ++i)
                        if (characters.mayMap (i, character))
                            if (auto* coverage = coverageOf (i); coverage != nullptr && coverage->draws (character))
                                entry->second = i;
                }

                return entry->second;
            }

            // Null for a face that could not be opened or a number that names none.
            juce::Typeface::Ptr face (int index) const
            {
                return juce::isPositiveAndBelow (index, (int) faces.size()) ? faces[(size_t) index] : nullptr;
            }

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

            const juce::StringArray families;
            const FamilyCharacters characters;
            std::vector<juce::Typeface::Ptr> faces = std::vector<juce::Typeface::Ptr> ((size_t) families.size());
            std::vector<std::unique_ptr<Coverage>> coverages = std::vector<std::unique_ptr<Coverage>> ((size_t) families.size());
            std::unordered_map<juce::juce_wchar, int> chosen;
        };

        // A face's own glyphs, and for each character it lacks the glyph of the first system face
        // that has it. Metrics are the face's own; each system face's glyphs come scaled to its own
        // height, as a font of that face at the same height would draw them. Glyph numbers carry the
        // face that draws them above the platform's numbers (characters of Unicode on Linux, 16-bit
        // indices on Windows). A character no face draws is the face's own missing glyph.
        //
        // The framework keeps laid-out lines and glyph pictures by the font's name, so each set of
        // fallback faces names its own apart (by its number): two sets never share what they draw.
        class FallbackTypeface : public juce::Typeface
        {
        public:
            FallbackTypeface (juce::Typeface::Ptr primaryFace, std::shared_ptr<Coverage> primaryCoverage,
                              std::shared_ptr<SystemFaces> systemFaces, int setNumber)
                : juce::Typeface (primaryFace->getName() + " with system faces " + juce::String (setNumber), primaryFace->getStyle()),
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
                auto next = p.isEmpty() ? primaryRun : runFor (*p);

                while (! p.isEmpty())
                {
                    const auto run = next;
                    const auto start = p;
                    int length = 0;

                    do
                    {
                        ++p;
                        ++length;
                        next = p.isEmpty() ? run : runFor (*p);
                    }
                    while (! p.isEmpty() && next == run);

                    // What no face draws goes to the primary face as a character it surely lacks.
                    const auto runText = run == noFaceRun ? juce::String::repeatedString (juce::String::charToString (unmappedCharacter), length)
                                                          : juce::String (start, p);
                    juce::Array<int> runGlyphs;
                    juce::Array<float> runOffsets;
                    faceOf (run)->getGlyphPositions (runText, runGlyphs, runOffsets);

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
            static constexpr int primaryRun = -1, noFaceRun = -2;

            // The system face's number, or the primary face, or none.
            int runFor (juce::juce_wchar character)
            {
                if (coverage->draws (character))
                    return primaryRun;

                const auto index = system->faceFor (character);
                return index >= 0 && index < maxSystemFaces ? index : noFaceRun;
            }

            static int tagOf (int run)              { return run >= 0 ? (run + 1) << numberBits : 0; }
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
    }

    //==============================================================================
    // What each face draws, the system faces, and each face's fallback face. A font still holding
    // a fallback face keeps what that face needs.
    struct FallbackFaces::Faces
    {
        explicit Faces (const juce::StringArray& systemFamilies)
            : system (std::make_shared<SystemFaces> (systemFamilies))
        {
        }

        static int nextNumber()
        {
            static int made = 0;
            return ++made;
        }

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
                fallback = new FallbackTypeface (&typeface, coverageOf (typeface), system, number);

            return fallback;
        }

        struct Entry
        {
            juce::Typeface::Ptr typeface;
            std::shared_ptr<Coverage> coverage;
        };

        const int number = nextNumber();
        std::map<const juce::Typeface*, Entry> faces;
        const std::shared_ptr<SystemFaces> system;
        std::map<const juce::Typeface*, juce::Typeface::Ptr> fallbacks;
    };

    FallbackFaces::FallbackFaces() : FallbackFaces (installedFamilies()) {}

    FallbackFaces::FallbackFaces (const juce::StringArray& systemFamilies)
        : faces (std::make_unique<Faces> (systemFamilies))
    {
    }

    FallbackFaces::~FallbackFaces() = default;

    juce::StringArray FallbackFaces::installedFamilies()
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

    bool FallbackFaces::canDrawWhole (juce::Typeface& typeface, const juce::String& text)
    {
        return faces->coverageOf (typeface)->drawsWhole (text);
    }

    bool FallbackFaces::isMissingGlyph (juce::Typeface& typeface, int glyphNumber)
    {
        return faces->coverageOf (typeface)->isMissing (glyphOf (typeface, glyphNumber));
    }

    juce::Font FallbackFaces::fontForText (const juce::Font& font, const juce::String& text)
    {
        auto* typeface = font.getTypefacePtr().get();

        if (typeface == nullptr || dynamic_cast<FallbackTypeface*> (typeface) != nullptr || canDrawWhole (*typeface, text))
            return font;

        return juce::Font (faces->fallbackFaceOf (*typeface))
                   .withHeight (font.getHeight())
                   .withExtraKerningFactor (font.getExtraKerningFactor())
                   .withHorizontalScale (font.getHorizontalScale());
    }

    //==============================================================================
    namespace
    {
        // The process's fallback faces, released with the framework's other shared objects when
        // the last instance closes.
        class FaceRegistry : private juce::DeletedAtShutdown
        {
        public:
            FaceRegistry() = default;
            ~FaceRegistry() override   { clearSingletonInstance(); }

            FallbackFaces faces;

            JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FaceRegistry)
            JUCE_DECLARE_NON_COPYABLE (FaceRegistry)
        };

        JUCE_IMPLEMENT_SINGLETON (FaceRegistry)

        FallbackFaces& processFaces()
        {
            return FaceRegistry::getInstance()->faces;
        }
    }

    bool canDrawWhole (juce::Typeface& typeface, const juce::String& text)
    {
        return processFaces().canDrawWhole (typeface, text);
    }

    bool isMissingGlyph (juce::Typeface& typeface, int glyphNumber)
    {
        return processFaces().isMissingGlyph (typeface, glyphNumber);
    }

    juce::Font fontForText (const juce::Font& font, const juce::String& text)
    {
        return processFaces().fontForText (font, text);
    }
}
