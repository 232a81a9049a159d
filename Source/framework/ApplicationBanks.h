#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxString.h"
#include "framework/ProgramWriteScope.h"

namespace Ferrox
{
class Program;
class UnknownMetadataHandler;
} // namespace Ferrox

namespace Ferrox::juce_ext
{
class GuardedProgramBanks;

/** Loads, converts and files the application's program banks in its aggregator: bank files (one bank each),
    the folders of the user's presets (one bank per folder), the conversion of a legacy bank folder into such
    folders, and the filing of a program from outside (a host state) into the banks.

    The unnamed "Default" bank and program stand for the first user bank and preset ("User Presets 1",
    "User Preset 1") wherever a program is filed or selected by name. Every change holds the banks' writer scope:
    the loads take one, store() is given one. @messageThread */
class ApplicationBanks
{
public:
    /** The banks are not owned. */
    explicit ApplicationBanks(GuardedProgramBanks& banks) noexcept;

    /** Adds one bank per bank file of `folder` and chooses the current bank (ProgramFiles::loadProgramBanks). */
    void loadBankFiles(const File& folder, const String& extension, const String& defaultBankName,
                       const Program& templateProgram, UnknownMetadataHandler* unknownMetadata);

    /** Adds one bank per bank folder of program files and chooses the current bank
        (ProgramFiles::loadProgramFiles). */
    void loadProgramFiles(const File& folder, const String& extension, const String& defaultBankName,
                          const Program& templateProgram, UnknownMetadataHandler* unknownMetadata);

    /** Turns the bank files of a legacy folder into bank folders of program files, never overwriting a file
        (ProgramFiles::convertBankFilesToProgramFiles). */
    [[nodiscard]] bool convertLegacyBankFiles(const File& oldFolder, const String& bankExtension,
                                              const File& programsFolder, const String& programExtension,
                                              const Program& templateProgram,
                                              UnknownMetadataHandler* unknownMetadata);

    /** Files `program` into the banks and makes it current. A program of a bank that exists goes into that bank:
        over the values of the program of its name, or as a new unsaved entry. One of an unknown bank goes into
        the current bank, replacing a program of its name only when that is the current one; a clash with
        another program renames it with the first free " 2", " 3" ... suffix. Nothing without a current bank.
        It may delete the current program: only a holder of the writer scope calls it. */
    void store(Program& program, ProgramWriteScope& writer);

    /** Renames the "Default" bank and program to the first user bank and preset. */
    static void resolveDefaultNames(String& bankName, String& programName);

    /** Whether `name` is the placeholder name "Default". */
    [[nodiscard]] static bool isDefaultName(const String& name);

private:
    GuardedProgramBanks& banks;
};

} // namespace Ferrox::juce_ext
