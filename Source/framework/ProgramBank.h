#pragma once

#include "core/AbstractComparator.h"
#include "core/LinkedHashMap.h"
#include "core/OwnedPointersSet.h"
#include "core/SeededHash.h"
#include "framework/Program.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Ferrox
{

class ApplicationDescriptor;

/** A named, ordered list of programs with a template program, a current program, metadata, a version and a
    read-only flag, tied to the application descriptor.

    Every program a bank holds is its own copy, carrying the bank's name and version. Banks compare equal when
    their names are equal ignoring case. Indices from callers and files are checked: an index outside the list
    is refused, and a bank never keeps a current index that points past its programs (-1 means no current
    program).

    JSON form (writeToJSON / readFromJSON):
    @code
    { "Name" : "Factory", "Application" : { "Name" : "Qorvane Brevant", "Vendor" : "Qorvane Sounds",
      "Version" : "2.7.4" }, "Attributes" : { "Read Only" : true, "Version" : 20704 },
      "Programs" : [ { program object }, … ], "Default Program" : 0 }
    @endcode
*/
class ProgramBank
{
public:
    /** The order of a bank's programs: their names compared ignoring case. One process-wide object. */
    class ProgramComparator : public AbstractComparator<Program*>
    {
    public:
        [[nodiscard]] static const ProgramComparator& getInstance();
        [[nodiscard]] int compare(Program* const& a, Program* const& b) const override;
        [[nodiscard]] bool equals(Program* const& a, Program* const& b) const override;
    };

    /** An empty bank without descriptor, as containers make before assigning a real one. */
    ProgramBank();

    /** One copy of `program`, which is also the template; the version is the descriptor's. */
    ProgramBank(const String& name, const Program& program, const ApplicationDescriptor& descriptor);

    /** The same with a template of the descriptor's parameter count and display name as model. */
    ProgramBank(const String& name, const ApplicationDescriptor& descriptor);

    ProgramBank(const ProgramBank& other);
    ProgramBank& operator=(const ProgramBank& other);
    /** Takes the other bank's programs (the same objects, not copies); the other bank is left without programs. */
    ProgramBank(ProgramBank&& other);
    ProgramBank& operator=(ProgramBank&& other);
    virtual ~ProgramBank();

    /** Names equal ignoring case. */
    [[nodiscard]] bool operator==(const ProgramBank& other) const;

    //==============================================================================
    /** Replaces the bank's contents from a bank object; on failure the bank may be partly changed, so callers
        read into a scratch bank. */
    [[nodiscard]] Result readFromJSON(const Variant& root, UnknownMetadataHandler* handler);
    void writeToJSON(Variant& object) const;

    //==============================================================================
    [[nodiscard]] const String& getName() const noexcept { return name; }
    [[nodiscard]] int getVersion() const noexcept { return version; }
    [[nodiscard]] int getNumPrograms() const noexcept { return programs.size(); }
    /** The program at index, or null; a const bank gives it const. */
    [[nodiscard]] Program* getProgram(int index) noexcept;
    [[nodiscard]] const Program* getProgram(int index) const noexcept;
    /** The current program, or null when there is none. */
    [[nodiscard]] Program* getCurrentProgram() noexcept;
    [[nodiscard]] const Program* getCurrentProgram() const noexcept;
    [[nodiscard]] int getCurrentProgramIndex() const noexcept { return currentProgramIndex; }
    /** Selects a program (or none with -1); false, changing nothing, for an index outside the list. */
    bool setCurrentProgramIndex(int index) noexcept;
    [[nodiscard]] const Program& getDefaultProgram() const noexcept { return defaultProgram; }
    [[nodiscard]] const ApplicationDescriptor* getApplicationDescriptor() const noexcept { return descriptor; }
    [[nodiscard]] bool isReadOnly() const noexcept { return readOnly; }
    void setReadOnly(bool shouldBeReadOnly) noexcept { readOnly = shouldBeReadOnly; }
    /** First program whose name equals `programName` ignoring case; -1 when none or for a null name. */
    [[nodiscard]] int indexOfProgram(const String& programName) const;
    [[nodiscard]] bool containsProgram(const String& programName) const;

    /** Replaces the program of the same name (ignoring case) in place, or appends; the copy takes the bank's
        name and version. Returns its index. */
    int addOrReplaceProgram(const Program& p, bool makeCurrent);

    /** Deletes a program; the current index stays on the same program, moves to the one before when the current
        one goes, and becomes -1 when the bank is empty. An index outside the list is ignored. */
    void removeProgram(int index);
    void removeCurrentProgram();

    /** Ignored when read-only; every program takes the new bank name. */
    void rename(const String& newName);

    /** Sorts by name ignoring case, keeping the current program current. */
    void sortPrograms();

    /** addOrReplaceProgram() of each program in turn, none made current, in time linear in the bank and the new
        programs whatever their names: each name is folded once and found by hash. The bank takes the objects
        themselves as members (each takes the bank's name and version). Returns each one's index. */
    std::vector<int> addOrReplacePrograms(std::vector<std::unique_ptr<Program>> newPrograms);

    /** The most programs a bank read from JSON holds. Each one holds a value and a default for every parameter
        of the template however little of it the file spells out, so a bank of more is refused with
        tooManyProgramsMessage before any is made (and a bank file before it is parsed). */
    static constexpr int maximumPrograms = 200000;

    /** The failure of readFromJSON() for a bank of more than maximumPrograms programs. */
    static constexpr const char* tooManyProgramsMessage = "Program bank holds too many programs to load";

    /** The bank's names as indexOfProgram() matches them (equal ignoring case; null names match nothing), each
        folded once into a table placed by the process's keyed hash, so a look-up costs one fold whatever the
        bank holds. A snapshot: it sees later changes of the bank only through add(). */
    class NameIndex
    {
    public:
        explicit NameIndex(const ProgramBank& bank);

        /** indexOfProgram(name) as it was when the index was made, with add()'s entries. */
        [[nodiscard]] int indexOf(const String& programName) const;

        /** Records `index` for `programName` unless the name has an index already (the first one counts). */
        void add(const String& programName, int index);

    private:
        struct FoldedHash
        {
            [[nodiscard]] std::size_t operator()(const String& folded) const noexcept;
        };

        std::unordered_map<String, int, FoldedHash> firstIndexOfFolded;
    };

    /** Metadata by key, in the order the keys arrived (the order the bank writes them). Keys are placed by the
        process's keyed hash: they come from files, where names of one String hash code are cheap to make. */
    using MetadataMap = LinkedHashMap<String, Variant, SeededStringHash>;

    [[nodiscard]] const MetadataMap& getMetadata() const noexcept { return metadata; }
    void setMetadata(const String& key, const Variant& value);

private:
    void copyProgramsFrom(const ProgramBank& other);
    void takeProgramsFrom(ProgramBank& other);
    Program* makeMember(const Program& p) const;
    /** Appends new members in one pass of the set's duplicate check; the set takes them all (each is new). */
    void addMembers(const Array<Program*>& members);

    String name;
    int version = 0;
    OwnedPointersSet<Program> programs;
    Program defaultProgram;
    int currentProgramIndex = -1;
    MetadataMap metadata;
    const ApplicationDescriptor* descriptor = nullptr;
    bool readOnly = false;
};

} // namespace Ferrox
