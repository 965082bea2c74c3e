#include <gtest/gtest.h>
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/look/Painters.h"
#include "support/GlyphRecorder.h"
#include "support/Pictures.h"

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    juce::String latinExtendedA()
    {
        juce::String text;

        for (juce::juce_wchar c = 0x100; c <= 0x17f; ++c)
            text += juce::String::charToString (c);

        return text;
    }

    // Archivo has all of Latin Extended-A and Vietnamese; Sora lacks a few rare letters of the
    // former (such as the Dutch ij ligature and the long s) and the latter.
    struct FaceCase { lx::FontFace face; const char* name; bool archivo; };

    const FaceCase textFaces[] = {
        { lx::FontFace::archivoLight,   "Archivo Light",   true },
        { lx::FontFace::archivoRegular, "Archivo Regular", true },
        { lx::FontFace::archivoMedium,  "Archivo Medium",  true },
        { lx::FontFace::archivoItalic,  "Archivo Italic",  true },
        { lx::FontFace::soraLight,      "Sora Light",      false },
        { lx::FontFace::soraRegular,    "Sora Regular",    false },
        { lx::FontFace::soraMedium,     "Sora Medium",     false },
        { lx::FontFace::soraSemiBold,   "Sora SemiBold",   false },
    };

    // One line through the kit's text painter, every glyph noted.
    quorveltest::RecordedPicture drawThroughKit (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 420, 28, true, juce::SoftwareImageType());
        quorveltest::GlyphRecorder recorder (image);

        {
            juce::Graphics g (recorder);
            g.fillAll (juce::Colour (0xff0c0d10));
            lx::drawText (g, text, { 6.0f, 0.0f, 414.0f, 28.0f }, juce::Justification::centredLeft, juce::Colour (0xffefe5d8), 16.0f);
        }

        return { image, std::move (recorder.glyphs) };
    }

    // The same line straight in a font, by default Archivo Regular, as the kit drew every name before.
    quorveltest::RecordedPicture drawInFont (const juce::String& text, const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 420, 28, true, juce::SoftwareImageType());
        quorveltest::GlyphRecorder recorder (image);

        {
            juce::Graphics g (recorder);
            g.fillAll (juce::Colour (0xff0c0d10));
            g.setColour (juce::Colour (0xffefe5d8));
            g.setFont (font);
            g.drawText (text, juce::Rectangle<float> (6.0f, 0.0f, 414.0f, 28.0f), juce::Justification::centredLeft, true);
        }

        return { image, std::move (recorder.glyphs) };
    }

    quorveltest::RecordedPicture drawInArchivo (const juce::String& text)
    {
        return drawInFont (text, lx::makeFont (lx::archivoRegularTypeface(), 16.0f));
    }

    juce::Path outlineOf (const quorveltest::GlyphRecorder::Glyph& glyph)
    {
        juce::Path outline;
        glyph.font.getTypefacePtr()->getOutlineForGlyph (glyph.number, outline);
        return outline;
    }

    // The box Archivo Regular draws for a character it lacks.
    juce::Path archivoMissingGlyph()
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        lx::archivoRegularTypeface()->getGlyphPositions (juce::String::charToString (0xffff), glyphs, offsets);
        juce::Path outline;
        lx::archivoRegularTypeface()->getOutlineForGlyph (glyphs.getFirst(), outline);
        return outline;
    }

    // Bytes that are not UTF-8, as a file name on Linux may hold them. The framework decodes a lead
    // byte of 0xf8 or more to a code beyond Unicode, whose low bits may be those of a character.
    struct NotUtf8 { const char* bytes; const char* what; };

    const NotUtf8 notUtf8[] = {
        { "\xf8\x80\x81\x81", "0x200041, 'A' above bit 21" },
        { "\xf8\x80\x8e\xa9", "0x2003a9, Omega above bit 21" },
        { "\xfb\xbf\xbf\xbf", "0x2fffff" },
        { "\xff\xbf\xbf\xbf", "0x3fffff" },
        { "\xf4\x90\x80\x80", "0x110000, the first code beyond Unicode" },
    };

    juce::String takeNamed (const char* bytes)
    {
        return "take " + juce::String (juce::CharPointer_UTF8 (bytes)) + " 2";
    }
}

// Latin Extended (and, for Archivo, Vietnamese) are in the embedded faces themselves: a name in
// them keeps the kit's face.
TEST (FontFallback, EmbeddedFacesDrawLatinExtendedThemselves)
{
    const juce::String names[] = { utf8 ("Dvo\xc5\x99\xc3\xa1k.wav"), utf8 ("\xc5\x81\xc3\xb3" "d\xc5\xba pad"),
                                   utf8 ("\xc5\x9ei\xc5\x9fli \xc4\x9f" "ece"), utf8 ("\xc3\x86r\xc3\xb8sk\xc3\xb8" "bing"),
                                   utf8 ("\xc5\x90r\xc3\xbcl\xc5\x91 \xc4\x8c" "esk\xc3\xbd \xc5\xa0tef\xc3\xa1nik") };
    const auto vietnamese = utf8 ("Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t");

    for (const auto& c : textFaces)
    {
        const auto typeface = lx::createTypeface (c.face);
        ASSERT_NE (typeface, nullptr) << c.name;

        for (const auto& name : names)
            EXPECT_TRUE (lx::canDrawWhole (*typeface, name)) << c.name << ": " << name;

        EXPECT_EQ (lx::canDrawWhole (*typeface, latinExtendedA()), c.archivo) << c.name;
        EXPECT_EQ (lx::canDrawWhole (*typeface, vietnamese), c.archivo) << c.name;
    }

    const auto font = lx::makeFont (lx::archivoRegularTypeface(), 14.0f);
    EXPECT_EQ (lx::fontForText (font, names[0]).getTypefacePtr(), lx::archivoRegularTypeface());
    EXPECT_EQ (lx::fontForText (font, "Quorvel").getTypefacePtr(), lx::archivoRegularTypeface());
}

// A name the embedded face cannot draw whole keeps the embedded face's glyphs for the characters it
// has and takes the others from system faces, at the same height: no glyph is a missing-glyph box.
// Drawn straight in Archivo, as the kit drew every name before, they are boxes.
TEST (FontFallback, NamesTakeWhatTheEmbeddedFaceLacksFromSystemFaces)
{
    struct Case { juce::String name; bool archivoHasAll; };
    const Case cases[] = {
        { utf8 ("Dvo\xc5\x99\xc3\xa1k.wav"), true },
        { utf8 ("\xc5\x81\xc3\xb3" "d\xc5\xba pad"), true },
        { utf8 ("\xce\xa9mega"), false },
        { utf8 ("\xd0\x9a\xd0\xbe\xd1\x88\xd0\xba\xd0\xb0 \xd0\xb1\xd0\xb0\xd1\x81.wav"), false },
        { utf8 ("\xe3\x82\xb5\xe3\x83\xb3\xe3\x83\x97\xe3\x83\xab \xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e.wav"), false },
        { utf8 ("\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c pad"), false },
    };

    auto& archivo = *lx::archivoRegularTypeface();
    juce::Image sheet (juce::Image::ARGB, 840, 28 * (int) std::size (cases), true);
    juce::Graphics sheetGraphics (sheet);
    int row = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto kit = drawThroughKit (c.name);
        const auto plain = drawInArchivo (c.name);
        const auto characters = c.name.removeCharacters (" ");

        ASSERT_EQ ((int) kit.glyphs.size(), characters.length());
        EXPECT_TRUE (quorveltest::missingGlyphs (kit.glyphs).empty());
        EXPECT_EQ (quorveltest::missingGlyphs (plain.glyphs).empty(), c.archivoHasAll);

        const auto face = kit.glyphs.front().font.getTypefacePtr();
        EXPECT_EQ (face == lx::archivoRegularTypeface(), c.archivoHasAll);

        for (int i = 0; i < characters.length(); ++i)
        {
            const auto& glyph = kit.glyphs[(size_t) i];
            const auto character = juce::String::charToString (characters[i]);
            EXPECT_EQ (glyph.font.getTypefacePtr(), face);
            EXPECT_FLOAT_EQ (glyph.font.getHeight(), 16.0f);

            if (lx::canDrawWhole (archivo, character))
            {
                juce::Array<int> archivoGlyphs;
                juce::Array<float> offsets;
                archivo.getGlyphPositions (character, archivoGlyphs, offsets);
                EXPECT_EQ (glyph.number, archivoGlyphs.getFirst()) << character;
            }
        }

        // What the layouts measure is what is drawn.
        const auto measured = lx::fontForText (lx::makeFont (lx::archivoRegularTypeface(), 16.0f), c.name);
        EXPECT_EQ (measured.getTypefacePtr(), face);

        sheetGraphics.drawImageAt (plain.image, 0, 28 * row);
        sheetGraphics.drawImageAt (kit.image, 420, 28 * row);
        ++row;
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-archivo-and-kit.png"));
}

// The judge the other tests rely on: a glyph is missing when it is the face's missing glyph.
TEST (FontFallback, MissingGlyphsAreToldFromDrawnOnes)
{
    auto& archivo = *lx::archivoRegularTypeface();
    const auto glyphOf = [&archivo] (const char* text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        archivo.getGlyphPositions (utf8 (text), glyphs, offsets);
        return glyphs.getFirst();
    };

    EXPECT_FALSE (lx::isMissingGlyph (archivo, glyphOf ("Q")));
    EXPECT_FALSE (lx::isMissingGlyph (archivo, glyphOf ("\xc5\x99")));
    EXPECT_TRUE (lx::isMissingGlyph (archivo, glyphOf ("\xe6\x97\xa5")));
    EXPECT_TRUE (lx::isMissingGlyph (archivo, glyphOf ("\xce\xa9")));
    EXPECT_TRUE (lx::canDrawWhole (archivo, "a b\tc"));
    EXPECT_FALSE (lx::canDrawWhole (archivo, utf8 ("a \xe6\x97\xa5")));
}

// A code beyond Unicode draws as the kit face's own missing glyph, whatever its low bits: the
// face that draws a glyph is told by the bits above them.
TEST (FontFallback, CodesBeyondUnicodeDrawAsTheMissingGlyph)
{
    const auto box = archivoMissingGlyph();
    juce::Image sheet (juce::Image::ARGB, 420, 28 * (int) std::size (notUtf8), true);
    juce::Graphics sheetGraphics (sheet);
    int row = 0;

    for (const auto& c : notUtf8)
    {
        SCOPED_TRACE (c.what);
        const auto name = takeNamed (c.bytes);
        ASSERT_GT ((juce::uint32) name[5], 0x10ffffu);

        const auto kit = drawThroughKit (name);
        ASSERT_EQ (kit.glyphs.size(), 6u);     // t a k e, the code, 2

        for (size_t i = 0; i < kit.glyphs.size(); ++i)
            EXPECT_EQ (outlineOf (kit.glyphs[i]) == box, i == 4) << "glyph " << i;

        sheetGraphics.drawImageAt (kit.image, 0, 28 * row++);
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-not-utf8.png"));
}

// With no system face at all, every character the kit face lacks is its missing glyph, and nothing
// looks past the (empty) list of system faces for one.
TEST (FontFallback, WithoutSystemFacesWhatTheKitFaceLacksIsItsMissingGlyph)
{
    lx::FallbackFaces noSystemFaces { juce::StringArray() };
    const auto archivo = lx::makeFont (lx::archivoRegularTypeface(), 16.0f);
    const auto box = archivoMissingGlyph();

    struct Case { juce::String name; juce::String missing; };
    std::vector<Case> cases = {
        { utf8 ("\xce\xa9mega"), utf8 ("\xce\xa9") },
        { utf8 ("\xe6\x97\xa5\xe6\x9c\xac pad"), utf8 ("\xe6\x97\xa5\xe6\x9c\xac") },
        { utf8 ("Dvo\xc5\x99\xc3\xa1k"), {} },
    };

    for (const auto& c : notUtf8)
        cases.push_back ({ takeNamed (c.bytes), juce::String (juce::CharPointer_UTF8 (c.bytes)) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto picture = drawInFont (c.name, noSystemFaces.fontForText (archivo, c.name));
        const auto characters = c.name.removeCharacters (" ");
        ASSERT_EQ ((int) picture.glyphs.size(), characters.length());

        for (int i = 0; i < characters.length(); ++i)
            EXPECT_EQ (outlineOf (picture.glyphs[(size_t) i]) == box, c.missing.containsChar (characters[i])) << "glyph " << i;
    }
}
