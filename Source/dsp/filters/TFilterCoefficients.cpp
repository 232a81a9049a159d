/*
 * Allocates and clears the four coefficient arrays and renders them as text fractions. Both
 * renderings turn numerator and denominator into lines with polynomialLine, which takes the power
 * notation from a callable, and hand them to fraction for the layout. The text is built afresh on
 * each call from the current coefficients.
 */
#include "dsp/filters/TFilterCoefficients.h"

#include "core/StringBuilder.h"

#include <algorithm>

namespace Ferrox
{
namespace
{
template <typename T, typename Suffix>
String polynomialLine(const T* coefficients, int order, Suffix&& suffixOf)
{
    StringBuilder line;

    for (int k = 0; k <= order; ++k)
    {
        line.append(String(static_cast<double>(coefficients[k]), "%f"));
        line.append(suffixOf(k));

        if (k < order)
            line.append(" + ");
    }

    return line.toString();
}

// Indents both polynomials by the title's length so that they start where the rule starts. With
// the 20-character digital title and two 24-character polynomials, each gets 20 spaces and the
// rule 24 dashes; for unequal lengths the longer one sets the rule.
String fraction(const String& title, const String& numerator, const String& denominator, const String& gainText)
{
    const auto ruleLength = std::max(numerator.length(), denominator.length());
    StringBuilder indent, text;

    for (std::int64_t i = 0; i < title.length(); ++i)
        indent.append(" ");

    text.append("\n").append(indent.toString()).append(numerator).append("\n").append(title);

    for (std::int64_t i = 0; i < ruleLength; ++i)
        text.append("-");

    if (!gainText.isNullOrEmpty())
        text.append(" Gain = ").append(gainText);

    text.append("\n").append(indent.toString()).append(denominator).append("\n");
    return text.toString();
}
} // namespace

template <typename T>
TFilterCoefficients<T>::TFilterCoefficients(int newOrder)
    : order(std::max(0, newOrder))
{
    // Sized from the clamped member, not the argument, so an order of -3 still gives one zeroed
    // entry per array.
    for (auto& array : arrays)
        array = std::make_unique<T[]>(static_cast<std::size_t>(order + 1));
}

template <typename T>
void TFilterCoefficients<T>::clear() noexcept
{
    for (auto& array : arrays)
        std::fill_n(array.get(), order + 1, T(0));
}

template <typename T>
String TFilterCoefficients<T>::toString() const
{
    const auto powerOfZ = [](int k) { return k == 0 ? String("") : String("*z^-") + String(k, "%d"); };
    return fraction("Digital Filter TF = ", polynomialLine(digitalNumerator(), order, powerOfZ),
                    polynomialLine(digitalDenominator(), order, powerOfZ), String());
}

template <typename T>
String TFilterCoefficients<T>::toAnalogString(const String& gainText) const
{
    const auto powerOfS = [](int k)
    {
        if (k == 0)
            return String("");

        // The first power drops its exponent here, unlike the digital text, which writes *z^-1.
        return k == 1 ? String("*s") : String("*s^") + String(k, "%d");
    };

    return fraction("Analog Filter TF = ", polynomialLine(analogNumerator(), order, powerOfS),
                    polynomialLine(analogDenominator(), order, powerOfS), gainText);
}

template <typename T>
String TFilterCoefficients<T>::toAnalogString() const
{
    return toAnalogString(String(""));
}

template class TFilterCoefficients<double>;

} // namespace Ferrox
