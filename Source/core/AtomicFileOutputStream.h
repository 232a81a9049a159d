#pragma once

#include "core/FileOutputStream.h"

#include <memory>

namespace Ferrox
{

/** Replaces a whole file in one step.

    The bytes go to a hidden temporary file beside the target (same folder, so the final rename stays on one
    volume). close() forces them to the storage device, closes the temporary file and renames it over the
    target; only when all of that worked is the Result a success. Until then the old file is untouched, so a
    crash, a full disk or a failed write never leaves a truncated settings, preset or bank file. Destroying the
    stream without close() discards what was written. The new file takes the access rights of the one it
    replaces. A target without write permission (a preset its owner made read-only) is refused at once with the
    text a read-only folder gives ("<system text> (open <target>)"), and a target that is a symbolic link is
    written through: the file it names (link after link) is replaced and the link stays.

    The temporary is ".name.tmp", locked while it is written; a save that finds one unchanged for a minute and
    unlocked (left by a save that was killed) deletes it and takes its place, and one that finds it in use
    writes to ".name.<16 hex digits>.tmp" instead. A save over an existing file first deletes every such
    leftover of either name. Failure texts name the target, never the temporary.
    @code
    Ferrox::AtomicFileOutputStream out (settingsFile);
    out.writeString (json);
    return out.close();
    @endcode
*/
class AtomicFileOutputStream : public OutputStream
{
public:
    explicit AtomicFileOutputStream(const File& target, std::int64_t bufferSize = 16384);
    ~AtomicFileOutputStream() override;

    using OutputStream::write;
    bool write(const void* data, std::int64_t count) override;
    void flush() override;
    [[nodiscard]] std::int64_t getPosition() override;
    bool setPosition(std::int64_t position) override;

    /** Commits: the target holds exactly what was written when this succeeds, and is unchanged otherwise. */
    Result close() override;

    [[nodiscard]] const File& getTarget() const noexcept { return target; }

    /** The system error number of the first failure (see platform::classifyError), 0 while there was none. */
    [[nodiscard]] int getErrorCode() const noexcept { return firstError; }

private:
    void discard();
    [[nodiscard]] Result describeFailure(int errorCode, const char* operation) const;
    void takeFailureOf(const FileOutputStream& failed);
    void recordError(int errorCode) noexcept;

    File target;
    File destination; ///< the target with its links followed: the file that is replaced
    File temporary;
    std::unique_ptr<FileOutputStream> stream;
    bool finished = false;
    int firstError = 0;
};

} // namespace Ferrox
