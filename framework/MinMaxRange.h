#pragma once
// A minimum and a maximum, with a random draw between them.
#include <string>

namespace QMX {

template <class T>
class MinMaxRange {
public:
    T min{};
    T max{};

    MinMaxRange() = default;
    MinMaxRange(const MinMaxRange& other) = default;
    MinMaxRange(T min_, T max_) : min(min_), max(max_) {}
    MinMaxRange& operator=(const MinMaxRange&) = default;
    virtual ~MinMaxRange() = default;

    virtual T GetRandomValue() const { return min; }
};

class MinMaxFloat : public MinMaxRange<float> {
public:
    MinMaxFloat() = default;
    MinMaxFloat(const MinMaxRange<float>& other) : MinMaxRange<float>(other) {}
    MinMaxFloat(float min_, float max_) : MinMaxRange<float>(min_, max_) {}

    // Uniform between min and max, both included.
    float GetRandomValue() const override;
    // "Min: 1.00; Max: 2.50;"
    std::string ToString() const;
};

class MinMaxInt : public MinMaxRange<int> {
public:
    MinMaxInt() = default;
    MinMaxInt(const MinMaxRange<int>& other) : MinMaxRange<int>(other) {}
    MinMaxInt(int min_, int max_) : MinMaxRange<int>(min_, max_) {}

    // Uniform from min to max, both included.
    int GetRandomValue() const override;
    // "Min: 1; Max: 3;"
    std::string ToString() const;
};

}  // namespace QMX
