// The board's time axis: the start delay, input per frame, stars, pause, and the level's end.
#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/MapInf.h"
#include "game/levels/MenuWin.h"

using engine::Input;

namespace {
// An empty reference counts as not shown, so a window missing from the scene never blocks the
// Escape key.
bool Shown(const engine::Ref<engine::Object>& o) {
    return o && o->ActiveSelf();
}
void Show(const engine::Ref<engine::Object>& o, bool visible) {
    if (o) o->SetActive(visible);
}
} // namespace

// One frame of play runs in a fixed order: press, release, drag, Escape, clock. Input is read only
// while a started level is unpaused. Escape is tested outside that condition, because it must also
// end a pause.
void GlimmetScript::OnFrame() {
    if (_levelStarted && !_isPause) {
        if (Input::PointerWentDown()) {
            _fruitFirstSelected = nullptr;
            _isHold = true;
            _isLineStarted = false;
        }
        if (Input::PointerWentUp()) {
            _isHold = false;
            DestroyLines();
            // The chain is passed by value, so emptying the member list afterwards is independent
            // of the resolution. CheckStars comes last because resolving may add a booster bonus
            // to the score.
            DestroyTouchedItems(ListOfSelectedFruits);
            ListOfSelectedFruits.clear();
            CheckStars();
        }
        // _isHold was updated just above, so the frame of the press already tests the item under
        // the pointer and the frame of the release no longer does.
        if (_isHold) CheckTouch(engine::Vec3(Input::PointerPosition()));
    }
    if (Input::KeyWentDown(engine::Key::Escape)) {
        GodScript* god = GodScript::Instance.Get();
        // Time-out leaves _isPause set. Without this test, Escape on a result window would resume
        // the finished level, and the clock below would run the time-out again.
        const bool resultShown = god && (Shown(god->MenuGameOver) || Shown(god->MenuWin));
        if (!_isPause && !resultShown)
            Pause(true);
        else if (_isPause && !resultShown)
            Pause(false);
    }
    if (!_isPause && _levelStarted) TimeCountdown();
}

void GlimmetScript::OnFocus(bool hasFocus) {
    // Only losing the focus matters. Getting it back does not resume the level; the player has to
    // do that.
    if (!hasFocus) OnPause(true);
}

void GlimmetScript::OnPause(bool paused) {
    if (!paused || !_levelStarted || _isPause) return; // only a level in play pauses
    Pause(true);
}

// With a TargetScore of 1000, the stars come at 1000, 1350 and 1750. Each branch requires fewer
// stars than it grants, so a star is never taken back if the score falls later. A jump from 900 to
// 1400 lights two stars at once but plays one sound.
void GlimmetScript::CheckStars() {
    const float T = static_cast<float>(_currentLevel->TargetScore);
    const float s = static_cast<float>(_currentScore);
    const float two = T * 1.35f, three = T * 1.75f;
    bool earned = false;
    if (s >= T && two > s && _currentStars <= 0) {
        Show(Star1, true);
        _currentStars = 1;
        earned = true;
    } else if (two <= s && s < three && _currentStars <= 1) {
        Show(Star1, true);
        Show(Star2, true);
        _currentStars = 2;
        earned = true;
    } else if (s >= three && _currentStars <= 2) {
        Show(Star1, true);
        Show(Star2, true);
        Show(Star3, true);
        _currentStars = 3;
        earned = true;
    }
    if (earned) SoundBase::Play(&SoundClips::getStarIngr, false);
}

// Result windows of the previous round are closed before the delay begins, since OnFrame looks at
// them to decide what Escape may do.
void GlimmetScript::StartTimer() {
    if (GodScript* god = GodScript::Instance.Get()) {
        Show(god->MenuGameOver, false);
        Show(god->MenuWin, false);
    }
    StartRoutine(startDelay());
}

// A coroutine that holds the level back: _levelStarted stays false until its last lines, so
// neither input nor clock runs meanwhile. Level 1 waits for a press after the first second; other
// levels wait for the second alone.
engine::Routine GlimmetScript::startDelay() {
    if (_currentLevel->Level == 1) {
        Show(Tutorial, true);
        co_await engine::WaitForSeconds{1.0f};
        bool buttonPressed = false;
        while (!buttonPressed) {
            if (Input::PointerWentDown()) buttonPressed = true;
            // This wait also follows the press that ends the loop, so play starts a frame later
            // and that same press does not begin a chain.
            co_await engine::NextFrame{};
        }
    } else {
        co_await engine::WaitForSeconds{1.0f};
    }
    Show(Tutorial, false);
    _levelStarted = true;
    _isPause = false;
}

void GlimmetScript::TimeCountdown() {
    if (!_isPause) {
        // The bar shows the time left before this frame is subtracted: 45 of 60 seconds gives
        // 0.75.
        if (TimeBar) TimeBar->fillAmount = _countdown / _currentLevel->LimitTime;
        _countdown -= engine::Time::DeltaTime();
    }
    if (_isPause || _countdown > 0) return;

    // Set first, so the time-out is handled once: OnFrame then stops reading input and calling the
    // clock.
    _isPause = true;
    DestroyLines();
    DestroyAllItems();
    if (MusicBase* music = MusicBase::Instance.Get()) music->StopMusic(-1);
    GodScript* god = GodScript::Instance.Get();
    if (!god) return;

    // Reaching the target exactly is a win. A loss passes zero stars and no next level, and
    // changes no record.
    if (_currentScore < _currentLevel->TargetScore) {
        Show(god->MenuGameOver, true);
        if (god->MenuGameOver)
            if (auto* win = god->MenuGameOver->GetComponent<MenuWin>())
                win->SetUpWinWindow(_currentScore, 0, _currentLevel, nullptr, false);
        return;
    }

    // The highest level won only rises, so replaying an earlier level leaves the preference alone.
    if (god->MaxWinLevel < _currentLevel->Level) {
        god->MaxWinLevel = _currentLevel->Level;
        engine::Prefs::SetInt(god->KeyMaxWinLevel, _currentLevel->Level);
        engine::Prefs::Save();
    }
    // Score and stars are kept as separate bests, so they may come from different rounds.
    if (_currentLevel->HightScore < _currentScore) _currentLevel->HightScore = _currentScore;
    if (_currentLevel->Stars < _currentStars) _currentLevel->Stars = _currentStars;
    _currentLevel->Win = true;
    // The last level has no next one: nothing to unlock or refresh, and the window shows no
    // next button.
    Map* next = god->GetLevel(_currentLevel->Level + 1);
    if (next) next->Locked = false;
    // Saving comes after the win and the unlocking have been entered in the level records.
    god->SaveLevels();
    auto refresh = [](Map* level) {
        // Level numbers start at 1 and menu entries at 0. A level of 0 would wrap to a huge index
        // and fail the size test.
        const std::size_t i = static_cast<std::size_t>(level->Level - 1);
        if (i < GodScript::MapsInMenu.size() && GodScript::MapsInMenu[i])
            GodScript::MapsInMenu[i]->SetupLevel(level);
    };
    refresh(_currentLevel);
    if (next) refresh(next);
    Show(god->MenuWin, true);
    if (god->MenuWin)
        if (auto* win = god->MenuWin->GetComponent<MenuWin>())
            win->SetUpWinWindow(_currentScore, _currentStars, _currentLevel, next, true);
}

// Ignored until the start delay is over, because startDelay sets _isPause itself when play begins.
void GlimmetScript::Pause(bool pause) {
    if (!_levelStarted) return;
    SoundBase::Play(&SoundClips::click, false);
    Show(PauseUI, pause);
    // Input is not read while paused, so the release of a chain held now would never be seen
    // and the chain would go on after resuming: drop it, as at time-out.
    if (pause) DropChain();
    _isPause = pause;
}

// Items are deselected before the list is emptied, since the list is the only way to reach them
// here. References whose item is gone are skipped.
void GlimmetScript::DropChain() {
    _isHold = false;
    DestroyLines();
    for (const auto& f : ListOfSelectedFruits)
        if (f) f->IsSelected(false);
    ListOfSelectedFruits.clear();
}

void GlimmetScript::Restart() {
    SoundBase::Play(&SoundClips::click, false);
    if (GodScript* god = GodScript::Instance.Get()) god->PlayLevel(_currentLevel, true);
}

void GlimmetScript::ExitGame() {
    SoundBase::Play(&SoundClips::click, false);
    if (GodScript* god = GodScript::Instance.Get()) god->StopLevel();
}
