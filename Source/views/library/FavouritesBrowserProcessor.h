#pragma once

#include "framework/ArtistPackInterface.h"
#include "framework/BrowserFilterComponentSettings.h"
#include "framework/TableSettings.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class LibraryEditorInterface;

namespace Ferrox
{
class ProgramBank;
class ProgramBankAggregator;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Ferrox

/** What the favourites browser uses of the processor: the trace banks and the user banks, the pack catalogue
    with the signed-in account's favourite names, the loads of pack presets and user presets, the session values
    that outlive the editor, the stored default layouts and the active editor. Message thread only. */
class FavouritesBrowserProcessor
{
public:
    /** The browser's values kept by the processor across editors; empty when the processor is built. */
    struct Session
    {
        juce::String searchText;
        juce::String previousSearchText;
        bool filterShown = false;
        TableSettings::ColumnMap columns { 16, 0.75f, false };
        BrowserFilterComponentSettings::ListMap filterLists { 16, 0.75f, false };
    };

    virtual ~FavouritesBrowserProcessor() = default;

    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;
    /** The trace manager's banks (favourite traces). */
    [[nodiscard]] virtual const Ferrox::ProgramBankAggregator& getTraceBanks() = 0;
    /** The processor's own banks: the user presets. */
    [[nodiscard]] virtual const Ferrox::ProgramBankAggregator& getUserBanks() = 0;

    [[nodiscard]] virtual int getNumPacks() const = 0;
    [[nodiscard]] virtual juce::String getPackName(int packIndex) const = 0;
    /** The first pack of exactly that name, -1 when none. */
    [[nodiscard]] virtual int indexOfPack(const juce::String& packName) const = 0;
    /** The names of the pack's presets that the account marks as favourite, in the store's order. */
    [[nodiscard]] virtual juce::StringArray getFavouritePresetNames(int packIndex) = 0;
    /** The pack's programs, loading the pack on demand; null when it cannot be given. */
    [[nodiscard]] virtual const Ferrox::ProgramBank* getPackBank(int packIndex) = 0;
    /** The pack's presets as the pack browser's pack view takes them. */
    [[nodiscard]] virtual std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
    getPackPresets(int packIndex) = 0;

    /** Loads a pack preset (the views pass 0 and 1); the processor reports its own failures. */
    virtual void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) = 0;
    /** Makes a program of the user banks current and applies it. */
    virtual void loadBankProgram(int bankIndex, int programIndex) = 0;

    [[nodiscard]] virtual Session& getFavouritesBrowserSession() = 0;
    /** "Favorite Presets Table Settings" and "Favorite Presets Filter Component Settings"; either may be null. */
    [[nodiscard]] virtual TableSettings* getFavouritesTableSettings() = 0;
    [[nodiscard]] virtual BrowserFilterComponentSettings* getFavouritesFilterSettings() = 0;
    /** The processor's open editor; null while none is open. */
    [[nodiscard]] virtual LibraryEditorInterface* getActiveLibraryEditor() = 0;
};
