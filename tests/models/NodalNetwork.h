/*
 * Stores a network as a list of elements between named nodes and solves it for one frequency at a
 * time. The chained resistor and capacitor calls turn names into indices and append an element.
 * The response call builds its matrix afresh from that list and leaves the object unchanged, so
 * one network can be asked for many frequencies and outputs. Ground is index 0 and has no row, so
 * the voltage of node i sits at index i - 1 throughout.
 */
#pragma once

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A small AC solver for passive RC networks, independent of the closed forms under test: modified nodal
// analysis with one ideal 1 V source at node "src" against "gnd", solved by Gaussian elimination in complex
// arithmetic. A resistor of 0 ohm becomes a 0 V source, so a shorted leg needs no special case.
namespace Ferrox::test
{

class NodalNetwork
{
public:
    NodalNetwork& resistor(const std::string& a, const std::string& b, double ohms)
    {
        elements.push_back({ Kind::resistor, node(a), node(b), ohms });
        return *this;
    }

    NodalNetwork& capacitor(const std::string& a, const std::string& b, double farads)
    {
        elements.push_back({ Kind::capacitor, node(a), node(b), farads });
        return *this;
    }

    /** V(out) / V(src) at s = j omega (omega in rad/s). */
    [[nodiscard]] std::complex<double> response(const std::string& out, double omega) const
    {
        using Complex = std::complex<double>;
        const Complex s(0.0, omega);
        const int numNodes = static_cast<int>(names.size());

        // Unknowns: node voltages 1..numNodes-1 (node 0 is ground), then one current per voltage source.
        std::vector<std::pair<int, int>> sources { { names.at("src"), 0 } };
        // Runs parallel to sources: entry k is the voltage across pair k. With src at 1 V, a
        // node's voltage is already the ratio wanted.
        std::vector<double> sourceVolts { 1.0 };

        // Shorted legs are collected before the matrix is sized, because each adds an unknown
        // current. With gnd, src, one more node and one 0 ohm leg, n is 3 - 1 + 2 = 4.
        for (const auto& e : elements)
            if (e.kind == Kind::resistor && e.value == 0.0)
            {
                sources.emplace_back(e.a, e.b);
                sourceVolts.push_back(0.0);
            }

        const int n = numNodes - 1 + static_cast<int>(sources.size());
        // The extra last column is the right-hand side. Entries start at zero, so the stamps below
        // can accumulate.
        std::vector<std::vector<Complex>> m(static_cast<std::size_t>(n),
                                            std::vector<Complex>(static_cast<std::size_t>(n + 1)));
        auto at = [&m](int row, int column) -> Complex&
        { return m[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; };

        for (const auto& e : elements)
        {
            if (e.kind == Kind::resistor && e.value == 0.0)
                continue;

            const Complex y = e.kind == Kind::resistor ? Complex(1.0 / e.value) : s * e.value;

            // A leg to ground adds to one diagonal entry only, and parallel elements simply add
            // up.
            if (e.a > 0)
                at(e.a - 1, e.a - 1) += y;
            if (e.b > 0)
                at(e.b - 1, e.b - 1) += y;
            if (e.a > 0 && e.b > 0)
            {
                at(e.a - 1, e.b - 1) -= y;
                at(e.b - 1, e.a - 1) -= y;
            }
        }

        for (std::size_t k = 0; k < sources.size(); ++k)
        {
            // The column puts the source's current into the node balances; the row states V(plus)
            // - V(minus) = volts.
            const int row = numNodes - 1 + static_cast<int>(k);
            const auto [plus, minus] = sources[k];

            if (plus > 0)
            {
                at(plus - 1, row) += 1.0;
                at(row, plus - 1) += 1.0;
            }
            if (minus > 0)
            {
                at(minus - 1, row) -= 1.0;
                at(row, minus - 1) -= 1.0;
            }
            at(row, n) = sourceVolts[k];
        }

        for (int column = 0; column < n; ++column)
        {
            // Source rows start with a zero on the diagonal, so rows must be exchanged before
            // dividing, not merely for accuracy.
            int pivot = column;

            for (int row = column + 1; row < n; ++row)
                if (std::abs(at(row, column)) > std::abs(at(pivot, column)))
                    pivot = row;

            std::swap(m[static_cast<std::size_t>(column)], m[static_cast<std::size_t>(pivot)]);

            for (int row = column + 1; row < n; ++row)
            {
                // Taken as a copy first, because the loop below overwrites the entry it comes
                // from.
                const Complex factor = at(row, column) / at(column, column);

                for (int k = column; k <= n; ++k)
                    at(row, k) -= factor * at(column, k);
            }
        }

        std::vector<Complex> x(static_cast<std::size_t>(n));

        for (int row = n - 1; row >= 0; --row)
        {
            Complex sum = at(row, n);

            for (int k = row + 1; k < n; ++k)
                sum -= at(row, k) * x[static_cast<std::size_t>(k)];

            x[static_cast<std::size_t>(row)] = sum / at(row, row);
        }

        // A name that no element used makes at() throw std::out_of_range.
        const int outNode = names.at(out);
        return outNode == 0 ? Complex(0.0) : x[static_cast<std::size_t>(outNode - 1)];
    }

private:
    enum class Kind
    {
        resistor,
        capacitor
    };

    struct Element
    {
        Kind kind;
        int a;
        int b;
        double value;
    };

    int node(const std::string& name)
    {
        // The size is read before the insertion, so a new name gets the next free index; a known
        // name keeps its old one.
        const auto [it, inserted] = names.emplace(name, static_cast<int>(names.size()));
        return it->second;
    }

    std::map<std::string, int> names { { "gnd", 0 }, { "src", 1 } };
    std::vector<Element> elements;
};

} // namespace Ferrox::test
