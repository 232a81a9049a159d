/*
 * Compares the printed form of digital and analog transfer functions with exact strings, and
 * polynomial products with results worked by hand. The text tests write the coefficient arrays in
 * place and then compare the whole output, so a change in spacing, precision or line breaks fails
 * them.
 */
#include "dsp/filters/TFilterCoefficients.h"
#include "dsp/filters/Polynomial.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ferrox;

namespace
{
TEST(TFilterCoefficientsTest, DigitalTextOfAFirstOrderFilter)
{
    TFilterCoefficients<double> coefficients(1);
    coefficients.digitalDenominator()[0] = 1.0;
    coefficients.digitalDenominator()[1] = 0.5;
    coefficients.digitalNumerator()[0] = 0.25;
    coefficients.digitalNumerator()[1] = 0.25;

    // The indent of 20 is the length of the label before the rule, so both rows start under the
    // first dash. Each row is 24 characters long, and so is the rule.
    const std::string expected = "\n" + std::string(20, ' ') + "0.250000 + 0.250000*z^-1\n" +
                                 "Digital Filter TF = " + std::string(24, '-') + "\n" + std::string(20, ' ') +
                                 "1.000000 + 0.500000*z^-1\n";
    EXPECT_EQ(coefficients.toString().toStdString(), expected);
}

TEST(TFilterCoefficientsTest, AnalogTextWithAndWithoutGain)
{
    TFilterCoefficients<double> coefficients(2);
    const double A[] { 1.0, 0.5, 0.125 }, B[] { 2.0, 0.0, 1.5 };

    for (int k = 0; k < 3; ++k)
    {
        coefficients.analogDenominator()[k] = A[k];
        coefficients.analogNumerator()[k] = B[k];
    }

    const std::string numerator = "2.000000 + 0*s + 1.500000*s^2"; // zero prints as 0
    const std::string denominator = "1.000000 + 0.500000*s + 0.125000*s^2";
    const std::string indent(19, ' ');
    // The denominator is the longer row here, 36 characters against 29, and the rule has its
    // length.
    const std::string rule(denominator.size(), '-');

    EXPECT_EQ(coefficients.toAnalogString().toStdString(),
              "\n" + indent + numerator + "\nAnalog Filter TF = " + rule + "\n" + indent + denominator + "\n");
    EXPECT_EQ(coefficients.toAnalogString(String("-3 dB")).toStdString(),
              "\n" + indent + numerator + "\nAnalog Filter TF = " + rule + " Gain = -3 dB\n" + indent + denominator +
                  "\n");

    coefficients.clear();
    EXPECT_EQ(coefficients.analogDenominator()[0], 0.0);
    EXPECT_EQ(coefficients.digitalNumerator()[2], 0.0);
}

TEST(PolynomialTest, ProductAndTheSharedOne)
{
    // The second constructor argument is the degree, one less than the number of values: (1 +
    // 2x)(-1 + 3x^2) = -1 - 2x + 3x^2 + 6x^3.
    const double p[] { 1.0, 2.0 }, q[] { -1.0, 0.0, 3.0 };
    const auto product = Polynomial<double>::multiply(Polynomial<double>(p, 1), Polynomial<double>(q, 2));

    ASSERT_EQ(product.getDegree(), 3);
    EXPECT_EQ(product[0], -1.0);
    EXPECT_EQ(product[1], -2.0);
    EXPECT_EQ(product[2], 3.0);
    EXPECT_EQ(product[3], 6.0);

    const auto& one = Polynomial<double>::one();
    EXPECT_EQ(&one, &Polynomial<double>::one());
    const auto same = Polynomial<double>::multiply(one, product);
    ASSERT_EQ(same.getDegree(), 3);

    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(same[k], product[k]);

    // Degree -1 makes an empty polynomial, and a product with it is empty too.
    EXPECT_TRUE(Polynomial<double>::multiply(Polynomial<double>(-1), product).isEmpty());
}
} // namespace
