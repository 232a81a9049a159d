#pragma once

#include "core/JSON.h"
#include "core/Set.h"
#include "framework/ProgramBank.h"

namespace Ferrox
{

/** The list of all program banks with the current bank: the application's whole collection of presets.

    Bank names are unique ignoring case. The current bank index is -1 when there is none and never points past
    the list: indices from callers and files outside it are refused.

    JSON form: { "Program Banks" : [ bank objects ], "Default Program Bank" : index }.
    Not synchronised: the application serialises access.
*/
class ProgramBankAggregator : public JSON::Convertible
{
public:
    /** Identifier texts of the views that show the aggregator as a tree. */
    static constexpr const char* treeRootIdentifier = "ProgramBankAggregator";
    static constexpr const char* bankItemPrefix = "ProgramBank ";
    static constexpr const char* programTablePrefix = "ProgramTable ";

    explicit ProgramBankAggregator(const ApplicationDescriptor& descriptor);
    ProgramBankAggregator(const ProgramBankAggregator& other);
    ProgramBankAggregator& operator=(const ProgramBankAggregator& other);
    ~ProgramBankAggregator() override;

    /** Exchanges the banks, current index and descriptor with other's: no bank is copied or destroyed, so a
        pointer into either keeps pointing at the same bank, now held by the other aggregator. */
    void swap(ProgramBankAggregator& other) noexcept;

    void toJSON(Variant& object) const override;

    /** Replaces every bank with those of an aggregator object. Each bank is read on the descriptor's template
        (no unknown-metadata handler); banks that fail to read, and later banks whose name repeats an earlier
        one ignoring case, are dropped. */
    [[nodiscard]] Result fromJSON(const Variant& object) override;

    //==============================================================================
    [[nodiscard]] int getNumProgramBanks() const noexcept { return banks.size(); }
    /** The bank at index, or null. */
    [[nodiscard]] ProgramBank* getProgramBank(int index) noexcept;
    [[nodiscard]] const ProgramBank* getProgramBank(int index) const noexcept;
    /** The current bank, or null when there is none. */
    [[nodiscard]] ProgramBank* getCurrentProgramBank() noexcept;
    [[nodiscard]] const ProgramBank* getCurrentProgramBank() const noexcept;
    [[nodiscard]] int getCurrentProgramBankIndex() const noexcept { return currentBankIndex; }
    /** Selects a bank (or none with -1); false, changing nothing, for an index outside the list. */
    bool setCurrentProgramBankIndex(int index) noexcept;
    /** First bank whose name equals `name` ignoring case; -1 when none or for a null name. */
    [[nodiscard]] int indexOfProgramBank(const String& name) const;
    [[nodiscard]] bool containsProgramBank(const String& name) const;

    /** Assigns b in place to the bank of the same name (which becomes current with `makeCurrent`), or appends it
        (current with `makeCurrent` or when there was no current bank). Returns its index. */
    int addOrReplaceProgramBank(const ProgramBank& b, bool makeCurrent);
    /** The same, taking the bank's programs (the objects themselves, unchanged) rather than copies. */
    int addOrReplaceProgramBank(ProgramBank&& b, bool makeCurrent);

    /** Removes a bank; the current index stays on the same bank, and when the current bank itself goes it stays
        on the index (the next bank) or the last bank, -1 when none is left. */
    void removeProgramBank(int index);

    /** Removes every bank; no bank is current afterwards. */
    void clearProgramBanks();

    /** The current bank unless it is the one named exactly "Default"; otherwise, with `searchOthers`, the first
        bank not named exactly "Default"; else -1. */
    [[nodiscard]] int getDefaultProgramBankIndex(bool searchOthers) const;

    [[nodiscard]] const ApplicationDescriptor& getApplicationDescriptor() const noexcept { return *descriptor; }

private:
    Set<ProgramBank> banks;
    int currentBankIndex = -1;
    const ApplicationDescriptor* descriptor;
};

} // namespace Ferrox
