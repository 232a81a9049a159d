#include "core/CSVReader.h"

#include "core/MemoryInputStream.h"

namespace Ferrox
{

CSVReader::CSVReader(int separatorCharacter)
    : separator(separatorCharacter)
{
}

Result CSVReader::read(InputStream& input)
{
    while (!input.isExhausted())
    {
        const String line = input.readNextLine();
        if (line.isEmpty())
            continue;

        Row values(4);
        std::int64_t start = 0;
        for (;;)
        {
            const auto end = line.indexOfChar((char32_t)separator, start);
            values.add(end < 0 ? line.substring(start) : line.substring(start, end));
            if (end < 0)
                break;
            start = end + 1;
        }

        if (rows.size() > 0 && values.size() != rows.getReference(0).size())
        {
            status = Result(false, String("Number of values mismatch at line: ") + String(rows.size(), "%i"));
            return status;
        }
        rows.add(values);
    }

    status = Result::success();
    return status;
}

Result CSVReader::readFromMemory(const HeapBlock<unsigned char>& bytes)
{
    MemoryInputStream input(bytes);
    return read(input);
}

} // namespace Ferrox
