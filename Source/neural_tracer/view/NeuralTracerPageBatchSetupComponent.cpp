/*
 * Runs the batch setup step: the user picks recordings, a background job hands them to the host
 * one by one, and a list shows the outcome of each check. The host owns the file list. The page is
 * the list box model, and the rows read from the host when they are built, so a change made here
 * is followed by updateList(). Questions, the file chooser, the menu and the job all answer later,
 * so their callbacks hold a SafePointer to the page and do nothing once it is gone. The job works
 * on its own thread and reports back on the message thread, where the page refreshes the list and
 * releases the job.
 */
#include "neural_tracer/view/NeuralTracerPageBatchSetupComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "neural_tracer/view/NeuralTracerComponent.h"

#include <algorithm>

//==============================================================================
AddFilesToBatchTracingJob::AddFilesToBatchTracingJob(juce::StringArray filesToAdd, NeuralTracerHost& tracerHost,
                                                     juce::Component* centreOn, Finished whenFinished)
    : CooperativeProgressJob(juce::translate("Adding Files..."), true, centreOn)
    , files(std::move(filesToAdd))
    , host(tracerHost)
    , finished(std::move(whenFinished))
{
    // A progress value outside 0 to 1 makes a JUCE progress bar indeterminate, which suits work
    // whose length per file is unknown.
    setProgress(-1.0);
    if (auto* window = getAlertWindow())
        window->setLookAndFeel(&lookAndFeel);
}

AddFilesToBatchTracingJob::~AddFilesToBatchTracingJob()
{
    // Must come first: run() uses the files, host and message members, so the thread has to end
    // before any of them is destroyed.
    stopJob();
    // The window outlives this member: it must not keep pointing at it.
    if (auto* window = getAlertWindow())
        window->setLookAndFeel(nullptr);
}

void AddFilesToBatchTracingJob::launch()
{
    launchThread(juce::Thread::Priority::normal);
}

void AddFilesToBatchTracingJob::run()
{
    // A file is checked once, when it joins the list, so adding them one by one costs what adding all does.
    for (const auto& path : files)
    {
        // The stop request is polled between files, so a check already started finishes first.
        // Returning here leaves ran false, and files handed over earlier stay in the host's list.
        if (threadShouldExit())
            return;
        // An empty notice does not clear an earlier one, while a later non-empty notice replaces
        // it. With notices "", "A", "" the job reports "A".
        if (const auto notice = host.addFiles(juce::StringArray(path)); notice.isNotEmpty())
            message = notice;
    }
    // Reached only when the loop was not interrupted; an empty file list also counts as a full
    // run.
    ran = true;
}

// Both conditions are needed for a completed result: a cancel pressed after the last file was
// added still reports false, although ran is true.
void AddFilesToBatchTracingJob::threadComplete(bool userPressedCancel)
{
    if (finished)
        finished(ran && !userPressedCancel, message);
}

//==============================================================================
namespace
{
juce::Colour boxBackground()
{
    // The panel colour darkened by 0.2: each channel / 1.2, truncated.
    const auto panel = NeuralTracerColours::panel();
    // Worked example: a channel of 100 gives 100 / 1.2 = 83.3, stored as 83. Alpha is passed on
    // unchanged.
    return juce::Colour((juce::uint8)(panel.getRed() / 1.2), (juce::uint8)(panel.getGreen() / 1.2),
                        (juce::uint8)(panel.getBlue() / 1.2), panel.getAlpha());
}
} // namespace

const juce::StringArray& NeuralTracerPageBatchSetupComponent::traceTypes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order matters: the box and menu ids are index + 1.
    static const juce::StringArray types { "Amp + Cab", "Stomp + Amp + Cab", "Amp", "Stomp + Amp", "Stomp" };
    return types;
}

NeuralTracerPageBatchSetupComponent::AudioFileListItem::AudioFileListItem(int row, NeuralTracerHost& tracerHost,
                                                                          NeuralTracerPageBatchSetupComponent& owner)
    : rowIndex(row)
    , host(tracerHost)
    , page(owner)
{
    for (auto* label : { &nameLabel, &messageLabel })
    {
        // A minimum scale of 1 stops JUCE from squeezing long text horizontally to fit.
        label->setMinimumHorizontalScale(1.0f);
        label->setBorderSize({});
        addAndMakeVisible(*label);
    }
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    messageLabel.setJustificationType(juce::Justification::topLeft);
    statusIcon.setEdgeIndent(0);
    addAndMakeVisible(statusIcon);

    // Ids start at 1 because JUCE uses 0 for "nothing selected".
    for (int i = 0; i < traceTypes().size(); ++i)
        traceTypeBox.addItem(juce::translate(traceTypes()[i]), i + 1);
    traceTypeBox.setColour(juce::ComboBox::backgroundColourId, boxBackground());
    traceTypeBox.setColour(juce::ComboBox::textColourId, NeuralTracerColours::text());
    traceTypeBox.setColour(juce::ComboBox::arrowColourId, NeuralTracerColours::text());
    traceTypeBox.setColour(juce::ComboBox::outlineColourId, NeuralTracerColours::transparent());
    traceTypeBox.setColour(juce::ComboBox::focusedOutlineColourId, NeuralTracerColours::text());
    addAndMakeVisible(traceTypeBox);

    removeButton.setEdgeIndent(0);
    // setImages() takes its own copies of the drawable, so the local icon may be released at the
    // end of the statement.
    if (auto icon = page.makeIcon("IconReset.svg", NeuralTracerColours::text()))
        removeButton.setImages(icon.get());
    removeButton.onClick = [this] { removeClicked(); };
    addAndMakeVisible(removeButton);

    // A row built for an index outside the list keeps its default file and shows no name, status
    // or trace type.
    if (rowIndex >= 0 && rowIndex < host.getNumFiles())
    {
        // Remembered as the row's identity: isCurrent() and the remove question compare it with
        // what the host holds at this index later.
        file = host.getFile(rowIndex);
        nameLabel.setText(file.getFileNameWithoutExtension(), juce::dontSendNotification);
        const auto message = host.getFileMessage(rowIndex);
        std::unique_ptr<juce::Drawable> icon;
        if (host.isFileValid(rowIndex))
        {
            // A valid file can still carry a level warning: any non-zero level status gives the
            // yellow warning icon instead of the check mark, and does not make the file invalid.
            icon = host.getFileLevelStatus(rowIndex) != 0 ? page.makeIcon("IconWarning.svg", juce::Colour(255, 255, 0))
                                                          : page.makeIcon("checked.svg", NeuralTracerColours::accent());
            messageLabel.setText(message.replace("\n", " "), juce::dontSendNotification);
            messageLabel.setColour(juce::Label::textColourId, NeuralTracerColours::text());
        }
        else
        {
            icon = page.makeIcon("IconReset.svg", juce::Colour(255, 0, 0));
            // The prefix is added only when there is a message, so a failed file without one shows
            // just the red icon rather than a bare "Error: ".
            messageLabel.setText(message.isEmpty() ? juce::String() : juce::translate("Error: ") + message,
                                 juce::dontSendNotification);
            messageLabel.setColour(juce::Label::textColourId, juce::Colour(255, 0, 0));
        }
        if (icon != nullptr)
            statusIcon.setImages(icon.get());
        traceTypeBox.setText(host.getFileTraceType(rowIndex), juce::dontSendNotification);
    }
    // Attached last, after the box was filled without notification, so building a row never writes
    // a trace type back to the host.
    traceTypeBox.onChange = [this] { traceTypeChanged(); };
}

NeuralTracerPageBatchSetupComponent::AudioFileListItem::~AudioFileListItem() = default;

bool NeuralTracerPageBatchSetupComponent::AudioFileListItem::isCurrent() const
{
    // The range test has to precede getFile(), since the list may have shrunk since the row was
    // built. The index alone is not enough: after file 0 is removed, index 1 refers to the file
    // that used to be at 2.
    return rowIndex >= 0 && rowIndex < host.getNumFiles() && host.getFile(rowIndex) == file;
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::traceTypeChanged()
{
    // A stale row writes nothing and asks for a rebuild instead. updateList() can delete this very
    // row, so nothing after that call may use its members.
    if (isCurrent())
        host.setFileTraceType(rowIndex, traceTypeBox.getText());
    else
        page.updateList();
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::removeClicked()
{
    // The answer arrives later, when this row may already have been replaced. The callback
    // therefore holds the page weakly and copies of the index and file, never the row itself.
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safePage(&page);
    const int index = rowIndex;
    const auto rowFile = file;
    NeuralTracerAlerts::askWarning(page, "Are you sure you want to remove this file?",
                                   [safePage, index, rowFile]
                                   {
                                       if (safePage == nullptr)
                                           return;
                                       auto& tracerHost = safePage->host;
                                       // The list may have changed while the question was open: only the same
                                       // file at the same index goes.
                                       if (index < tracerHost.getNumFiles() && tracerHost.getFile(index) == rowFile)
                                           tracerHost.removeFile(index);
                                       // Refreshed even when nothing was removed, so that a row
                                       // that no longer matches the list is replaced too.
                                       safePage->updateList();
                                   });
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::resized()
{
    // All positions are fractions of the row's current size, so rows follow the page scale without
    // recorded base sizes.
    const double w = getWidth(), h = getHeight();
    auto centred = [](juce::Component& c, double size, double cx, double cy)
    {
        // Truncated to whole pixels. For a row of 550 x 60 the status icon has side 12 and centre
        // (15, 30), so its bounds start at (9, 24).
        const int side = (int)size;
        c.setBounds((int)cx - side / 2, (int)cy - side / 2, side, side);
    };
    centred(statusIcon, 0.2 * h, 0.029 * w, 0.5 * h);
    nameLabel.setBounds((int)(0.05 * w), 0, (int)(0.7 * w), (int)(0.5 * h));
    nameLabel.setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 14.0f), 0.52f);
    // Starts slightly inside the name's half: in a row 60 high the name covers 0 to 30 and the
    // message 27 to 57.
    messageLabel.setBounds((int)(0.05 * w), (int)(0.45 * h), (int)(0.7 * w), (int)(0.5 * h));
    messageLabel.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 12.0f), 0.42f);
    const int boxW = (int)(0.18 * w), boxH = (int)(0.35 * h);
    traceTypeBox.setBounds((int)(0.85 * w) - boxW / 2, (int)(0.5 * h) - boxH / 2, boxW, boxH);
    centred(removeButton, 0.3 * h, 0.971 * w, 0.5 * h);
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::paint(juce::Graphics& g)
{
    g.setColour(NeuralTracerColours::secondary());
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

//==============================================================================
NeuralTracerPageBatchSetupComponent::NeuralTracerPageBatchSetupComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    setUpLabel(title, "Setup", getInterBoldTypeface(), 24.0f, 400, 30, juce::Justification::centred);
    setUpLabel(intro,
               "Use the controls below to add and configure your processed Tracer audio files for the Batch Tracing "
               "session.",
               getInterRegularTypeface(), 14.0f, 580, 120, juce::Justification::centredTop);

    const std::pair<juce::TextButton*, const char*> buttons[] = { { &addButton, "Add Files" },
                                                                  { &removeAllButton, "Remove All Files" },
                                                                  { &setAllButton, "Set All Trace Types To..." } };
    for (const auto& [button, text] : buttons)
    {
        button->setSize(171, 36);
        button->setButtonText(juce::translate(text));
        // The look and feel is shared and not owned by the page; the destructor detaches the
        // buttons from it.
        button->setLookAndFeel(&NeuralTracerComponent::getTracerButtonLookAndFeel());
        addMakeVisibleAndListen(button);
    }

    fileList.setSize(550, 320);
    fileList.setOutlineThickness(0);
    fileList.setModel(this);
    fileList.setColour(juce::ListBox::backgroundColourId, NeuralTracerColours::transparent());
    addAndMakeVisible(fileList);

    setOpaque(true);
    // Every child has been given its size in the base space by now; onResized() then places them
    // scaled.
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageBatchSetupComponent::~NeuralTracerPageBatchSetupComponent()
{
    // Released first: this stops the worker while the page, and the list its window is centred on,
    // still exist. The list box is then detached from its model, which is the page itself.
    addJob.reset();
    fileList.setModel(nullptr);
    for (auto* button : { &addButton, &removeAllButton, &setAllButton })
        button->setLookAndFeel(nullptr);
}

juce::StringArray NeuralTracerPageBatchSetupComponent::expandChosen(const juce::Array<juce::File>& chosen)
{
    juce::StringArray paths;
    for (const auto& entry : chosen)
    {
        // Anything that is not a folder is passed on as it is, without a look at its extension;
        // judging it is left to the host's check.
        if (!entry.isDirectory())
        {
            paths.add(entry.getFullPathName());
            continue;
        }
        // Each folder is collected and sorted separately, which keeps the order of the chosen
        // entries. Choosing b.wav and then a folder holding Z.wav and a.wav gives b.wav, a.wav,
        // Z.wav.
        juce::StringArray inFolder;
        for (const auto& found : entry.findChildFiles(juce::File::findFiles, false, "*.wav"))
            inFolder.add(found.getFullPathName());
        std::sort(inFolder.begin(), inFolder.end(),
                  [](const juce::String& a, const juce::String& b) { return a.compareIgnoreCase(b) < 0; });
        paths.addArray(inFolder);
    }
    return paths;
}

void NeuralTracerPageBatchSetupComponent::addFiles()
{
    // The running job is tested first, so a click during adding is ignored without a tracer tone
    // error appearing.
    if (isAdding() || !checkTracerToneExists())
        return;
    if (host.hasModel())
    {
        juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safe(this);
        NeuralTracerAlerts::askWarning(
            *this, "Adding a new file will reset the current Tracing progress. Do you wish to continue?",
            [safe]
            {
                if (safe != nullptr)
                    safe->chooseFiles();
            });
        return;
    }
    chooseFiles();
}

void NeuralTracerPageBatchSetupComponent::chooseFiles()
{
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safe(this);
    host.chooseFilesAndFolders(
        juce::translate("Select your processed Tracer WAV audio files, or folders containing these files..."), "*.wav",
        [safe](const juce::Array<juce::File>& chosen)
        {
            // An empty choice means the chooser was dismissed, so no job or progress window is
            // started.
            if (safe != nullptr && !chosen.isEmpty())
                safe->startJob(expandChosen(chosen));
        });
}

void NeuralTracerPageBatchSetupComponent::startJob(juce::StringArray files)
{
    // Checked again although addFiles() did so: the question and the chooser are asynchronous, and
    // another job may have started in the meantime.
    if (isAdding())
        return;
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safe(this);
    addJob = std::make_unique<AddFilesToBatchTracingJob>(std::move(files), host, &fileList,
                                                         [safe](bool completed, const juce::String& message)
                                                         {
                                                             if (safe == nullptr)
                                                                 return;
                                                             // The job is deleted after its completion has returned.
                                                             juce::MessageManager::callAsync(
                                                                 [safe]
                                                                 {
                                                                     // The pointer still holds the finished job here,
                                                                     // because startJob() refuses to replace it while it
                                                                     // is set. Until this call runs, isAdding() stays
                                                                     // true and further add requests are ignored.
                                                                     if (safe != nullptr)
                                                                         safe->addJob.reset();
                                                                 });
                                                             if (!completed)
                                                                 return;
                                                             safe->updateList();
                                                             // New files are appended, so the list scrolls to its
                                                             // end. The scroll bar limits the huge value to its
                                                             // last position, and the content must be updated
                                                             // first or that position would be the old one.
                                                             safe->fileList.getVerticalScrollBar().setCurrentRangeStart(
                                                                 1.0e9);
                                                             if (message.isNotEmpty())
                                                                 NeuralTracerAlerts::showWarning(*safe, message);
                                                         });
    // Launched only after addJob is set, so isAdding() is already true when the thread starts.
    addJob->launch();
}

void NeuralTracerPageBatchSetupComponent::removeAllFiles()
{
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safe(this);
    NeuralTracerAlerts::askWarning(*this, "Are you sure you want to remove all files?",
                                   [safe]
                                   {
                                       if (safe == nullptr)
                                           return;
                                       safe->host.clearFiles();
                                       safe->updateList();
                                   });
}

void NeuralTracerPageBatchSetupComponent::showSetAllMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < traceTypes().size(); ++i)
        menu.addItem(i + 1, juce::translate(traceTypes()[i]));
    // Menu items follow the page scale: 22 pixels high at the base width of 1089, and 44 at twice
    // that.
    const double s = (double)getWidth() / (double)baseWidth;
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> safe(this);
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&setAllButton).withStandardItemHeight((int)(22 * s)),
        [safe](int result)
        {
            // JUCE reports 0 when the menu is dismissed without a choice, which must change
            // nothing.
            if (safe == nullptr || result < 1 || result > traceTypes().size())
                return;
            // Turns the id back into an index: result 3 selects traceTypes()[2], "Amp". The stored
            // value is the untranslated name.
            safe->host.setAllFileTraceTypes(traceTypes()[result - 1]);
            safe->updateList();
        });
}

void NeuralTracerPageBatchSetupComponent::updateList()
{
    // refreshComponentForRow() replaces every shown row, so each takes its new index.
    fileList.updateContent();
    fileList.repaint();
}

NeuralTracerPageBatchSetupComponent::AudioFileListItem* NeuralTracerPageBatchSetupComponent::getRow(int row)
{
    // The list box has components only for rows on or near the screen, so a valid index that is
    // scrolled away also gives null.
    return dynamic_cast<AudioFileListItem*>(fileList.getComponentForRowNumber(row));
}

int NeuralTracerPageBatchSetupComponent::getNumRows()
{
    return host.getNumFiles();
}

juce::Component* NeuralTracerPageBatchSetupComponent::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // The list box hands over ownership of the existing component, so it has to be deleted or
    // returned. Deleting it before the range test also disposes of rows past the end of a
    // shortened list, and the list box owns the new row returned below.
    delete existing;
    if (row < 0 || row >= getNumRows())
        return nullptr;
    return new AudioFileListItem(row, host, *this);
}

void NeuralTracerPageBatchSetupComponent::buttonClicked(juce::Button* button)
{
    if (button == &addButton)
        addFiles();
    else if (button == &removeAllButton)
        removeAllFiles();
    else if (button == &setAllButton)
        showSetAllMenu();
}

void NeuralTracerPageBatchSetupComponent::refreshAll()
{
    const bool any = getNumRows() > 0;
    removeAllButton.setEnabled(any);
    setAllButton.setEnabled(any);
}

void NeuralTracerPageBatchSetupComponent::onVisibilityChanged()
{
    // The host's list may have changed while the page was hidden, so the rows are rebuilt each
    // time it is shown.
    if (isVisible())
        updateList();
}

void NeuralTracerPageBatchSetupComponent::onResized()
{
    const int cx = centreX;
    placeCentred(title, cx, 17);
    placeCentred(intro, cx, 135);
    // The buttons are 171 wide with centres 189 apart, which leaves gaps of 18 in base units. They
    // lie over the lower part of the intro's box, whose text is aligned to the top.
    placeCentred(addButton, cx - 189, 145);
    placeCentred(removeAllButton, cx, 145);
    placeCentred(setAllButton, cx + 189, 145);
    // placeCentred() scales the recorded size, so the list's base size is recorded before it is
    // placed.
    if (auto* helper = getResizeHelper())
        helper->setRecordedSize(fileList, 550, 320);
    placeCentred(fileList, cx, 340);
    const double s = (double)getWidth() / (double)baseWidth;
    // Rows are 60 high at the base width; at a width of 544 the result is 29.97, truncated to 29.
    // The lower bound of 1 keeps the height positive while the page has little or no width.
    fileList.setRowHeight(std::max(1, (int)(60 * s)));
}

void NeuralTracerPageBatchSetupComponent::paint(juce::Graphics& g)
{
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.075f }, { 0.1f, 0.9f } });
}
