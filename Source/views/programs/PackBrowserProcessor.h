#pragma once

#include "framework/BrowserFilterComponentSettings.h"
#include "framework/TableSettings.h"

#include <juce_core/juce_core.h>

class PackRatingsStore;

namespace Ferrox
{
class ProgramBank;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Ferrox

/** What the pack browser uses of the processor and its profiles manager: the session values that outlive the
    editor, preset loads and steps, the pack catalogue with its load states, favourites, ratings and the stored
    default layouts. The processor side implements it; the browser never touches the audio chain.
    Message thread only, except the two state getters, which a loading thread may move at any time. */
class PackBrowserProcessor
{
public:
    /** The index-loading state of all packs, or the load state of one pack. */
    enum class LoadState
    {
        notLoaded,        ///< nothing requested yet
        loading,          ///< a loading thread works on it
        loaded,           ///< ready
        failed,           ///< no info file / unreadable indexes
        needsNewerVersion ///< written by a newer product version
    };

    /** The browser's values kept by the processor across editors; empty when the processor is built. */
    struct Session
    {
        juce::String packChoice;
        juce::String searchText;
        juce::String previousSearchText;
        bool filterShown = false;
        TableSettings::ColumnMap columns { 16, 0.75f, false };
        BrowserFilterComponentSettings::ListMap filterLists { 16, 0.75f, false };
    };

    virtual ~PackBrowserProcessor() = default;

    /** The framework application the editor base works on. */
    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;
    /** The current program's "ProfilePack" and "ProfileName" metadata: the pack and preset it was loaded from
        (empty when it did not come from a pack). */
    [[nodiscard]] virtual juce::String getCurrentProfilePack() = 0;
    [[nodiscard]] virtual juce::String getCurrentProfileName() = 0;
    [[nodiscard]] virtual Session& getPackBrowserSession() = 0;
    /** The product's name as the "needs a newer version" messages show it. */
    [[nodiscard]] virtual juce::String getProductName() const = 0;

    /** Loads a pack preset (the views pass 0 and 1); failures are reported by the processor itself. */
    virtual void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) = 0;
    /** Steps to the next (or previous) preset of the current program's pack. */
    virtual void stepPackPreset(bool next) = 0;

    [[nodiscard]] virtual int getNumPacks() const = 0;
    /** -1 when no pack has the name. */
    [[nodiscard]] virtual int indexOfPack(const juce::String& packName) const = 0;
    /** @anyThread */
    [[nodiscard]] virtual LoadState getIndexesState() const = 0;
    virtual void requestIndexesLoad() = 0;
    [[nodiscard]] virtual bool isIndexLoaded(int packIndex) const = 0;
    /** The rows of a pack's loaded index: preset, pack, amplifier, ... (8 fields, or 12 with the newer fields). */
    [[nodiscard]] virtual juce::Array<juce::StringArray> getPackIndex(int packIndex) const = 0;
    /** @anyThread */
    [[nodiscard]] virtual LoadState getPackState(int packIndex) const = 0;
    virtual void requestPackLoad(int packIndex) = 0;
    /** The programs of a loaded pack; null before. */
    [[nodiscard]] virtual const Ferrox::ProgramBank* getPackBank(int packIndex) const = 0;

    /** The signed-in account's favourites; a pack name that names no pack answers false and changes nothing. */
    [[nodiscard]] virtual bool isPresetFavourite(const juce::String& packName, const juce::String& presetName) = 0;
    virtual void setPresetFavourite(const juce::String& packName, const juce::String& presetName, bool favourite) = 0;

    [[nodiscard]] virtual PackRatingsStore& getRatingsStore() = 0;
    /** "Preset Table Settings" and "Preset Filter Component Settings"; either may be null. */
    [[nodiscard]] virtual TableSettings* getPresetTableSettings() = 0;
    [[nodiscard]] virtual BrowserFilterComponentSettings* getPresetFilterSettings() = 0;
};
