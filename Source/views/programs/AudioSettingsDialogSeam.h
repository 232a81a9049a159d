#pragma once

#include <functional>
#include <utility>

/** Opens the standalone application's audio and MIDI settings dialog without the views linking the standalone
    shell: the standalone application's plug-in holder installs the opener for as long as it lives; plug-ins
    install none. @messageThread */
namespace AudioSettingsDialogSeam
{
/** Answers whether a dialog was opened (false when the main window cannot be found). */
using Opener = std::function<bool()>;

inline Opener& installedOpener()
{
    static Opener opener;
    return opener;
}

/** Installs (or, with an empty function, removes) the opener. */
inline void setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

/** Runs the installed opener; false without one. */
inline bool open()
{
    const auto& opener = installedOpener();
    return opener ? opener() : false;
}
} // namespace AudioSettingsDialogSeam
