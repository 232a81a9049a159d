#pragma once

namespace Ferrox
{

/** Memoryless soft clipper: linear with slope 1 (times the output gain) up to the thresholds T = k S, then a
    hyperbola with matching value and slope that tends to the saturation S (for example S = 4.5, k = 0.75:
    linear up to 3.375, limit 4.5). The denominators stay above 1 - k because the hyperbola is only entered
    beyond the threshold. Setters refresh the derived values. */
struct RationalClipper
{
    double kneePositive = 0.5;
    double kneeNegative = 0.5;
    double offset = 0.0;
    double inputGain = 1.0;
    double saturationPositive = 1.0;
    double saturationNegative = -1.0;
    double kneePositiveSquared = 0.25;
    double oneMinusTwoKneePositive = 0.0;
    double kneeNegativeSquared = 0.25;
    double oneMinusTwoKneeNegative = 0.0;
    double inverseSaturationPositive = 1.0;
    double inverseSaturationNegative = -1.0;
    double thresholdPositive = 0.5;
    double thresholdNegative = -0.5;
    double outputGain = 1.0;

    /** A clipper with both knees k and saturations +s and -s (negSaturation given negative). */
    static RationalClipper make(double kPositive, double kNegative, double sPositive, double sNegative,
                                double newInputGain = 1.0, double newOutputGain = 1.0) noexcept
    {
        RationalClipper c;
        c.inputGain = newInputGain;
        c.outputGain = newOutputGain;
        c.setSaturations(sPositive, sNegative);
        c.setKnees(kPositive, kNegative);
        return c;
    }

    void setSaturations(double sPositive, double sNegative) noexcept
    {
        saturationPositive = sPositive;
        saturationNegative = sNegative;
        inverseSaturationPositive = 1.0 / sPositive;
        inverseSaturationNegative = 1.0 / sNegative;
        updateThresholds();
    }

    void setKnees(double kPositive, double kNegative) noexcept
    {
        kneePositive = kPositive;
        kneeNegative = kNegative;
        kneePositiveSquared = kPositive * kPositive;
        oneMinusTwoKneePositive = 1.0 - 2.0 * kPositive;
        kneeNegativeSquared = kNegative * kNegative;
        oneMinusTwoKneeNegative = 1.0 - 2.0 * kNegative;
        updateThresholds();
    }

    void updateThresholds() noexcept
    {
        thresholdPositive = kneePositive * saturationPositive;
        thresholdNegative = kneeNegative * saturationNegative;
    }

    [[nodiscard]] double process(double x) const noexcept
    {
        const double u = x * inputGain;
        double y;

        if (u < thresholdNegative)
            y = outputGain * (u - kneeNegativeSquared * saturationNegative) /
                (u * inverseSaturationNegative + oneMinusTwoKneeNegative);
        else if (u > thresholdPositive)
            y = outputGain * (u - kneePositiveSquared * saturationPositive) /
                (u * inverseSaturationPositive + oneMinusTwoKneePositive);
        else
            y = outputGain * u;

        return y + offset;
    }
};

} // namespace Ferrox
