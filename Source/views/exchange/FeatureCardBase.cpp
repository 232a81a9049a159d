/*
 * Runs a card's audition, bookmark and save, each as a chain that starts on the message thread,
 * does its request on a worker and returns through callAsync. A session is ensured before a
 * request starts, and the card is held by a SafePointer across each wait, because it can be
 * destroyed in between. A save first passes through a modal dialog, which is shown again after a
 * correctable mistake, and then travels in a CardSaveCompletion that does not depend on the card.
 * Flags and widgets change only after success, on this card and on the one it is linked to.
 */
#include "views/exchange/FeatureCardBase.h"

#include "content/BrevantResourceLoader.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "views/exchange/MarivoMainComponent.h"

namespace Ferrox
{

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;
using SafeCard = juce::Component::SafePointer<FeatureCardBase>;

// No handle to the window is kept, so a caller can neither wait for the job nor read a result from
// it: the job has to post its own outcome to the message thread.
void launchJob(const char* title, juce::Component* parent, std::function<void()> job)
{
    (new MyThreadWithProgressWindowSelfDestruct(title, std::move(job), true, parent, true))
        ->launch(juce::Thread::Priority::normal);
}

/** What a save's completion needs, by value: the traces are stored whether or not the card still exists. */
struct CardSaveCompletion
{
    // Passed to the fetch on the worker, then moved into the posted callback, so the two threads
    // do not use it at the same time.
    std::vector<FeatureCardDownloadItem> items;
    // Set when the fetch call succeeded as a whole but a trace could not be had; if it is not
    // empty, nothing is stored.
    juce::String fetchFailure;
    juce::String folderName;
    std::string creatorName;
    bool selectFirst = false;
    SafeCard card;
    // Held apart from the card, so that the card behind a popup can still be marked when the popup
    // itself is gone.
    SafeCard linkedCard;
    SafeComponent parent;
    /** The save target is used only while the editor that gave it exists. */
    SafeComponent editor;
    juce::Component::SafePointer<MarivoMainComponent> main;
    MarivoManager* manager = nullptr;
};

// Last step of a save, on the message thread. The order matters: close the view, give up on a
// fetch failure, store the traces, mark the cards, and only then offer the library.
void completeCardSave(CardSaveCompletion done)
{
    // Done before the outcome is looked at, so a details popup closes after a failed fetch too.
    // The pointer is tested again further down because closing can end the card's life.
    if (done.card != nullptr)
        done.card->closeView();
    if (done.fetchFailure.isNotEmpty())
    {
        showExchangeError(done.parent, "Error", "Error while downloading Trace.");
        return;
    }
    const auto stored = storeFetchedTraces(*done.manager->mPluginInterface, done.items, done.folderName,
                                           done.creatorName, done.selectFirst && done.editor != nullptr);
    // Returning here leaves the downloaded flags as they were, so the item is not shown as
    // downloaded after a failed store.
    if (stored.failed())
    {
        showExchangeError(done.parent, "Error", stored.getErrorMessage());
        return;
    }
    // Downloaded only once every trace is in the library.
    if (done.card != nullptr)
        done.card->setDownloadedWithLinkedCard();
    else if (done.linkedCard != nullptr)
        done.linkedCard->setDownloadedWithLinkedCard();
    offerLibraryAfterSave(done.parent, done.main);
}
} // namespace

// Copies the item, so later flag changes affect this card's copy and have to be carried to a
// linked card explicitly. The bookmark and audition widgets are added hidden, and a derived class
// shows those it wants.
FeatureCardBase::FeatureCardBase(MarivoMainComponent& main, MarivoManager& manager, const DiscoverItemEntity& item)
    : UserImageHelperButton(manager)
    , mMainComponent(main)
    , mItem(item)
    , mDownloadWidget(std::make_shared<ExchangeWidget>(CustomImageCache::getImage("MV_Download_Icon_Filmstrip.png"),
                                                       true, false, "Download"))
    , mAuditionWidget(std::make_shared<ExchangeWidget>(CustomImageCache::getImage("MV_Audition_Icon_Filmstrip.png"),
                                                       false, false, "Audition"))
    , mBookmarkWidget(std::make_shared<ExchangeWidget>(CustomImageCache::getImage("MV_Bookmark_Icon_Filmstrip.png"),
                                                       false, false, "Bookmark"))
{
    // The std::string fields are read as UTF-8 throughout; the plain char constructor of
    // juce::String expects ASCII and would garble other characters.
    if (mItem.preset.has_value())
        setName(juce::String::fromUTF8(mItem.preset->name.c_str()));

    addAndMakeVisible(*mDownloadWidget);
    addChildComponent(*mBookmarkWidget);

    // No widget toggles by itself: its state follows the item and the last audition broadcast.
    mDownloadWidget->setClickingTogglesState(false);
    mBookmarkWidget->setClickingTogglesState(false);
    mAuditionWidget->setEnabled(true);
    mAuditionWidget->setClickingTogglesState(false);
    mAuditionWidget->onClick = [this] { performAudition(); };
    mAuditionWidget->setTooltip(MarivoItemBase::auditionTooltip);
    addChildComponent(*mAuditionWidget);

    if (mItem.preset.has_value())
    {
        mBookmarkWidget->setToggleState(mItem.preset->bookmarked, juce::dontSendNotification);
        mBookmarkWidget->onClick = [this]
        {
            mManager.ensureUserIsLogged(
                *this, [this] { performBookmarkOrUnbookmark(); }, false);
        };
        mDownloadWidget->setToggleState(mItem.preset->downloaded, juce::dontSendNotification);
        // A null target stores the traces without selecting one.
        mDownloadWidget->onClick = [this] { initiateSave(nullptr); };
    }

    mMainComponent.addActionListener(this);
}

// The page must outlive the card, as it is held by reference and used here. A dialog still open is
// ended first; its callback tests a SafePointer and does nothing once the card is gone.
FeatureCardBase::~FeatureCardBase()
{
    mMainComponent.removeActionListener(this);
    if (mSaveDialog != nullptr && mSaveDialog->isCurrentlyModal())
        mSaveDialog->exitModalState(0);
}

void FeatureCardBase::actionListenerCallback(const juce::String& message)
{
    if (message.startsWith(MarivoMainComponent::traceLoadedPrefix))
    {
        if (mItem.preset.has_value() && mAuditionWidget != nullptr)
        {
            // The rest of the message after the prefix is the id: "loadedTraceWithId:42" gives
            // "42", which switches the widget on for the card whose preset id is "42" and off for
            // the others.
            const auto id = message.substring(juce::String(MarivoMainComponent::traceLoadedPrefix).length());
            mAuditionWidget->setToggleState(id == juce::String::fromUTF8(mItem.preset->id.c_str()),
                                            juce::dontSendNotification);
        }
        // A load message ends here even for a card without a preset, so it does not reach the
        // picture handling.
        return;
    }
    UserImageHelperButton::actionListenerCallback(message);
}

bool FeatureCardBase::isTracePack() const
{
    return mItem.preset.has_value() && mItem.preset->entityType == "folder_type";
}

// Follows the raw linkedCard pointers, which must point to living cards. With a popup P linked to
// card C, P is set first and then C; the walk stops at a null link or when a link leads back to P.
void FeatureCardBase::setBookmarkedOnChain(bool bookmarked)
{
    for (auto* card = this; card != nullptr; card = card->linkedCard)
    {
        if (card->mItem.preset.has_value())
            card->mItem.preset->bookmarked = bookmarked;
        card->mBookmarkWidget->setToggleState(bookmarked, juce::dontSendNotification);
        if (card->linkedCard == this)
            break; // a chain that closes on itself
    }
}

void FeatureCardBase::setDownloadedWithLinkedCard()
{
    for (auto* card : { this, linkedCard })
    {
        // A card that was not opened from another one has no linked card, so the second entry may
        // be null.
        if (card == nullptr)
            continue;
        if (card->mItem.preset.has_value())
            card->mItem.preset->downloaded = true;
        card->mDownloadWidget->setToggleState(true, juce::dontSendNotification);
    }
}

// Ensures a session, fetches the trace on a worker, then plays it from the message thread. Each
// stage tests the card again, since the user may have left the page while waiting.
void FeatureCardBase::performAudition()
{
    if (!mItem.preset.has_value())
        return; // nothing to fetch
    SafeCard self(this);
    mManager.ensureUserIsLogged(
        getAlertParent(*this),
        [self]
        {
            if (self == nullptr)
                return;
            auto& card = *self;
            SafeComponent parent(&getAlertParent(card));
            FeatureCardDownloadItem download;
            download.itemId = card.mItem.preset->id;
            download.programName = card.mItem.preset->name;
            download.entityTypeId = card.mItem.preset->entityType;
            // The worker gets its own copies and only carries self along without looking into it;
            // the pointer is tested on the message thread, where components are destroyed.
            auto job = [self, parent, download, isPack = card.isTracePack(), client = card.mManager.mClient]() mutable
            {
                const auto fetched = fetchTraceForAudition(client, isPack, download);
                // The enclosing lambda is mutable so that std::move really moves the download;
                // from a const closure it would be copied.
                juce::MessageManager::callAsync(
                    [self, parent, fetched, download = std::move(download)]() mutable
                    {
                        // Tested before the card, so the user hears of a failed fetch even when
                        // the card has gone.
                        if (fetched.failed())
                        {
                            showExchangeError(parent, "Error", fetched.getErrorMessage());
                            return;
                        }
                        if (self == nullptr)
                            return; // nothing to audition for a card that is gone
                        const auto result = auditionFetchedTrace(*self->mManager.mPluginInterface, download,
                                                                 self->mItem.preset->userName,
                                                                 findPluginProcessorInterface(self.getComponent()));
                        // The audition widget is not switched here. Success is reported to the
                        // page, and the toggle follows in actionListenerCallback, which also
                        // switches off the card auditioned before.
                        if (result.failed())
                            showExchangeError(parent, "Error", result.getErrorMessage());
                        else
                            self->mMainComponent.notifyTraceLoaded(download.itemId);
                    });
            };
            launchJob("Loading", parent.getComponent(), std::move(job));
        },
        false);
}

// Toggles the bookmark on the service first and on the cards afterwards, so the widgets do not
// show a state the service has refused.
void FeatureCardBase::performBookmarkOrUnbookmark()
{
    if (!mItem.preset.has_value())
        return;
    SafeCard self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            auto& card = *self;
            SafeComponent parent(&getAlertParent(card));
            // Read once, before the request, and used for both the choice of call and the new
            // state: true sends unbookmark and then sets false along the chain. Reading the flag
            // again afterwards could mix up the two.
            const bool wasBookmarked = card.mItem.preset->bookmarked;
            auto job = [self, parent, wasBookmarked, client = card.mManager.mClient,
                        id = juce::String::fromUTF8(card.mItem.preset->id.c_str())]
            {
                int status = 0;
                const auto result = wasBookmarked ? client.unbookmark(id, status) : client.bookmark(id, status);
                juce::MessageManager::callAsync(
                    [self, parent, wasBookmarked, result]
                    {
                        if (result.failed())
                        {
                            showExchangeError(parent, "Item Bookmark Failed", result.getErrorMessage());
                            return;
                        }
                        // The service has already changed by now; only the display update is
                        // skipped for a card that is gone.
                        if (self == nullptr)
                            return;
                        // The flag has to be set before the page is told, because the preset
                        // passed to refreshBookmarkedItems is this card's own and must carry the
                        // new state.
                        self->setBookmarkedOnChain(!wasBookmarked);
                        self->mMainComponent.refreshBookmarkedItems(*self->mItem.preset);
                    });
            };
            launchJob("Loading", &card.mMainComponent, std::move(job));
        },
        false);
}

void FeatureCardBase::initiateSave(MarivoPluginInterface::PluginProcessorInterface* target)
{
    if (!mItem.preset.has_value())
        return;
    // Kept from here until performDownload, which only tests it for null to decide whether the
    // first trace gets selected.
    mSaveTarget = target;
    auto& parent = getAlertParent(*this);
    // Assigning destroys a dialog left from an earlier save. A pack hands over its own name, a
    // single trace an empty string.
    mSaveDialog = makeDownloadTraceDialog(
        parent, mManager.mPluginInterface->getFolderNames(mItem.preset->entityType),
        isTracePack() ? juce::String::fromUTF8(mItem.preset->name.c_str()) : juce::String(), true);
    showSaveModal();
}

// Used for the first showing and for each retry. The same dialog object is presented again, so
// what the user typed is still there.
void FeatureCardBase::showSaveModal()
{
    if (mSaveDialog == nullptr)
        return;
    SafeCard self(this);
    SafeComponent parent(mSaveDialog->getParentComponent());
    presentDownloadTraceDialog(*mSaveDialog,
                               [self, parent](int result)
                               {
                                   if (self != nullptr && parent != nullptr)
                                       self->handleSaveResult(result);
                               });
}

// Ends in one of three ways: the dialog is dropped (cancelled, or a problem that no other name
// would cure), it is shown again after an error message, or the download is started and the dialog
// dropped.
void FeatureCardBase::handleSaveResult(int result)
{
    SafeCard self(this);
    // The dialog goes once its own modal callback has returned.
    auto dropDialog = [self]
    {
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->mSaveDialog.reset();
            });
    };
    // Only result 1 confirms the save; any other value counts as cancelling.
    if (result != 1 || mSaveDialog == nullptr || !mItem.preset.has_value())
    {
        dropDialog();
        return;
    }
    auto showAgain = [self]
    {
        if (self != nullptr)
            self->showSaveModal();
    };

    // The emptiness test below works on what legalItemName returns, not on the raw input.
    const auto folderName = MarivoItemBase::legalItemName(mSaveDialog->getTextEditorContents("BankName"));
    if (folderName.isEmpty())
    {
        showSaveDialogError(*mSaveDialog, getAlertParent(*this), "Please enter folder name", showAgain);
        return;
    }
    // Names are checked before the login and the download, so a clash costs no request. A problem
    // marked retry keeps the dialog for another name; any other one ends the save.
    if (const auto problem =
            checkSaveNames(*mManager.mPluginInterface, folderName, makeSaveRecords(*mItem.preset)))
    {
        if (problem->retry)
        {
            showSaveDialogError(*mSaveDialog, getAlertParent(*this), problem->message, showAgain);
            return;
        }
        dropDialog();
        showExchangeError(SafeComponent(&getAlertParent(*this)), "Error", problem->message);
        return;
    }

    // Both names are captured by value because the dialog they come from is dropped without
    // waiting for the login.
    mManager.ensureUserIsLogged(
        getAlertParent(*this),
        [self, folderName, itemName = juce::String::fromUTF8(mItem.preset->name.c_str())]
        {
            if (self != nullptr)
                self->performDownload(folderName, itemName);
        },
        false);
    dropDialog();
}

// Collects all that the save needs before the worker starts. From then on neither the worker nor
// the completion needs this card to exist.
void FeatureCardBase::performDownload(const juce::String& folderName, const juce::String& itemName)
{
    if (!mItem.preset.has_value())
        return;
    const auto& preset = *mItem.preset;
    CardSaveCompletion done;
    done.items = makeSaveRecords(preset);
    // A single trace is stored under its legalised name, while the traces of a pack keep the names
    // from their records. front() relies on makeSaveRecords giving at least one record for a
    // single trace.
    if (!isTracePack())
        done.items.front().programName = MarivoItemBase::legalItemName(itemName).toStdString();
    done.folderName = folderName;
    done.creatorName = preset.userName;
    done.selectFirst = mSaveTarget != nullptr;
    done.card = this;
    done.linkedCard = linkedCard;
    done.parent = &getAlertParent(*this);
    // Remembered so that the completion can tell whether the editor is still open; without it the
    // traces are stored but none is selected.
    done.editor = findEnclosingEditor(this);
    done.main = &mMainComponent;
    done.manager = &mManager;

    auto job = [done = std::move(done), isPack = isTracePack(), client = mManager.mClient,
                id = juce::String::fromUTF8(preset.id.c_str())]() mutable
    {
        const auto result = fetchTracesForSave(client, id, isPack, done.items, done.fetchFailure);
        // A failed result ends the save with a message and leaves the card's view open. A failure
        // noted in done.fetchFailure takes the other path, through completeCardSave, which closes
        // the view first.
        if (result.failed())
        {
            juce::MessageManager::callAsync([parent = done.parent, text = result.getErrorMessage()]
                                            { showExchangeError(parent, "Error", text); });
            return;
        }
        juce::MessageManager::callAsync([done = std::move(done)]() mutable { completeCardSave(std::move(done)); });
    };
    launchJob("Downloading", &getAlertParent(*this), std::move(job));
}

} // namespace Ferrox
