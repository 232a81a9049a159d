#pragma once

#include "framework/GuardedProgramBanks.h"
#include "framework/ProgramBankAggregator.h"
#include "views/library/LibraryProcessor.h"
#include "views/library/LibraryTableBrowser.h"
#include "views/library/ProgramFavouriteMarks.h"
#include "views/programs/RatingColumnComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** The table browser of the user's own presets ("My Presets"): one row per program of the processor's banks
    with fifteen columns, search, filter lists, sort, letter jumps, a random pick and the favourite heart.
    A preset saved from a pack takes its descriptive columns from that pack's preset, so the rows are built once
    every pack has loaded, and rebuilt when the My Presets view reports a change. Loads ask before discarding a
    current preset that was never stored. Session values come from the processor and go back to it at
    destruction. Editor calls go through the nearest LibraryNavigation ancestor. Message thread only. */
class UserPresetBrowserComponent : public LibraryTableBrowser,
                                   public juce::ActionListener,
                                   public juce::ActionBroadcaster
{
public:
    enum ColumnId
    {
        presetName = 1,
        folder,
        presetType,
        artistUser,
        profileTrace,
        instrument,
        amplifier,
        cabinet,
        microphone,
        stomp,
        gainType,
        guitar,
        pickup,
        notes,
        favourite
    };
    static constexpr int numColumns = 15;

    class TableHeader : public BrowserTableHeader
    {
    public:
        explicit TableHeader(UserPresetBrowserComponent& browser);
    };

    explicit UserPresetBrowserComponent(LibraryProcessor& processor);
    ~UserPresetBrowserComponent() override;

    /** "Preset Name" ... "Notes", "" (index = column id - 1). */
    [[nodiscard]] static const juce::StringArray& getTitles();
    /** The row attribute of a column: the title without " " and "/" ("Favourite" for column 15). */
    [[nodiscard]] static juce::String getAttributeName(int columnId);

    void resetView();
    void buildRows();
    void selectPresetRow(const juce::String& folderName, const juce::String& presetName, bool clear);
    void updateTheme();

    void clearFiltersAndSearch();
    void applyFilter(bool force, bool dropSelections) override;
    void rebuildFilterValues(bool force, bool dropSelections) override;
    void sortRows(int columnId, bool forwards);
    void loadRow(int row) override;
    void restoreFactoryColumns() override;
    TableSettings* getDefaultTableSettings() override;
    void showSaveError(const juce::String& message) override;

    // Inspection (tests and the editor).
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] bool isFilterShown() const noexcept { return filterShown; }
    [[nodiscard]] juce::String getRowValue(int row, int columnId) const;

    // AudioApplicationEditor
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;

    // TableListBoxModel
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int columnId) override;

    void actionListenerCallback(const juce::String&) override {}
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    /** Writes only the favourite flag (no change message, rows not rebuilt); a refused or failed write shows
        the "Error" box and the heart keeps the stored mark. */
    void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                      bool notify) override;
    bool isFavourite(int source, juce::String bankName, juce::String programName) override;
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;

private:
    [[nodiscard]] bool isCurrentRow(int row) const;
    void afterLoad();
    /** The indices of a preset by folder and name, read under the banks' scope; false when there is none. */
    [[nodiscard]] bool findProgram(const juce::String& bankName, const juce::String& programName, int& bankIndex,
                                   int& programIndex) const;
    [[nodiscard]] std::optional<Ferrox::ProgramFavouriteMarks::Found> findMarks(const juce::String& bankName,
                                                                                const juce::String& programName) const;
    void showErrorBox(const juce::String& message);

    Ferrox::ProgramFavouriteMarks favouriteMarks { [this](const juce::String& bank, const juce::String& program)
                                                   { return findMarks(bank, program); } };
    LibraryProcessor& processor;
    // The application's banks, which a host's restore changes on its own thread: read under their reader scope.
    const Ferrox::juce_ext::GuardedProgramBanks& banks;
    juce::String rememberedFolder, rememberedPreset;
    bool reselectPending = true;
    TableHeader* header = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UserPresetBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UserPresetBrowserComponent)
};
