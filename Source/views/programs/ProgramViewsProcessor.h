#pragma once

#include "framework/ArtistPackInterface.h"
#include "views/programs/LocalSearchScoring.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Ferrox
{
class Program;
class ProgramBank;
class ProgramBankAggregator;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Ferrox

/** What the quick search, the preset info panel and the sidebar use of the processor and its content managers:
    the framework application (metadata, user banks, undo history), the amp mode, the profiles manager's packs
    and search entries, the trace manager's banks, and program loads. The processor side implements it; the
    views never touch the audio chain. Message thread only, except copyPackSearchEntries(). */
class ProgramViewsProcessor
{
public:
    virtual ~ProgramViewsProcessor() = default;

    /** The framework application: program and session metadata, the user banks, the undo history. */
    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;

    /** 0 a pack preset with the product's amp, 1 a pack preset with a traced amp, 3 a trace without a pack. */
    [[nodiscard]] virtual int getAmpMode() const = 0;

    /** A copy of the profiles manager's search entries (one per loaded pack preset and one per pack), taken
        under the manager's lock while its loading threads may add more. @anyThread */
    [[nodiscard]] virtual std::vector<SearchIndexEntry> copyPackSearchEntries() const = 0;

    /** The bank of the pack named exactly `packName`, loaded first when needed; null when no pack has that name.
        The bank stays valid while the processor lives. */
    [[nodiscard]] virtual const Ferrox::ProgramBank* findPackBank(const juce::String& packName) = 0;

    /** The presets of the pack named exactly `packName`, as the pack browser takes them; empty when unknown. */
    [[nodiscard]] virtual std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
    getPackPresets(const juce::String& packName) = 0;

    /** Loads a pack preset (the views pass 0 and 1); a missing pack or preset leaves the processor unchanged. */
    virtual void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) = 0;

    /** Loads a program of the user banks. */
    virtual void loadBankProgram(int bankIndex, int programIndex) = 0;

    /** The trace manager's banks (the user's traces). */
    [[nodiscard]] virtual const Ferrox::ProgramBankAggregator& getTraceBanks() = 0;

    /** The trace manager has finished registering the user's traces. */
    [[nodiscard]] virtual bool areUserTracesRegistered() const = 0;

    /** The amp trace has no cabinet of its own: it plays through the two cabinet slots (parameters 50 and 60 and
        the slots' metadata). */
    [[nodiscard]] virtual bool ampTraceIncludesAmp() const { return false; }
};
