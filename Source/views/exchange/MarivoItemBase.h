#pragma once

#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/ExchangeWidget.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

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
    /** The tile a details popup was opened from; it may go (a list refresh) while the popup's jobs run. */
    juce::Component::SafePointer<MarivoItemBase> mLinkedItem;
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
