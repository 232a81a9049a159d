/*
 * Hides differently typed filters behind one virtual interface so that a single table of cases can
 * drive them. The adapter owns its filter and forwards each call, turning coefficient arrays of
 * differing size into vectors. A case pairs a factory for the filter with a function that builds
 * the matching network from the same knob positions.
 */
#pragma once

#include "NodalNetwork.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** One designed filter seen through a uniform face, so that one table drives every stack and circuit. */
class FilterUnderTest
{
public:
    virtual ~FilterUnderTest() = default;
    virtual void setParameter(int index, float value) = 0;
    virtual void setSampleRate(float rate) = 0;
    [[nodiscard]] virtual int order() const = 0;
    [[nodiscard]] virtual std::vector<double> analogDenominator() const = 0;
    [[nodiscard]] virtual std::vector<double> analogNumerator() const = 0;
    [[nodiscard]] virtual std::vector<double> digitalDenominator() const = 0;
    [[nodiscard]] virtual std::vector<double> digitalNumerator() const = 0;
    /** Runs the filter from its current state (reset first when a fresh response is wanted). */
    virtual void process(const double* in, double* out, int numSamples) = 0;
    virtual void reset() = 0;
};

template <typename F>
class FilterAdapter final : public FilterUnderTest
{
public:
    explicit FilterAdapter(std::unique_ptr<F> f)
        : filter(std::move(f))
    {
    }

    // The final true makes the new position count at once; tests read the coefficients directly
    // after this call.
    void setParameter(int index, float value) override { filter->setParameter(index, value, true); }
    void setSampleRate(float rate) override { filter->setSampleRate(rate); }
    [[nodiscard]] int order() const override { return F::order; }
    [[nodiscard]] std::vector<double> analogDenominator() const override { return copy(filter->analogDenominator()); }
    [[nodiscard]] std::vector<double> analogNumerator() const override { return copy(filter->analogNumerator()); }
    [[nodiscard]] std::vector<double> digitalDenominator() const override { return copy(filter->digitalDenominator()); }
    [[nodiscard]] std::vector<double> digitalNumerator() const override { return copy(filter->digitalNumerator()); }
    void process(const double* in, double* out, int numSamples) override { filter->processBlock(in, out, numSamples); }
    void reset() override { filter->reset(); }

    F& get() { return *filter; }

private:
    template <typename Array>
    static std::vector<double> copy(const Array& array)
    {
        // The iterators do not convert to double, so the braces select the range constructor and
        // not a list of two values.
        return { array.begin(), array.end() };
    }

    std::unique_ptr<F> filter;
};

template <typename F, typename... Args>
std::unique_ptr<FilterUnderTest> makeUnderTest(Args&&... args)
{
    // Arguments go to the constructor of F. A filter that needs a further call before use has to
    // be wrapped by hand.
    return std::make_unique<FilterAdapter<F>>(std::make_unique<F>(std::forward<Args>(args)...));
}

/** A stack with the network it must reproduce: knob positions in, network and output node out. */
struct NetworkCase
{
    std::string name;
    int numParameters;
    // Takes the rate only, so each call can yield a fresh filter for one row of the table.
    std::function<std::unique_ptr<FilterUnderTest>(float sampleRate)> make;
    std::function<NodalNetwork(const std::vector<float>& knobs)> network;
    std::string outputNode = "out";
};

} // namespace Ferrox::test
