#pragma once

#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/ExchangeWidget.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

class MarivoMainComponent;

/** One file fetched by a card's audition or save, on its way from the worker to the message thread. */
using FeatureCardDownloadItem = DownloadedProgram;

/** The base of the Discover landing page's feature cards and of the details popups they open: a copy of one
    landing item, its download, audition and bookmark widgets, the creator and name labels the popups show, and
    the three actions (audition, bookmark, save into a trace folder).

    Every request runs on a progress window's worker with copies of what it needs and posts its result by value.
    Results touch a card only while it still exists (checked on the message thread): a bookmark or audition
    result for a gone card is dropped, while the traces of a save are stored all the same. The card listens to
    the Discover page's broadcasts for its whole life, so that its audition widget shows the trace last loaded.
    @messageThread */
class FeatureCardBase : public UserImageHelperButton
{
public:
    FeatureCardBase(MarivoMainComponent& main, MarivoManager& manager, const DiscoverItemEntity& item);
    ~FeatureCardBase() override;

    /** "loadedTraceWithId:<id>" sets the audition widget (on for this card's trace, off otherwise); every other
        message goes to the picture handling. */
    void actionListenerCallback(const juce::String& message) override;

    /** Closes the view that shows the card; empty here, the details popups leave their modal state. Runs when a
        save download completes. */
    virtual void closeView() {}

    /** Opens the "Download Trace" dialog that saves the item (every trace of a pack) into a trace folder. With a
        target, the first stored trace is also selected, unless the editor is gone by then. */
    void initiateSave(MarivoPluginInterface::PluginProcessorInterface* target);

    /** Whether the item is a trace pack (a preset of type "folder_type"). */
    [[nodiscard]] bool isTracePack() const;

    /** Sets the bookmarked flag and widget (no notification) here and along the chain of linked cards. */
    void setBookmarkedOnChain(bool bookmarked);

    /** Sets the downloaded flag and widget (no notification) here and on the linked card (only that one). */
    void setDownloadedWithLinkedCard();

    [[nodiscard]] const DiscoverItemEntity& getItem() const noexcept { return mItem; }

    MarivoMainComponent& mMainComponent;
    DiscoverItemEntity mItem;
    std::unique_ptr<juce::AlertWindow> mSaveDialog;
    std::shared_ptr<ExchangeWidget> mDownloadWidget;
    std::shared_ptr<ExchangeWidget> mAuditionWidget;
    std::shared_ptr<ExchangeWidget> mBookmarkWidget;
    /** Made by the Discover feature card; null otherwise. */
    std::shared_ptr<ExchangeWidget> mFolderWidget;
    juce::Label mCreatorLabel;
    juce::Label mNameLabel;
    MarivoPluginInterface::PluginProcessorInterface* mSaveTarget = nullptr;
    /** The card a details popup was opened from; it follows the popup's bookmark and download. */
    FeatureCardBase* linkedCard = nullptr;

protected:
    /** Downloads the trace (fetch-only) and auditions it through the enclosing editor's processor. */
    void performAudition();
    /** Bookmarks or un-bookmarks the item on the service, after making sure of a session. */
    void performBookmarkOrUnbookmark();
    /** Shows the existing save dialog modally again; nothing without one. */
    void showSaveModal();
    /** Starts the save download of the item's traces into a folder under a "Downloading" progress window. */
    void performDownload(const juce::String& folderName, const juce::String& itemName);

    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    void handleSaveResult(int result);
};

} // namespace Ferrox
