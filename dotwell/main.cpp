// Entry point of dotwell.
#include "dotwell/dotwell.h"

int main(int argc, char** argv) {
    return dotwell::dotwell_main(argc, argv);
}
