#pragma once

#include "views/library/LibraryBrowserTable.h"
#include "views/library/LibraryProcessor.h"
#include "views/library/ProgramFavouriteMarks.h"
#include "views/programs/ProgramManagerComponent.h"

#include <memory>
#include <utility>
#include <vector>

class LibraryNavigation;

namespace Ferrox
{
class StaffUploadPicker;
}

/** "My Traces": the program manager panel over the user's trace folders. A double-clicked trace loads into the
    amp slot (a "Stomp" trace into stomp slot 1); new programs are merged traces built from the four trace
    slots; only merged traces are overwritten in place. Adds editing in the tracer, batch metadata editing and
    uploads of one trace or a folder. Usable after initialise(). @messageThread */
class TracesManagerComponent : public ProgramManagerComponent
{
public:
    enum ExtraMenuIds
    {
        editTraceId = 1,
        uploadId = 2,
        batchEditId = 3
    };

    /** The columns of a folder's table. */
    enum ColumnId
    {
        favouriteColumn = 1,
        nameColumn,
        userColumn,
        traceTypeColumn,
        instrumentColumn,
        amplifierColumn,
        cabinetColumn,
        microphoneColumn,
        stompColumn,
        gainTypeColumn,
        notesColumn
    };

    explicit TracesManagerComponent(const juce::String& componentName = "TracesManagerComponent");
    ~TracesManagerComponent() override;

    void initialise(LibraryProcessor& processor, LibraryNavigation* editor);

    /** The folder tables' columns, on the library browsers' column model (each row attribute is its title
        without spaces). The program manager's table lays them out itself, so the factory layout is plain. */
    [[nodiscard]] static const LibraryBrowserTable& getColumns();
    /** "Favourite", "Name", "User", ... "Notes" (column id = position + 1). */
    [[nodiscard]] static const juce::StringArray& getTitles() { return getColumns().getTitles(); }

    /** Asks "Upload" and, on OK, uploads a copy of the trace (or of every trace of the folder for trace -1)
        with its favourite flag cleared. A staff account uploading a single trace gets the "Impersonate and/or
        hide trace" box with the user search instead, and its "Upload" sends the picked user and hide choice. */
    void uploadToPelivo(int folderIndex, int traceIndex);
    void editTrace(int folderIndex, int traceIndex);
    /** The staff upload form; null when uploads do not go to the exchange. */
    [[nodiscard]] Ferrox::StaffUploadPicker* getUserSearch() noexcept { return userSearch.get(); }
    void batchEditMetadata();

    // ProgramManagerTreeViewTableItemDataInterface
    void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                      bool notify) override;
    bool isFavourite(int source, juce::String bankName, juce::String programName) override;
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;
    void fillRows(int bankIndex, juce::XmlElement& rows) override;
    juce::StringArray getColumnTitles() override { return getTitles(); }
    int getNameColumnId() override { return nameColumn; }

    void paint(juce::Graphics& g) override;

protected:
    void loadProgram(int folderIndex, int traceIndex) override;
    void openFullBrowser() override;
    void programListChanged() override;
    void programManagerReloaded() override { programListChanged(); }
    Ferrox::Program createNewProgram() override;
    bool mustSaveAsNew(int folderIndex, int traceIndex) override;
    void addFolderMenuItems(juce::PopupMenu& menu, int folderIndex) override;
    void addProgramMenuItems(juce::PopupMenu& menu, bool withGeneralItems, int folderIndex, int traceIndex) override;
    void handleExtraMenuResult(int itemId, int folderIndex, int traceIndex) override;

private:
    /** Runs `then` at once, or after OK on the unsaved-trace question when the tracer holds one. */
    void confirmDiscardingPendingTrace(std::function<void()> then);
    [[nodiscard]] bool isMerged(int folderIndex, int traceIndex) const;
    void confirmUpload(const juce::String& name, std::vector<LibraryUploader::ProgramPtr> programs, bool folder);
    void askStaffUpload(LibraryUploader::ProgramPtr program);
    [[nodiscard]] const Ferrox::Program* findTrace(const juce::String& folderName, const juce::String& traceName,
                                             int& folderIndex, int& traceIndex);

    Ferrox::ProgramFavouriteMarks favouriteMarks { [this](const juce::String& folder, const juce::String& trace)
                                                   {
                                                       int f = -1, t = -1;
                                                       const auto* found = findTrace(folder, trace, f, t);
                                                       return Ferrox::ProgramFavouriteMarks::describe(found, f, t);
                                                   } };
    LibraryProcessor* processor = nullptr;
    LibraryNavigation* editor = nullptr;
    /** The staff upload form; made at initialisation when uploads go to the exchange. */
    std::unique_ptr<Ferrox::StaffUploadPicker> userSearch;
    bool ready = false;
};
