// Draws the instrument's pictures: the knob bodies (512 and 256 px, RGBA PNG) and the backdrop
// (1536 x 1024 JPEG). Usage: quorvel-asset-generator <output folder> [--preview <folder>]
// The preview folder receives the backdrop as PNG too, for looking at it.
#include "Backdrop.h"
#include "KnobBody.h"

#include <iostream>

namespace
{
    bool write (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! format.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << "wrote " << file.getFullPathName() << "\n";
        return true;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: quorvel-asset-generator <output folder> [--preview <folder>]\n";
        return 2;
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    output.createDirectory();

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);

    const auto backdrop = assets::drawBackdrop (1536, 1024);
    bool ok = write (png, assets::drawKnobBody (512), output.getChildFile ("knob-body.png"))
           && write (png, assets::drawKnobBody (256), output.getChildFile ("knob-body-small.png"))
           && write (jpeg, backdrop, output.getChildFile ("backdrop.jpg"));

    if (ok && argc >= 4 && juce::String (argv[2]) == "--preview")
    {
        const juce::File preview (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
        preview.createDirectory();
        const auto decoded = juce::ImageFileFormat::loadFrom (output.getChildFile ("backdrop.jpg"));
        ok = write (png, decoded, preview.getChildFile ("backdrop-preview.png"));

        // The knobs as they will be seen: on the panel colour, at full size and at knob sizes.
        const auto large = juce::ImageFileFormat::loadFrom (output.getChildFile ("knob-body.png"));
        const auto small = juce::ImageFileFormat::loadFrom (output.getChildFile ("knob-body-small.png"));
        juce::Image sheet (juce::Image::RGB, 1024, 600, true);
        {
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xff17181c));
            g.drawImageAt (large, 0, 0);
            g.drawImageAt (small, 520, 0);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            int x = 520;
            for (const int side : { 128, 85, 64, 48 })
            {
                g.drawImage (side > 96 ? large : small, juce::Rectangle<float> ((float) x, 300.0f, (float) side, (float) side));
                x += side + 20;
            }
        }
        ok = ok && write (png, sheet, preview.getChildFile ("knob-preview.png"));
    }

    return ok ? 0 : 1;
}
