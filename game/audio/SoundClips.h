/*
 * Groups the sound effects into named slots and gives one way to walk over them all. Both
 * ForEachSlot overloads hand over to the single Visit template, which passes the callback each
 * slot's name as text together with a reference to the slot itself. Other code picks a slot by
 * pointer to member, such as &SoundClips::drop, so the fields are public and a single clip and a
 * list of clips count as different types there.
 */
#pragma once
// The 29 clip slots of the sound player, in their scene order. A list slot holds clips of which
// the caller picks one.
#include "engine/audio/AudioClip.h"

#include <string_view>
#include <vector>

struct SoundClips {
    engine::ClipPtr click;
    engine::ClipPtr Wings;
    engine::ClipPtr cash;
    engine::ClipPtr Coins;
    engine::ClipPtr ChestOpen;
    std::vector<engine::ClipPtr> swish;
    std::vector<engine::ClipPtr> star; // the first, second and third star
    std::vector<engine::ClipPtr> complete;
    std::vector<engine::ClipPtr> gameOver;
    engine::ClipPtr AddLifeTimeBoost;
    engine::ClipPtr getStarIngr;
    engine::ClipPtr timeOut;
    engine::ClipPtr alert;
    engine::ClipPtr wrongMatch;
    engine::ClipPtr noMatch;
    std::vector<engine::ClipPtr> SelectItem; // limited
    std::vector<engine::ClipPtr> ComboGratz;
    engine::ClipPtr appearStipedColorBomb;
    engine::ClipPtr appearPackage;
    std::vector<engine::ClipPtr> drop;        // limited
    std::vector<engine::ClipPtr> itemDestroy; // limited
    engine::ClipPtr boostBomb;
    engine::ClipPtr boostColorReplace;
    engine::ClipPtr strippedExplosion;
    engine::ClipPtr destroyPackage;
    engine::ClipPtr colorBombExpl;
    engine::ClipPtr block_destroy;
    engine::ClipPtr BalanceExplosion;
    engine::ClipPtr BalanceFromCoolDownToActive;

    /// Calls f(name, slot) for every slot in declaration order; `slot` is an engine::ClipPtr&
    /// or a std::vector<engine::ClipPtr>& (const for a const SoundClips).
    template <class F> void ForEachSlot(F&& f) { Visit(*this, f); }
    // Picked for a const object: the slots arrive const as well, so a callback that wants to
    // replace clips does not compile here.
    template <class F> void ForEachSlot(F&& f) const { Visit(*this, f); }

private:
    // Self is SoundClips or const SoundClips, so one list of slots serves both overloads.
    template <class Self, class F> static void Visit(Self& s, F& f);
};

// A new slot needs a line here as well as its field. Nothing ties the two together: a forgotten
// slot compiles and is silently skipped by the walk. The same callable object is used for all the
// calls, so it may gather state across them, and it must accept both slot types, for example as a
// generic lambda.
template <class Self, class F> void SoundClips::Visit(Self& s, F& f) {
    // The names view string literals, so a callback may keep them. They repeat the field spelling
    // exactly, odd ones included.
    f(std::string_view("click"), s.click);
    f(std::string_view("Wings"), s.Wings);
    f(std::string_view("cash"), s.cash);
    f(std::string_view("Coins"), s.Coins);
    f(std::string_view("ChestOpen"), s.ChestOpen);
    f(std::string_view("swish"), s.swish);
    f(std::string_view("star"), s.star);
    f(std::string_view("complete"), s.complete);
    f(std::string_view("gameOver"), s.gameOver);
    f(std::string_view("AddLifeTimeBoost"), s.AddLifeTimeBoost);
    f(std::string_view("getStarIngr"), s.getStarIngr);
    f(std::string_view("timeOut"), s.timeOut);
    f(std::string_view("alert"), s.alert);
    f(std::string_view("wrongMatch"), s.wrongMatch);
    f(std::string_view("noMatch"), s.noMatch);
    f(std::string_view("SelectItem"), s.SelectItem);
    f(std::string_view("ComboGratz"), s.ComboGratz);
    f(std::string_view("appearStipedColorBomb"), s.appearStipedColorBomb);
    f(std::string_view("appearPackage"), s.appearPackage);
    f(std::string_view("drop"), s.drop);
    f(std::string_view("itemDestroy"), s.itemDestroy);
    f(std::string_view("boostBomb"), s.boostBomb);
    f(std::string_view("boostColorReplace"), s.boostColorReplace);
    f(std::string_view("strippedExplosion"), s.strippedExplosion);
    f(std::string_view("destroyPackage"), s.destroyPackage);
    f(std::string_view("colorBombExpl"), s.colorBombExpl);
    f(std::string_view("block_destroy"), s.block_destroy);
    f(std::string_view("BalanceExplosion"), s.BalanceExplosion);
    f(std::string_view("BalanceFromCoolDownToActive"), s.BalanceFromCoolDownToActive);
}
