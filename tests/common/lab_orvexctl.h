// orvexctl inside a LAN lab (see lan_lab.h): the lab's folder keeps its
// settings, and the files the tests write.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/orvexctl_runner.h"

namespace orvex::test {

inline std::filesystem::path labDir() { return std::getenv("ORVEX_LAB_DIR"); }

inline CtlRun labCtl(const std::vector<std::string> &args) { return runOrvexctl(labDir() / "config", args); }

inline std::string fileText(const std::filesystem::path &file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace orvex::test
