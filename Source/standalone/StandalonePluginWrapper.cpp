/*
 * Runs the plug-in as a desktop application with one main window and a settings file. The
 * constructor only prepares storage, and initialise() builds the window. Each request to quit goes
 * through systemRequestedQuit(), which clears open modal components first, then obtains an answer
 * and hands it to handleQuitAnswer(). Saving puts the processor state into the settings object,
 * and shutdown() later writes that object to disk, so the window has to be gone before that write.
 */
#include "standalone/StandalonePluginWrapper.h"

#include "standalone/StandaloneQuitScript.h"

StandalonePluginWrapper::StandalonePluginWrapper()
{
    appProperties.setStorageParameters(makeSettingsOptions());
#if defined(BREVANT_STANDALONE_TEST_SEAM)
    // Must exist before initialise() and systemRequestedQuit(), which use the pointer without a
    // null check.
    quitScript = std::make_unique<StandaloneQuitScript>();
#endif
}

// Defined here because the header only forward-declares StandaloneQuitScript, and the unique_ptr
// needs the complete type to delete it.
StandalonePluginWrapper::~StandalonePluginWrapper() = default;

juce::PropertiesFile::Options StandalonePluginWrapper::makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Qorvane Brevant";
    options.filenameSuffix = ".settings";
    options.folderName = "";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

void StandalonePluginWrapper::initialise(const juce::String&)
{
    mainWindow.reset(createWindow());
    mainWindow->setVisible(true);

#if defined(BREVANT_STANDALONE_TEST_SEAM)
    // The delayed call captures nothing and looks the application up again, since the application
    // may be gone when the timer fires.
    if (quitScript->isActive())
        juce::Timer::callAfterDelay(500, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
#endif
}

StandalonePluginEditor* StandalonePluginWrapper::createWindow()
{
    juce::Array<StandalonePluginHolder::PluginInOuts> channels;
    for (const auto& [ins, outs] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
        channels.add({ short(ins), short(outs) });

    // The caller owns the returned window. The settings file still belongs to appProperties, so
    // the window must not outlive it.
    return new StandalonePluginEditor(
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
        appProperties.getUserSettings(), false, {}, nullptr, channels, false);
}

void StandalonePluginWrapper::shutdown()
{
    // The question's callback uses this object and its window, so it is closed before either goes
    // away.
    quitQuestion.close();
    mainWindow = nullptr;
    // Comes after the window's deletion, because the plug-in holder stores the device setup and
    // mute value in its destructor.
    appProperties.saveIfNeeded();
}

void StandalonePluginWrapper::systemRequestedQuit()
{
    // True when something modal was open. Dismissal completes asynchronously, so the request is
    // repeated later instead of asking on top of a closing dialog.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay(100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

#if defined(BREVANT_STANDALONE_TEST_SEAM)
    if (quitScript->isActive())
    {
        // Once the script is used up, control falls through to the real question.
        if (const auto answer = quitScript->takeNextAnswer())
        {
            if (mainWindow != nullptr)
                quitScript->writeReport(*mainWindow, *answer);
            // The report is written first, while the window is still in the state being answered
            // for. With the script "0,1" the first request reports 0 and stays open, and the
            // repeat 200 ms later saves and quits.
            handleQuitAnswer(*answer);
            if (*answer == 0)
                juce::Timer::callAfterDelay(200, [] {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            return;
        }
    }
#endif

    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::NoIcon)
                             .withTitle("Do you want to save the current settings?")
                             .withMessage("Your changes will be lost if you don't save them.")
                             .withButton("Save")
                             .withButton("Don't Save")
                             .withButton("Cancel");

    // Returns at once; the answer arrives later through the callback. The member keeps the box
    // alive, as destroying its handle would close it.
    quitQuestion = juce::AlertWindow::showScopedAsync(options, [this](int answer) { handleQuitAnswer(answer); });
}

void StandalonePluginWrapper::handleQuitAnswer(int answer)
{
    // Any answer other than 1 or 2 leaves the application running.
    if (answer == 1)
    {
        if (mainWindow != nullptr)
            if (auto* holder = mainWindow->getPluginHolder())
                holder->savePluginState();
        quit();
    }
    else if (answer == 2)
    {
        quit();
    }
}

//==============================================================================
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    // Set before the application object exists, so start-up code that asks for the wrapper type
    // already gets Standalone.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    return new StandalonePluginWrapper();
}
