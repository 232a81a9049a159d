/*
 * Maps a normalised value to a value in units or to text, and parses typed text back, through an
 * ordered list of slices. The read path finds the slice that holds the normalised value and lets
 * that slice convert or print it. The parse path strips the unit, then either matches labels or
 * looks for a slice whose range holds the number. The three constructors differ only in how they
 * fill the slice list, on which all later lookups depend.
 */
#include "framework/GenericParameter.h"

#include "core/NumberParsing.h"

namespace Ferrox
{
namespace
{
const char* const mapperName = "ParameterTextToValueMapper";

/** The text as a number when it reads completely as one. */
bool readNumber(const String& text, double& number)
{
    // Text that is only partly numeric is rejected before parsing, and the output then keeps its
    // old value.
    if (text.isNullOrEmpty() || !isNumber(text.toUTF8()))
        return false;
    number = parseDoubleValue(text.toUTF8());
    return true;
}
} // namespace

template <typename F>
GenericParameter<F>::GenericParameter(const String& parameterName, F defaultNormalised, const Array<String>& labels)
    : name(parameterName)
    , value(defaultNormalised)
    , defaultValue(defaultNormalised)
    , unit(String::empty)
    , slices(16)
    , isLabelled(true)
{
    // Two labels give the slices 0 to 0.5 and 0.5 to 1. Without labels the guard avoids a division
    // by zero and no slice is made, so values read as 0 and texts as empty.
    const int n = labels.size();
    const F step = n > 0 ? F(1) / F(n) : F(1);
    F start = F(0);
    for (int i = 0; i < n; ++i)
    {
        const bool last = i == n - 1;
        const F end = last ? F(1) : F(i + 1) / F(n);
        slices.add(new LabeledParameterRangeSlice<F>(start, end, ParameterRange {}, labels.getReference(i), last));
        start += step;
    }
}

// The unit goes to two places: the slice gets it for printing, and the parameter keeps it so that
// stripUnit can remove it from typed text.
template <typename F>
GenericParameter<F>::GenericParameter(const String& parameterName, F defaultNormalised, const ParameterRange& range,
                                      const String& parameterUnit, const String& numberFormat)
    : name(parameterName)
    , value(defaultNormalised)
    , defaultValue(defaultNormalised)
    , unit(parameterUnit)
    , slices(16)
    , isLabelled(false)
{
    slices.add(new NumericParameterRangeSlice<F>(F(0), F(1), range, parameterUnit, numberFormat, true));
}

template <typename F>
GenericParameter<F>::GenericParameter(const String& parameterName, F defaultNormalised,
                                      const Array<Slice*>& ownedSlices)
    : name(parameterName)
    , value(defaultNormalised)
    , defaultValue(defaultNormalised)
    , unit(String::empty)
    , slices(16)
    , isLabelled(false)
{
    // Null entries are dropped here, so the loop below finds the last slice among those kept, not
    // by its position in the array passed in.
    for (auto* slice : ownedSlices)
        if (slice != nullptr)
            slices.add(slice);
    for (int i = 0; i < slices.size(); ++i)
        slices.getReference(i)->setClosesEnd(i == slices.size() - 1);
}

template <typename F>
GenericParameter<F>::~GenericParameter() = default;

template <typename F>
const typename GenericParameter<F>::Slice* GenericParameter<F>::getSlice(int index) const noexcept
{
    return index >= 0 && index < slices.size() ? slices.getReference(index) : nullptr;
}

template <typename F>
const typename GenericParameter<F>::Slice* GenericParameter<F>::findSliceForNormalised(F x) const noexcept
{
    if (slices.isEmpty())
        return nullptr;
    for (const auto* slice : slices)
        if (slice->holdsNormalised(x))
            return slice;
    // Outside every slice: values above the travel show the last slice, anything else (below, NaN) the first.
    return x > slices.getReference(slices.size() - 1)->getSliceEnd() ? slices.getReference(slices.size() - 1)
                                                                     : slices.getReference(0);
}

template <typename F>
int GenericParameter<F>::findSliceForValue(F valueInUnits) const noexcept
{
    // Where ranges overlap, the slice with the lowest index wins. The value is narrowed to float
    // for the range test.
    for (int i = 0; i < slices.size(); ++i)
        if (slices.getReference(i)->getRange().contains(float(valueInUnits)))
            return i;
    return -1;
}

template <typename F>
F GenericParameter<F>::getCurrentValue() const
{
    // Goes through the virtual getValue, so an override of it also changes the current value
    // reported here.
    return getValue(value);
}

template <typename F>
String GenericParameter<F>::getCurrentText() const
{
    return getText(value);
}

template <typename F>
String GenericParameter<F>::getCurrentTextInSlice(int index) const
{
    const Slice* slice = getSlice(index);
    // The slice is asked directly, whether or not it is the one that holds the current value.
    return slice != nullptr ? slice->getTextWithUnit(value) : String::empty;
}

template <typename F>
String GenericParameter<F>::getCurrentTextWithUnit() const
{
    return getTextWithUnit(value);
}

template <typename F>
void GenericParameter<F>::setValue(F normalised)
{
    // Stored without clamping; findSliceForNormalised copes with values outside 0 to 1 when they
    // are read.
    value = normalised;
}

template <typename F>
F GenericParameter<F>::getValue(F normalised) const
{
    // The slice receives the normalised position over the whole travel, not one relative to its
    // own start. The result is null only when there are no slices.
    const Slice* slice = findSliceForNormalised(normalised);
    return slice != nullptr ? slice->getValue(normalised) : F(0);
}

template <typename F>
String GenericParameter<F>::getText(F normalised) const
{
    const Slice* slice = findSliceForNormalised(normalised);
    return slice != nullptr ? slice->getText(normalised) : String::empty;
}

template <typename F>
String GenericParameter<F>::getTextWithUnit(F normalised) const
{
    const Slice* slice = findSliceForNormalised(normalised);
    return slice != nullptr ? slice->getTextWithUnit(normalised) : String::empty;
}

template <typename F>
String GenericParameter<F>::stripUnit(const String& text) const
{
    // Both sides are lower-cased, so case does not matter: with the unit "dB", "12 DB" becomes
    // "12".
    String t = text.trim(U' ').toLowerCase();
    const String u = unit.toLowerCase();
    if (!u.isNullOrEmpty() && t.endsWith(u))
        t = t.upToFirstOccurrenceOf(u, false).trim(U' ');
    return t;
}

template <typename F>
bool GenericParameter<F>::parseText(const String& text, F& out) const
{
    double number = 0.0;
    if (!readNumber(stripUnit(text), number))
        return false;
    const F v = F(number);
    // A number that no slice's range holds is refused, and out stays as it was.
    if (findSliceForValue(v) < 0)
        return false;
    out = v;
    return true;
}

// More lenient than parseText with numbers: one below the first slice's range or above the last
// one's still succeeds, as 0 or 1.
template <typename F>
bool GenericParameter<F>::parseNormalisedValue(const String& text, F& out) const
{
    const String t = stripUnit(text);

    if (isLabelled)
    {
        for (const auto* slice : slices)
        {
            // Only labelled slices have a label to compare, so slices of another type are skipped.
            // The label is trimmed and lower-cased just as stripUnit did with the text.
            const auto* labelled = dynamic_cast<const LabeledParameterRangeSlice<F>*>(slice);
            if (labelled != nullptr && labelled->getLabel().trim(U' ').toLowerCase() == t)
            {
                // The middle keeps clear of the borders with neighbouring slices. The third of
                // four labels spans 0.5 to 0.75 and gives 0.625.
                out = slice->getSliceStart() + (slice->getSliceEnd() - slice->getSliceStart()) * F(0.5);
                return true;
            }
        }
        // A labelled parameter never falls back to numbers: "1" fails unless a label reads "1".
        return false;
    }

    double number = 0.0;
    // The check for an empty list also protects the accesses to the first and last slice below.
    if (!readNumber(t, number) || slices.isEmpty())
        return false;

    const F v = F(number);
    if (const int index = findSliceForValue(v); index >= 0)
    {
        // The position within the range is scaled into the slice's part of the travel: 0.4 of the
        // range in a slice from 0.5 to 1 gives 0.5 + 0.5 * 0.4 = 0.7.
        const Slice* slice = slices.getReference(index);
        out = slice->getSliceStart() +
              (slice->getSliceEnd() - slice->getSliceStart()) * F(slice->getRange().toNormalised(float(v), true));
        return true;
    }
    if (v < F(slices.getReference(0)->getRange().start))
        out = F(0);
    else if (v > F(slices.getReference(slices.size() - 1)->getRange().end))
        out = F(1);
    return true;
}

// The member definitions live in this source file, so another value type needs its own
// instantiation here to link.
template class GenericParameter<float>;

//==============================================================================
ParameterTextToValueMapper::ParameterTextToValueMapper(const Array<String>& labels)
    : GenericParameter<float>(mapperName, 0.5f, labels)
{
}

ParameterTextToValueMapper::ParameterTextToValueMapper(const Array<Slice*>& ownedSlices)
    : GenericParameter<float>(mapperName, 0.5f, ownedSlices)
{
}

// The format is assembled from the precision: 2 gives "%.2f", and a negative precision counts as 0
// and gives "%.0f". makeRange is static, so it can run before the base is constructed.
ParameterTextToValueMapper::ParameterTextToValueMapper(float start, float end, int kind, int precision,
                                                       const String& parameterUnit)
    : GenericParameter<float>(mapperName, 0.5f, makeRange(start, end, kind), parameterUnit,
                              String("%.").concatenate(String(precision < 0 ? 0 : precision, "%i")).concatenate("f"))
{
}

ParameterRange ParameterTextToValueMapper::makeRange(float start, float end, int kind)
{
    ParameterRange range;
    range.start = start;
    range.end = end;
    range.kind = kind;
    // The comparison relies on the kinds from SlowStart to FlatCentre being consecutive. Kinds
    // matched by neither branch keep the shape values of a default ParameterRange.
    if (kind >= ParameterRange::SlowStart && kind <= ParameterRange::FlatCentre)
        range.shape1 = 9.0f;
    else if (kind == ParameterRange::Breakpoint || kind == ParameterRange::InverseBreakpoint)
    {
        range.shape1 = 0.5f;
        range.shape2 = 0.1f;
    }
    return range;
}

} // namespace Ferrox
