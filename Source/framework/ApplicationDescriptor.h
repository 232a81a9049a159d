#pragma once

#include "core/FerroxString.h"

namespace Ferrox
{

/** Identity of the application that the framework runs in: id, names, maker, web addresses and version.

    The version number is written in one of two schemes. Scheme 1 (the product's): 20704 is "2.7.4", each part
    taking two decimal digits. Scheme 0: 2740 is "2.7.4" and "2.7.4.0", each part taking one digit. Setting the
    version, the name or the company keeps the derived texts (version texts, full version text, bundle id) in
    step.

    Descriptors are built once and then only read, so they may be read from any thread.
*/
class ApplicationDescriptor
{
public:
    /** @param versionScheme 0 or 1, see the class description */
    explicit ApplicationDescriptor(int versionScheme);
    virtual ~ApplicationDescriptor() = default;

    /** Same id and same name (exact text). */
    [[nodiscard]] virtual bool equals(const ApplicationDescriptor& other) const;

    [[nodiscard]] virtual int getId() const { return id; }
    [[nodiscard]] virtual int getVersionNumber() const { return versionNumber; }
    [[nodiscard]] virtual int getNumber3() const { return number3; }
    [[nodiscard]] virtual String getName() const { return name; }
    /** The short name when it is set, else the name. */
    [[nodiscard]] virtual String getDisplayName() const;
    [[nodiscard]] virtual String getDescription() const { return description; }
    [[nodiscard]] virtual String getCompany() const { return company; }
    [[nodiscard]] virtual String getWebSite() const { return webSite; }
    [[nodiscard]] virtual String getEMail() const { return eMail; }
    /** "com." + company + "." + name, without spaces, lower-cased. */
    [[nodiscard]] virtual String getBundleId() const { return bundleId; }
    /** Name, " v", the version text, a space and the architecture. */
    [[nodiscard]] virtual String getFullVersionText() const { return fullVersionText; }
    /** "2.7.4", or "2.7.4.0" with all four parts. */
    [[nodiscard]] virtual String getVersionText(bool fourParts) const { return fourParts ? versionText4 : versionText; }
    [[nodiscard]] virtual String getText1() const { return text1; }
    [[nodiscard]] virtual String getText2() const { return text2; }
    [[nodiscard]] virtual String getText3() const { return text3; }

    virtual void setId(int newId) { id = newId; }
    /** Also updates the version texts and the full version text. */
    virtual void setVersionNumber(int newVersionNumber);
    virtual void setNumber3(int value) { number3 = value; }
    /** Also updates the bundle id and the full version text. */
    virtual void setName(const String& newName);
    virtual void setShortName(const String& newShortName) { shortName = newShortName; }
    virtual void setDescription(const String& newDescription) { description = newDescription; }
    /** Also updates the bundle id. */
    virtual void setCompany(const String& newCompany);
    virtual void setWebSite(const String& newWebSite) { webSite = newWebSite; }
    virtual void setEMail(const String& newEMail) { eMail = newEMail; }
    virtual void setText1(const String& text) { text1 = text; }
    virtual void setText2(const String& text) { text2 = text; }
    virtual void setText3(const String& text) { text3 = text; }

    /** Reads "2.7.4" in the descriptor's scheme and sets the version number from it. Parts that are not
        numbers count 0; an empty text gives 0. */
    virtual void setVersionString(const String& text);

    /** The version number that a version text stands for in a scheme (see setVersionString). */
    [[nodiscard]] static int parseVersionString(const String& text, int versionScheme);

    /** Four-character code as an int ("BVPL" → 0x4256504c). */
    [[nodiscard]] static constexpr int fourCharacterCode(const char (&code)[5]) noexcept
    {
        return (int)(((unsigned)(unsigned char)code[0] << 24) | ((unsigned)(unsigned char)code[1] << 16) |
                     ((unsigned)(unsigned char)code[2] << 8) | (unsigned)(unsigned char)code[3]);
    }

private:
    void updateVersionTexts();
    void updateFullVersionText();
    void updateBundleId();

    int id = 0;
    int versionNumber = 100;
    int number3 = 0;
    String name { "My Application" };
    String shortName { "" };
    String description { "My Application Description" };
    String company { "Ferrox Amps" };
    String webSite { "https://www.ferroxamps.example" };
    String eMail { "support@ferroxamps.example" };
    String bundleId { "com.ferroxamps.myapplication" };
    String versionText { "0.1.0" };
    String versionText4 { "0.1.0.0" };
    String fullVersionText { "My Application v0.1.0" };
    String text1 { "" };
    String architecture { "x86_64" };
    String text2 { "0" };
    String text3 { "0.0.0" };
    int versionScheme;
};

} // namespace Ferrox
