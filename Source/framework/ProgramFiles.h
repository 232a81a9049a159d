#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "framework/ProgramBankAggregator.h"

#include <cstdint>

namespace Ferrox
{

/** Programs and banks on disk: the loaders that fill an aggregator from bank files or from bank folders of
    program files (the layout of the user's presets), the one-time converter from old bank files to that
    layout, and the naming rules that keep names from files and users inside their folder.

    Extensions are given with or without their dot and compared exactly ("bvup" and ".bvup" select the same
    files; "BVUP" does not). Unreadable, unparsable and invalid files are skipped, and so are files larger than
    the caps below, which are never read. Message thread only.
*/
namespace ProgramFiles
{

/** The largest program file that is read (64 MiB, the most an embedded program decodes to). */
inline constexpr std::int64_t maxProgramFileBytes = std::int64_t(64) << 20;

/** The largest bank file that is read (256 MiB: a bank holds many programs). */
inline constexpr std::int64_t maxBankFileBytes = std::int64_t(256) << 20;

/** A name made safe as one file or folder name: trimmed, without the characters that file systems refuse
    (" # @ , ; : < > * ^ | ? \ / and control characters), at most 128 characters, without leading dots or
    trailing dots and spaces, and with "_" after a name that Windows reserves for devices (CON, NUL, COM1 ...,
    also before an extension: "NUL.txt" becomes "NUL_.txt"). So it never names a parent, a sub-folder or an absolute
   path. `fallback` when nothing is left. */
[[nodiscard]] String makeLegalName(const String& name, const String& fallback);

/** The program file of a program in the presets layout: folder / legal bank name / legal program name +
    extension (a missing name becomes "Untitled"). Always inside `presetsFolder`. */
[[nodiscard]] File getProgramFile(const File& presetsFolder, const String& bankName, const String& programName,
                                  const String& extension);

/** Writes a program into the presets layout (getProgramFile), replacing its previous file in one step. */
Result saveProgramFile(const Program& program, const File& presetsFolder, const String& extension);

/** Adds one bank per bank file of `folder` (sorted: names ignoring case), replacing banks of the same name,
    then makes `defaultBankName` current, or adds a "Default" bank holding the template and makes it current. A
    bank file that parses but does not read as a bank (one of more than ProgramBank::maximumPrograms programs)
    is skipped with its reason on standard output. */
void loadProgramBanks(ProgramBankAggregator& aggregator, const File& folder, const String& extension,
                      const String& defaultBankName, const Program& templateProgram, UnknownMetadataHandler* handler);

/** Adds one bank per visible sub-folder of `folder` (named like the folder, dots included), each holding a copy
    of the template and the programs of its files. A program is named after its file and carries the bank's name;
    a mismatch is corrected in memory and reported on standard output. Versions read from the files are kept.
    Of files whose names are equal ignoring case, the last one listed stays. Time is linear in the files,
    whatever their names. Then chooses the current bank as loadProgramBanks() does. */
void loadProgramFiles(ProgramBankAggregator& aggregator, const File& folder, const String& extension,
                      const String& defaultBankName, const Program& templateProgram, UnknownMetadataHandler* handler);

/** Turns every bank file of `oldFolder` into a bank folder of program files under `programsFolder`.

    A bank named "Default" goes to "User Presets 1", a program named "Default" to "User Preset 1"; other names
    are made legal. Nothing on disk is ever overwritten: a name that is already taken in its folder (ignoring
    case, by an earlier file or one this run wrote) gets " 2", " 3" ... appended. Each file is written in one
    step. True when every program was written (or there is no old folder); false at the first failure, leaving
    the files written so far.
*/
bool convertBankFilesToProgramFiles(const File& oldFolder, const String& bankExtension, const File& programsFolder,
                                    const String& programExtension, const Program& templateProgram,
                                    const ApplicationDescriptor& descriptor, UnknownMetadataHandler* handler);

} // namespace ProgramFiles
} // namespace Ferrox
