#include "engine/core/Log.h"

int main() {
    engine::Log::Info("Glimmet: the engine core is here; the game comes next.");
    return 0;
}
