#include <cstdio>
#include <string>

// Placeholder until the simulator lands: it answers --version and --help only.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--version") {
            std::printf("zr415-sim %s\n", ZR415_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "Usage: zr415-sim [OPTIONS]\n");
    return 2;
}
