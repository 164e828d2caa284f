#pragma once
// The streams written by the reference serializer (tools/nrbf-fixtures), read from the source tree.
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(GLIMMET_SOURCE_DIR) + "/tests/platform/nrbf/fixtures/" + name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
