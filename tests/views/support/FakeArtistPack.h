/*
 * Stands in for an installed pack with plain public fields: a test writes a field and the matching
 * getter returns it on the next call. Nothing here sends a change message by itself, so a test
 * that alters a field must call sendChangeMessage() before listeners can notice.
 */
#pragma once

#include "../../editor/BrowserCallRecorder.h"
#include "framework/ArtistPackInterface.h"
#include "views/exchange/ArtistPackItems.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Ferrox::test
{

/** An installed pack for the Discover view tests: settable texts, state and kind; broadcasts changes and counts
    its reloads. */
class FakeArtistPack : public juce::ChangeBroadcaster, public ArtistPackInterface, public ExpansionKindInterface
{
public:
    FakeArtistPack(std::string packName = "Crunch Pack", std::string packArtist = "maker", bool ampPack = false)
        : name(std::move(packName))
        , artist(std::move(packArtist))
        , amp(ampPack)
    {
    }
    std::string getName() const override { return name; }
    juce::Image getCoverImage() const override { return cover; }
    juce::Image getImage() const override { return {}; }
    int getState() const override { return state; }
    std::string getInfoText1() const override { return artist; }
    std::string getInfoText2() const override { return secondLine; }
    std::string getInfoText3() const override { return description; }
    // Ignores the timeout and answers with the current state at once, so a test of a pack that is
    // not loaded never blocks.
    int waitUntilLoaded(int) override { return state; }
    int getNumPresets() const override { return numPresets; }
    // Stays empty whatever numPresets says; a test controls the count alone.
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override { return {}; }
    std::string getReleaseDate() const override { return {}; }
    // Hands out the field itself, so a caller that keeps the reference must not outlive the pack.
    double& getProgress() override { return progress; }
    void reload() override { ++reloads; }
    bool isAmpExpansion() const override { return amp; }

    std::string name;
    std::string artist;
    bool amp = false;
    std::string secondLine = "12 tones";
    std::string description;
    juce::Image cover;
    int state = loaded;
    int numPresets = 12;
    int reloads = 0;
    // Outside 0 to 1, which a juce::ProgressBar draws as a bar of unknown length.
    double progress = -1.0;
};

} // namespace Ferrox::test
