#include "game/levels/LevelsDumpCommand.h"

#include "engine/core/Paths.h"
#include "engine/storage/AtomicFile.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

void Number(std::string& out, std::int32_t v) {
    out += std::to_string(v);
}

// Shortest text that reads back as the same float; JSON has no NaN or infinities, so those are
// written as strings.
void Number(std::string& out, float v) {
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, v);
        out.append(text, r.ptr);
    }
}

void Field(std::string& out, std::string_view name) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

int Print(const std::vector<Map>& maps) {
    std::string text;
    for (const Map& m : maps) {
        text += LevelJson(m);
        text += '\n';
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: glimmet levels dump [--data-dir DIR | --file PATH]\n");
    return 2;
}

} // namespace

std::string LevelJson(const Map& m) {
    std::string out = "{";
    Field(out, "Level");
    Number(out, m.Level);
    Field(out, "TargetScore");
    Number(out, m.TargetScore);
    Field(out, "LimitTime");
    Number(out, m.LimitTime);
    Field(out, "Fruits");
    out += '[';
    for (std::size_t i = 0; i < m.Fruits.size(); ++i) {
        if (i) out += ',';
        Number(out, m.Fruits[i]);
    }
    out += ']';
    const std::pair<std::string_view, std::int32_t> counts[] = {{"Freeze", m.Freeze},
                                                                {"Power1", m.Power1},
                                                                {"Power2", m.Power2},
                                                                {"Power3", m.Power3},
                                                                {"Stars", m.Stars}};
    for (const auto& [name, value] : counts) {
        Field(out, name);
        Number(out, value);
    }
    Field(out, "Locked");
    out += m.Locked ? "true" : "false";
    Field(out, "Win");
    out += m.Win ? "true" : "false";
    Field(out, "HightScore");
    Number(out, m.HightScore);
    out += '}';
    return out;
}

int RunLevelsDump(int argc, char** argv) {
    std::string dataDir, file;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--data-dir" && i + 1 < argc && dataDir.empty() && file.empty())
            dataDir = argv[++i];
        else if (a == "--file" && i + 1 < argc && dataDir.empty() && file.empty())
            file = argv[++i];
        else
            return Usage();
    }
    if (!file.empty()) {
        std::string bytes, error;
        if (!engine::ReadWholeFile(file, bytes, &error)) {
            std::fprintf(stderr, "glimmet levels dump: %s\n", error.c_str());
            return 1;
        }
        const MapListCodec::Decoded d = MapListCodec::Decode(bytes);
        if (d.status == MapListCodec::DecodeStatus::Invalid) {
            std::fprintf(stderr, "glimmet levels dump: %s is not a level list: %s\n", file.c_str(),
                         d.error.c_str());
            return 1;
        }
        if (d.status == MapListCodec::DecodeStatus::NullRoot)
            std::fprintf(stderr, "glimmet levels dump: %s holds a null list\n", file.c_str());
        return Print(d.maps);
    }
    if (!dataDir.empty()) engine::SetPersistentDataPath(dataDir);
    return Print(FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels());
}
