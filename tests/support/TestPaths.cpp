#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zr415::test {

const char* SimPath() { return ZR415_SIM_PATH; }
const char* CliPath() { return ZR415_CLI_PATH; }
const char* SourceDir() { return ZR415_SOURCE_DIR; }

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zr415-test-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace zr415::test
