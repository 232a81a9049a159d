/*
 * Drives a single exchange item, from its labels and icons to bookmarking, deleting, auditioning
 * and saving it. The member functions run on the message thread, copy what a request needs into a
 * job, and let a worker do the network part. The job then posts its result back with callAsync,
 * where weak pointers decide whether the item, page or alert parent can still be used. A save
 * passes through the dialog, the name checks, the session check, the download and finally the
 * store, and each stage is entered only when the one before it succeeded. The free functions below
 * the class hold the fetch, build and store steps, and need no item to work.
 */
#include "views/exchange/MarivoItemBase.h"

#include "content/BrevantResourceLoader.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/HttpTransport.h"
#include "views/exchange/MarivoMainComponent.h"

#include <cmath>
#include <cstdio>

namespace Ferrox
{

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

void showError(const SafeComponent& parent, const juce::String& title, const juce::String& message)
{
    showExchangeError(parent, title, message);
}

// No pointer to the progress window is kept, so nothing here can wait for the job or cancel it
// later. The job has to own copies of everything it uses and must report back by itself through
// callAsync.
void startLoading(juce::Component& parent, std::function<void()> job)
{
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, &parent, true))
        ->launch(juce::Thread::Priority::normal);
}
} // namespace

// The parent is weak because callers capture it before a request starts and hand it over after the
// request ends. Call this on the message thread, where the component cannot vanish between the
// check and its use.
void showExchangeError(const SafeComponent& parent, const juce::String& title, const juce::String& message)
{
    if (parent == nullptr)
        return; // the page closed while the request ran
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, title, message, "OK", parent.getComponent(), nullptr,
                           &getPelivoLookAndFeel());
}

juce::Result downloadFromReplyAddress(const juce::String& address, juce::MemoryBlock& bytes, std::size_t maxBytes,
                                      int timeoutMs)
{
    // Cleared first and filled only on the last step, so every early return leaves the block
    // empty, even when the caller passes one that already holds data.
    bytes.reset();
    online::HttpRequest request;
    request.url = address.toStdString();
    request.totalTimeoutMs = timeoutMs;
    // Connecting may take at most 10 seconds of the whole budget. With the default 60000 ms the
    // connect limit is 10000 ms; with a total of 5000 ms it is 5000 ms, so it never exceeds the
    // total.
    request.connectTimeoutMs = juce::jmin(timeoutMs, 10000);
    request.maxReplyBytes = maxBytes;
    // The address comes out of a service reply, so it is checked before anything is sent. The
    // transport can refuse it as well, and both cases give the caller the same message.
    if (!online::isAllowedServiceUrl(request.url))
        return juce::Result::fail("Refused download address: " + address);
    const auto response = online::sendHttpRequest(request);
    switch (response.failure)
    {
        case online::HttpResponse::Failure::none:
            break;
        case online::HttpResponse::Failure::refused:
            return juce::Result::fail("Refused download address: " + address);
        case online::HttpResponse::Failure::tooLarge:
            return juce::Result::fail("Download too large: " + address);
        case online::HttpResponse::Failure::connection:
            return juce::Result::fail("Download failed: " + address);
    }
    // The status counts only once the transport has reported no failure. Any 2xx passes, including
    // a 204 with an empty body, while a 302 or a 404 becomes a failure that carries its number.
    if (response.status < 200 || response.status > 299)
        return juce::Result::fail("Download failed with HTTP " + juce::String(response.status) + ": " + address);
    bytes.replaceAll(response.body.data(), response.body.size());
    return juce::Result::ok();
}

// The entity is moved into mEntity, so the body must read mEntity and not the parameter. Both main
// and manager are kept by reference and have to outlive the item; the destructor still calls into
// main.
MarivoItemBase::MarivoItemBase(MarivoEntity entity, MarivoManager& manager, MarivoMainComponent& main,
                               bool showIdentity)
    : UserImageHelperButton(manager)
    , mEntity(std::move(entity))
    , mMainComponent(main)
    , mBookmarkButton(CustomImageCache::getImage("MV_Bookmark_Icon_Filmstrip.png"), false, false, "Bookmark")
    , mDownloadButton(CustomImageCache::getImage("MV_Download_Icon_Filmstrip.png"), true, false, "Download")
    , mDeleteButton(CustomImageCache::getImage("Trash_Icon.png"), false, false, "Delete")
    , mAuditionButton(CustomImageCache::getImage("MV_Audition_Icon_Filmstrip.png"), false, false, "Audition")
{
    setName(juce::String(mEntity.name));

    mAuthorLabel.setText(juce::String(mEntity.userName), juce::dontSendNotification);
    mNameLabel.setText(juce::String(mEntity.name), juce::dontSendNotification);
    mDownloadsLabel.setText(juce::String(formatCompactCount(mEntity.downloadCount)), juce::dontSendNotification);
    // The count is filled in for every item, but the label is added only for folders that show
    // their identity, further down.
    mTracesLabel.setText(juce::String((int)mEntity.childrenPresets.size()), juce::dontSendNotification);

    mAuthorLabel.setJustificationType(juce::Justification::centredLeft);
    mNameLabel.setJustificationType(juce::Justification::centredLeft);
    mDownloadsLabel.setJustificationType(juce::Justification::centred);
    mTracesLabel.setJustificationType(juce::Justification::left);
    mNameLabel.setTooltip(juce::String(mEntity.name));
    mNameLabel.setMinimumHorizontalScale(1.0f);
    mAuthorLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb0b0b0));

    // A click must not flip the icon by itself. The toggle state mirrors the entity's flag and
    // changes in setBookmarked once the service has accepted the request, so a failed request
    // leaves the icon as it was. The download icon works the same way through countDownload.
    mBookmarkButton.setClickingTogglesState(false);
    mBookmarkButton.setToggleState(mEntity.bookmarked, juce::dontSendNotification);
    mBookmarkButton.onClick = [this]
    {
        mManager.ensureUserIsLogged(
            *this, [this] { performBookmarkOrUnbookmark(); }, false);
    };

    mDownloadButton.setClickingTogglesState(false);
    mDownloadButton.setToggleState(mEntity.downloaded, juce::dontSendNotification);
    // A null processor means the saved trace is stored but not selected.
    mDownloadButton.onClick = [this] { initiateSave(nullptr); };

    mDeleteButton.setClickingTogglesState(false);
    mDeleteButton.onClick = [this]
    {
        // Ownership is tested at click time, so a click on an item the user does not own does
        // nothing.
        if (mEntity.belongs)
            initiateDelete();
    };

    mAuditionButton.setVisible(true);
    mAuditionButton.setClickingTogglesState(false);
    mAuditionButton.setToggleState(false, juce::dontSendNotification);
    mAuditionButton.onClick = [this] { startAudition(); };
    mAuditionButton.setTooltip(auditionTooltip);

    mEntityImage = mManager.mPluginInterface->getEntityImage(mEntity);
    setImage(mEntity.image, mEntity.imageUrl);

    if (showIdentity)
    {
        addAndMakeVisible(mAuthorLabel);
        addAndMakeVisible(mNameLabel);
    }
    addAndMakeVisible(mDownloadsLabel);
    addAndMakeVisible(mBookmarkButton);
    addAndMakeVisible(mDownloadButton);
    // Folders never get the audition icon, and single items get it only when the plugin supports
    // their type. The button object exists in all cases, so other methods may set its state
    // without asking.
    if (!isFolder() && mManager.mPluginInterface->isAuditionSupported(mEntity.entityType))
        addAndMakeVisible(mAuditionButton);
    if (isFolder() && showIdentity)
    {
        addAndMakeVisible(mTracesLabel);
        mFolderButton = std::make_unique<ExchangeWidget>(CustomImageCache::getImage("MV_Folder_Icon_Filmstrip.png"),
                                                         false, false, "Folder");
        mFolderButton->setClickingTogglesState(false);
        addAndMakeVisible(*mFolderButton);
    }

    // Registered last, when all labels and buttons are set up, because a message from the page may
    // touch them. The destructor removes the registration, as the broadcaster would otherwise keep
    // calling a destroyed item.
    mMainComponent.addActionListener(this);
}

MarivoItemBase::~MarivoItemBase()
{
    mMainComponent.removeActionListener(this);
    // Leaves the modal state with the same result as Cancel. The dialog's callback holds only a
    // weak pointer to this item and returns early when the item is gone.
    if (mSaveDialog != nullptr && mSaveDialog->isCurrentlyModal())
        mSaveDialog->exitModalState(0);
}

void MarivoItemBase::actionListenerCallback(const juce::String& message)
{
    if (message.startsWith(MarivoMainComponent::traceLoadedPrefix))
    {
        // Everything after the prefix is the id of the loaded trace. Each listening item compares
        // it with its own, so if the message names "42", the item with id "42" lights its audition
        // icon and the others switch theirs off.
        const auto id = message.substring(juce::String(MarivoMainComponent::traceLoadedPrefix).length());
        mAuditionButton.setToggleState(id == juce::String(mEntity.id), juce::dontSendNotification);
        return;
    }
    UserImageHelperButton::actionListenerCallback(message);
}

juce::Component::SafePointer<juce::Component> MarivoItemBase::alertParent()
{
    return SafeComponent(&getAlertParent(*this));
}

void MarivoItemBase::performBookmarkOrUnbookmark()
{
    // The callback may run much later, after the user has logged in, so it holds the item weakly
    // and tests it again before use.
    juce::Component::SafePointer<MarivoItemBase> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            auto& item = *self;
            SafeComponent parent = item.alertParent();
            juce::Component::SafePointer<MarivoMainComponent> main(&item.mMainComponent);
            // Read once on the message thread. The same value picks the request on the worker and,
            // inverted, the state set afterwards, so both agree even if the entity changes in the
            // meantime.
            const bool wasBookmarked = item.mEntity.bookmarked;
            auto job =
                [self, parent, main, wasBookmarked, client = item.mManager.mClient, id = juce::String(item.mEntity.id)]
            {
                int status = 0;
                const auto result = wasBookmarked ? client.unbookmark(id, status) : client.bookmark(id, status);
                juce::MessageManager::callAsync(
                    [self, parent, main, wasBookmarked, result]
                    {
                        // The error comes before the item check because the alert needs only the
                        // parent. A user who has left the item still learns that the request
                        // failed.
                        if (result.failed())
                        {
                            showError(parent, "Item Bookmark Failed", result.getErrorMessage());
                            return;
                        }
                        if (self == nullptr)
                            return;
                        self->setBookmarked(!wasBookmarked);
                        // Runs after setBookmarked, so the page receives the entity with its new
                        // flag. The page has its own weak pointer because it may close while the
                        // request runs.
                        if (main != nullptr)
                            main->refreshBookmarkedItems(self->mEntity);
                    });
            };
            startLoading(item.mMainComponent, std::move(job));
        },
        false);
}

void MarivoItemBase::initiateDelete()
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
    auto onAnswer = [self](int answer)
    {
        // Any answer but "Yes" (1) ends here, and so does an item that disappeared while the
        // question was open.
        if (answer != 1 || self == nullptr)
            return;
        self->mManager.ensureUserIsLogged(
            *self,
            [self]
            {
                if (self == nullptr)
                    return;
                auto& item = *self;
                SafeComponent parent = item.alertParent();
                MarivoManager* manager = &item.mManager;
                // The manager outlives the Discover page and its items: the list reload goes out in any case.
                auto job = [self, parent, manager, client = item.mManager.mClient, id = juce::String(item.mEntity.id)]
                {
                    int status = 0;
                    const auto result = client.deletePreset(id, status);
                    juce::MessageManager::callAsync(
                        [self, parent, manager, result]
                        {
                            if (result.failed())
                            {
                                showError(parent, "Item Delete Failed", result.getErrorMessage());
                                return;
                            }
                            // The item may be gone by now, and then only its own follow-up is
                            // skipped. It runs before the list message, while the item has not yet
                            // been affected by a reload.
                            if (self != nullptr)
                                self->onActionFinished();
                            manager->sendActionMessage(MarivoManager::listUpdateMessage);
                        });
                };
                startLoading(item.mMainComponent, std::move(job));
            },
            false);
    };
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Warning",
                           "Are you sure you want to delete item from " + juce::String(mPlaceName) + "?", "Yes", "No",
                           &getAlertParent(*this), juce::ModalCallbackFunction::create(std::move(onAnswer)),
                           &getPelivoLookAndFeel());
}

void MarivoItemBase::startAudition()
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
    auto& editor = getAlertParent(*this);
    mManager.ensureUserIsLogged(
        editor,
        [self]
        {
            if (self == nullptr)
                return;
            auto& item = *self;
            SafeComponent parent = item.alertParent();
            // Filled here on the message thread, so the worker never reads mEntity. The job adds
            // the address and the bytes to this copy, which is why its lambda is mutable.
            DownloadedProgram download;
            download.itemId = item.mEntity.id;
            download.programName = item.mEntity.name;
            download.entityTypeId = item.mEntity.entityType;
            auto job = [self, parent, download, isFolder = item.isFolder(), client = item.mManager.mClient]() mutable
            {
                const auto fetched = fetchTraceForAudition(client, isFolder, download);
                // Covers a failed request or an unusable reply. A file that could not be read
                // comes back as ok with downloadSucceeded false, and finishAudition reports that
                // case.
                if (fetched.failed())
                {
                    juce::MessageManager::callAsync([parent, text = fetched.getErrorMessage()]
                                                    { showError(parent, "Error", text); });
                    return;
                }
                juce::MessageManager::callAsync(
                    [self, download = std::move(download)]() mutable
                    {
                        if (self != nullptr)
                            self->finishAudition(std::move(download));
                    });
            };
            startLoading(*parent.getComponent(), std::move(job));
        },
        false);
}

void MarivoItemBase::finishAudition(DownloadedProgram download)
{
    const auto result = auditionFetchedTrace(*mManager.mPluginInterface, download, mEntity.userName,
                                             findPluginProcessorInterface(this));
    if (result.failed())
    {
        showError(alertParent(), "Error", result.getErrorMessage());
        return;
    }
    // Reached only after the plugin accepted the audition. The icon is not switched here;
    // actionListenerCallback does that when a trace-loaded message arrives.
    mMainComponent.notifyTraceLoaded(download.itemId);
}

// Trimming spaces can expose another dot, so both steps repeat until the name starts with neither:
// ".. .Lead" becomes ".Lead" after the first pass and "Lead" after the second. A name made only of
// dots ends up empty, and callers must handle that.
juce::String MarivoItemBase::legalItemName(const juce::String& text)
{
    auto name = juce::File::createLegalFileName(text).trim();
    while (name.startsWith("."))
        name = name.trimCharactersAtStart(".").trim();
    return name;
}

void MarivoItemBase::initiateSave(MarivoPluginInterface::PluginProcessorInterface* processor)
{
    // Kept until startDownload, which uses it only to decide whether the first saved trace is
    // selected.
    mSaveProcessor = processor;
    auto* editor = findEnclosingEditor(this);
    auto* parent = editor != nullptr ? editor : &getAlertParent(*this);
    // A new dialog replaces one left from before. A pack suggests its own name as the new folder,
    // while a single trace starts with an empty field, which handleSaveResult rejects until
    // something is entered.
    mSaveDialog = makeDownloadTraceDialog(*parent, mManager.mPluginInterface->getFolderNames(mEntity.entityType),
                                          isFolder() ? juce::String(mEntity.name) : juce::String(), false);
    showSaveModal();
}

void MarivoItemBase::showSaveModal()
{
    if (mSaveDialog == nullptr)
        return;
    juce::Component::SafePointer<MarivoItemBase> self(this);
    SafeComponent parent(mSaveDialog->getParentComponent());
    presentDownloadTraceDialog(*mSaveDialog,
                               [self, parent](int result)
                               {
                                   if (self == nullptr || parent == nullptr)
                                       return;
                                   self->handleSaveResult(result);
                               });
}

void MarivoItemBase::handleSaveResult(int result)
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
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
    // Both cancelling and a missing dialog stop the save here. Past this point mSaveDialog is
    // valid for the rest of the method, because dropDialog only schedules its release.
    if (result != 1 || mSaveDialog == nullptr)
    {
        dropDialog();
        return;
    }

    // The dialog is hidden and not released, so the entered folder name is still there when the
    // user dismisses the message and the dialog opens again.
    auto retry = [self](const juce::String& message)
    {
        showSaveDialogError(*self->mSaveDialog, getAlertParent(*self),
                            message,
                            [self]
                            {
                                if (self != nullptr)
                                    self->showSaveModal();
                            });
    };

    // The field is read even when it is hidden, because picking an existing folder writes that
    // folder's name into it. The name is cleaned before the emptiness test, so entering only dots
    // counts as no name.
    const auto folderName = legalItemName(mSaveDialog->getTextEditorContents("BankName"));
    if (folderName.isEmpty())
    {
        retry("Please enter folder name");
        return;
    }

    // Names come from the service: they are made legal file names as the folder name is, and checked as saved.
    if (const auto problem = checkSaveNames(*mManager.mPluginInterface, folderName, makeSaveRecords(mEntity)))
    {
        // A name clash can be solved by choosing another folder, so the dialog returns. A trace
        // whose cleaned name is empty fails in any folder, so the save ends with an alert.
        if (problem->retry)
        {
            retry(problem->message);
            return;
        }
        dropDialog();
        showError(alertParent(), "Error", problem->message);
        return;
    }

    auto& editor = getAlertParent(*this);
    // The names are checked first, so no login or download is asked for in vain. The callback
    // takes folderName by value because the dialog it was read from is released soon after.
    mManager.ensureUserIsLogged(
        editor,
        [self, folderName]
        {
            if (self != nullptr)
                self->startDownload(folderName);
        },
        false);
    dropDialog();
}

namespace
{
/** What a save's completion needs, by value: it runs whether or not the item still exists. */
struct SaveCompletion
{
    std::vector<DownloadedProgram> records;
    juce::String failure;
    juce::String folderName;
    std::string userName;
    bool selectFirst = false;
    juce::Component::SafePointer<MarivoItemBase> item;
    SafeComponent parent;
    juce::Component::SafePointer<MarivoMainComponent> main;
    MarivoManager* manager = nullptr;
};

// Runs on the message thread and uses only what done carries, so the traces are stored even when
// the item was closed during the download. A failed file stops it before anything reaches the
// library.
void completeSave(SaveCompletion done)
{
    if (done.failure.isNotEmpty())
    {
        showError(done.parent, "Error", "Error while downloading Trace.\n" + done.failure);
        return;
    }
    const auto stored = storeFetchedTraces(*done.manager->mPluginInterface, done.records, done.folderName,
                                           done.userName, done.selectFirst);
    if (stored.failed())
    {
        showError(done.parent, "Error", stored.getErrorMessage());
        return;
    }
    offerLibraryAfterSave(done.parent, done.main);
}
} // namespace

void MarivoItemBase::startDownload(const juce::String& folderName)
{
    SaveCompletion done;
    done.folderName = folderName;
    done.userName = mEntity.userName;
    // The processor pointer itself is not passed on; only its presence matters from here.
    done.selectFirst = mSaveProcessor != nullptr;
    done.item = this;
    done.parent = alertParent();
    done.main = &mMainComponent;
    done.manager = &mManager;
    // Built here because the worker must not touch mEntity. The worker then fills in the bytes of
    // these same records.
    done.records = makeSaveRecords(mEntity);

    auto job = [done = std::move(done), isFolder = isFolder(), client = mManager.mClient,
                id = juce::String(mEntity.id)]() mutable
    {
        // Two kinds of failure come back. The result covers the request itself, which ends the
        // save uncounted, while done.failure covers a file that could not be read and travels on
        // to completeSave.
        const auto result = fetchTracesForSave(client, id, isFolder, done.records, done.failure);
        if (result.failed())
        {
            juce::MessageManager::callAsync([parent = done.parent, text = result.getErrorMessage()]
                                            { showError(parent, "Error", text); });
            return;
        }
        juce::MessageManager::callAsync(
            [done = std::move(done)]() mutable
            {
                // The download is counted once the request succeeded, even if a file then failed.
                // The count comes before onActionFinished, and completeSave afterwards needs
                // nothing from the item.
                if (done.item != nullptr)
                {
                    done.item->countDownload();
                    done.item->onActionFinished();
                }
                completeSave(std::move(done));
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Downloading", std::move(job), true, alertParent().getComponent(),
                                                true))
        ->launch(juce::Thread::Priority::normal);
}

// Updates this item and its direct link, so two views of one entry show the same number. Unlike
// setBookmarked, it does not follow the chain any further.
void MarivoItemBase::countDownload()
{
    for (auto* item : { this, mLinkedItem })
    {
        if (item == nullptr)
            continue;
        item->mEntity.downloadCount += 1;
        item->mDownloadsLabel.setText(juce::String(formatCompactCount(item->mEntity.downloadCount)),
                                      juce::sendNotification);
        item->mEntity.downloaded = true;
        item->mDownloadButton.setToggleState(true, juce::dontSendNotification);
    }
}

void MarivoItemBase::setBookmarked(bool bookmarked)
{
    // The chain must end in null or lead back to the starting item. With A linked to B and B back
    // to A, A is set, then B, and the loop stops because B's link is the item it started from.
    for (auto* item = this; item != nullptr; item = item->mLinkedItem)
    {
        item->mEntity.bookmarked = bookmarked;
        item->mBookmarkButton.setToggleState(bookmarked, juce::dontSendNotification);
        if (item->mLinkedItem == this)
            break; // a chain that closes on itself
    }
}

void MarivoItemBase::onActionFinished() {}

bool MarivoItemBase::isFolder() const
{
    return mEntity.entityType == "folder_type";
}

// Rounds down, so a count never looks higher than it is. 999 stays "999", 1234 gives 12.34, cut to
// 12, hence "1.2k", and 9999 gives "9.9k" where plain rounding would print "10.0k". From 10000 on
// the decimal goes, so 12345 is "12k", and 1250000 is "1.2M".
std::string MarivoItemBase::formatCompactCount(int count)
{
    char text[32];
    if (count < 1000)
        return std::to_string(count);
    if (count < 10000)
        std::snprintf(text, sizeof(text), "%.1fk", std::floor((double)count / 1000.0 * 10.0) / 10.0);
    else if (count < 1000000)
        std::snprintf(text, sizeof(text), "%dk", (int)std::floor((double)count / 1000.0));
    else if (count < 10000000)
        std::snprintf(text, sizeof(text), "%.1fM", std::floor((double)count / 1000000.0 * 10.0) / 10.0);
    else
        std::snprintf(text, sizeof(text), "%dM", (int)std::floor((double)count / 1000000.0));
    return text;
}

//==============================================================================
juce::Result fetchTraceForAudition(const MarivoClient& client, bool isPack, DownloadedProgram& record)
{
    MarivoDownloadReply reply;
    // Passing true asks for the fetch-only download; fetchTracesForSave passes false, so that only
    // saves count as downloads.
    const auto result = client.downloadEntity(juce::String(record.itemId), true, reply);
    if (result.failed())
        return result;
    if (isPack || reply.url.isEmpty())
        return juce::Result::fail("Invalid response");
    record.url = juce::URL(reply.url);
    // The detailed error text is dropped here. The flag alone tells auditionFetchedTrace that the
    // file is missing, and it supplies its own message.
    record.downloadSucceeded = downloadFromReplyAddress(reply.url, record.bytes).wasOk();
    return juce::Result::ok();
}

juce::Result auditionFetchedTrace(MarivoPluginInterface& bridge, DownloadedProgram& record,
                                  const std::string& creatorName,
                                  MarivoPluginInterface::PluginProcessorInterface* processor)
{
    if (!record.downloadSucceeded)
        return juce::Result::fail("Error while downloading Trace.");
    record.program = bridge.createProgramFromDownload(record.bytes, record.entityTypeId);
    if (record.program == nullptr)
        return juce::Result::fail("Error while parsing downloaded Trace.");
    record.program->setOwnerUserName(creatorName);
    record.program->setMarivoId(record.itemId);
    // Checked after parsing, so a broken file is reported as such even when there is no processor
    // either.
    if (processor == nullptr)
        return juce::Result::fail("No plugin processor found to audition the program.");
    return bridge.auditionProgram(*record.program, processor);
}

// The order of the result matters: fetchTracesForSave pairs a pack's addresses with these records
// by index. Bytes and program stay empty until the fetch and store steps fill them.
std::vector<DownloadedProgram> makeSaveRecords(const MarivoEntity& entity)
{
    std::vector<DownloadedProgram> records;
    auto add = [&records](const std::string& id, const std::string& name, const std::string& type)
    {
        DownloadedProgram record;
        record.itemId = id;
        record.programName = MarivoItemBase::legalItemName(juce::String::fromUTF8(name.c_str())).toStdString();
        record.entityTypeId = type;
        records.push_back(std::move(record));
    };
    if (entity.entityType == "folder_type")
        for (const auto& child : entity.childrenPresets)
            add(child.id, child.name, child.entityType);
    else
        add(entity.id, entity.name, entity.entityType);
    return records;
}

std::optional<SaveNameProblem> checkSaveNames(MarivoPluginInterface& bridge, const juce::String& folderName,
                                              const std::vector<DownloadedProgram>& records)
{
    for (const auto& record : records)
    {
        if (record.programName.empty())
            return SaveNameProblem { "This item has a trace without a usable name; nothing was saved.", false };
        const auto clash = bridge.checkNameClash(folderName.toStdString(), record.programName, record.entityTypeId);
        if (clash.failed())
            return SaveNameProblem { clash.getErrorMessage(), true };
    }
    return std::nullopt;
}

juce::Result fetchTracesForSave(const MarivoClient& client, const juce::String& itemId, bool isPack,
                                std::vector<DownloadedProgram>& records, juce::String& fetchFailure)
{
    fetchFailure = {};
    MarivoDownloadReply reply;
    const auto result = client.downloadEntity(itemId, false, reply);
    if (result.failed())
        return result;
    // For a pack, three records need exactly three addresses, since the loop below indexes both
    // lists together. A single item needs one record and a non-empty address.
    const bool fits = isPack ? reply.urls.size() == (int)records.size() : records.size() == 1 && reply.url.isNotEmpty();
    if (!fits)
        return juce::Result::fail("Invalid response");
    for (size_t i = 0; i < records.size(); ++i)
    {
        auto& record = records[i];
        const auto address = isPack ? reply.urls[(int)i] : reply.url;
        record.url = juce::URL(address);
        const auto fetched = downloadFromReplyAddress(address, record.bytes);
        // Records after the first failure are never tried and keep this flag false, while earlier
        // ones keep it true although their bytes are cleared below. Callers should therefore go by
        // fetchFailure and not by the flags.
        record.downloadSucceeded = fetched.wasOk();
        if (fetched.failed())
        {
            fetchFailure = fetched.getErrorMessage();
            break;
        }
    }
    if (fetchFailure.isNotEmpty())
        for (auto& record : records)
            record.bytes.reset(); // nothing partial is kept
    return juce::Result::ok();
}

juce::Result storeFetchedTraces(MarivoPluginInterface& bridge, std::vector<DownloadedProgram>& records,
                                const juce::String& folderName, const std::string& creatorName, bool selectFirst)
{
    // All programs are built before the first one is saved. If the third of three files cannot be
    // parsed, the folder stays untouched; a save that fails in the second loop leaves the earlier
    // traces in place.
    for (auto& record : records)
    {
        record.program = bridge.createProgramFromDownload(record.bytes, record.entityTypeId);
        if (record.program == nullptr)
            return juce::Result::fail("Error while parsing downloaded Trace.");
        record.program->setOwnerUserName(creatorName);
        record.program->setMarivoId(record.itemId);
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        auto& record = records[i];
        // Selection is requested for the first record alone, so a pack does not switch the plugin
        // through each of its traces.
        const auto saved = bridge.saveEntityToFolder(*record.program, folderName.toStdString(), record.programName,
                                                     record.entityTypeId, i == 0 && selectFirst);
        if (saved.failed())
            return saved;
    }
    return juce::Result::ok();
}

std::unique_ptr<juce::AlertWindow> makeDownloadTraceDialog(juce::Component& parent,
                                                           const juce::StringArray& folderNames,
                                                           const juce::String& defaultName, bool disableForExisting)
{
    auto dialog = std::make_unique<juce::AlertWindow>("Download Trace", juce::String(),
                                                      juce::MessageBoxIconType::NoIcon, &parent);
    dialog->setLookAndFeel(&getPelivoLookAndFeel());
    parent.addChildComponent(*dialog);
    dialog->setDropShadowEnabled(true);
    dialog->setAlwaysOnTop(true);
    dialog->setOpaque(false);

    // JUCE numbers the entries from 1, so "Create new" has id 1 and the first folder id 2. The
    // handler below compares ids and not texts, so a folder that happens to be called "Create new"
    // still counts as a folder.
    juce::StringArray choices { "Create new" };
    choices.addArray(folderNames);
    dialog->addComboBox("BankNameChoice", choices, "Save in folder: ");
    dialog->addTextEditor("BankName", defaultName, juce::String(), false);

    auto* choice = dialog->getComboBoxComponent("BankNameChoice");
    auto* name = dialog->getTextEditor("BankName");
    // The captured pointers belong to the dialog, which also owns the box that stores this
    // handler, so they live as long as the handler can be called.
    choice->onChange = [choice, name, defaultName, disableForExisting]
    {
        const bool createNew = choice->getSelectedId() == 1;
        // The text is set before the field is hidden or disabled, because it is what the save
        // reads later, whichever way the folder was chosen.
        name->setText(createNew ? defaultName : choice->getText(), true);
        if (disableForExisting)
            name->setEnabled(createNew);
        else
            name->setVisible(createNew);
    };
    choice->setSelectedId(1, juce::sendNotificationAsync);

    dialog->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    return dialog;
}

void presentDownloadTraceDialog(juce::AlertWindow& dialog, std::function<void(int)> onResult)
{
    if (auto* parent = dialog.getParentComponent())
        dialog.setCentrePosition(parent->getLocalBounds().getCentre());
    dialog.setVisible(true);
    // The final false tells JUCE not to delete the dialog when it is dismissed. The caller's
    // unique_ptr owns it, and it may be shown again after an error.
    dialog.enterModalState(true, juce::ModalCallbackFunction::create(std::move(onResult)), false);
    // Focus is requested last, since JUCE gives it only to a component that is already showing.
    if (auto* name = dialog.getTextEditor("BankName"))
        name->grabKeyboardFocus();
}

void showSaveDialogError(juce::AlertWindow& dialog, juce::Component& parent, const juce::String& message,
                         std::function<void()> showAgain)
{
    // Hidden first, because the dialog is always on top and could otherwise cover the alert. Its
    // modal state has already ended, so showAgain has to enter it anew.
    dialog.setVisible(false);
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error", message, "OK", &parent,
                           juce::ModalCallbackFunction::create([showAgain = std::move(showAgain)](int) { showAgain(); }),
                           &getPelivoLookAndFeel());
}

void offerLibraryAfterSave(const SafeComponent& parent, const juce::Component::SafePointer<MarivoMainComponent>& main)
{
    if (parent == nullptr)
        return;
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Download successful!", "Open in My Library?", "Yes", "No",
                           parent.getComponent(),
                           juce::ModalCallbackFunction::create(
                               [main](int answer)
                               {
                                   // The page is tested when the answer arrives, as it may close
                                   // while the question is open. The callback is optional, and
                                   // without one "Yes" just closes the question.
                                   if (answer == 1 && main != nullptr && main->mOnShowPresets)
                                       main->mOnShowPresets();
                               }),
                           &getPelivoLookAndFeel());
}

} // namespace Ferrox
