// fuzz-links: platform_nrbf
// The MS-NRBF reader on arbitrary bytes: an error or a graph, never a crash, a hang or a memory
// blow-up; and every part of a graph it accepts can be walked.
#include "platform/nrbf/Reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace platform::nrbf;

namespace {

// Touches everything a consumer could reach, checking what the reader promises.
void Walk(const Graph& g) {
    const auto objects = g.Objects();
    auto check = [&](const Value& v) {
        if (v.IsObject() &&
            (v.ObjectIndex() >= objects.size() || objects[v.ObjectIndex()].id != v.ObjectId()))
            std::abort();
    };
    for (const Object& o : objects) {
        if (g.Find(o.id) != &o) std::abort();
        switch (o.kind) {
        case ObjectKind::Class: {
            const ClassInfo& c = g.Class(o);
            if (g.Slots(o).size() != c.slotCount || g.BareData(o).size() != c.bareBytes)
                std::abort();
            (void)g.ClassName(o).size();
            (void)g.LibraryName(c.libraryId).size();
            for (std::uint32_t i = 0; i < c.memberCount; ++i) {
                (void)g.MemberName(c, i).size();
                if (const TypeInfo* t = g.MemberType(c, i)) (void)g.Text(t->className).size();
                check(g.Member(o, i));
            }
            break;
        }
        case ObjectKind::ObjectArray: {
            std::uint64_t elements = 0;
            for (const Value& v : g.Items(o)) {
                elements += v.IsNull() ? v.NullCount() : 1;
                check(v);
            }
            if (elements != o.length) std::abort();
            std::uint64_t product = 1;
            for (std::int32_t d = 0; d < g.Rank(o); ++d)
                product *= std::uint64_t(g.Length(o, d));
            if (product != o.length) std::abort();
            (void)g.Text(g.ElementType(o).className).size();
            break;
        }
        case ObjectKind::PrimitiveArray: {
            if (PrimitiveSize(o.primitive) &&
                g.PrimitiveData(o).size() != o.length * PrimitiveSize(o.primitive))
                std::abort();
            std::string copy(g.PrimitiveData(o));
            (void)copy;
            break;
        }
        case ObjectKind::String:
            (void)g.String(o).size();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Graph g;
    std::string error;
    ReadOptions small; // limits low enough that a slow input shows up as one
    small.maxRecords = 1u << 16;
    small.maxArrayLength = 1u << 20;
    if (Read(std::string_view(reinterpret_cast<const char*>(data), size), g, &error, small))
        Walk(g);
    else if (error.empty())
        std::abort();
    return 0;
}
