#pragma once

#include "core/Array.h"
#include "core/FerroxResult.h"
#include "core/FerroxString.h"
#include "core/HeapBlock.h"
#include "core/InputStream.h"

namespace Ferrox
{

/** Splits separator-delimited text (the pack indexes use ';') into rows of values.

    Each non-empty line is one row; values are the texts between separators, taken as they are: no quoting, no
    escapes, no trimming. Every row must have as many values as the first one: reading stops at the first line
    that differs, keeping the rows before it.
    @code
    Ferrox::CSVReader index (';');
    if (index.readFromMemory (bytes).ok)
        for (const auto& row : index.rows)
            addPack (row[0], row[1]);
    @endcode
*/
class CSVReader
{
public:
    /** The values of one line, in line order. */
    class Row : public Array<String>
    {
    public:
        using Array<String>::Array;

        /** Element-wise text equality. */
        [[nodiscard]] bool operator==(const Row& other) const { return equals(other); }
    };

    /** @param separator a code point, ';' for the pack indexes */
    explicit CSVReader(int separator);

    /** Reads lines until the input is exhausted; the Result is also kept in status. */
    Result read(InputStream& input);

    /** read() over the bytes of a block. */
    Result readFromMemory(const HeapBlock<unsigned char>& bytes);

    Array<Row> rows { 16 };
    int separator;
    /** (false, "Ready to read") until a read finishes. */
    Result status { false, String("Ready to read") };
};

} // namespace Ferrox
