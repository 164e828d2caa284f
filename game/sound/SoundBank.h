#pragma once
// The game's sound effects, synthesized at start-up: one member per clip slot of the sound
// player, named and ordered as its slots are, so the player can be filled member by member.
#include "game/sound/Pcm.h"

#include <span>
#include <string_view>
#include <vector>

namespace sound {

/// A view of one slot: its name, its clips (one for a clip slot), and whether it is a list.
struct SoundSlot {
    std::string_view name;
    std::span<const Pcm> clips;
    bool list = false;
};

struct SoundBank {
    Pcm click;
    Pcm Wings;
    Pcm cash;
    Pcm Coins;
    Pcm ChestOpen;
    std::vector<Pcm> swish;
    std::vector<Pcm> star; // three chimes, rising: first, second, third star
    std::vector<Pcm> complete;
    std::vector<Pcm> gameOver;
    Pcm AddLifeTimeBoost;
    Pcm getStarIngr;
    Pcm timeOut;
    Pcm alert;
    Pcm wrongMatch;
    Pcm noMatch;
    std::vector<Pcm> SelectItem; // notes of a pentatonic scale, any one fits
    std::vector<Pcm> ComboGratz;
    Pcm appearStipedColorBomb;
    Pcm appearPackage;
    std::vector<Pcm> drop;
    std::vector<Pcm> itemDestroy;
    Pcm boostBomb;
    Pcm boostColorReplace;
    Pcm strippedExplosion;
    Pcm destroyPackage;
    Pcm colorBombExpl;
    Pcm block_destroy;
    Pcm BalanceExplosion;
    Pcm BalanceFromCoolDownToActive;

    /// Synthesizes every clip (deterministic: the same samples every run).
    static SoundBank Build();
    /// All 29 slots in declaration order; the views point into this bank.
    std::vector<SoundSlot> Slots() const;
};

} // namespace sound
