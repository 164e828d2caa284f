/*
 * Turns a stored level list into JSON lines on stdout. RunLevelsDump settles on a path, reads the
 * file under a size limit and hands the bytes to MapListCodec::Decode; Print then joins the
 * LevelJson text of the records and writes it in one go. Errors and notes go to stderr, so stdout
 * carries nothing but records.
 */
#include "game/levels/LevelsDumpCommand.h"

#include "engine/core/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DurableFile.h"
#include "game/app/GlimmetIdentity.h"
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
        // to_chars ignores the locale and adds no terminator, so the text ends at r.ptr. A limit
        // of 60 seconds comes out as 60, without a decimal point.
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, v);
        out.append(text, r.ptr);
    }
}

// Expects out to begin with the opening brace: at size 1 nothing but the brace is there and no
// comma is due. The name goes in unescaped, so it must need no JSON escaping.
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
    // A short write gives exit code 1. An empty list asks for 0 bytes, gets 0 and counts as
    // success.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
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
    // Writes as many colours as the record holds; an empty array gives [].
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

int RunLevelsDump(const std::string& dataDir, const std::string& file) {
    std::string path = file;
    if (path.empty()) {
        // The game's data folder is its engine's: one made just to say where the list is.
        engine::Engine host(engine::EngineConfig{.app = GlimmetIdentity()});
        // Must come before Path() is asked for, or the override would come too late to choose the
        // folder.
        if (!dataDir.empty()) host.SetDataPath(dataDir);
        path = FileUtils("DataFile", "MapDataBrelo2.dat").Path();
    }
    // Read as the game reads it: no link followed, nothing but a regular file (a FIFO would
    // block the open), no more than a list can be.
    std::string bytes;
    const engine::ReadResult read =
        engine::ReadFileBounded(path, bytes, engine::DurableFile::MaxBytes);
    if (read.outcome == engine::ReadOutcome::Missing) {
        std::fprintf(stderr, "glimmet levels dump: no level list at %s\n", path.c_str());
        return 1;
    }
    if (read.outcome != engine::ReadOutcome::Read) {
        std::fprintf(stderr, "glimmet levels dump: refused: %s\n", read.error.c_str());
        return 1;
    }
    const MapListCodec::Decoded d = MapListCodec::Decode(bytes);
    // An Invalid result carries no records, even if the fault lies late in the list, so a damaged
    // file never prints in part.
    if (d.status == MapListCodec::DecodeStatus::Invalid) {
        std::fprintf(stderr, "glimmet levels dump: %s is not a level list: %s\n", path.c_str(),
                     d.error.c_str());
        return 1;
    }
    // Not a failure: the list is empty, so nothing is printed and the exit code is 0.
    if (d.status == MapListCodec::DecodeStatus::NullRoot)
        std::fprintf(stderr, "glimmet levels dump: %s holds a null list\n", path.c_str());
    return Print(d.maps);
}
