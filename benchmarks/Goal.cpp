/*
 * Writes each benchmark figure beside its goal as one line; printGoal prints at once, while
 * keepGoal stores figures for printKeptGoals to print together later.
 */
#include "Goal.h"

#include <cstdio>
#include <vector>

namespace benchmarks {
namespace {

std::vector<Goal>& kept() {
    static std::vector<Goal> goals;
    return goals;
}

// Up to four significant digits, without trailing zeros: 104.2, 0.77, 300.
std::string number(double value) {
    char text[32];
    // With %.4g, a value of 123456 prints as 1.235e+05.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

std::string goalLine(const Goal& goal) {
    // A value equal to its goal counts as met.
    return goal.figure + ": " + number(goal.value) + " " + goal.unit + " (goal <= " + number(goal.atMost) + " " +
           goal.unit + (goal.value <= goal.atMost ? ": met)" : ": missed)");
}

void printGoal(const Goal& goal) {
    std::printf("%s\n", goalLine(goal).c_str());
    std::fflush(stdout);
}

void keepGoal(const Goal& goal) {
    kept().push_back(goal);
}

void printKeptGoals() {
    // With nothing kept, not even the blank separating line is printed.
    if (kept().empty()) return;
    std::printf("\n");
    for (const Goal& goal : kept()) printGoal(goal);
}

}  // namespace benchmarks
