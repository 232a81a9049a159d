#pragma once

#include "core/FerroxFile.h"
#include "core/InputStream.h"
#include "platform/NativeFile.h"

namespace Ferrox
{

/** Reads a file from its start. Others may read the file at the same time.

    A file that cannot be opened leaves a usable stream that reads nothing; getStatus() tells why.
*/
class FileInputStream : public InputStream
{
public:
    explicit FileInputStream(const File& file);
    ~FileInputStream() override = default;

    std::int64_t read(void* destination, std::int64_t count) override;
    [[nodiscard]] std::int64_t getPosition() override { return position; }
    bool setPosition(std::int64_t newPosition) override;
    [[nodiscard]] bool isExhausted() override { return position >= getTotalLength(); }
    [[nodiscard]] std::int64_t getTotalLength() override;

    void close();

    /** (true, "OK") until an open or a read fails. */
    [[nodiscard]] const Result& getStatus() const noexcept { return status; }
    [[nodiscard]] const File& getFile() const noexcept { return file; }

private:
    File file;
    platform::NativeFile handle;
    std::int64_t position = 0;
    bool needsSeek = true;
    Result status { Result::success() };
};

} // namespace Ferrox
