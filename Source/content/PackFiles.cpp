/*
 * Locates the files that share a pack's base name and turns their contents into a PackInfo, a
 * program bank or an index table. A pack's bytes pass through unwrapSingleEntry(), then the JSON
 * parser, then the bank's own reader, and the first failing step ends the chain. Info text has no
 * failure result: fields it leaves out keep their defaults. No state is kept between calls, so the
 * functions can be called in any order.
 */
#include "content/PackFiles.h"

#include "core/JSON.h"
#include "core/MemoryOutputStream.h"
#include "core/OutsideText.h"
#include "core/WholeFile.h"
#include "core/ZipFile.h"

namespace PackFiles
{

juce::String getPackName(const juce::File& packFile)
{
    return packFile.getFileNameWithoutExtension();
}

juce::File getSibling(const juce::File& packFile, const juce::String& extension)
{
    // Drops one leading dot so that ".bvi" and "bvi" give the same name: "Lead 2.1.bvt" becomes
    // "Lead 2.1.bvi" either way.
    const juce::String bare = extension.startsWithChar('.') ? extension.substring(1) : extension;
    return packFile.getSiblingFile(getPackName(packFile) + "." + bare);
}

juce::File getImageFile(const juce::File& packFile)
{
    const juce::File named = getSibling(packFile, "bvpn");
    if (named.existsAsFile())
        return named;
    return getSibling(packFile, "bvp");
}

PackInfo readPackInfo(const juce::File& infoFile, const juce::String& packName)
{
    return parsePackInfo(Ferrox::readOutsideText(infoFile, maxInfoBytes), packName);
}

PackInfo parsePackInfo(const juce::String& text, const juce::String& packName)
{
    juce::StringArray fields;
    // "A;;;;B" gives the pieces "A", "" and "B", and the empty one is dropped. Fields are
    // identified by position alone, so a blank field moves the later ones forward.
    for (int start = 0; start <= text.length();)
    {
        const int end = text.indexOf(start, ";;");
        const juce::String field = text.substring(start, end < 0 ? text.length() : end);
        if (field.isNotEmpty())
            fields.add(field);
        if (end < 0)
            break;
        start = end + 2;
    }

    PackInfo info;
    // An empty text also ends here, so its artist is empty rather than the default, while the
    // other members keep their defaults.
    if (fields.isEmpty())
    {
        info.artist = text;
        return info;
    }

    // This one pack was published before the pack-type field existed.
    const bool noTypeField = packName == "SLDANO SL100";
    int next = 0;
    // Hands out the next field and tells whether there was one. With two fields, the third call
    // leaves its target untouched, raises next to 3 and returns false. The order of the calls
    // below is therefore the file's field order.
    auto take = [&fields, &next](juce::String& target)
    {
        if (next < fields.size())
            target = fields[next];
        ++next;
        return next <= fields.size();
    };

    take(info.artist);
    if (noTypeField)
    {
        // Takes no field here, so the second field goes to the release date.
        info.ampPack = true;
    }
    else
    {
        juce::String type;
        if (take(type))
            info.ampPack = type.equalsIgnoreCase("amp\r\n");
    }
    take(info.releaseDate);
    juce::String version;
    if (take(version))
        info.packVersion = Ferrox::String(version).getIntValue();
    take(info.requiredVersion);
    juce::String author;
    if (take(author))
        info.author = author.removeCharacters("\r\n");
    take(info.caption);
    take(info.description);
    return info;
}

int compareVersions(const juce::String& a, const juce::String& b)
{
    juce::StringArray left, right;
    left.addTokens(a.trim(), ".", "");
    right.addTokens(b.trim(), ".", "");
    // The longer version sets the count: "2.3" against "2.3.0" compares three parts and gives 0.
    const int parts = juce::jmax(left.size(), right.size());
    for (int i = 0; i < parts; ++i)
    {
        const juce::int64 x = i < left.size() ? left[i].getLargeIntValue() : 0;
        const juce::int64 y = i < right.size() ? right[i].getLargeIntValue() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool needsNewerProduct(const juce::String& requiredVersion, const juce::String& productVersion)
{
    // An equal version is enough, since only a result above 0 counts as newer.
    return compareVersions(requiredVersion, productVersion) > 0;
}

Ferrox::Result unwrapSingleEntry(juce::MemoryBlock& bytes)
{
    // A zip archive starts with a local file header ("PK\3\4"); anything else is never parsed as one.
    if (bytes.getSize() < 4 || std::memcmp(bytes.getData(), "PK\x03\x04", 4) != 0)
        return Ferrox::Result::success();

    Ferrox::HeapBlock<unsigned char> archiveBytes;
    archiveBytes.replaceWith(static_cast<const unsigned char*>(bytes.getData()), (std::int64_t)bytes.getSize());
    Ferrox::ZipFile zip(archiveBytes);
    // Other archives stay wrapped and count as success here; readPackBank() then refuses them
    // because they begin with 'P'.
    if (zip.getNumEntries() != 1)
        return Ferrox::Result::success();

    const auto* entry = zip.getEntry(0);
    // Checked before unpacking starts. The message takes a signed size, so the unsigned one is
    // capped at INT64_MAX to keep it from turning negative.
    if (entry->uncompressedSize > (std::uint64_t)maxPackBytes)
        return Ferrox::Result::failure(
            Ferrox::String("Pack entry is too large: ") + entry->name + ", " +
            Ferrox::describeTooLarge((std::int64_t)std::min<std::uint64_t>(entry->uncompressedSize, INT64_MAX),
                                     maxPackBytes));

    // Unpacks into a separate block, so a failed entry leaves the caller's bytes as they were.
    Ferrox::HeapBlock<unsigned char> contents;
    Ferrox::MemoryOutputStream out(contents);
    if (auto r = zip.uncompressEntry((int)entry->index, out); !r.ok)
        return Ferrox::Result::failure(Ferrox::String("Pack entry cannot be read: ") + entry->name);
    bytes.replaceAll(contents.getData(), (size_t)out.getPosition());
    return Ferrox::Result::success();
}

Ferrox::Result readPackBank(juce::MemoryBlock bytes, Ferrox::ProgramBank& bank)
{
    if (auto r = unwrapSingleEntry(bytes); !r.ok)
        return r;
    // The size test must come first, as an empty entry leaves no byte to look at. Leading white
    // space is refused too.
    if (bytes.getSize() == 0 || static_cast<const char*>(bytes.getData())[0] != '{')
        return Ferrox::Result::failure("Pack file is not a JSON object.");

    Ferrox::Variant root;
    const Ferrox::String text(juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int)bytes.getSize()));
    if (auto r = Ferrox::JSON::parse(text, root); !r.ok)
        return r;
    // Done on the parsed tree, where characters written as JSON escapes have already been decoded.
    Ferrox::dropControlCharacters(root);
    return bank.readFromJSON(root, nullptr);
}

Ferrox::Result readPackIndex(const juce::File& indexFile, Ferrox::CSVReader& index)
{
    if (!indexFile.existsAsFile())
        return Ferrox::Result::failure("index file does not exist");
    if (indexFile.getSize() > maxPackBytes)
        return Ferrox::Result::failure(Ferrox::String("index file is too large: ") + indexFile.getFullPathName());

    juce::MemoryBlock bytes;
    if (!indexFile.loadFileAsData(bytes))
        return Ferrox::Result::failure(Ferrox::String("index file cannot be read: ") + indexFile.getFullPathName());
    Ferrox::HeapBlock<unsigned char> block;
    const auto text =
        Ferrox::withoutControlCharacters(std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    block.replaceWith(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::int64_t>(text.size()));
    // Replaces whatever the caller's reader held; the failures above return before this and leave
    // it unchanged.
    index = Ferrox::CSVReader(';');
    return index.readFromMemory(block);
}

} // namespace PackFiles
