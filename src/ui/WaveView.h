#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/SampleData.h"
#include "ui/GrainCanvas.h"
#include "ui/GrainFeed.h"

class VelvaraProcessor;

namespace velvara::ui
{
    // One layer's sample: its waveform, the read window, the position and scan marks and the
    // engine's sounding grains of the layer as moving bars. Also a loading target: a click asks for
    // a file, a right click opens a small menu, an audio file can be dropped on it.
    // It has no timer of its own: the editor calls refresh() and repaints it.
    class WaveView : public juce::Component,
                     public juce::FileDragAndDropTarget,
                     public juce::SettableTooltipClient
    {
    public:
        WaveView (VelvaraProcessor& processor, int layer, const GrainFeed& feed, bool large);
        ~WaveView() override;

        // Takes the layer's sample slot again; one atomic load and nothing else while it is unchanged.
        void refresh();

        // Lets go of the held sample, its peaks and its picture, as if the slot were empty; the next
        // refresh takes the slot again. For a view that is hidden for a while.
        void releaseSample();

        std::function<void()> onLoadRequest;
        std::function<void()> onClearRequest;
        std::function<void (const juce::File&)> onFileDropped;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        // Where every paint covers the view with opaque pixels: its screen inside the rounded corners.
        juce::RectangleList<float> opaqueArea() const;

        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray& files, int x, int y) override;
        void fileDragExit (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        // The right-click menu as it stands now, and what choosing one of its items does.
        juce::PopupMenu buildMenu() const;
        void menuItemChosen (int result);

        const std::shared_ptr<const velvara::SampleData>& getHeldSample() const noexcept  { return heldSample; }
        const juce::String& getFileName() const noexcept            { return fileName; }
        const std::vector<float>& getPeaks() const noexcept         { return peaks; }
        bool isDragHovering() const noexcept                        { return dragHover; }
        bool isLarge() const noexcept                               { return large; }
        int getLayer() const noexcept                               { return layer; }

        // How many of the layer's grains a paint draws at most, chosen evenly from the feed's list.
        int maxShownGrains() const noexcept                         { return large ? 256 : 96; }
        // How many grains the next paint draws: min(the feed's list, maxShownGrains()).
        int shownGrainCount() const;

        static constexpr int numPeaks = 4096;

        // The sample's 4096 peak buckets, normalised (gain at most 20).
        static std::vector<float> computePeaks (const velvara::SampleData& sample);

        // The peaks reduced to one column per two pixels of an area `width` wide.
        static std::vector<float> reduceToColumns (const std::vector<float>& peaks, float width);

        // Peak columns as gradient bars around the area's centre line.
        static void drawPeakColumns (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& columns,
                                     juce::Colour colour, float columnWidth, float alpha);

        // A span of the sample in fractions (either order) as one or two pieces within 0..1: the
        // piece past the sample's end wraps round to its start.
        template <typename Piece>
        static void forEachWrappedPiece (float a, float b, Piece&& piece)
        {
            if (b < a)
                std::swap (a, b);

            if (b - a >= 1.0f)
            {
                piece (0.0f, 1.0f);
                return;
            }

            const auto f = std::floor (a);
            piece (a - f, juce::jmin (1.0f, b - f));

            if (b - f > 1.0f)
                piece (0.0f, b - f - 1.0f);
        }

    private:
        float markSize() const noexcept     { return large ? 2.8f : 1.9f; }
        static constexpr int headLevels = 16;
        void renderBackground (float scale);
        void renderHeadSprites (float scale);
        void paintHead (float x, float y, float strength, bool reversed);
        void composeFrame (juce::Rectangle<float> bounds, juce::Rectangle<int> inner);
        void paintMarks (juce::Graphics& g, juce::Rectangle<float> bounds);
        void paintGrains (juce::Rectangle<float> bounds);
        void paintLoadInvitation (juce::Graphics& g, juce::Rectangle<float> bounds);
        void paintEmptySlot (juce::Graphics& g, juce::Rectangle<float> bounds);
        void paintGrainCount (juce::Graphics& g, juce::Rectangle<float> bounds);
        bool showsGrains() const;

        struct ReadWindow { float position, spray, scan, scanPhase; };
        ReadWindow readWindow() const;

        VelvaraProcessor& processor;
        const int layer;
        const GrainFeed& feed;
        const bool large;
        std::shared_ptr<const velvara::SampleData> heldSample;
        juce::String fileName;
        std::vector<float> peaks;
        juce::Image waveformImage;
        float imageScale = 0.0f;
        GrainCanvas frame;                         // the picture, read window and grains of this paint
        std::vector<juce::Image> headSprites;     // forward marks by strength, then reversed ones
        juce::Point<float> spriteOrigin;           // where a mark's top-left lies from its head
        float spriteScale = 0.0f;
        bool dragHover = false;
        std::atomic<float>* sprayValue = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
    };
}
