#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "core/HeapBlock.h"

#include <juce_core/juce_core.h>

#include <cstdio>

/** Moving whole files between disk, memory blocks and texts. */
namespace Ferrox
{

/** Reads a whole file into `block` (resized to the file's size). False, with an empty block, when the file cannot
    be read completely. */
bool readFileToMemoryBlock(const juce::File& file, HeapBlock<unsigned char>& block);

/** Writes all bytes of `block` to a file. With `replace`, the file is replaced in one step (see
    AtomicFileOutputStream), so a failure leaves the old file as it was; without it the bytes are appended.
    @returns the empty text on success, else "Error writing file: " and the file's full path
*/
juce::String writeMemoryBlockToFile(const juce::File& file, const HeapBlock<unsigned char>& block, bool replace);

/** The text's UTF-8 bytes, without terminator. */
void toMemoryBlock(const juce::String& text, HeapBlock<unsigned char>& block);

/** The block's bytes read as UTF-8. */
[[nodiscard]] juce::String toJuceString(const HeapBlock<unsigned char>& block);

/** Reads a text file that comes from outside the program (a download, a pack) as UTF-8, never trusting its
    bytes: a leading byte-order mark is skipped, and text that is not valid UTF-8 is normalised as every
    Ferrox::String is (stray, truncated and overlong sequences re-encoded, ending at a NUL) before any
    juce::String is made of it, and control characters are dropped (Ferrox::withoutControlCharacters). Empty text when the file cannot be read or is bigger than `maxBytes`. */
[[nodiscard]] juce::String readOutsideText(const juce::File& file, std::int64_t maxBytes);

/** The same reading for outside bytes already in memory (an archive entry, say). */
[[nodiscard]] juce::String outsideTextFromBytes(const char* text, std::size_t size);

/** An anonymous temporary file (removed when closed) holding a copy of the bytes, positioned at its start;
    null when none can be made. */
[[nodiscard]] std::FILE* createTemporaryFileFromMemory(const void* data, std::size_t length);

/** Replaces `target` in one step by `size` bytes, making its folder first. The old file is left as it was on
    failure. */
Result replaceFileWithData(const File& target, const void* data, std::int64_t size);

/** Replaces `target` in one step by `text` with CR LF line ends (OutputStream::writeString), making its folder
    first. The settings, binding, preset and bank writers use this. */
Result replaceFileWithText(const File& target, const String& text);

} // namespace Ferrox
