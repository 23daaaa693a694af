#pragma once
// A benchmark's figure beside the goal it is held to, on one line, so a reader sees at a glance whether it holds:
//
//   dial pad keystroke -> applied result, 1 digit, worst: 104.2 ms (goal <= 10 ms: missed)
//
// Google Benchmark programs keep their lines while the table runs and print them below it.

#include <string>

namespace benchmarks {

struct Goal {
    std::string figure;
    double value;
    std::string unit;
    double atMost;  // the goal: the figure is this or less
};

std::string goalLine(const Goal& goal);
// Prints the line now.
void printGoal(const Goal& goal);
// Keeps the line for printKeptGoals().
void keepGoal(const Goal& goal);
void printKeptGoals();

}  // namespace benchmarks
