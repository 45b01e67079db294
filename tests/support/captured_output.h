// What a function prints to a FILE it is given, kept in memory for the test to compare.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class CapturedOutput {
  public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    FILE* File() const { return file_; } // to print to
    std::string Text();                  // everything printed so far

  private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    FILE* file_;
};

// What print(FILE*) prints.
template <typename Print>
std::string Printed(Print print) {
    CapturedOutput output;
    print(output.File());
    return output.Text();
}
