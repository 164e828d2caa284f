/*
 * Builds each button picture as one Shape in 128 by 128 canvas units, paints it in layers and
 * returns the image; a second switch gives the matching name. Helpers make the longer silhouettes,
 * the rest are assembled inside the switch. Parts are joined and cut before painting, so PaintIcon
 * lays its half-transparent layers once and overlapping parts leave no darker seams.
 */
#include "game/art/IconArt.h"

#include "game/art/Canvas.h"

namespace art {
namespace {

constexpr Vec2 kMid{64, 64};

Shape Note() {
    const Shape heads = Ellipse({42, 94}, {15, 11}).Rotated(-20, {42, 94}) |
                        Ellipse({90, 82}, {15, 11}).Rotated(-20, {90, 82});
    const Shape stems = Box(Rect{51, 34, 59, 94}) | Box(Rect{99, 22, 107, 82});
    const Shape beam = Polygon({{51, 30}, {107, 16}, {107, 34}, {51, 48}});
    return heads | stems | beam;
}

Shape Speaker() {
    return Polygon({{22, 50}, {44, 50}, {70, 26}, {70, 102}, {44, 78}, {22, 78}}).Grown(3);
}

Shape Slash() {
    return Capsule({22, 22}, {106, 106}, 7);
}

Shape Gear() {
    Shape s = Circle(kMid, 36);
    // Eight teeth at 360 / 8 = 45 degrees. The upright tooth runs down to y = 36 while the disc's
    // rim is at y = 28, so the two overlap and leave no gap at the root.
    for (int i = 0; i < 8; ++i)
        s = s | Box(Rect{55, 10, 73, 36}, 4).Rotated(45.0f * float(i), kMid);
    return s - Circle(kMid, 15);
}

// Two overlapping discs make the curved sides and the point; the top is cut flat.
Shape Shield() {
    // The discs reach x = 106 and x = 22 at y = 30, the widest row, and cross at x = 64, y of
    // about 111. The half-plane's normal points up, so it keeps y >= 20.
    return ((Circle({6, 30}, 100) & Circle({122, 30}, 100)) & HalfPlane({0, 20}, {0, -1})).Grown(3);
}

Shape Gamepad() {
    return Box(Rect{14, 40, 114, 92}, 26) | Circle({34, 88}, 18) | Circle({94, 88}, 18);
}

Shape Home() {
    return Polygon({{64, 18}, {112, 62}, {100, 62}, {100, 108}, {28, 108}, {28, 62}, {16, 62}})
        .Grown(3);
}

Shape RestartArrow() {
    const Shape arc = Polyline(ArcPoints(kMid, 36, -50, 230, 40), 8);
    // The head hangs on the arc's first point, so this angle must stay equal to the start angle
    // given to ArcPoints above.
    const Vec2 tip = OnCircle(kMid, 36, -50);
    const Shape head =
        Polygon({tip + Vec2{-2, -22}, tip + Vec2{22, 6}, tip + Vec2{-10, 14}}).Grown(2);
    return arc | head;
}

void PaintIcon(Canvas& c, const Shape& s) {
    c.Shadow(s, Color{0.05f, 0.0f, 0.2f, 0.45f}, 6, {0, 4}, 1);
    // Drawn larger by 2 and then covered by the white fill, so only a thin dark rim shows.
    c.Fill(s, Color::Hex(0x2A1E50, 0.35f), 2);
    c.Fill(s, Paint::Linear({0, 16}, {0, 112}, kWhite, Color::Hex(0xE6E8F4)));
}

} // namespace

engine::Image DrawIcon(Icon icon) {
    Canvas c(kIconSize);
    switch (icon) {
    case Icon::Pause:
        PaintIcon(c, Box(Rect{36, 26, 56, 102}, 7) | Box(Rect{72, 26, 92, 102}, 7));
        break;
    case Icon::Play:
        PaintIcon(c, Polygon({{46, 32}, {98, 64}, {46, 96}}).Grown(8));
        break;
    case Icon::Prev:
        PaintIcon(c, Polyline({{78, 26}, {40, 64}, {78, 102}}, 12));
        break;
    case Icon::Next:
        PaintIcon(c, Polyline({{50, 26}, {88, 64}, {50, 102}}, 12));
        break;
    case Icon::MusicOn:
        PaintIcon(c, Note());
        break;
    case Icon::MusicOff:
        // The wider cut must come before the union, or it would erase the slash too. The cutter
        // reaches 7 + 6 = 13 from the axis and the bar 7, which leaves a gap of 6 on each side.
        PaintIcon(c, (Note() - Slash().Grown(6)) | Slash());
        break;
    case Icon::SoundOn:
        PaintIcon(c, Speaker() | Polyline(ArcPoints({70, 64}, 22, -45, 45, 12), 5) |
                         Polyline(ArcPoints({70, 64}, 40, -48, 48, 16), 5));
        break;
    case Icon::SoundOff:
        PaintIcon(c, Speaker() | Capsule({84, 46}, {112, 82}, 6) | Capsule({112, 46}, {84, 82}, 6));
        break;
    case Icon::Settings:
        PaintIcon(c, Gear());
        break;
    case Icon::Share:
        PaintIcon(c, Circle({92, 32}, 16) | Circle({36, 64}, 16) | Circle({92, 96}, 16) |
                         Capsule({92, 32}, {36, 64}, 5) | Capsule({36, 64}, {92, 96}, 5));
        break;
    case Icon::Rate: {
        // A star pointing up reaches 52 above its centre but only 52 * cos 36 = 42 below, so a
        // centre at y = 70 spans 18 to 112, nearly even about the middle.
        const Shape star = Polygon(StarPoints({64, 70}, 52, 24, 5, -90)).Grown(5);
        PaintIcon(c, (star - Polygon(StarPoints({64, 70}, 30, 14, 5, -90)).Grown(2)) |
                         Polygon(StarPoints({64, 70}, 22, 10, 5, -90)).Grown(2));
        break;
    }
    case Icon::Privacy:
        PaintIcon(c, Shield() - Polyline({{46, 60}, {58, 72}, {82, 46}}, 7));
        break;
    case Icon::MoreGames:
        PaintIcon(c, Gamepad() - (Box(Rect{26, 58, 50, 70}, 2) | Box(Rect{32, 52, 44, 76}, 2)) -
                         Circle({84, 60}, 6) - Circle({98, 72}, 6));
        break;
    case Icon::Restart:
        PaintIcon(c, RestartArrow());
        break;
    case Icon::Home:
        // The door runs to y = 112, past the wall's grown edge at 111, so it is open at the
        // bottom.
        PaintIcon(c, Home() - Box(Rect{54, 78, 74, 112}, 4));
        break;
    case Icon::Close:
        PaintIcon(c, Capsule({32, 32}, {96, 96}, 11) | Capsule({96, 32}, {32, 96}, 11));
        break;
    }
    return c.ToImage();
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view IconName(Icon icon) {
    switch (icon) {
    case Icon::Pause:
        return "icon_pause";
    case Icon::Play:
        return "icon_play";
    case Icon::Prev:
        return "icon_prev";
    case Icon::Next:
        return "icon_next";
    case Icon::MusicOn:
        return "icon_music_on";
    case Icon::MusicOff:
        return "icon_music_off";
    case Icon::SoundOn:
        return "icon_sound_on";
    case Icon::SoundOff:
        return "icon_sound_off";
    case Icon::Settings:
        return "icon_settings";
    case Icon::Share:
        return "icon_share";
    case Icon::Rate:
        return "icon_rate";
    case Icon::Privacy:
        return "icon_privacy";
    case Icon::MoreGames:
        return "icon_more_games";
    case Icon::Restart:
        return "icon_restart";
    case Icon::Home:
        return "icon_home";
    case Icon::Close:
        return "icon_close";
    }
    return "icon_unknown";
}

} // namespace art
