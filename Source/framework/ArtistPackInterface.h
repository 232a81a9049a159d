#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace juce
{
class AudioProcessor;
}

/** A pack of presets as the pack tiles, detail views and browsers see it: texts, pictures, a loading state with
    progress, and its presets. The views never touch the pack file itself. */
class ArtistPackInterface
{
public:
    /** One preset of a pack, able to load itself into the product's processor. */
    class PresetInterface
    {
    public:
        virtual ~PresetInterface() = default;
        [[nodiscard]] virtual std::string getName() const = 0;
        /** Loads the preset when `processor` is the product's processor; any other processor is ignored. */
        virtual void load(juce::AudioProcessor* processor) = 0;
    };

    /** Loading states: 0 not loaded, 1 loading, 2 loaded, 3 and 4 failures (4 also without an info file), 5 the
        pack needs a newer application. */
    enum State
    {
        notLoaded = 0,
        loading = 1,
        loaded = 2,
        failed = 3,
        failedWithoutInfo = 4,
        needsNewerApplication = 5
    };

    virtual ~ArtistPackInterface() = default;

    [[nodiscard]] virtual std::string getName() const = 0;
    /** The pack's own picture; a null image when it has none. */
    [[nodiscard]] virtual juce::Image getCoverImage() const = 0;
    /** The picture shown when there is no cover. */
    [[nodiscard]] virtual juce::Image getImage() const = 0;
    [[nodiscard]] virtual int getState() const = 0;
    [[nodiscard]] virtual std::string getInfoText1() const = 0;
    [[nodiscard]] virtual std::string getInfoText2() const = 0;
    [[nodiscard]] virtual std::string getInfoText3() const = 0;
    /** Blocks until the state leaves 0 and 1 or `timeoutMs` has passed; returns the state then. */
    virtual int waitUntilLoaded(int timeoutMs) = 0;
    [[nodiscard]] virtual int getNumPresets() const = 0;
    [[nodiscard]] virtual std::vector<std::unique_ptr<PresetInterface>> getPresets() const = 0;
    [[nodiscard]] virtual std::string getReleaseDate() const = 0;
    /** The loading progress (0 to 1, -1 indeterminate), by reference so that a progress bar can watch it. */
    [[nodiscard]] virtual double& getProgress() = 0;
    /** Starts loading the pack again after a failure or when it was never loaded. */
    virtual void reload() = 0;
};
