#pragma once

#include "views/library/LibraryProcessor.h"
#include "views/library/ProgramFavouriteMarks.h"
#include "views/programs/ProgramManagerComponent.h"

class LibraryNavigation;

/** "My Presets": the program manager panel over the processor's own banks and their folders under the
    user-presets folder. Adds undo and redo to the current preset's menu, three MIDI-learn entries for the global
    preset navigation actions, the My Presets rows, and rebuilds the user-preset and favourites browsers' rows
    whenever the preset list changes. Hearts write only the favourite flag (see setFavourite).
    Usable after initialise(). @messageThread */
class UserPresetsManagerComponent : public ProgramManagerComponent
{
public:
    enum ExtraMenuIds
    {
        undoId = 1,
        redoId = 2,
        learnPreviousId = 3,
        learnNextId = 4,
        learnThisId = 5
    };

    /** The special MIDI-learn targets of the preset navigation. */
    static constexpr int presetNextTarget = 0x10000;
    static constexpr int presetPreviousTarget = 0x10001;
    static constexpr int presetUserSelectedTarget = 0x10002;

    UserPresetsManagerComponent();
    ~UserPresetsManagerComponent() override;

    /** Binds the panel to the processor's banks; `editor` (may be null) parents its boxes and owns the browsers
        it refreshes. Called once. */
    void initialise(LibraryProcessor& processor, LibraryNavigation* editor);

    /** "Favourite" ... "Notes": the fourteen titles of the My Presets rows (column id = position + 1). */
    [[nodiscard]] static const juce::StringArray& getTitles();

    // ProgramManagerTreeViewTableItemDataInterface
    /** Writes only the flag (unsaved edits stay unsaved); a refused or failed write shows the "Error" box and
        the heart keeps the stored mark. With notify, "FavouritePresetsChangedActionMessage" is sent. */
    void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                      bool notify) override;
    bool isFavourite(int source, juce::String bankName, juce::String programName) override;
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;
    void fillRows(int bankIndex, juce::XmlElement& rows) override;
    juce::StringArray getColumnTitles() override { return getTitles(); }
    int getNameColumnId() override { return 2; }

protected:
    void loadProgram(int bankIndex, int programIndex) override;
    void openFullBrowser() override;
    void programListChanged() override;
    void programManagerReloaded() override { programListChanged(); }
    void addCurrentProgramMenuItems(juce::PopupMenu& menu, bool withGeneralItems) override;
    void addProgramMenuItems(juce::PopupMenu& menu, bool withGeneralItems, int bankIndex, int programIndex) override;
    void handleExtraMenuResult(int itemId, int bankIndex, int programIndex) override;
    void programStateChanged() override;

private:
    void loadNow(int bankIndex, int programIndex, bool rebuildTree);
    [[nodiscard]] const Ferrox::Program* findProgram(const juce::String& bankName, const juce::String& programName,
                                               int& bankIndex, int& programIndex);

    Ferrox::ProgramFavouriteMarks favouriteMarks { [this](const juce::String& bank, const juce::String& program)
                                                   {
                                                       int b = -1, p = -1;
                                                       const auto* found = findProgram(bank, program, b, p);
                                                       return Ferrox::ProgramFavouriteMarks::describe(found, b, p);
                                                   } };
    LibraryProcessor* processor = nullptr;
    LibraryNavigation* editor = nullptr;
    bool ready = false;
};
