#pragma once

#include "core/FerroxFile.h"
#include "core/OutputStream.h"
#include "platform/NativeFile.h"

#include <memory>

namespace Ferrox
{

/** Buffered writing to a file.

    Opening creates a missing file and positions at the end of an existing one, so writing appends unless
    truncate() is called first. Writes of at least the buffer size bypass the buffer. Every failure of open,
    write, flush or close goes into the status; a stream that failed to open refuses every write.

    close() writes the buffer, forces the data to the storage device and closes the file; its Result is the
    one to report. The destructor closes too but cannot report. For whole-file replacement prefer
    AtomicFileOutputStream, which never leaves a half-written file behind.
    @code
    Ferrox::FileOutputStream out (logFile, 16384);
    out.writeString (line);
    if (auto result = out.close(); ! result.ok)
        std::cout << result.message << std::endl;
    @endcode
*/
class FileOutputStream : public OutputStream
{
public:
    /** Opens `file` for writing with a buffer of `bufferSize` bytes. With `mustNotExist` set, opening fails when
        the file is already there (for private temporary files). */
    FileOutputStream(const File& file, std::int64_t bufferSize, bool mustNotExist = false);
    ~FileOutputStream() override;

    using OutputStream::write;
    bool write(const void* data, std::int64_t count) override;

    /** Writes `text` as writeString() does (the base writes it raw). */
    bool write(const char* text) override;

    /** Writes the buffer and forces the data to the storage device. */
    void flush() override;
    [[nodiscard]] std::int64_t getPosition() override { return position; }
    bool setPosition(std::int64_t newPosition) override;

    Result close() override;

    /** Empties the file: moves to the start and cuts it there. */
    Result truncate();

    [[nodiscard]] const File& getFile() const noexcept { return file; }
    [[nodiscard]] bool isOpen() const noexcept { return handle.isOpen(); }

    /** The system error number of the first failure, 0 while there was none. */
    [[nodiscard]] int getErrorCode() const noexcept { return firstError; }

    /** The operation that failed first ("open", "write to", ...), empty while none did. */
    [[nodiscard]] const char* getFailedOperation() const noexcept { return failedOperation; }

    /** Takes an exclusive lock on the open file without waiting (platform::NativeFile::tryLock); it lasts until
        the stream closes. 0 when taken. */
    [[nodiscard]] int tryLock() { return handle.tryLock(); }

private:
    bool flushBuffer();
    void recordFailure(int errorCode, const char* operation);

    File file;
    platform::NativeFile handle;
    std::unique_ptr<char[]> buffer;
    std::int64_t bufferSize;
    std::int64_t position = 0;
    std::int64_t bytesInBuffer = 0;
    int firstError = 0;
    const char* failedOperation = "";
};

} // namespace Ferrox
