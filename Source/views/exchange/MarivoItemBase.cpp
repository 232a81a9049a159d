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
    if (parent == nullptr)
        return; // the page closed while the request ran
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, title, message, "OK", parent.getComponent(), nullptr,
                           &getPelivoLookAndFeel());
}

void startLoading(juce::Component& parent, std::function<void()> job)
{
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, &parent, true))
        ->launch(juce::Thread::Priority::normal);
}
} // namespace

juce::Result downloadFromReplyAddress(const juce::String& address, juce::MemoryBlock& bytes, std::size_t maxBytes,
                                      int timeoutMs)
{
    bytes.reset();
    online::HttpRequest request;
    request.url = address.toStdString();
    request.totalTimeoutMs = timeoutMs;
    request.connectTimeoutMs = juce::jmin(timeoutMs, 10000);
    request.maxReplyBytes = maxBytes;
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
    if (response.status < 200 || response.status > 299)
        return juce::Result::fail("Download failed with HTTP " + juce::String(response.status) + ": " + address);
    bytes.replaceAll(response.body.data(), response.body.size());
    return juce::Result::ok();
}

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
    mTracesLabel.setText(juce::String((int)mEntity.childrenPresets.size()), juce::dontSendNotification);

    mAuthorLabel.setJustificationType(juce::Justification::centredLeft);
    mNameLabel.setJustificationType(juce::Justification::centredLeft);
    mDownloadsLabel.setJustificationType(juce::Justification::centred);
    mTracesLabel.setJustificationType(juce::Justification::left);
    mNameLabel.setTooltip(juce::String(mEntity.name));
    mNameLabel.setMinimumHorizontalScale(1.0f);
    mAuthorLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb0b0b0));

    mBookmarkButton.setClickingTogglesState(false);
    mBookmarkButton.setToggleState(mEntity.bookmarked, juce::dontSendNotification);
    mBookmarkButton.onClick = [this]
    {
        mManager.ensureUserIsLogged(
            *this, [this] { performBookmarkOrUnbookmark(); }, false);
    };

    mDownloadButton.setClickingTogglesState(false);
    mDownloadButton.setToggleState(mEntity.downloaded, juce::dontSendNotification);
    mDownloadButton.onClick = [this] { initiateSave(nullptr); };

    mDeleteButton.setClickingTogglesState(false);
    mDeleteButton.onClick = [this]
    {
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

    mMainComponent.addActionListener(this);
}

MarivoItemBase::~MarivoItemBase()
{
    mMainComponent.removeActionListener(this);
    if (mSaveDialog != nullptr && mSaveDialog->isCurrentlyModal())
        mSaveDialog->exitModalState(0);
}

void MarivoItemBase::actionListenerCallback(const juce::String& message)
{
    if (message.startsWith(MarivoMainComponent::traceLoadedPrefix))
    {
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
            const bool wasBookmarked = item.mEntity.bookmarked;
            auto job =
                [self, parent, main, wasBookmarked, client = item.mManager.mClient, id = juce::String(item.mEntity.id)]
            {
                int status = 0;
                const auto result = wasBookmarked ? client.unbookmark(id, status) : client.bookmark(id, status);
                juce::MessageManager::callAsync(
                    [self, parent, main, wasBookmarked, result]
                    {
                        if (result.failed())
                        {
                            showError(parent, "Item Bookmark Failed", result.getErrorMessage());
                            return;
                        }
                        if (self == nullptr)
                            return;
                        self->setBookmarked(!wasBookmarked);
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
            DownloadedProgram download;
            download.itemId = item.mEntity.id;
            download.programName = item.mEntity.name;
            download.entityTypeId = item.mEntity.entityType;
            auto job = [self, parent, download, isFolder = item.isFolder(), client = item.mManager.mClient]() mutable
            {
                MarivoDownloadReply reply;
                const auto result = client.downloadEntity(juce::String(download.itemId), true, reply);
                if (result.failed() || isFolder || reply.url.isEmpty())
                {
                    const auto text = result.failed() ? result.getErrorMessage() : juce::String("Invalid response");
                    juce::MessageManager::callAsync([parent, text] { showError(parent, "Error", text); });
                    return;
                }
                download.url = juce::URL(reply.url);
                download.downloadSucceeded = downloadFromReplyAddress(reply.url, download.bytes).wasOk();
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
    const auto parent = alertParent();
    if (!download.downloadSucceeded)
    {
        showError(parent, "Error", "Error while downloading Trace.");
        return;
    }
    download.program = mManager.mPluginInterface->createProgramFromDownload(download.bytes, download.entityTypeId);
    if (download.program == nullptr)
    {
        showError(parent, "Error", "Error while parsing downloaded Trace.");
        return;
    }
    download.program->setOwnerUserName(mEntity.userName);
    download.program->setMarivoId(download.itemId);
    auto* processor = findPluginProcessorInterface(this);
    if (processor == nullptr)
    {
        showError(parent, "Error", "No plugin processor found to audition the program.");
        return;
    }
    const auto result = mManager.mPluginInterface->auditionProgram(*download.program, processor);
    if (result.failed())
    {
        showError(parent, "Error", result.getErrorMessage());
        return;
    }
    mMainComponent.notifyTraceLoaded(download.itemId);
}

juce::String MarivoItemBase::legalItemName(const juce::String& text)
{
    auto name = juce::File::createLegalFileName(text).trim();
    while (name.startsWith("."))
        name = name.trimCharactersAtStart(".").trim();
    return name;
}

void MarivoItemBase::initiateSave(MarivoPluginInterface::PluginProcessorInterface* processor)
{
    mSaveProcessor = processor;
    auto* editor = findEnclosingEditor(this);
    auto* parent = editor != nullptr ? editor : &getAlertParent(*this);
    mSaveDialog =
        std::make_unique<juce::AlertWindow>("Download Trace", juce::String(), juce::MessageBoxIconType::NoIcon, parent);
    auto& dialog = *mSaveDialog;
    dialog.setLookAndFeel(&getPelivoLookAndFeel());
    parent->addChildComponent(dialog);
    dialog.setDropShadowEnabled(true);
    dialog.setAlwaysOnTop(true);
    dialog.setOpaque(false);

    juce::StringArray choices { "Create new" };
    choices.addArray(mManager.mPluginInterface->getFolderNames(mEntity.entityType));
    dialog.addComboBox("BankNameChoice", choices, "Save in folder: ");
    const auto initialText = isFolder() ? juce::String(mEntity.name) : juce::String();
    dialog.addTextEditor("BankName", initialText, juce::String(), false);

    auto* choice = dialog.getComboBoxComponent("BankNameChoice");
    auto* name = dialog.getTextEditor("BankName");
    choice->onChange = [choice, name, initialText]
    {
        if (choice->getSelectedId() == 1)
        {
            name->setText(initialText, true);
            name->setVisible(true);
        }
        else
        {
            name->setText(choice->getText(), true);
            name->setVisible(false);
        }
    };
    choice->setSelectedId(1, juce::sendNotificationAsync);

    dialog.addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showSaveModal();
}

void MarivoItemBase::showSaveModal()
{
    if (mSaveDialog == nullptr)
        return;
    auto& dialog = *mSaveDialog;
    if (auto* parent = dialog.getParentComponent())
        dialog.setCentrePosition(parent->getLocalBounds().getCentre());
    dialog.setVisible(true);
    juce::Component::SafePointer<MarivoItemBase> self(this);
    SafeComponent parent(dialog.getParentComponent());
    dialog.enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [self, parent](int result)
                               {
                                   if (self == nullptr || parent == nullptr)
                                       return;
                                   self->handleSaveResult(result);
                               }),
                           false);
    if (auto* name = dialog.getTextEditor("BankName"); name != nullptr && name->isShowing())
        name->grabKeyboardFocus(); // hidden while an existing folder is chosen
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
    if (result != 1 || mSaveDialog == nullptr)
    {
        dropDialog();
        return;
    }

    const auto parent = alertParent();
    auto retry = [self](const juce::String& message)
    {
        self->mSaveDialog->setVisible(false);
        (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error", message, "OK", &getAlertParent(*self),
                               juce::ModalCallbackFunction::create(
                                   [self](int)
                                   {
                                       if (self != nullptr)
                                           self->showSaveModal();
                                   }),
                               &getPelivoLookAndFeel());
    };

    const auto folderName = legalItemName(mSaveDialog->getTextEditorContents("BankName"));
    if (folderName.isEmpty())
    {
        retry("Please enter folder name");
        return;
    }

    // Names come from the service: they are made legal file names as the folder name is, and checked as saved.
    std::vector<std::pair<juce::String, std::string>> names;
    if (isFolder())
        for (const auto& child : mEntity.childrenPresets)
            names.emplace_back(legalItemName(juce::String(child.name)), child.entityType);
    else
        names.emplace_back(legalItemName(juce::String(mEntity.name)), mEntity.entityType);
    for (const auto& [traceName, type] : names)
    {
        if (traceName.isEmpty())
        {
            dropDialog();
            showError(parent, "Error", "This item has a trace without a usable name; nothing was saved.");
            return;
        }
        const auto clash =
            mManager.mPluginInterface->checkNameClash(folderName.toStdString(), traceName.toStdString(), type);
        if (clash.failed())
        {
            retry(clash.getErrorMessage());
            return;
        }
    }

    auto& editor = getAlertParent(*this);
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
    bool allSucceeded = false;
    juce::String failure;
    juce::String folderName;
    std::string userName;
    bool selectFirst = false;
    juce::Component::SafePointer<MarivoItemBase> item;
    SafeComponent parent;
    juce::Component::SafePointer<MarivoMainComponent> main;
    MarivoManager* manager = nullptr;
};

void completeSave(SaveCompletion done)
{
    if (!done.allSucceeded)
    {
        showError(done.parent, "Error", "Error while downloading Trace.\n" + done.failure);
        return;
    }
    auto& bridge = *done.manager->mPluginInterface;
    for (auto& record : done.records)
    {
        record.program = bridge.createProgramFromDownload(record.bytes, record.entityTypeId);
        if (record.program == nullptr)
        {
            showError(done.parent, "Error", "Error while parsing downloaded Trace.");
            return;
        }
        record.program->setOwnerUserName(done.userName);
        record.program->setMarivoId(record.itemId);
    }
    for (size_t i = 0; i < done.records.size(); ++i)
    {
        auto& record = done.records[i];
        const auto saved = bridge.saveEntityToFolder(*record.program, done.folderName.toStdString(), record.programName,
                                                     record.entityTypeId, i == 0 && done.selectFirst);
        if (saved.failed())
        {
            showError(done.parent, "Error", saved.getErrorMessage());
            return;
        }
    }
    if (done.parent == nullptr)
        return;
    auto main = done.main;
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Download successful!", "Open in My Library?", "Yes", "No",
                           done.parent.getComponent(),
                           juce::ModalCallbackFunction::create(
                               [main](int answer)
                               {
                                   if (answer == 1 && main != nullptr && main->mOnShowPresets)
                                       main->mOnShowPresets();
                               }),
                           &getPelivoLookAndFeel());
}
} // namespace

void MarivoItemBase::startDownload(const juce::String& folderName)
{
    SaveCompletion done;
    done.folderName = folderName;
    done.userName = mEntity.userName;
    done.selectFirst = mSaveProcessor != nullptr;
    done.item = this;
    done.parent = alertParent();
    done.main = &mMainComponent;
    done.manager = &mManager;
    if (isFolder())
        for (const auto& child : mEntity.childrenPresets)
        {
            DownloadedProgram record;
            record.itemId = child.id;
            record.programName = legalItemName(juce::String(child.name)).toStdString();
            record.entityTypeId = child.entityType;
            done.records.push_back(std::move(record));
        }
    else
    {
        DownloadedProgram record;
        record.itemId = mEntity.id;
        record.programName = legalItemName(juce::String(mEntity.name)).toStdString();
        record.entityTypeId = mEntity.entityType;
        done.records.push_back(std::move(record));
    }

    auto job = [done = std::move(done), isFolder = isFolder(), client = mManager.mClient,
                id = juce::String(mEntity.id)]() mutable
    {
        MarivoDownloadReply reply;
        const auto result = client.downloadEntity(id, false, reply);
        if (result.failed())
        {
            juce::MessageManager::callAsync([parent = done.parent, text = result.getErrorMessage()]
                                            { showError(parent, "Error", text); });
            return;
        }
        const bool valid = isFolder ? reply.urls.size() == (int)done.records.size() : reply.url.isNotEmpty();
        if (!valid)
        {
            juce::MessageManager::callAsync([parent = done.parent] { showError(parent, "Error", "Invalid response"); });
            return;
        }
        done.allSucceeded = true;
        for (size_t i = 0; i < done.records.size(); ++i)
        {
            auto& record = done.records[i];
            const auto address = isFolder ? reply.urls[(int)i] : reply.url;
            record.url = juce::URL(address);
            const auto fetched = downloadFromReplyAddress(address, record.bytes);
            record.downloadSucceeded = fetched.wasOk();
            if (fetched.failed())
            {
                done.allSucceeded = false;
                done.failure = fetched.getErrorMessage();
                break;
            }
        }
        if (!done.allSucceeded)
            for (auto& record : done.records)
                record.bytes.reset(); // nothing partial is kept
        juce::MessageManager::callAsync(
            [done = std::move(done)]() mutable
            {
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

void MarivoItemBase::countDownload()
{
    for (auto* item : { this, mLinkedItem.getComponent() })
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
    for (auto* item = this; item != nullptr; item = item->mLinkedItem.getComponent())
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

} // namespace Ferrox
