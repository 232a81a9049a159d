#pragma once

#include "editor/BrevantLookAndFeel.h"
#include "editor/CooperativeProgressJob.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Adds recordings to the batch behind a small progress window with a spinning circle: the host appends the
    files not listed yet and checks each against the tracer tone on the job's thread, one file at a time so that a
    stop (the page going) lands between two files. launch() returns at once; `finished` runs on the message thread
    once the thread has ended, with the host's message (the duplicate notice or empty) and whether the thread ran
    to its end. @messageThread, except run() (@worker) */
class AddFilesToBatchTracingJob : public CooperativeProgressJob
{
public:
    using Finished = std::function<void(bool completed, const juce::String& message)>;

    /** Always the circular style, so the job's window spins. */
    class AlertLookAndFeel : public BrevantLookAndFeel
    {
    public:
        juce::ProgressBar::Style getDefaultProgressBarStyle(const juce::ProgressBar&) override
        {
            return juce::ProgressBar::Style::circular;
        }
    };

    AddFilesToBatchTracingJob(juce::StringArray files, NeuralTracerHost& host, juce::Component* centreOn,
                              Finished finished);
    ~AddFilesToBatchTracingJob() override;

    void launch();
    void run() override;
    void threadComplete(bool userPressedCancel) override;

    [[nodiscard]] const juce::String& getMessage() const noexcept { return message; }

private:
    juce::StringArray files;
    NeuralTracerHost& host;
    Finished finished;
    juce::String message;
    bool ran = false;
    AlertLookAndFeel lookAndFeel;
};

/**
    The batch wizard's setup page: the list of processed recordings to trace one after the other, each with the
    result of its check and its trace type, and buttons to add files (and folders of them), remove all files and
    set every file's trace type. The list lives in the host; the page is its list box model and rebuilds every row
    on each content update. @messageThread
*/
class NeuralTracerPageBatchSetupComponent : public NeuralTracerPageBase, public juce::ListBoxModel
{
public:
    /** The five "TraceType" values, with their ids 1..5 in the boxes and the set-all menu. */
    static const juce::StringArray& traceTypes();

    /** One row: the file's name, its check message and status icon, its trace type and a remove button. A row
        acts only while its file is still at its index in the host's list: rows are rebuilt on every update, but
        one still on screen after the list changed under it refuses. */
    class AudioFileListItem : public juce::Component
    {
    public:
        AudioFileListItem(int rowIndex, NeuralTracerHost& host, NeuralTracerPageBatchSetupComponent& page);
        ~AudioFileListItem() override;

        void resized() override;
        void paint(juce::Graphics& g) override;

        /** The row's file is still at its index in the host's list. */
        [[nodiscard]] bool isCurrent() const;
        void traceTypeChanged();
        void removeClicked();

        [[nodiscard]] int getRowIndex() const noexcept { return rowIndex; }
        [[nodiscard]] const AutoResizableLabel& getNameLabel() const noexcept { return nameLabel; }
        [[nodiscard]] const AutoResizableLabel& getMessageLabel() const noexcept { return messageLabel; }
        [[nodiscard]] juce::ComboBox& getTraceTypeBox() noexcept { return traceTypeBox; }
        [[nodiscard]] juce::DrawableButton& getRemoveButton() noexcept { return removeButton; }
        [[nodiscard]] const juce::DrawableButton& getStatusIcon() const noexcept { return statusIcon; }

    private:
        int rowIndex;
        juce::File file;
        NeuralTracerHost& host;
        NeuralTracerPageBatchSetupComponent& page;
        AutoResizableLabel nameLabel, messageLabel;
        juce::DrawableButton statusIcon { "iconFileStatus", juce::DrawableButton::ImageFitted };
        juce::ComboBox traceTypeBox;
        juce::DrawableButton removeButton { "buttonRemove", juce::DrawableButton::ImageFitted };
    };

    NeuralTracerPageBatchSetupComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                        NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageBatchSetupComponent() override;

    /** At least one file and every file passed its check. */
    bool canProceed() override { return host.areAllFilesValid(); }
    void resetPage() override {}

    /** The chosen entries in order: files as they are, each folder as its own top-level "*.wav" files sorted by
        full path without regard to case. */
    [[nodiscard]] static juce::StringArray expandChosen(const juce::Array<juce::File>& chosen);

    /** Checks the tracer tone, asks before dropping a trained model, lets the user choose, then adds through the
        job; the list is refreshed when the job has ended. */
    void addFiles();
    void removeAllFiles();
    void showSetAllMenu();
    /** Rebuilds every row from the host's list. */
    void updateList();
    /** True while an add-files job runs. */
    [[nodiscard]] bool isAdding() const noexcept { return addJob != nullptr; }

    int getNumRows() override;
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;

    void buttonClicked(juce::Button* button) override;
    void refreshAll() override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    [[nodiscard]] juce::TextButton& getAddButton() noexcept { return addButton; }
    [[nodiscard]] juce::TextButton& getRemoveAllButton() noexcept { return removeAllButton; }
    [[nodiscard]] juce::TextButton& getSetAllButton() noexcept { return setAllButton; }
    [[nodiscard]] juce::ListBox& getFileList() noexcept { return fileList; }
    /** The row component shown for `row`, or null. */
    [[nodiscard]] AudioFileListItem* getRow(int row);

private:
    void chooseFiles();
    void startJob(juce::StringArray files);

    AutoResizableLabel title, intro;
    juce::TextButton addButton, removeAllButton, setAllButton;
    juce::ListBox fileList;
    std::unique_ptr<AddFilesToBatchTracingJob> addJob;
};
