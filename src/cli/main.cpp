/*
 * Passes the arguments after the program name to RunZr415 and returns its result.
 */
#include <string>
#include <vector>

#include "CliMain.h"

int main(int argc, char** argv) {
    return zr415::cli::RunZr415(std::vector<std::string>(argv + 1, argv + argc));
}
