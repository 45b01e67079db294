// lumidex: lists a folder of PostScript files or reports one file in detail.
#include <string>
#include <vector>

#include "lumidex/program.h"

int main(int argc, char** argv) {
    return LumidexMain(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
