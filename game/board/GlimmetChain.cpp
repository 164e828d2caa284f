// The chain the player draws: pointer positions become neighbouring items of one colour.
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundBase.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using engine::Vec3;

// Turns one pointer position into a step of the chain being drawn. The collider under the pointer
// gives an item; the first one starts the chain, and later ones must share the colour of the item
// reached before and neighbour it. A new item is appended with a line, while going back to the one
// before the last removes the last item and its line. The selected items, the lines and
// _fruitFirstSelected carry the state from call to call.
void GlimmetScript::CheckTouch(Vec3 pos) {
    engine::Camera* camera = engine::Camera::Main();
    engine::PhysicsWorld* physics = Host().Service<engine::PhysicsWorld>();
    if (!camera || !physics) return;
    const engine::Vec2 world = camera->ScreenToWorld(pos.XY());
    engine::Collider2D* hit = physics->OverlapPoint(world);
    if (!hit) return;
    Fruit* selected = hit->Owner().GetComponent<Fruit>();
    // An item being destroyed is no longer on the board, though it shrinks there for a moment.
    if (!selected || selected->IsDestroing()) return;

    if (!_isLineStarted) {
        ListOfSelectedFruits.push_back(selected);
        ListOfSelectedFruits.front()->IsSelected(true);
        _fruitFirstSelected = selected;
        _isLineStarted = true;
        SoundBase::PlayAny(&SoundClips::SelectItem, true, selected->SoundPan());
        if (ItemsCount) ItemsCount->SetText(std::to_string(ListOfSelectedFruits.size()));
    }

    Fruit* anchor = _fruitFirstSelected.Get();
    // The first touch ends here too, since it has just become the anchor, as does a pointer
    // resting on one item. A null anchor, its item gone, stops the chain from growing.
    if (selected == anchor || !anchor || selected->ColorId != anchor->ColorId ||
        !distanceCheck(anchor, selected))
        return;

    const auto inChain =
        std::find(ListOfSelectedFruits.begin(), ListOfSelectedFruits.end(), selected);
    if (inChain == ListOfSelectedFruits.end()) {
        LineSpawn(anchor, selected);
        selected->IsSelected(true);
        ListOfSelectedFruits.push_back(selected);
        SoundBase::PlayAny(&SoundClips::SelectItem, true, selected->SoundPan());
        if (ItemsCount) ItemsCount->SetText(std::to_string(ListOfSelectedFruits.size()));
    } else if (ListOfSelectedFruits.size() > 1 &&
               ListOfSelectedFruits[ListOfSelectedFruits.size() - 2] == selected) {
        // With A, B, C drawn and the pointer back on B, the line from B to C goes, then C is
        // deselected and dropped. Lines can be empty here because LineSpawn adds nothing when its
        // prefab yields no object.
        if (!Lines.empty()) {
            if (Lines.back()) Lines.back()->Destroy();
            Lines.pop_back();
        }
        if (Fruit* last = ListOfSelectedFruits.back().Get()) last->IsSelected(false);
        ListOfSelectedFruits.pop_back();
        if (ItemsCount) ItemsCount->SetText(std::to_string(ListOfSelectedFruits.size()));
    }
    _fruitFirstSelected = selected;
}

// Compares grid cells, not positions on screen, so an item still falling counts as being in its
// target cell. From (1, 1), (2, 2) is near enough and (3, 1) is not.
bool GlimmetScript::distanceCheck(Fruit* obj, Fruit* selected) const {
    if (!obj || !selected) return false;
    return std::abs(obj->X - selected->X) <= 1 && std::abs(obj->Y - selected->Y) <= 1;
}

void GlimmetScript::LineSpawn(Fruit* obj1, Fruit* obj2) {
    const Vec3 p1 = obj1->Owner().Position(), p2 = obj2->Owner().Position();
    engine::Object* line = Host().Instantiate(LinePrefab);
    if (!line) return;
    line->SetPosition({(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f, -1.5f});
    line->SetRotation(rotationz(obj1, obj2));
    Lines.push_back(line);
}

float GlimmetScript::rotationz(Fruit* obj, Fruit* selected) const {
    if (obj->X == selected->X) return 0;
    if (obj->Y == selected->Y) return 90;
    // Both differences are nonzero by now. Cells (2, 3) and (3, 2) give 1 * -1, so 45; swapping
    // the two items keeps the sign, so drawing direction does not matter.
    if ((obj->Y - selected->Y) * (obj->X - selected->X) < 0) return 45;
    return -45;
}
