#pragma once

#include "framework/ProgramBankAggregator.h"
#include "views/programs/ProgramViewsProcessor.h"

#include <functional>

class BrevantProcessorInterface;

/** The preset information strip's and the sidebar's view of the audio processor: the framework application, the
    amp mode, the profiles manager's packs and search entries, the trace manager's banks and registration state.
    Pack-preset loads go through the seam the deliverables fill (without it they do nothing); bank loads reach
    the product's processor only. The managers are asked only when a call needs them. Message thread only, except
    copyPackSearchEntries() (the manager's lock). */
class ProcessorProgramViews : public ProgramViewsProcessor
{
public:
    using PresetLoader = std::function<void(const juce::String& pack, const juce::String& preset)>;

    explicit ProcessorProgramViews(BrevantProcessorInterface& processor, PresetLoader loader = {});

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    int getAmpMode() const override;
    std::vector<SearchIndexEntry> copyPackSearchEntries() const override;
    const Ferrox::ProgramBank* findPackBank(const juce::String& packName) override;
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
    getPackPresets(const juce::String& packName) override;
    void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) override;
    void loadBankProgram(int bankIndex, int programIndex) override;
    const Ferrox::ProgramBankAggregator& getTraceBanks() override;
    bool areUserTracesRegistered() const override;
    bool ampTraceIncludesAmp() const override;

private:
    BrevantProcessorInterface& processor;
    PresetLoader loader;
};

/** The same views' processor when the editor runs on a processor other than the product's (benchmarks and view
    tests on a stand-in, whose managers are not there): the application and amp mode of that processor, no packs,
    an empty, registered trace library, and no loads. Message thread only. */
class DetachedProgramViews : public ProgramViewsProcessor
{
public:
    explicit DetachedProgramViews(BrevantProcessorInterface& processor);

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    int getAmpMode() const override;
    std::vector<SearchIndexEntry> copyPackSearchEntries() const override { return {}; }
    const Ferrox::ProgramBank* findPackBank(const juce::String&) override { return nullptr; }
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> getPackPresets(const juce::String&) override
    {
        return {};
    }
    void loadPackPreset(const juce::String&, const juce::String&, int, int) override {}
    void loadBankProgram(int, int) override {}
    const Ferrox::ProgramBankAggregator& getTraceBanks() override { return traceBanks; }
    bool areUserTracesRegistered() const override { return true; }

private:
    BrevantProcessorInterface& processor;
    Ferrox::ProgramBankAggregator traceBanks;
};
