#pragma once

#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/ExchangeWidget.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

class MarivoMainComponent;

/** One downloaded program on its way from a worker to the message thread. */
struct DownloadedProgram
{
    std::string itemId;
    juce::URL url;
    juce::MemoryBlock bytes;
    std::string programName;
    bool downloadSucceeded = false;
    std::string entityTypeId;
    std::shared_ptr<MarivoPluginInterface::ProgramInterface> program;
};

/** Reads a download address from a service reply: https only (plain http only to the loopback address), no
    redirect, at most maxBytes and timeoutMs in all. Any failure leaves `bytes` empty. @worker */
[[nodiscard]] juce::Result downloadFromReplyAddress(const juce::String& address, juce::MemoryBlock& bytes,
                                                    std::size_t maxBytes = std::size_t(32) << 20,
                                                    int timeoutMs = 60000);

/** A one-button ("OK") alert of the exchange flows with the exchange look-and-feel; nothing when the parent is
    gone (the page closed while a request ran). @messageThread */
void showExchangeError(const juce::Component::SafePointer<juce::Component>& parent, const juce::String& title,
                       const juce::String& message);

/** The worker half of an audition: the fetch-only download request for record.itemId, then its file read into
    record.bytes. A failed request fails with its error text, a pack or a reply without an address with
    "Invalid response", both fetching nothing; otherwise ok, with record.downloadSucceeded telling whether the
    file came. @worker */
[[nodiscard]] juce::Result fetchTraceForAudition(const MarivoClient& client, bool isPack, DownloadedProgram& record);

/** The message-thread half of an audition: builds the program from the fetched file, records its creator and
    exchange id and auditions it through the processor. Fails with the alert text of the first step that failed
    (not fetched, not a trace, no processor, refused). @messageThread */
[[nodiscard]] juce::Result auditionFetchedTrace(MarivoPluginInterface& bridge, DownloadedProgram& record,
                                                const std::string& creatorName,
                                                MarivoPluginInterface::PluginProcessorInterface* processor);

/** One record per trace a save stores: a pack's children in order, else the item itself; the service's names
    are made legal file names (MarivoItemBase::legalItemName). */
[[nodiscard]] std::vector<DownloadedProgram> makeSaveRecords(const MarivoEntity& entity);

/** Why a save cannot use its names: a trace whose name ends up empty (retry false: no folder helps) or a trace
    that already exists in the folder (retry true). */
struct SaveNameProblem
{
    juce::String message;
    bool retry = false;
};

/** The first problem with saving the records into the folder, in record order; none when all can be saved. */
[[nodiscard]] std::optional<SaveNameProblem> checkSaveNames(MarivoPluginInterface& bridge,
                                                            const juce::String& folderName,
                                                            const std::vector<DownloadedProgram>& records);

/** The worker half of a save: the counting download request for itemId, a check that its addresses fit the
    records (one per record, in order, for a pack; the single address otherwise), then each address read in order
    into its record, stopping at the first failure. A failed request fails with its error text, addresses that do
    not fit with "Invalid response", both fetching nothing. Otherwise ok: fetchFailure is empty when every record
    came, else it names the failure and no record keeps any bytes. @worker */
[[nodiscard]] juce::Result fetchTracesForSave(const MarivoClient& client, const juce::String& itemId, bool isPack,
                                              std::vector<DownloadedProgram>& records, juce::String& fetchFailure);

/** Stores fetched records into a trace folder: first every program is built (creator and exchange id set), then
    each is saved in order, the first one selected when selectFirst. Fails with the alert text of the first
    failure; records stored before it stay stored. @messageThread */
[[nodiscard]] juce::Result storeFetchedTraces(MarivoPluginInterface& bridge, std::vector<DownloadedProgram>& records,
                                              const juce::String& folderName, const std::string& creatorName,
                                              bool selectFirst);

/** The hidden "Download Trace" dialog as a child of parent: the "BankNameChoice" box ("Create new", then the
    folders), the "BankName" field (starting with defaultName), "Save" (1, Return) and "Cancel" (0, Escape).
    Picking a folder puts its name into the field and hides it (disables it with disableForExisting); "Create
    new" restores the default name. @messageThread */
[[nodiscard]] std::unique_ptr<juce::AlertWindow> makeDownloadTraceDialog(juce::Component& parent,
                                                                         const juce::StringArray& folderNames,
                                                                         const juce::String& defaultName,
                                                                         bool disableForExisting);

/** Shows the dialog centred on its parent, modal with the keyboard focus in "BankName", kept after dismissal;
    onResult gets the button's result. @messageThread */
void presentDownloadTraceDialog(juce::AlertWindow& dialog, std::function<void(int)> onResult);

/** Hides the save dialog and shows an "Error" alert over parent; dismissing it runs showAgain (normally the
    owner's showSaveModal, which does nothing once the dialog is gone). @messageThread */
void showSaveDialogError(juce::AlertWindow& dialog, juce::Component& parent, const juce::String& message,
                         std::function<void()> showAgain);

/** The question after a successful save: "Download successful!" / "Open in My Library?"; "Yes" runs the Discover
    page's library callback, when the page still exists. Nothing when the parent is gone. @messageThread */
void offerLibraryAfterSave(const juce::Component::SafePointer<juce::Component>& parent,
                           const juce::Component::SafePointer<MarivoMainComponent>& main);

/** The base of every exchange item the Discover page shows (a trace, or a trace pack the service calls a
    folder): a copy of the item's record, its labels and icon widgets, and bookmarking, deleting and auditioning.

    Each request runs on a progress window's worker with copies of what it needs and posts its result back; the
    result touches the item only while it still exists (checked on the message thread) and opens its alerts
    only on a parent that still exists. @messageThread */
class MarivoItemBase : public UserImageHelperButton
{
public:
    static constexpr const char* auditionTooltip =
        "Click the Headphone Icon to audition this Trace. You can now stream audio or play your guitar through the "
        "plugin to hear the selected Trace in action.";

    /** showIdentity adds the author and name labels and, for folders, the traces count and the folder widget. */
    MarivoItemBase(MarivoEntity entity, MarivoManager& manager, MarivoMainComponent& main, bool showIdentity);
    ~MarivoItemBase() override;

    void actionListenerCallback(const juce::String& message) override;

    /** Bookmarks or un-bookmarks the item on the service, after making sure of a session. */
    void performBookmarkOrUnbookmark();
    /** Asks, then deletes the user's own item from the service. */
    void initiateDelete();
    /** Downloads the item and plays it through the enclosing editor's processor. */
    void startAudition();

    /** Opens the "Download Trace" dialog that saves the item (every trace of a pack) into a trace folder. With a
        processor, the first saved trace is also selected. */
    void initiateSave(MarivoPluginInterface::PluginProcessorInterface* processor);
    /** Shows the existing dialog modally again; nothing without one. */
    void showSaveModal();

    /** A server-given name made a legal file name: trimmed, without leading dots. */
    [[nodiscard]] static juce::String legalItemName(const juce::String& text);

    /** Sets the bookmarked flag and widget here and along the chain of linked items. */
    void setBookmarked(bool bookmarked);
    /** Called after a download ended and after a successful delete; empty here. */
    virtual void onActionFinished();
    /** Closes the view that shows the item; empty here, the details popups leave their modal state. */
    virtual void closeView() {}

    [[nodiscard]] bool isFolder() const;
    [[nodiscard]] static std::string formatCompactCount(int count);

    [[nodiscard]] const MarivoEntity& getEntity() const noexcept { return mEntity; }

    std::unique_ptr<juce::AlertWindow> mSaveDialog;
    MarivoEntity mEntity;
    MarivoMainComponent& mMainComponent;
    juce::Label mAuthorLabel { "Author" };
    juce::Label mNameLabel { "Name" };
    juce::Label mDownloadsLabel { "Downloads" };
    juce::Label mTracesLabel { "Traces" };
    ExchangeWidget mBookmarkButton;
    ExchangeWidget mDownloadButton;
    ExchangeWidget mDeleteButton;
    ExchangeWidget mAuditionButton;
    std::unique_ptr<ExchangeWidget> mFolderButton;
    juce::Image mEntityImage;
    MarivoItemBase* mLinkedItem = nullptr;
    MarivoPluginInterface::PluginProcessorInterface* mSaveProcessor = nullptr;
    std::string mPlaceName = "Discover";

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    /** Where this item's alerts open: the enclosing editor, else the top-level component. */
    [[nodiscard]] juce::Component::SafePointer<juce::Component> alertParent();
    void finishAudition(DownloadedProgram download);
    void handleSaveResult(int result);
    void startDownload(const juce::String& folderName);
    /** Counts a finished download on this item and its linked item. */
    void countDownload();
};

} // namespace Ferrox
