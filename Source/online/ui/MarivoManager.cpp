/*
 * Carries out the exchange actions of an editor: signing in, uploading single programs and
 * folders, and registering a user name with the creator earnings offer behind it. Uploads and the
 * profile step pass through ensureUserIsLogged first, which runs them at once or after a sign-in
 * on a worker. Workers use copies of the client and hand results back as posted messages, and
 * dialogs are shown on the message thread. Closures that outlive a call carry a weak copy of
 * alive, a SafePointer to the component or both, to notice when these are gone.
 */
#include "online/ui/MarivoManager.h"

#include "editor/BrowserLauncher.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/usage/AccountUsageReporting.h"

#include <atomic>
#include <thread>

namespace Ferrox
{

namespace
{
/** Minutes a session must stay valid for an action to run without signing in again. */
constexpr int minimumSessionMinutes = 3;

// 0 means free and 1 held. It guards sharedImageCache, whose weak pointer lets the cache go once
// the last holder drops it.
std::atomic<int> imageCacheSpinLock { 0 };
std::weak_ptr<online::ProfileImageCache> sharedImageCache;

void showErrorAlert(juce::Component& component, const juce::String& message)
{
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error", message, "OK", &getAlertParent(component),
                           nullptr, &getPelivoLookAndFeel());
}
} // namespace

// Prefers the enclosing editor, so an alert belongs to the whole editor and not just to the page
// that asked. Otherwise it takes the top-level component, which in JUCE is the component itself
// when it has no parent, so there is a result in either case.
juce::Component& getAlertParent(juce::Component& component)
{
    if (auto* editor = findEnclosingEditor(&component))
        return *editor;
    return *component.getTopLevelComponent();
}

// Managers get the same cache while one of them holds it: the first call makes it, a second call
// locks the weak pointer and returns the same object, and after the last holder is gone the next
// call makes a new one. Looking up and making happen under one lock, so two threads cannot each
// make a cache.
std::shared_ptr<online::ProfileImageCache> MarivoManager::getSharedImageCache()
{
    int expected = 0;
    while (!imageCacheSpinLock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
    {
        // A failed exchange writes the value it found into expected. Left at 1, the next try would
        // swap 1 for 1 and enter while another thread holds the lock.
        expected = 0;
        std::this_thread::yield();
    }
    auto cache = sharedImageCache.lock();
    if (cache == nullptr)
    {
        cache = std::make_shared<online::ProfileImageCache>();
        sharedImageCache = cache;
    }
    imageCacheSpinLock.store(0, std::memory_order_release);
    return cache;
}

// The interface is taken over first, since the client, the login manager and the account are all
// obtained from it. alive holds a pointer to this manager; closures keep weak copies, which expire
// when the destructor resets it.
MarivoManager::MarivoManager(std::unique_ptr<MarivoPluginInterface> pluginInterface)
    : mPluginInterface(std::move(pluginInterface))
    , mClient(mPluginInterface->getClientConfig())
    , mImageCache(getSharedImageCache())
    , mLoginManager(AutoLoginManager::getInstance(*mPluginInterface))
    , mAccount(mPluginInterface->getAccount())
    , alive(std::make_shared<MarivoManager*>(this))
{
}

MarivoManager::~MarivoManager()
{
    // Reset before anything else, so callbacks that run from here on find the token expired and
    // leave the half-destroyed manager alone.
    alive.reset();
    // The parent can outlive the manager and would otherwise go on calling a listener that no
    // longer exists.
    if (mSignUpAlert != nullptr && mSignUpAlert->getParentComponent() != nullptr)
        mSignUpAlert->getParentComponent()->removeComponentListener(this);
    mLoginManager.reset();
    mReportHandler.reset();
    mRegisterWindow.reset();
    mSignUpAlert.reset();
    mFolderDescriptionEditor.reset();
    mFolderUploadDialog.reset();
    mImageCache.reset();
}

// A relative or empty path gives an invalid File, meaning no folder; juce::File must not be built
// from a relative path.
juce::File MarivoManager::getImageCacheFolder() const
{
    const auto& path = mClient.getConfig().texts[MarivoClientConfig::imageCacheFolder];
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

online::SyncConfigManager& MarivoManager::getSyncConfigManager()
{
    return mLoginManager->getSyncConfigManager();
}

// Fetched on the first call and kept, so later calls return the same handler without asking the
// usage reporting again.
std::shared_ptr<online::ExtendedReportHandler> MarivoManager::getExtendedReportHandler()
{
    if (mReportHandler == nullptr)
        mReportHandler = online::AccountUsageReporting::getHandler(mLoginManager);
    return mReportHandler;
}

// Runs the action at once when the exchange session is complete and lasts long enough; otherwise
// signs in on a worker and posts the action afterwards. Callers must cope with both: the action
// may run before this method returns, or later. At most one of action and refused is called, and
// neither when the component is gone by the time the answer arrives.
void MarivoManager::ensureUserIsLogged(juce::Component& component, std::function<void()> action, bool allowSignUp,
                                       std::function<void()> refused)
{
    {
        auto& session = getExchangeSession();
        std::unique_lock guard(session.lock);
        const bool complete = session.token.isNotEmpty() && session.userId.isNotEmpty() && session.email.isNotEmpty();
        // With a minimum of three minutes, a session that ends in two goes through the sign-in
        // below, so an upload does not start on a token about to lapse.
        const bool valid = complete && mClient.isSessionValidFor(session.expiryMs, minimumSessionMinutes);
        // Unlocked before the action runs, because actions read this session under the same lock,
        // as checkAndPrepare does through readExchangeUserId.
        guard.unlock();
        if (valid)
        {
            if (action)
                action();
            return;
        }
    }

    // Without an account section the e-mail stays empty and the method ends here, so the worker
    // below can use account without a null check.
    const auto email = mAccount != nullptr ? mAccount->getEmail() : juce::String();
    if (email.isEmpty())
    {
        showErrorAlert(component, "Please log-in through the account section first.");
        if (refused)
            refused();
        return;
    }

    // The job works on copies; every result is handed to the message thread, which alone checks that the
    // component and the manager still exist.
    juce::Component::SafePointer<juce::Component> target(&component);
    std::weak_ptr<MarivoManager*> manager = alive;
    auto job = [client = mClient, account = mAccount, email, target, manager, action = std::move(action), allowSignUp,
                refused = std::move(refused)]() mutable
    {
        const auto fail = [&target, &refused](const juce::String& error)
        {
            juce::MessageManager::callAsync(
                [target, error, refused]
                {
                    if (target == nullptr)
                        return;
                    showErrorAlert(*target, error);
                    if (refused)
                        refused();
                });
        };
        // An empty text means that the credentials are in order. This comes before getAccessToken,
        // so the exchange login is not tried for an account that was refused.
        const auto credentialError = account->checkCredentials(true);
        if (credentialError.isNotEmpty())
        {
            fail(credentialError);
            return;
        }

        MarivoLoginReply reply;
        const auto result = client.login(account->getAccessToken(), reply);
        if (result.wasOk())
        {
            // Stored before the action is posted, so the action finds the new session when it
            // runs.
            MarivoClient::setSessionToken(getExchangeSession(), reply.token, email, reply.userName);
            juce::MessageManager::callAsync(
                [target, action = std::move(action)]
                {
                    if (target != nullptr && action)
                        action();
                });
            return;
        }
        // 404 is taken as an account without an exchange user yet. With sign-up allowed, the
        // user-name form opens and carries the action on; cancelling it calls neither action nor
        // refused. Without sign-up, refused is called and no alert is shown.
        if (reply.statusCode == 404)
        {
            if (allowSignUp)
                juce::MessageManager::callAsync(
                    [target, manager, action = std::move(action)]() mutable
                    {
                        const auto owner = manager.lock();
                        if (target != nullptr && owner != nullptr)
                            (*owner)->showUsernameSignUp(*target, std::move(action));
                    });
            else if (refused)
                juce::MessageManager::callAsync(
                    [target, refused]
                    {
                        if (target != nullptr)
                            refused();
                    });
            return;
        }
        fail(result.getErrorMessage());
    };
    (new MyThreadWithProgressWindowSelfDestruct("Authenticating", std::move(job), true, &component, true))
        ->launch(juce::Thread::Priority::normal);
}

// The alert lives inside a parent that the manager does not own. When that parent goes first, the
// form is dropped here, and handleSignUpResult and runUsernameSignUpModal later find no alert and
// stop.
void MarivoManager::componentBeingDeleted(juce::Component& component)
{
    if (mSignUpAlert != nullptr && mSignUpAlert->getParentComponent() == &component)
    {
        component.removeComponentListener(this);
        mSignUpAlert.reset();
        mRegisterWindow.reset();
    }
}

// The exchange name goes before the account's, and a name that is empty or has a # in it is passed
// over: "ann#7" on the exchange and "ann" on the account give "ann", and two unusable names give
// an empty string. Each name is copied under its session's lock, and the two locks are not held
// together.
std::string getLoggedUserName()
{
    const auto copyName = [](LoginSession& session)
    {
        const std::lock_guard guard(session.lock);
        return session.userName;
    };
    const auto usable = [](const juce::String& name) { return name.isNotEmpty() && !name.containsChar('#'); };
    if (const auto exchangeName = copyName(getExchangeSession()); usable(exchangeName))
        return exchangeName.toStdString();
    if (const auto accountName = copyName(getAccountSession()); usable(accountName))
        return accountName.toStdString();
    return {};
}

} // namespace Ferrox

// Uploads ---------------------------------------------------------------------------------------------------------

namespace Ferrox
{

namespace
{
constexpr const char* itemKindText = "Trace";
// Part of the error text of a refused upload. showSingleUploadResult searches for it to offer
// overwriting, so different wording there would turn the offer into a plain error.
constexpr const char* alreadyExistsText = "already exists for your user";

// Callers read result 1 as the first button; whatever else comes back counts as a refusal.
void showAlertWithResult(const juce::String& title, const juce::String& message, const juce::String& first,
                         const juce::String& second, juce::Component& component, std::function<void(int)> onResult)
{
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, title, message, first, second, &getAlertParent(component),
                           juce::ModalCallbackFunction::create(std::move(onResult)), &getPelivoLookAndFeel());
}

void showOutcomeAlert(const juce::String& title, const juce::String& message, juce::Component& component,
                      std::function<void()> onDismissed = {})
{
    auto* callback = onDismissed ? juce::ModalCallbackFunction::create([onDismissed](int) { onDismissed(); }) : nullptr;
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, title, message, "OK", &getAlertParent(component), callback,
                           &getPelivoLookAndFeel());
}

juce::String readExchangeUserId()
{
    auto& session = getExchangeSession();
    const std::lock_guard guard(session.lock);
    return session.userId;
}
} // namespace

// May be called from a worker. The token is checked when the message runs, not when it is posted:
// managers are destroyed on the message thread too, so one found alive there stays for the whole
// call. Locking the token keeps only the stored pointer alive, not the manager, so the check alone
// would not be enough on a worker.
void MarivoManager::postToManager(std::weak_ptr<MarivoManager*> token, std::function<void(MarivoManager&)> call)
{
    juce::MessageManager::callAsync(
        [token = std::move(token), call = std::move(call)]
        {
            if (const auto owner = token.lock())
                call(**owner);
        });
}

// Turns a program into an upload request, or shows an alert and returns nothing. The order is
// ownership, eligibility, warning, preparation, serialization. A warning is returned, not shown,
// so callers decide when to ask about it. Once the ownership check has passed, the owner id is
// written to the caller's program, even if a later step fails.
std::optional<MarivoManager::PreparedProgram>
MarivoManager::checkAndPrepare(ProgramPtr program, juce::Component& component, bool hidden,
                               const std::optional<std::string>& impersonatedUserId)
{
    const auto sessionUserId = readExchangeUserId().toStdString();
    const auto uploaderId = impersonatedUserId.value_or(sessionUserId);
    const auto owner = program->getOwnerUserId();
    // With session user "u1" and impersonated user "u2", programs without an owner or owned by
    // "u1" or "u2" pass, and one owned by "u3" is refused. Without impersonation "u2" is refused
    // as well.
    const bool ownerMatches =
        owner.empty() || owner == sessionUserId || (impersonatedUserId.has_value() && owner == *impersonatedUserId);
    if (!ownerMatches)
    {
        showOutcomeAlert("Error",
                         juce::String("Cannot upload ") + itemKindText + " - it was originally made by another user.",
                         component);
        return std::nullopt;
    }
    // Set ahead of the eligibility check and the preparation, which both work on the program with
    // its new owner.
    program->setOwnerUserId(uploaderId, impersonatedUserId.has_value());

    if (const auto eligibility = mPluginInterface->checkUploadEligibility(*program, uploaderId); eligibility.failed())
    {
        showOutcomeAlert("Error", eligibility.getErrorMessage(), component);
        return std::nullopt;
    }

    PreparedProgram prepared;
    prepared.warning = mPluginInterface->getUploadWarning(*program);
    auto request = std::make_shared<MarivoClient::PostPresetRequest>();
    request->entityType = juce::String(mPluginInterface->getEntityType(*program));
    // May give null; then bytes stays empty and the user gets the same alert as for a failed
    // serialization.
    prepared.program = mPluginInterface->prepareProgramForUpload(program);
    std::optional<juce::MemoryBlock> bytes;
    if (prepared.program != nullptr)
        bytes = mPluginInterface->serializeProgram(*prepared.program);
    if (!bytes.has_value())
    {
        showOutcomeAlert("Error", "Cannot upload file - error during serialization.", component);
        return std::nullopt;
    }
    request->name = juce::String(mPluginInterface->getProgramName(*prepared.program));
    request->entityMetadata = juce::var(mPluginInterface->getProgramMetadata(*prepared.program));
    request->fileData = std::move(*bytes);
    request->fileName = request->name + ".ph";
    request->hidden = hidden;
    request->impersonatedUserId = impersonatedUserId;
    prepared.request = std::move(request);
    return prepared;
}

// The program is checked only after the sign-in, because ownership is compared with the session's
// user id. A returned warning needs a Yes before the upload starts.
void MarivoManager::uploadProgramToMarivo(ProgramPtr program, juce::Component& component, bool hidden,
                                          std::optional<std::string> impersonatedUserId)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    ensureUserIsLogged(
        component,
        [this, program, target, hidden, impersonatedUserId]
        {
            if (target == nullptr)
                return;
            auto prepared = checkAndPrepare(program, *target, hidden, impersonatedUserId);
            if (!prepared)
                return;
            if (!prepared->warning.has_value())
            {
                startSingleUpload(prepared->request, *target, false);
                return;
            }
            showAlertWithResult("Warning", juce::String(*prepared->warning), "Yes", "No", *target,
                                [this, request = prepared->request, target, token = std::weak_ptr(alive)](int result)
                                {
                                    if (result == 1 && target != nullptr && !token.expired())
                                        startSingleUpload(request, *target, false);
                                });
        },
        true);
}

// Sends the request on a worker and reports to showSingleUploadResult. The request is shared, so
// an overwrite after a name clash sends the same bytes without preparing the program again.
void MarivoManager::startSingleUpload(RequestPtr request, juce::Component& component, bool overwrite)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    auto job = [token = std::weak_ptr(alive), client = mClient, request, target, overwrite]
    {
        int status = 0;
        auto result = overwrite ? client.overwritePreset(*request, status) : client.uploadPreset(*request, status);
        postToManager(token,
                      [result, request, target, overwrite](MarivoManager& manager)
                      {
                          if (target != nullptr)
                              manager.showSingleUploadResult(result, request, *target, overwrite);
                      });
    };
    (new MyThreadWithProgressWindowSelfDestruct(overwrite ? "Overwriting..." : "Uploading", std::move(job), true,
                                                &getAlertParent(component), true))
        ->launch(juce::Thread::Priority::normal);
}

void MarivoManager::showSingleUploadResult(juce::Result result, RequestPtr request, juce::Component& component,
                                           bool overwrite)
{
    if (result.wasOk())
    {
        showOutcomeAlert("Success",
                         juce::String(itemKindText) +
                             (overwrite ? " overwritten successfully." : " uploaded successfully."),
                         component);
        sendActionMessage(listUpdateMessage);
        return;
    }
    const auto error = result.getErrorMessage();
    // Testing overwrite ends the loop: a first upload that clashes leads to the question, and
    // Overwrite comes back here with overwrite true, so the same text is then shown as a plain
    // error.
    if (!overwrite && error.contains(alreadyExistsText))
    {
        juce::Component::SafePointer<juce::Component> target(&component);
        showAlertWithResult("Warning", error, "Overwrite", "Cancel", component,
                            [this, request, target, token = std::weak_ptr(alive)](int answer)
                            {
                                if (answer == 1 && target != nullptr && !token.expired())
                                    startSingleUpload(request, *target, true);
                            });
        return;
    }
    showOutcomeAlert("Error", error, component);
}

// Prepares the whole folder before anything is sent. One refused program ends the upload, its
// alert having been shown by checkAndPrepare; warnings are collected and asked about afterwards.
void MarivoManager::uploadFolderToMarivo(std::string folderName, std::vector<ProgramPtr> programs,
                                         juce::Component& component, bool hidden,
                                         std::optional<std::string> impersonatedUserId)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    ensureUserIsLogged(
        component,
        [this, folderName, programs, target, hidden, impersonatedUserId]() mutable
        {
            if (target == nullptr)
                return;
            std::vector<std::string> warnings;
            std::vector<RequestPtr> requests;
            for (auto& program : programs)
            {
                // Hidden is passed as false for the single items because the folder carries the
                // flag itself; performFolderUpload sets it on the folder request and does not read
                // the items' own.
                auto prepared = checkAndPrepare(program, *target, false, impersonatedUserId);
                if (!prepared)
                    return;
                if (prepared->warning)
                    warnings.push_back(*prepared->warning);
                program = prepared->program;
                requests.push_back(prepared->request);
            }
            confirmUploadWarnings(juce::String(folderName), std::move(warnings), std::move(requests), *target, hidden,
                                  impersonatedUserId);
        },
        true);
}

// Asks about the warnings one at a time by calling itself with a shorter list. For {A, B} it shows
// B, then A after a Yes, then finds the list empty and opens the folder dialog. A No at any point
// drops the upload.
void MarivoManager::confirmUploadWarnings(juce::String folderName, std::vector<std::string> warnings,
                                          std::vector<RequestPtr> requests, juce::Component& component, bool hidden,
                                          std::optional<std::string> impersonatedUserId)
{
    if (warnings.empty())
    {
        openFolderUploadDialog(folderName, std::move(requests), component, hidden, std::move(impersonatedUserId));
        return;
    }
    const auto last = juce::String(warnings.back());
    // Removed before the closure copies the list, or the same warning would come up again after
    // each Yes.
    warnings.pop_back();
    juce::Component::SafePointer<juce::Component> target(&component);
    showAlertWithResult("Warning", last, "Yes", "No", component,
                        [this, folderName, warnings, requests, target, hidden, impersonatedUserId,
                         token = std::weak_ptr(alive)](int result)
                        {
                            if (result == 1 && target != nullptr && !token.expired())
                                confirmUploadWarnings(folderName, warnings, requests, *target, hidden,
                                                      impersonatedUserId);
                        });
}

// Builds the dialog and leaves showing it to showFolderUploadDialog, which can then show it again
// with the user's text still in place.
void MarivoManager::openFolderUploadDialog(juce::String folderName, std::vector<RequestPtr> requests,
                                           juce::Component& component, bool hidden,
                                           std::optional<std::string> impersonatedUserId)
{
    mFolderUploadDialog.reset();
    mFolderDescriptionEditor.reset();
    auto& lookAndFeel = getPelivoLookAndFeel();
    mFolderUploadDialog.reset(makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, "Upload Folder", {},
                                                   &getAlertParent(component), &lookAndFeel));
    auto& dialog = *mFolderUploadDialog;
    // "BankName" is the key by which showFolderUploadDialog finds this field again.
    dialog.addTextEditor("BankName", folderName, "Folder name", false);

    // An AlertWindow does not own its custom components, so the field is kept in a member for as
    // long as the dialog.
    mFolderDescriptionEditor = std::make_unique<juce::TextEditor>("Description");
    auto& description = *mFolderDescriptionEditor;
    description.setColour(juce::TextEditor::outlineColourId, dialog.findColour(juce::ComboBox::outlineColourId));
    description.setFont(lookAndFeel.getAlertWindowMessageFont());
    // Four fifths of the dialog's width: a dialog 400 wide gives a field 320 wide.
    description.setSize(juce::roundToInt(dialog.getWidth() * 0.8f), 70);
    description.setTextToShowWhenEmpty("Description", juce::Colour(0xff656565));
    description.setMultiLine(true, true);
    description.setReturnKeyStartsNewLine(true);
    dialog.addCustomComponent(&description);
    dialog.addButton("Upload", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showFolderUploadDialog(std::move(requests), component, hidden, std::move(impersonatedUserId));
}

// Runs the dialog modally, and runs it again from the error alert when a field was empty. A dialog
// that has been dropped meanwhile ends the flow without a message.
void MarivoManager::showFolderUploadDialog(std::vector<RequestPtr> requests, juce::Component& component, bool hidden,
                                           std::optional<std::string> impersonatedUserId)
{
    if (mFolderUploadDialog == nullptr)
        return;
    auto& dialog = *mFolderUploadDialog;
    if (auto* parent = dialog.getParentComponent())
        dialog.setCentrePosition(parent->getLocalBounds().getCentre());
    dialog.setVisible(true);
    juce::Component::SafePointer<juce::Component> target(&component);
    // The closing false keeps JUCE from deleting the dialog on dismissal, because
    // mFolderUploadDialog owns it and may show it again.
    dialog.enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [this, requests, target, hidden, impersonatedUserId, token = std::weak_ptr(alive)](int result)
            {
                // The token is tested first: mFolderUploadDialog is read through this, which is
                // valid only while the manager lives.
                if (token.expired() || target == nullptr || mFolderUploadDialog == nullptr)
                    return;
                if (result != 1)
                {
                    mFolderUploadDialog.reset();
                    mFolderDescriptionEditor.reset();
                    return;
                }
                const auto name = mFolderUploadDialog->getTextEditorContents("BankName");
                const auto description = mFolderDescriptionEditor->getText();
                if (name.isEmpty() || description.isEmpty())
                {
                    // Hidden, not destroyed: the text typed so far is there when the dialog comes
                    // back.
                    mFolderUploadDialog->setVisible(false);
                    showOutcomeAlert("Error",
                                     name.isEmpty() ? "Please enter folder name" : "Please enter folder description",
                                     *target,
                                     [this, requests, target, hidden, impersonatedUserId, token]
                                     {
                                         if (!token.expired() && target != nullptr)
                                             showFolderUploadDialog(requests, *target, hidden, impersonatedUserId);
                                     });
                    return;
                }
                performFolderUpload(name, description, requests, *target, hidden, impersonatedUserId);
                mFolderUploadDialog.reset();
                mFolderDescriptionEditor.reset();
            }),
        false);
    if (auto* nameField = dialog.getTextEditor("BankName"))
        nameField->grabKeyboardFocus();
}

// Builds one folder request out of the prepared items and sends it in a single call on a worker.
// The dialog is gone when the answer arrives, so a failure ends in an alert and the user has to
// start over.
void MarivoManager::performFolderUpload(juce::String folderName, juce::String description,
                                        std::vector<RequestPtr> requests, juce::Component& component, bool hidden,
                                        std::optional<std::string> impersonatedUserId)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    auto job = [token = std::weak_ptr(alive), client = mClient, folderName, description, requests, target, hidden,
                impersonatedUserId]
    {
        FolderUploadRequest folder;
        folder.folderName = folderName;
        // juce::var takes over the raw pointer by reference counting, so nothing here deletes it.
        auto* notes = new juce::DynamicObject();
        notes->setProperty("Notes", description);
        folder.entityMetadata = juce::var(notes);
        for (const auto& request : requests)
            folder.items.add(
                { request->entityType, request->name, request->entityMetadata, request->fileData, request->fileName });
        folder.hidden = hidden;
        folder.impersonatedUserId = impersonatedUserId;
        int status = 0;
        const auto result = client.uploadFolder(folder, status);
        postToManager(token,
                      [result, target](MarivoManager& manager)
                      {
                          if (target == nullptr)
                              return;
                          if (result.wasOk())
                          {
                              showOutcomeAlert("Success", "Folder uploaded successfully.", *target);
                              manager.sendActionMessage(listUpdateMessage);
                          }
                          else
                          {
                              showOutcomeAlert("Error", result.getErrorMessage(), *target);
                          }
                      });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Uploading", std::move(job), true, &getAlertParent(component), true))
        ->launch(juce::Thread::Priority::normal);
}

} // namespace Ferrox

// Username sign-up and creator earnings ---------------------------------------------------------------------------

namespace Ferrox
{

namespace
{
// One pointer for the whole process, not owned. Its installer must keep the object alive while it
// is set; null means that no views are available.
ExchangeViews* installedExchangeViews = nullptr;

void showIconAlert(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                   const juce::String& button, juce::Component& parent, std::function<void()> onDismissed = {})
{
    auto* callback = onDismissed ? juce::ModalCallbackFunction::create([onDismissed](int) { onDismissed(); }) : nullptr;
    (void)showMessageAlert(icon, title, message, button, &parent, callback, &getPelivoLookAndFeel());
}

} // namespace

// An empty error gets a general hint: "Failed to enable monetization. " without an error text
// gives "Failed to enable monetization. Please try again later." The prefix has to bring its own
// trailing space.
juce::String MarivoManager::describeFailure(const juce::String& prefix, const juce::String& error)
{
    return prefix + (error.isNotEmpty() ? error : juce::String("Please try again later."));
}

void MarivoManager::setExchangeViews(ExchangeViews* views)
{
    installedExchangeViews = views;
}

ExchangeViews* MarivoManager::getExchangeViews()
{
    return installedExchangeViews;
}

// Opens the user-name form for an account without an exchange user. The continuation is the action
// the user first asked for; it is handed along from step to step and runs at the end of the flow,
// unless the user cancels the form or a request fails.
void MarivoManager::showUsernameSignUp(juce::Component& component, std::function<void()> continuation)
{
    // A starter, when set, replaces the built-in form and becomes responsible for the
    // continuation.
    if (signUpStarter)
    {
        signUpStarter(component, std::move(continuation));
        return;
    }
    juce::Component* parent = nullptr;
    if (auto* views = getExchangeViews())
        parent = views->findMainComponent(component);
    if (parent == nullptr)
        parent = &getAlertParent(component);

    // Removes an earlier form together with the listener on its parent, before the pointers to
    // them are overwritten.
    finishSignUp();
    mSignUpAlert.reset(makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, {}, {}, parent, &getPelivoLookAndFeel()));
    mRegisterWindow = std::make_unique<RegisterWindow>();
    mRegisterWindow->setSize(350, 340);
    // Lets componentBeingDeleted drop the form when the parent is deleted first.
    parent->addComponentListener(this);
    mSignUpAlert->addCustomComponent(mRegisterWindow.get());
    runUsernameSignUpModal(std::move(continuation));
}

// Shows the form that already exists, both the first time and after an error, so the name typed
// before is still there to be corrected.
void MarivoManager::runUsernameSignUpModal(std::function<void()> continuation)
{
    if (mSignUpAlert == nullptr)
        return;
    auto& alert = *mSignUpAlert;
    if (auto* parent = alert.getParentComponent())
        alert.setCentrePosition(parent->getLocalBounds().getCentre());
    alert.setVisible(true);
    // The closing false stops JUCE from deleting the alert on dismissal: the manager owns it and
    // keeps it hidden during the registration.
    alert.enterModalState(true,
                          juce::ModalCallbackFunction::create(
                              [token = std::weak_ptr(alive), continuation = std::move(continuation)](int result)
                              {
                                  if (const auto owner = token.lock())
                                      (*owner)->handleSignUpResult(result, continuation);
                              }),
                          false);
    mRegisterWindow->mUsernameEditor.grabKeyboardFocus();
}

// Takes the form's answer. Result 1 with a name starts the registration; another result or a lost
// parent removes the form and drops the continuation. An empty name brings the form back after an
// alert, without a request.
void MarivoManager::handleSignUpResult(int result, std::function<void()> continuation)
{
    auto* parent = mSignUpAlert != nullptr ? mSignUpAlert->getParentComponent() : nullptr;
    if (parent == nullptr || result != 1)
    {
        finishSignUp();
        return;
    }
    const auto userName = mRegisterWindow->mUsernameEditor.getText();
    juce::Component::SafePointer<juce::Component> weakParent(parent);
    if (userName.isEmpty())
    {
        mSignUpAlert->setVisible(false);
        showIconAlert(juce::MessageBoxIconType::NoIcon, "Error", "Please enter user name", "OK", *parent,
                      [this, token = std::weak_ptr(alive), weakParent, continuation]
                      {
                          if (!token.expired() && weakParent != nullptr)
                              runUsernameSignUpModal(continuation);
                      });
        return;
    }

    // The registration runs on a worker like every other request; the form stays (hidden) until it answers.
    mSignUpAlert->setVisible(false);
    auto job = [token = std::weak_ptr(alive), client = mClient, account = mAccount, userName, weakParent, continuation]
    {
        MarivoLoginReply reply;
        const auto outcome = client.registerUser(account->getAccessToken(), userName, reply);
        postToManager(
            token,
            [outcome, reply, account, weakParent, continuation](MarivoManager& manager)
            {
                if (weakParent == nullptr)
                {
                    manager.finishSignUp();
                    return;
                }
                auto& parentView = *weakParent;
                if (outcome.wasOk())
                {
                    const auto email = account->getEmail();
                    // Both sessions get the new token and name before storeSession and before the
                    // profile step, whose ensureUserIsLogged reads the exchange session. The form
                    // is removed ahead of that step, so the next dialog does not open on top of
                    // it.
                    MarivoClient::setSessionToken(getExchangeSession(), reply.token, email, reply.userName);
                    MarivoClient::setSessionToken(getAccountSession(), reply.token, email, reply.userName);
                    manager.mLoginManager->storeSession();
                    manager.finishSignUp();
                    manager.requestUserInfoEditForSignUp(parentView, continuation);
                    return;
                }
                // These two answers let the user correct the name: the form comes back with its
                // text. Other failures show the error and end the sign-up.
                if (reply.statusCode == 409 || reply.statusCode == 400)
                {
                    showIconAlert(juce::MessageBoxIconType::NoIcon, "Error", outcome.getErrorMessage(), "OK",
                                  parentView,
                                  [token = std::weak_ptr(manager.alive), weakParent, continuation]
                                  {
                                      if (const auto owner = token.lock(); owner != nullptr && weakParent != nullptr)
                                          (*owner)->runUsernameSignUpModal(continuation);
                                  });
                    return;
                }
                showIconAlert(juce::MessageBoxIconType::NoIcon, "Error", outcome.getErrorMessage(), "OK", parentView);
                manager.finishSignUp();
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, parent, true))
        ->launch(juce::Thread::Priority::normal);
}

// Can be called with no form open. The listener goes first, while the parent can still be reached
// through the alert.
void MarivoManager::finishSignUp()
{
    if (mSignUpAlert != nullptr)
        if (auto* parent = mSignUpAlert->getParentComponent())
            parent->removeComponentListener(this);
    mSignUpAlert.reset();
    mRegisterWindow.reset();
}

// Shows content in an alert; content keeps its ownership until release() passes it on. Buttons are
// added only for a list of exactly two, giving 1 for the first and 0 for the second; the earnings
// popups pass an empty list and get none.
void MarivoManager::showCustomAlert(juce::Component& parent, std::unique_ptr<juce::Component> content,
                                    const juce::StringArray& buttons, std::function<void(int)> onResult)
{
    auto* alert = makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, {}, {}, &parent, &getPelivoLookAndFeel());
    alert->addCustomComponent(content.get());
    if (buttons.size() == 2)
    {
        alert->addButton(buttons[0], 1, juce::KeyPress(juce::KeyPress::returnKey));
        alert->addButton(buttons[1], 0, juce::KeyPress(juce::KeyPress::escapeKey));
    }
    showAlertWindowAsync(alert, juce::ModalCallbackFunction::create(std::move(onResult)), false, content.release(), 0);
}

// Loads the user's profile on a worker, offers it for editing, then passes on to the earnings
// check after Save and Skip alike. A failed profile request shows its error and ends the flow
// without running the continuation.
void MarivoManager::requestUserInfoEditForSignUp(juce::Component& component, std::function<void()> continuation)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    ensureUserIsLogged(
        component,
        [this, target, continuation]
        {
            if (target == nullptr)
                return;
            auto job = [token = std::weak_ptr(alive), client = mClient, manager = this, target, continuation]
            {
                MarivoUserInfo user;
                int status = 0;
                const auto outcome = client.getUserInfo(user, status);
                if (outcome.failed())
                {
                    juce::MessageManager::callAsync(
                        [target, error = outcome.getErrorMessage()]
                        {
                            if (target != nullptr)
                                showIconAlert(juce::MessageBoxIconType::WarningIcon, "Error", error, "Close",
                                              getAlertParent(*target));
                        });
                    return;
                }
                // The editor travels to the message thread in a holder; whoever drops the holder deletes it.
                auto editor = std::make_shared<std::unique_ptr<juce::Component>>();
                {
                    // Components may be made off the message thread only under this lock. It also
                    // keeps the message thread from destroying the manager between the token check
                    // and the use of the raw manager pointer. Passing the current thread lets the
                    // wait end when that thread is told to stop, in which case lockWasGained is
                    // false.
                    const juce::MessageManagerLock lock(juce::Thread::getCurrentThread());
                    auto* views = getExchangeViews();
                    if (!lock.lockWasGained() || views == nullptr || token.expired())
                        return;
                    *editor = views->createProfileEditor(user, *manager);
                }
                // Waited for without the lock, and for a bounded time: a failed download leaves the placeholder.
                if (auto* form = dynamic_cast<ProfileEditorInterface*>(editor->get()))
                    (void)form->waitUntilImageLoaded(5000);
                postToManager(
                    token,
                    [editor, user, target, continuation](MarivoManager& owner)
                    {
                        if (target == nullptr || *editor == nullptr)
                            return;
                        // Taken before std::move empties the holder in the next call.
                        auto* form = dynamic_cast<ProfileEditorInterface*>(editor->get());
                        juce::Component::SafePointer<juce::Component> weakTarget = target;
                        owner.showCustomAlert(
                            *target, std::move(*editor), { "Save", "Skip" },
                            [token = std::weak_ptr(owner.alive), form, weakTarget, user, continuation](int result)
                            {
                                const auto alive = token.lock();
                                if (alive == nullptr || weakTarget == nullptr)
                                    return;
                                if (result == 1 && form != nullptr)
                                    form->saveChanges();
                                (*alive)->showMonetizationSignupIfEligible(*weakTarget, user, continuation);
                            });
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, target.getComponent(), true))
                ->launch(juce::Thread::Priority::normal);
        },
        true);
}

// Users who are not eligible go straight to the completion, in the same call. For the others the
// completion travels on through the offer, the terms and enableEarnings.
void MarivoManager::showMonetizationSignupIfEligible(juce::Component& component, const MarivoUserInfo& user,
                                                     std::function<void()> completion)
{
    if (user.earningsStatus != MarivoEarningsStatus::eligible)
    {
        if (completion)
            completion();
        return;
    }
    juce::Component::SafePointer<juce::Component> target(&component);
    // Posted, not called, so the callback of the alert that led here can return before the next
    // alert opens.
    postToManager(alive,
                  [target, completion](MarivoManager& manager)
                  {
                      auto* views = getExchangeViews();
                      if (target == nullptr)
                          return;
                      if (views == nullptr)
                      {
                          juce::Logger::writeToLog("Creator earnings offer skipped: no exchange views installed");
                          return;
                      }
                      manager.showCustomAlert(*target, views->createMonetizationSignupPopup(manager), {},
                                              [token = std::weak_ptr(manager.alive), target, completion](int result)
                                              {
                                                  const auto owner = token.lock();
                                                  if (owner == nullptr || target == nullptr)
                                                      return;
                                                  // Declining the offer, like declining the terms, goes on with
                                                  // the action that started the flow.
                                                  if (result != 1)
                                                  {
                                                      if (completion)
                                                          completion();
                                                      return;
                                                  }
                                                  (*owner)->loadEarningsTerms(*target, completion);
                                              });
                  });
}

// Fetches the agreement's text and shows it; result 1 from the popup counts as acceptance and goes
// on to enableEarnings. If the text cannot be loaded, the flow stops after the error alert and
// nothing is enabled.
void MarivoManager::loadEarningsTerms(juce::Component& component, std::function<void()> completion)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    auto job = [token = std::weak_ptr(alive), client = mClient, target, completion]
    {
        MarivoEula terms;
        int status = 0;
        const auto outcome = client.getEula("ce_artist_agreement", terms, status);
        postToManager(
            token,
            [outcome, terms, target, completion](MarivoManager& manager)
            {
                if (target == nullptr)
                    return;
                if (outcome.failed())
                {
                    showIconAlert(juce::MessageBoxIconType::WarningIcon, "Error",
                                  describeFailure("Failed to load Terms of Service. ", outcome.getErrorMessage()), "OK",
                                  getAlertParent(*target));
                    return;
                }
                auto* views = getExchangeViews();
                if (views == nullptr)
                    return;
                // The contents are read as UTF-8, hence fromUTF8; the plain juce::String
                // constructor is meant for ASCII and would spoil accented letters.
                manager.showCustomAlert(
                    *target, views->createMonetizationTermsPopup(juce::String::fromUTF8(terms.contents.c_str())), {},
                    [token = std::weak_ptr(manager.alive), target, completion](int result)
                    {
                        const auto owner = token.lock();
                        if (owner == nullptr || target == nullptr)
                            return;
                        if (result != 1)
                        {
                            if (completion)
                                completion();
                            return;
                        }
                        (*owner)->enableEarnings(*target, completion);
                    });
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, &component, true))
        ->launch(juce::Thread::Priority::normal);
}

// Asks the service to enable earnings on a worker and sends the user to the page named in the
// answer. The completion waits until the success alert is dismissed and runs after the page has
// been opened; a failure ends the flow with the error.
void MarivoManager::enableEarnings(juce::Component& component, std::function<void()> completion)
{
    juce::Component::SafePointer<juce::Component> target(&component);
    auto job = [token = std::weak_ptr(alive), client = mClient, target, completion]
    {
        MarivoLinkReply reply;
        const auto outcome = client.enableMonetization(reply);
        postToManager(
            token,
            [outcome, reply, target, completion](MarivoManager&)
            {
                if (target == nullptr)
                    return;
                auto& parent = getAlertParent(*target);
                if (outcome.failed())
                {
                    showIconAlert(juce::MessageBoxIconType::WarningIcon, "Error",
                                  describeFailure("Failed to enable monetization. ", outcome.getErrorMessage()),
                                  "Close", parent);
                    return;
                }
                // The link is copied into the closure because reply is gone by the time the user
                // presses Proceed. With an empty link no page opens and the completion still runs.
                showIconAlert(
                    juce::MessageBoxIconType::InfoIcon, "Success",
                    "Monetization is enabled! A secure web browser\nwindow will open to complete setup. Follow "
                    "the steps to activate your account and start earning.",
                    "Proceed", parent,
                    [url = juce::String::fromUTF8(reply.url.c_str()), completion]
                    {
                        // Only https pages open; another scheme is logged by the launcher.
                        if (url.isNotEmpty())
                            (void)BrowserLauncher::open(url);
                        if (completion)
                            completion();
                    });
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Enabling monetization...", std::move(job), true, &component, true))
        ->launch(juce::Thread::Priority::normal);
}

} // namespace Ferrox
